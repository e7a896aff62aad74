#include "engine/content/SceneManager.h"

#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/core/Config.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <chrono>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>
#include <future>
#include <vector>

// Settings read here.
ENGINE_CONFIG_BOOL("sim.deterministic");

namespace engine {
namespace {

struct SceneFile {
    std::string name;
    std::string file; // content-relative
};

// What the worker thread hands back: it only reads and parses, it never logs.
struct ParsedScene {
    std::string name;
    std::string file;
    Json json;
    // Non-empty means the scene must not be used; json is filled only when this is empty.
    std::string error;
};

struct PendingLoad {
    // Shared with the caller, who watches progress and completion through it.
    std::shared_ptr<SceneLoadOperation> op;
    // Comes from std::async, so destroying it blocks until the worker has finished.
    std::future<ParsedScene> parsed;
    int64_t requestFrame;
};

struct SceneState {
    // Set even when reading the list failed, so it means "tried", not "succeeded".
    bool listLoaded = false;
    std::vector<SceneFile> list;
    int activeIndex = -1;
    std::vector<PendingLoad> pending;
};

SceneState& State() {
    static SceneState s;
    return s;
}

const std::vector<SceneFile>& BuildList() {
    SceneState& s = State();
    if (s.listLoaded) return s.list;
    s.listLoaded = true;
    std::string file;
    auto text = Resources::ReadText("Scenes/BuildList.json", &file);
    if (text.HasError()) {
        Log::Error("Scenes/BuildList.json not found in " + Resources::ContentDir());
        return s.list;
    }
    auto j = ParseJson(*text, file);
    if (j.HasError() || !j->is_array()) {
        Log::Error(j.Ok() ? file + ": malformed build list (expected an array of scene names)" : j.Error());
        return s.list;
    }
    for (const Json& e : *j)
        if (e.is_string()) s.list.push_back({e.get<std::string>(), "Scenes/" + e.get<std::string>() + ".json"});
    return s.list;
}

// The old scene is unloaded and the new handle made active before any object is built, so code run
// by the new objects already sees the new scene and index. A null prefab would give an empty
// scene, still followed by the notification.
void Replace(int buildIndex, const std::shared_ptr<const Prefab>& prefab) {
    World& world = World::Current();
    const int old = world.ActiveSceneHandle();
    world.UnloadScene(old);
    const int handle = world.NewSceneHandle();
    world.SetActiveScene(handle);
    State().activeIndex = buildIndex;
    if (prefab) {
        ObjectLoader loader(prefab->file);
        std::vector<GameObject*> roots;
        for (const Json& desc : prefab->objects)
            if (GameObject* go = loader.Build(desc, nullptr)) roots.push_back(go);
        // Runs after the loop so that the roots all exist when references are resolved, and before
        // AttachRoots brings them into the world together.
        loader.Resolve();
        world.AttachRoots(roots, handle);
    }
    world.NotifySceneLoaded(buildIndex);
}

// After a scene load: the old scene's objects, the parsed file and the navigation bake's
// scratch are freed by now, but the allocator keeps the pages; hand them back to the system
// (a scene load is rare, and this costs well under a millisecond).
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

ParsedScene ReadAndParse(std::string name, std::string file) {
    ParsedScene out{std::move(name), std::move(file), nullptr, {}};
    if (out.file.empty()) {
        out.error = "scene '" + out.name + "': file not found";
        return out;
    }
    auto j = ReadJsonFile(out.file);
    if (j.HasError()) {
        out.error = j.Error();
        return out;
    }
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
        out.error = out.file + ": expected {\"objects\": [...]}";
    else
        out.json = std::move(*j);
    return out;
}

// A scene that cannot be read is not loaded: the active scene stays as it is.
void RefuseScene(const std::string& name, const std::string& why) {
    Log::Error("scene '" + name + "' not loaded: " + why);
}

// Main thread: the parsed scene as a Prefab; nullptr when it could not be read.
std::shared_ptr<const Prefab> ToPrefab(ParsedScene parsed) {
    if (!parsed.error.empty()) return nullptr;
    auto prefab = std::make_shared<Prefab>();
    prefab->path = parsed.name;
    prefab->file = parsed.file;
    prefab->objects = std::move(parsed.json["objects"]);
    return prefab;
}

// Completes asynchronous loads in frame step 8.
class SceneSystem final : public System {
public:
    void CompleteAsync() override {
        SceneState& s = State();
        if (s.pending.empty()) return;
        const bool deterministic = Config::GetBool("sim.deterministic", false);
        // Loads complete in the order they were asked for: a later load whose file was
        // parsed first waits for the earlier one, so the last request is the scene that stays.
        std::vector<PendingLoad> pending = std::move(s.pending);
        s.pending.clear();
        bool blocked = false, completed = false;
        for (PendingLoad& p : pending) {
            const bool due = Time::FrameCount() > p.requestFrame;
            bool ready = p.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (due && !ready && deterministic && !blocked) {
                p.parsed.wait();
                ready = true;
            }
            if (blocked || !due || !ready) {
                if (ready) p.op->SetProgress(0.9f);
                blocked = true;
                s.pending.push_back(std::move(p));
                continue;
            }
            ParsedScene parsed = p.parsed.get();
            if (!parsed.error.empty()) {
                RefuseScene(parsed.name, parsed.error);
                p.op->error = parsed.error;
            } else {
                Replace(p.op->buildIndex, ToPrefab(std::move(parsed)));
            }
            p.op->Complete();
            completed = true;
        }
        if (completed) ReturnFreedMemory();
    }
    // The world is going away: loads still pending never replace a scene (the workers are
    // waited for, so none outlives the files it reads).
    void Shutdown() override { State().pending.clear(); }
};
ENGINE_SYSTEM(SceneSystem, 100);

} // namespace

int SceneManager::SceneCount() { return static_cast<int>(BuildList().size()); }

std::string SceneManager::SceneName(int buildIndex) {
    const auto& l = BuildList();
    return buildIndex >= 0 && buildIndex < static_cast<int>(l.size()) ? l[static_cast<size_t>(buildIndex)].name
                                                                      : std::string();
}

int SceneManager::ActiveSceneIndex() { return State().activeIndex; }

Result<void> SceneManager::LoadScene(int buildIndex) {
    const auto& l = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        const std::string why = "scene index " + std::to_string(buildIndex) + " is not in the build list (0-" +
                                std::to_string(static_cast<int>(l.size()) - 1) + ")";
        Log::Error(why);
        return Failure(why);
    }
    const SceneFile& f = l[static_cast<size_t>(buildIndex)];
    auto loaded = Resources::LoadObjectFile(f.file, f.name);
    if (loaded.HasError()) {
        RefuseScene(f.name, loaded.Error());
        return Failure(loaded.Error());
    }
    std::shared_ptr<const Prefab> prefab = std::move(loaded).Get();
    Replace(buildIndex, prefab);
    prefab.reset();
    ReturnFreedMemory();
    return {};
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const auto& l = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        Log::Error("scene index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex = buildIndex;
    SceneFile f = l[static_cast<size_t>(buildIndex)];
    // Parsing on a worker touches only the file system and JSON, never the world.
#ifdef __EMSCRIPTEN__
    // No threads on the web: parsed now, completed in frame step 8 like any other load.
    std::promise<ParsedScene> now;
    now.set_value(ReadAndParse(f.name, Resources::Locate(f.file)));
    std::future<ParsedScene> parsed = now.get_future();
#else
    std::future<ParsedScene> parsed = std::async(std::launch::async, ReadAndParse, f.name, Resources::Locate(f.file));
#endif
    State().pending.push_back({op, std::move(parsed), Time::FrameCount()});
    return op;
}

void SceneManager::Reset() {
    SceneState& s = State();
    s.listLoaded = false;
    s.list.clear();
    s.activeIndex = -1;
    // Waits for workers still running and drops their results; the operations of these loads are
    // not completed.
    s.pending.clear();
}

} // namespace engine
