#pragma once
// Quits the application (the frame loop stops after the current frame).
namespace Varn::AdFrame {

class QuitGame {
public:
    static void Quit();
};

} // namespace Varn::AdFrame
