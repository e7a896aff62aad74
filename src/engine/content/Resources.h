#pragma once
// Resources: content files by resource path. "UI/RootCanvas" is the template file
// content/Resources/UI/RootCanvas.json; "广告参数SO" the data asset content/Resources/广告参数SO.json.
// A content overlay folder, when set, is searched first with the same relative paths.
// Loaded templates and data assets are cached: loading a path twice gives the same object.
#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/core/TypeInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A parsed template (or scene) file: its root object descriptions.
struct Prefab {
    std::string path; // resource path or content-relative file
    std::string file; // file it was read from, for messages
    Json objects;     // array of object descriptions
};

class Resources {
public:
    // Content folder (default "content") and optional overlay folder.
    static void SetContentDir(const std::string& dir);
    static void SetOverlayDir(const std::string& dir);
    static const std::string& ContentDir();
    // The one check of every path taken from content (resource paths, scene names, a model's
    // buffer and image files): true when `relative` names a file inside the content folder: not
    // empty, not absolute, no drive or backslash, no ".." part, no NUL byte. Any thread.
    static bool SafeRelative(const std::string& relative);
    // A path found inside the content-relative file `fromFile` (such as a model's "uri"), taken
    // from that file's folder, as a content-relative path; empty (and refused) when it is
    // absolute, a URL, or climbs out of the content folder. Any thread.
    static std::string RelativeTo(const std::string& fromFile, const std::string& reference);
    // Full path of a content-relative regular file, overlay first; empty when neither has it or
    // the path fails SafeRelative.
    static std::string Locate(const std::string& relative);
    // Largest content text file read (8 MiB); a larger one is refused before it is read.
    static constexpr std::size_t kMaxTextBytes = 8u << 20;
    // Reads a content-relative file as text; an error when it is missing ("path: not found in
    // the content folder"), over kMaxTextBytes or unreadable. *foundAt gets the full path
    // whenever the file is found (so it stays empty when the file is missing).
    static Result<std::string> ReadText(const std::string& relative, std::string* foundAt = nullptr);

    // Template by resource path; nullptr when missing or unreadable. Why a file that exists was
    // refused (its size, a NUL byte, malformed JSON, no objects) goes to *why when given, else
    // to the log; *why is left empty when the file is missing.
    static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path, std::string* why = nullptr);
    // Parses a content-relative JSON file holding objects (scenes); an error when it is missing
    // or malformed ("file:line:column: what"), logged too unless the file is missing.
    static Result<std::shared_ptr<const Prefab>> LoadObjectFile(const std::string& relative, const std::string& label);

    // Data asset by resource path, when its type is T (or derives from it); else nullptr.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, T::StaticType()));
    }
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo& type);
    // Every data asset of type T in a resource folder ("Data"), sorted by file name.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(folder, T::StaticType()))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
    static std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string& folder, const TypeInfo& type);
    // Forgets cached templates and assets (tests, overlay changes).
    static void ClearCache();
};

// Builds a copy of a template: hooks of the new objects run inside this call. Under parent,
// or as a root of the active scene. nullptr when the template has no object.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// Deep copy of a live object tree; references inside the copy point into the copy.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

} // namespace engine
