/*
 * Turns content-relative paths into parsed templates, data assets and live objects. A request is
 * checked, looked up in the overlay and then the content folder, read as text and parsed.
 * Successful results go into two maps in one process-wide state, which has no lock, so cached
 * loads must not run on several threads at once. Instantiate works on a parsed template or a live
 * tree: it builds the objects detached, assigns their references and attaches the tree last.
 */
#include "engine/content/Resources.h"

#include "engine/content/ObjectLoader.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace engine {
namespace {
// Both maps are keyed by resource path without the "Resources/" prefix and ".json" suffix. A key
// doesn't say which folder the file came from, so changing either folder has to clear the maps.
struct ResourceState {
    std::string content = "content";
    std::string overlay;
    std::map<std::string, std::shared_ptr<const Prefab>> prefabs;
    std::map<std::string, std::shared_ptr<Asset>> assets;
};
ResourceState& State() {
    static ResourceState s;
    return s;
}

// A content JSON file; foundAt stays empty when the file is missing.
Result<Json> ReadContentJsonQuietly(const std::string& relative, std::string& foundAt) {
    auto text = Resources::ReadText(relative, &foundAt);
    if (text.HasError()) return Failure(text.Error());
    return ParseJson(*text, foundAt);
}

// The same; a file that is missing fails quietly, one that cannot be read or parsed is logged.
Result<Json> ReadContentJson(const std::string& relative, std::string& foundAt) {
    auto j = ReadContentJsonQuietly(relative, foundAt);
    // A filled foundAt with an error means the file exists but was refused, which is the case
    // worth logging.
    if (j.HasError() && !foundAt.empty()) Log::Error(j.Error());
    return j;
}

// The objects of a content file ({"objects": [...]} or {"object": {...}}), nothing logged.
Result<std::shared_ptr<const Prefab>> ReadObjectFile(const std::string& relative, const std::string& label,
                                                     std::string& foundAt) {
    auto j = ReadContentJsonQuietly(relative, foundAt);
    if (j.HasError()) return Failure(j.Error());
    auto prefab = std::make_shared<Prefab>();
    prefab->path = label;
    prefab->file = foundAt;
    // An "objects" array wins when both keys are present. If "objects" is not an array, a present
    // "object" is still used.
    if (j->is_object() && j->contains("objects") && (*j)["objects"].is_array())
        prefab->objects = (*j)["objects"];
    else if (j->is_object() && j->contains("object"))
        prefab->objects = Json::array({(*j)["object"]});
    else
        return Failure(foundAt + ": expected {\"objects\": [...]} or {\"object\": {...}}");
    return std::shared_ptr<const Prefab>(std::move(prefab));
}

// Returns nullptr in two ways: logged when the type name is absent or unknown, and quietly when
// the type is valid but not the wanted one.
std::shared_ptr<Asset> BuildAsset(const std::string& path, const std::string& file, const Json& j,
                                  const TypeInfo& wanted) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        Log::Error(file + ": a data asset needs a \"type\" name");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(j["type"].get<std::string>());
    if (!type || type->kind != TypeKind::Asset || !type->createAsset) {
        Log::Error(file + ": unknown data asset type '" + j["type"].get<std::string>() + "'");
        return nullptr;
    }
    if (!type->IsA(wanted)) return nullptr;
    auto asset = type->createAsset();
    asset->SetResourcePath(path);
    ObjectLoader loader(file);
    LoadFields(*type, asset.get(), j, loader);
    return asset;
}
} // namespace

void Resources::SetContentDir(const std::string& dir) {
    State().content = dir;
    ClearCache();
}
void Resources::SetOverlayDir(const std::string& dir) {
    State().overlay = dir;
    ClearCache();
}
const std::string& Resources::ContentDir() { return State().content; }

bool Resources::SafeRelative(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos ||
        p.find('\0') != std::string::npos)
        return false;
    // Compares whole path parts, so "a..b" passes while "a/../b" is refused, even though it would
    // stay inside.
    for (const auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}

// Walks the joined path with a stack of folder names. From "Models/ship/a.gltf", "../tex/b.png"
// drops "ship" and gives "Models/tex/b.png", while "../../../b.png" finds the stack empty at the
// third ".." and gives an empty result.
std::string Resources::RelativeTo(const std::string& fromFile, const std::string& reference) {
    if (reference.empty() || !SafeRelative(fromFile)) return {};
    // "x/../y" inside the content folder is fine; only the result has to stay inside.
    if (reference.front() == '/' || reference.find('\\') != std::string::npos ||
        reference.find(':') != std::string::npos || reference.find('\0') != std::string::npos)
        return {};
    std::vector<std::string> parts;
    for (const auto& part : fs::path(fromFile).parent_path() / reference) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else {
            parts.push_back(name);
        }
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return SafeRelative(out) ? out : std::string();
}

