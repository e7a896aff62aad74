// The scenario step {"screenshot": "file.png"}: saves the frame drawn at the end of the step's
// first frame (headless runs open a hidden window just for it). Relative paths are relative
// to the working folder; missing folders are made.
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/Scenario.h"

#include <filesystem>

namespace {

engine::StepStatus Screenshot(engine::StepContext& c) {
    if (!c.arg.is_string() || c.arg.get<std::string>().empty()) {
        c.error = "\"screenshot\" takes the PNG file to write";
        return engine::StepStatus::Failed;
    }
    auto* system = engine::World::Current().GetSystem<engine::RenderSystem>();
    if (!system) {
        c.error = "expected a render system for \"screenshot\", found none";
        return engine::StepStatus::Failed;
    }
    const std::string path = c.arg.get<std::string>();
    if (c.frames == 0) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        system->RequestScreenshot(path);
        return engine::StepStatus::Running;
    }
    std::string error;
    switch (system->ScreenshotState(path, error)) {
        case 0:
            return engine::StepStatus::Running;
        case 1:
            return engine::StepStatus::Done;
        default:
            c.error = "expected screenshot " + path + ", found: " + error;
            return engine::StepStatus::Failed;
    }
}

} // namespace

ENGINE_SCENARIO_STEP("screenshot", Screenshot, engine::StepChecks::Text("screenshot", "a file name"));
