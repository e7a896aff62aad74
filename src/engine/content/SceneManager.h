#pragma once
// SceneManager: the build list of scenes (content/Scenes/BuildList.json: index 0 start,
// 1 menu, 2-9 levels) and loading by index. A load replaces the active scene; objects marked
// KeepAcrossSceneLoads stay. Asynchronous loads read and parse the file on a worker thread and
// replace the scene in frame step 8, never in the frame in which they were asked for; with
// "sim.deterministic" set they always complete on the next frame (headless runs).
#include "engine/core/AsyncOperation.h"
#include "engine/core/Result.h"

#include <memory>
#include <string>

namespace engine {

class SceneLoadOperation : public AsyncOperation {
public:
    int buildIndex = -1;
    // Why the scene was not loaded ("file:line:column: what"); empty when it was. A scene
    // that cannot be read is never half loaded: the active scene stays.
    std::string error;
};

class SceneManager {
public:
    // Number of scenes in the build list.
    static int SceneCount();
    // Name of the scene at index ("" when out of range).
    static std::string SceneName(int buildIndex);
    // Build index of the active scene (-1 before any load).
    static int ActiveSceneIndex();
    // Loads at once, inside this call (start-up). An error when the index or file is bad, the
    // reason logged too; the active scene then stays as it was.
    static Result<void> LoadScene(int buildIndex);
    // Starts an asynchronous load; nullptr when the index is not in the build list.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
    // Re-reads the build list (after the content folder changed).
    static void Reset();
};

} // namespace engine
