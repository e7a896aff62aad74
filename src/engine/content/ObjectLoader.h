#pragma once
// Builds scene objects from their JSON descriptions (scene files, templates, copies).
//
// An object:  {"name": "Btn", "id": "btn", "tag": "Player", "layer": 0, "active": true,
//              "hidden": false, "template": "UI/Part" (optional: start from a template),
//              "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//              "components": [{"type": "Text", "id": "label", "enabled": true, ...fields}],
//              "children": [ ...objects ]}
// A reference field: {"ref": "<id>"} (an object or component id in the same file),
// {"path": "Root/Child"} (from the file's roots), or null. A data asset field: "<path>".
// Problems (unknown component types, missing references, values of the wrong type) are
// logged one line each, naming the file, and the rest loads. A template that includes itself
// (directly or through others), or templates nested deeper than kMaxTemplateDepth, are
// logged once with the chain of template paths and that instance is skipped. One load (a scene
// file, one Instantiate, with every template inside it) makes at most "content.maxObjects"
// objects (default 100,000): the object that would go past it is logged once, naming the
// template chain it was in, and it and every object after it are skipped.
#include "engine/core/Reflect.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ObjectLoader final : public LoadContext {
public:
    static constexpr size_t kMaxTemplateDepth = 16;
    static constexpr int kDefaultMaxObjects = 100000;

    // templateChain: the template paths being expanded around this file, outermost first.
    explicit ObjectLoader(std::string file, std::vector<std::string> templateChain = {});

    // Builds one object tree, unattached (its hooks have not run).
    GameObject* Build(const Json& desc, GameObject* parent);
    // Assigns every reference field read so far.
    void Resolve();
    const std::vector<GameObject*>& Roots() const { return m_roots; }
    int ProblemCount() const { return m_problems; }
    // Objects made so far by this load (templates inside it included).
    size_t ObjectsMade() const;

    void DeferRef(const Json& j, std::function<Object*(Object*)> convert, std::function<void(Object*)> assign) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo& type) override;
    void Problem(const std::string& message) override;

private:
    struct Pending {
        Json ref;
        std::function<Object*(Object*)> convert;
        std::function<void(Object*)> assign;
        std::string where;
    };
    struct ObjectBudget {
        size_t made = 0;
        size_t limit = 0;
        bool said = false;
    };
    bool RefuseTemplate(const std::string& path);
    bool OverBudget(); // true (said once) when the load has made its limit of objects
    void LoadComponent(GameObject* go, const Json& cdesc);
    void ApplyTransform(GameObject* go, const Json& t);
    Result<Object*> Lookup(const Json& ref) const;
    std::string Where() const;

    std::string m_file;
    std::vector<std::string> m_templateChain;
    std::map<std::string, Object*> m_ids;
    std::vector<GameObject*> m_roots;
    std::vector<Pending> m_pending;
    std::string m_objectPath;
    std::string m_componentType;
    int m_problems = 0;
    std::shared_ptr<ObjectBudget> m_budget; // shared with the loaders of the templates inside
};

// Writes a live object tree as a description the loader reads back; references to objects
// inside the tree become {"ref": id}, others {"live": [slot, serial]}.
OrderedJson DescribeObjectTree(const GameObject& root);

} // namespace engine