std::string Resources::Locate(const std::string& relative) {
    if (!SafeRelative(relative)) return {};
    const ResourceState& s = State();
    std::error_code ec;
    if (!s.overlay.empty()) {
        fs::path p = fs::path(s.overlay) / relative;
        // The error_code overload makes a missing or inaccessible path count as not found instead
        // of throwing.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    fs::path p = fs::path(s.content) / relative;
    if (fs::is_regular_file(p, ec)) return p.string();
    return {};
}

Result<std::string> Resources::ReadText(const std::string& relative, std::string* foundAt) {
    const std::string full = Locate(relative);
    if (full.empty()) return Failure(relative + ": not found in the content folder");
    // Set before the read, so an oversized or unreadable file still reports where it was found.
    if (foundAt) *foundAt = full;
    return ReadFileText(full, kMaxTextBytes);
}

Result<std::shared_ptr<const Prefab>> Resources::LoadObjectFile(const std::string& relative, const std::string& label) {
    std::string file;
    auto prefab = ReadObjectFile(relative, label, file);
    if (prefab.HasError() && !file.empty()) Log::Error(prefab.Error());
    return prefab;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path, std::string* why) {
    ResourceState& s = State();
    if (auto it = s.prefabs.find(path); it != s.prefabs.end()) return it->second;
    std::string file;
    auto prefab = ReadObjectFile("Resources/" + path + ".json", path, file);
    if (prefab.HasError()) {
        if (why)
            *why = file.empty() ? std::string() : prefab.Error();
        else if (!file.empty())
            Log::Error(prefab.Error());
        return nullptr;
    }
    // Only successes are stored. After a failure the next call reads the file again, so a
    // corrected file loads without clearing the cache.
    s.prefabs[path] = *prefab;
    return *prefab;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, const TypeInfo& type) {
    ResourceState& s = State();
    // A path cached with another type gives nullptr without reading the file again.
    if (auto it = s.assets.find(path); it != s.assets.end())
        return it->second->GetType().IsA(type) ? it->second : nullptr;
    std::string file;
    auto j = ReadContentJson("Resources/" + path + ".json", file);
    if (j.HasError()) return nullptr;
    auto asset = BuildAsset(path, file, *j, type);
    if (asset) s.assets[path] = asset;
    return asset;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(const std::string& folder, const TypeInfo& type) {
    std::vector<std::string> names;
    const ResourceState& s = State();
    // Names are gathered from both folders, without descending into subfolders. Overlay files A
    // and B with content files B and C give A, B, C, and B is then read from the overlay.
    for (const std::string& base : {s.overlay, s.content}) {
        if (base.empty()) continue;
        fs::path dir = fs::path(base) / "Resources" / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    // unique removes only adjacent duplicates, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<std::shared_ptr<Asset>> out;
    for (const std::string& n : names) {
        const std::string path = folder.empty() ? n : folder + "/" + n;
        std::string file;
        // Peek at the type first so files of other types are skipped quietly.
        auto text = ReadText("Resources/" + path + ".json", &file);
        if (text.HasError()) {
            if (!file.empty()) Log::Error(text.Error()); // found but unreadable; a missing file is quiet
            continue;
        }
        auto j = ParseJson(*text, file);
        if (j.HasError()) {
            Log::Error(j.Error());
            continue;
        }
        if (!j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) continue;
        const TypeInfo* t = TypeRegistry::Find((*j)["type"].get<std::string>());
        if (!t || !t->IsA(type)) continue;
        // The file is parsed above even if cached, but LoadAsset returns the cached object, so
        // callers share one instance per path.
        if (auto a = LoadAsset(path, type)) out.push_back(std::move(a));
    }
    return out;
}

// Assets and templates already handed out live on through their shared pointers. Loading the same
// path afterwards makes a second, separate object.
void Resources::ClearCache() {
    State().prefabs.clear();
    State().assets.clear();
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.objects.is_array() || prefab.objects.empty()) return nullptr;
    if (prefab.objects.size() > 1)
        Log::Warning(prefab.file + ": a template has one root object; the others are ignored");
    // The chain starts with this template's own path, so a nested use of the same template is
    // recognised as a cycle.
    ObjectLoader loader(prefab.file, {prefab.path});
    GameObject* go = loader.Build(prefab.objects[0], nullptr);
    if (!go) return nullptr;
    // References wait until the whole tree exists, because one may name an object built later.
    // They must be assigned before Attach, whose hooks may use them.
    loader.Resolve();
    World::Current().Attach(go, parent);
    return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // Writing the description to text and parsing it back converts the ordered JSON into the Json
    // type that Build takes.
    const Json desc = Json::parse(DescribeObjectTree(original).dump());
    ObjectLoader loader("copy of " + original.Path());
    GameObject* go = loader.Build(desc, nullptr);
    if (!go) return nullptr;
    // Renamed before Attach, so hooks already see the new name. Copying "Btn" gives "Btn(Clone)",
    // and copying that gives "Btn(Clone)(Clone)".
    go->SetName(original.Name() + "(Clone)");
    loader.Resolve();
    World::Current().Attach(go, parent);
    return go;
}

} // namespace engine
