#pragma once
// Reflection: every component, data asset and plain record type describes itself once
// (name, base, fields in declaration order, named operations). Scenes, templates, data
// assets, Instantiate, the JSON writer and the scenario runner are all built on this.
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class GameObject;
class Component;
class Asset;
struct TypeInfo;

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// How references are written while saving (scene files, Instantiate copies, inspection).
class SaveContext {
public:
    virtual ~SaveContext() = default;
    // JSON for a reference to target (nullptr: empty reference).
    virtual OrderedJson SaveRef(const Object* target) = 0;
    // JSON for a reference to a data asset (nullptr: none).
    virtual OrderedJson SaveAsset(const Asset* asset) { return nullptr; }
};

// How references are resolved while loading. Reference fields are assigned after every
// object of the file exists, through Defer.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Resolves j (a reference) later; assign receives the target or nullptr. convert turns
    // the found object into the field's type (a component of it, its scene object, ...).
    virtual void DeferRef(const Json& j, std::function<Object*(Object*)> convert,
                          std::function<void(Object*)> assign) = 0;
    // Loads a data asset by resource path; nullptr when missing or of another type.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo& type) = 0;
    // Reports bad data (the loader adds the file and field).
    virtual void Problem(const std::string& message) = 0;
    // The field being read, for messages.
    std::string field;
};

struct FieldInfo {
    std::string name;
    std::function<OrderedJson(const void* object, SaveContext& ctx)> save;
    // Reads j into the field; false (with ctx.Problem called) when the value is unusable.
    std::function<bool(void* object, const Json& j, LoadContext& ctx)> load;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Each parameter's type as messages name it ("bool", "integer", "number", "string", "enum").
    std::vector<std::string> parameters;
    // Whether arguments from JSON fit the parameters (count, type and range: an integer takes no
    // float, an enum only its values), without calling; the error names the first that does not.
    std::function<Result<void>(const Json& args)> check;
    // Calls the operation with arguments from JSON; false (and no call) when check refuses them.
    std::function<bool(void* object, const Json& args)> call;
};

enum class TypeKind { Component, Asset, Record, StateBehaviour };

struct TypeInfo {
    std::string name;     // short class name ("PauseWnd")
    std::string fullName; // namespace-qualified with dots ("Varn.AdFrame.AdMgr")
    const TypeInfo* base = nullptr;
    TypeKind kind = TypeKind::Record;
    std::vector<FieldInfo> fields;   // own fields only, declaration order
    std::vector<MethodInfo> methods; // own operations
    // Frame hooks the type (or a base) overrides; the world skips the others.
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    // Factories (whichever fits the kind).
    std::function<Component*(GameObject&)> addComponent;
    std::function<std::shared_ptr<Asset>()> createAsset;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    // Fields of the whole chain, base first, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

class TypeRegistry {
public:
    static void Register(const TypeInfo& type);
    // By short or full name; nullptr when unknown.
    static const TypeInfo* Find(std::string_view name);
    static const std::vector<const TypeInfo*>& All();
};

} // namespace engine

// In a class body: declares the reflection entry points of a type. Base is the direct
// reflected base (use ::engine::Component, ::engine::Asset or void for a record).
#define ENGINE_TYPE(Class, BaseClass)                                           \
public:                                                                         \
    using ReflectBase = BaseClass;                                              \
    static const ::engine::TypeInfo& StaticType();                              \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
    template <class>                                                            \
    friend class ::engine::TypeBuilder;                                         \
                                                                                \
private:

// Same for plain records (no virtual GetType).
#define ENGINE_RECORD(Class)                       \
public:                                            \
    using ReflectBase = void;                      \
    static const ::engine::TypeInfo& StaticType(); \
    template <class>                               \
    friend class ::engine::TypeBuilder;            \
                                                   \
private:

namespace engine {
template <class T>
class TypeBuilder;
}
