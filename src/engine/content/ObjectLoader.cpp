/*
 * Turns JSON descriptions into live objects and describes live objects as JSON again. Build walks
 * a description depth first, makes or instantiates each object, applies its settings and
 * components, then descends into its children. References met on the way are queued by DeferRef,
 * as their targets may come later, so Resolve must run after Build to fill those fields. Each
 * template is built by a nested loader with its own ids and pending references but the same object
 * budget. Most faults in the data are logged with the place they occur, and loading carries on
 * with the rest.
 */
#include "engine/content/ObjectLoader.h"

#include "engine/content/Resources.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <limits>

// Settings read here.
ENGINE_CONFIG_INT("content.maxObjects", 1, 100000000);

namespace engine {
namespace {
// Ids may be strings or other JSON values. Others are keyed by their JSON text, so the number 7
// and the string "7" are the same id.
std::string IdKey(const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// Checked before the value is read as 32 bits, where a larger number would be cut down to another
// slot or serial. Negative numbers and fractions fail too.
bool IsUint32(const Json& j) {
    return j.is_number_unsigned() && j.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
}
} // namespace

ObjectLoader::ObjectLoader(std::string file, std::vector<std::string> templateChain)
    : m_file(std::move(file)), m_templateChain(std::move(templateChain)), m_budget(std::make_shared<ObjectBudget>()) {
    m_budget->limit = static_cast<size_t>(Config::GetInt("content.maxObjects", kDefaultMaxObjects));
}

size_t ObjectLoader::ObjectsMade() const { return m_budget->made; }

// Counts objects already made: with a limit of 3, the checks at 0, 1 and 2 pass and the one at 3
// refuses. The flag sits in the shared budget, so nested loaders report the overrun once between
// them.
bool ObjectLoader::OverBudget() {
    ObjectBudget& b = *m_budget;
    if (b.made < b.limit) return false;
    if (!b.said) {
        b.said = true;
        std::string chain;
        for (const std::string& p : m_templateChain) chain += (chain.empty() ? "'" : " -> '") + p + "'";
        Problem("one load makes at most " + std::to_string(b.limit) + " objects (content.maxObjects); " +
                (chain.empty() ? std::string("the file itself") : "template " + chain) +
                " went past it, and the objects after it are skipped");
    }
    return true;
}

// The chain lists the templates being built around this one, outermost first. With A and B open,
// asking for A again is a loop, reported as 'A' -> 'B' -> 'A'. Two siblings using the same
// template are fine, because each nested loader gets its own copy of the chain.
bool ObjectLoader::RefuseTemplate(const std::string& path) {
    const bool loops = std::find(m_templateChain.begin(), m_templateChain.end(), path) != m_templateChain.end();
    if (!loops && m_templateChain.size() < kMaxTemplateDepth) return false;
    std::string chain;
    for (const std::string& p : m_templateChain) chain += "'" + p + "' -> ";
    chain += "'" + path + "'";
    Problem(std::string(loops ? "template includes itself: " : "templates nest too deep: ") + chain +
            " (instance skipped)");
    return true;
}

// Built from the position that Build, ApplyTransform and LoadComponent keep up to date. They clear
// the component and field when done, or a later message would blame the wrong one.
std::string ObjectLoader::Where() const {
    std::string w = "object '" + m_objectPath + "'";
    if (!m_componentType.empty()) w += " component '" + m_componentType + "'";
    if (!field.empty()) w += " field '" + field + "'";
    return w;
}

void ObjectLoader::Problem(const std::string& message) {
    ++m_problems;
    Log::Error(m_file + ": " + Where() + ": " + message);
}

// Returns nullptr when the description is not an object, the budget is spent or the template is
// refused by RefuseTemplate. A template that is missing, empty or unreadable still yields a plain
// object, so the components and children given here are kept.
GameObject* ObjectLoader::Build(const Json& desc, GameObject* parent) {
    World& world = World::Current();
    const std::string parentPath = m_objectPath;
    if (!desc.is_object()) {
        field.clear();
        m_componentType.clear();
        Problem("an object description must be a JSON object");
        return nullptr;
    }
    // A name of another type must not throw out of the loader (it once ended the game).
    std::string name = "GameObject";
    const auto nameIt = desc.find("name");
    const bool named = nameIt != desc.end() && nameIt->is_string();
    if (named) name = nameIt->get<std::string>();
    // Extended for this object and put back on the way out. Otherwise the sibling of "Root/A"
    // would be reported as "Root/A/B" instead of "Root/B".
    m_objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    m_componentType.clear();
    field.clear();
    if (nameIt != desc.end() && !named) Problem("'name' must be a string");

    GameObject* go = nullptr;
    if (OverBudget()) {
        m_objectPath = parentPath;
        return nullptr;
    }
    if (desc.contains("template")) {
        const Json& t = desc["template"];
        const std::string templatePath = t.is_string() ? t.get<std::string>() : t.dump();
        if (RefuseTemplate(templatePath)) {
            m_objectPath = parentPath;
            return nullptr;
        }
        // Said once: why a template that exists was refused, else that it is missing.
        std::string refused;
        auto prefab = t.is_string() ? Resources::LoadPrefab(templatePath, &refused) : nullptr;
        if (!refused.empty()) {
            Problem("template '" + templatePath + "' refused: " + refused);
        } else if (!prefab) {
            Problem("template '" + templatePath + "' not found");
        } else if (prefab->objects.empty()) {
            Problem("template '" + templatePath + "' has no object");
        } else {
            std::vector<std::string> chain = m_templateChain;
            chain.push_back(templatePath);
            // The nested loader has its own id table, so ids inside the template cannot clash with
            // ids in this file or with another instance of the same template.
            ObjectLoader inner(prefab->file, std::move(chain));
            inner.m_budget = m_budget; // one bound for the whole load, templates inside included
            // Only the template's first object is instantiated, directly under this object's
            // parent.
            go = inner.Build(prefab->objects[0], parent);
            // Resolved before the instance's own settings are applied below, so these override the
            // template's values.
            inner.Resolve();
        }
    }
    if (!go) {
        // Asked again because the nested build may have used up the budget. Without this a plain
        // object would be made past the limit.
        if (OverBudget()) {
            m_objectPath = parentPath;
            return nullptr;
        }
        go = world.CreateUnattached(name, parent);
        ++m_budget->made;
    }
    // An instance without a name of its own keeps the name the template gave it.
    if (named) go->SetName(name);
    // Only parentless objects are roots, and Lookup starts its path references from these.
    if (parent == nullptr && std::find(m_roots.begin(), m_roots.end(), go) == m_roots.end()) m_roots.push_back(go);

    if (auto it = desc.find("tag"); it != desc.end() && it->is_string()) go->SetTag(it->get<std::string>());
    if (auto it = desc.find("layer"); it != desc.end() && it->is_number_integer()) go->SetLayer(it->get<int>());
    if (auto it = desc.find("active"); it != desc.end() && it->is_boolean()) go->SetActive(it->get<bool>());
    if (auto it = desc.find("hidden"); it != desc.end() && it->is_boolean()) go->SetHidden(it->get<bool>());
    // A repeated id replaces the earlier entry, so references go to the last object or component
    // that carries it.
    if (auto it = desc.find("id"); it != desc.end()) m_ids[IdKey(*it)] = go;
    if (auto it = desc.find("transform"); it != desc.end()) ApplyTransform(go, *it);

    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array())
            Problem("'components' must be an array");
        else
            for (const Json& c : *it) LoadComponent(go, c);
    }
    // Problems found from here on concern the object or its children, not the last component
    // loaded.
    m_componentType.clear();
    field.clear();
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array())
            Problem("'children' must be an array");
        else
            for (const Json& c : *it) Build(c, go);
    }
    m_objectPath = parentPath;
    return go;
}

// Parts that are absent or fail to load are left as they are, so an instance can override just the
// position and keep its template's rotation and scale.
void ObjectLoader::ApplyTransform(GameObject* go, const Json& t) {
    field = "transform";
    if (!t.is_object()) {
        Problem("'transform' must be an object");
        field.clear();
        return;
    }
    Transform* tr = go->GetTransform();
    glm::vec3 v;
    glm::quat q;
    if (t.contains("position") && FieldCodec<glm::vec3>::Load(v, t["position"], *this)) tr->SetLocalPosition(v);
    if (t.contains("rotation") && FieldCodec<glm::quat>::Load(q, t["rotation"], *this)) tr->SetLocalRotation(q);
    if (t.contains("scale")) {
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        if (t["scale"].is_number())
            tr->SetLocalScale(glm::vec3(t["scale"].get<float>()));
        else if (FieldCodec<glm::vec3>::Load(v, t["scale"], *this))
            tr->SetLocalScale(v);
    }
    field.clear();
}

// Finds or adds the component first, then loads its fields over what is there. An entry with a bad
// type is reported and skipped without stopping the others.
void ObjectLoader::LoadComponent(GameObject* go, const Json& cdesc) {
    m_componentType.clear();
    field.clear();
    if (!cdesc.is_object() || !cdesc.contains("type") || !cdesc["type"].is_string()) {
        Problem("a component needs a \"type\" name");
        return;
    }
    const std::string typeName = cdesc["type"].get<std::string>();
    m_componentType = typeName;
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->kind != TypeKind::Component) {
        Problem("unknown component type '" + typeName + "' (skipped)");
        m_componentType.clear();
        return;
    }
    Component* c = nullptr;
    // The object's existing transform is used, never a second one added.
    if (type == &Transform::StaticType()) {
        c = go->GetTransform();
    } else {
        // On a template instance, an entry of a type the template already has overrides it.
        for (const auto& existing : go->Components())
            if (&existing->GetType() == type) {
                c = existing.get();
                break;
            }
        if (!c) c = go->AddComponent(*type);
    }
    if (!c) {
        Problem("component type '" + typeName + "' cannot be created");
        m_componentType.clear();
        return;
    }
    // Components share the id table with objects, so a reference can name either; the convert step
    // in Resolve adapts it to the field.
    if (auto it = cdesc.find("id"); it != cdesc.end()) m_ids[IdKey(*it)] = c;
    if (auto it = cdesc.find("enabled"); it != cdesc.end() && it->is_boolean()) c->SetEnabled(it->get<bool>());
    LoadFields(*type, c, cdesc, *this);
    m_componentType.clear();
    field.clear();
}

// The place is recorded now, because by the time Resolve runs the current object, component and
// field have moved on.
void ObjectLoader::DeferRef(const Json& j, std::function<Object*(Object*)> convert,
                            std::function<void(Object*)> assign) {
    m_pending.push_back({j, std::move(convert), std::move(assign), m_file + ": " + Where()});
}

std::shared_ptr<Asset> ObjectLoader::LoadAsset(const std::string& path, const TypeInfo& type) {
    auto a = Resources::LoadAsset(path, type);
    if (!a) Problem("data asset '" + path + "' not found (or not a " + type.name + ")");
    return a;
}

// Handles three forms: an id from this load, a path from one of its roots, and the slot and serial
// of an object already alive.
Result<Object*> ObjectLoader::Lookup(const Json& ref) const {
    if (ref.is_object() && ref.contains("ref")) {
        auto it = m_ids.find(IdKey(ref["ref"]));
        if (it == m_ids.end()) return Failure("reference to missing object '" + IdKey(ref["ref"]) + "'");
        return it->second;
    }
    if (ref.is_object() && ref.contains("path") && ref["path"].is_string()) {
        const std::string path = ref["path"].get<std::string>();
        const size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        // For "Root/Child/X" the root must be named "Root" and is asked for "Child/X". If roots
        // share the name, the search goes on until one has that child.
        for (GameObject* r : m_roots) {
            if (r->Name() != rootName) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
        }
        return Failure("reference to missing object at path '" + path + "'");
    }
    if (ref.is_object() && ref.contains("live")) {
        const Json& live = ref["live"];
        if (!live.is_array() || live.size() != 2 || !IsUint32(live[0]) || !IsUint32(live[1]))
            return Failure("a live reference is [slot, serial], two whole numbers; found " + live.dump());
        // The serial tells the object meant from a later one in the same slot.
        Object* o = ResolveSlot(live[0].get<uint32_t>(), live[1].get<uint32_t>());
        if (!o) return Failure("reference to an object that no longer exists");
        return o;
    }
    return Failure("unrecognised reference " + ref.dump() + " (use {\"ref\": id} or {\"path\": \"Root/Child\"})");
}

// Runs once the whole tree is built, so references may point forwards or backwards.
void ObjectLoader::Resolve() {
    // Taken out of the member first, so a reference queued by a callback cannot disturb the loop;
    // it would wait for the next Resolve.
    std::vector<Pending> pending = std::move(m_pending);
    m_pending.clear();
    for (Pending& p : pending) {
        const Result<Object*> target = Lookup(p.ref);
        Object* converted = target.Ok() ? p.convert(*target) : nullptr;
        if (target.HasError() || !converted) {
            ++m_problems;
            Log::Error(p.where + ": " +
                       (target.HasError() ? target.Error() : "referenced object has no part of the field's type"));
        }
        // Also called after a failure, with nullptr, so the field is assigned in either case.
        p.assign(converted);
    }
}

// ---- describing live objects -------------------------------------------------------

namespace {
// Writes references in the forms Lookup reads. Targets inside the described tree get a "ref" id,
// and others a "live" slot and serial, which hold only while that object exists.
class TreeSaveContext final : public SaveContext {
public:
    std::map<const Object*, std::string> ids;
    OrderedJson SaveRef(const Object* target) override {
        if (!target) return nullptr;
        auto it = ids.find(target);
        if (it != ids.end()) return OrderedJson{{"ref", it->second}};
        return OrderedJson{{"live", {target->SlotIndex(), target->Serial()}}};
    }
    OrderedJson SaveAsset(const Asset* asset) override {
        // An asset without a resource path has nothing to be loaded by again, so it is written as
        // null.
        if (!asset || asset->ResourcePath().empty()) return nullptr;
        return asset->ResourcePath();
    }
};

// Must finish before Describe starts, or a reference to an object further on would be written as
// live. Objects and components share one counter, so a root with two components and a child gives
// o0, c1, c2, o3.
void AssignIds(const GameObject& go, TreeSaveContext& ctx) {
    ctx.ids[&go] = "o" + std::to_string(ctx.ids.size());
    for (const auto& c : go.Components()) ctx.ids[c.get()] = "c" + std::to_string(ctx.ids.size());
    for (const GameObject* child : go.Children()) AssignIds(*child, ctx);
}

// Uses the keys Build reads. Hidden and disabled states are written only when set, and components
// or children being destroyed are left out.
OrderedJson Describe(const GameObject& go, TreeSaveContext& ctx) {
    OrderedJson o = OrderedJson::object();
    o["name"] = go.Name();
    o["id"] = ctx.ids[&go];
    o["tag"] = go.Tag();
    o["layer"] = go.Layer();
    o["active"] = go.ActiveSelf();
    if (go.Hidden()) o["hidden"] = true;
    OrderedJson comps = OrderedJson::array();
    for (const auto& c : go.Components()) {
        if (c->IsDestroying()) continue;
        OrderedJson cj = OrderedJson::object();
        cj["type"] = c->GetType().fullName;
        cj["id"] = ctx.ids[c.get()];
        if (!c->Enabled()) cj["enabled"] = false;
        OrderedJson fields = SaveFields(c->GetType(), c.get(), ctx);
        // Fields sit beside "type" and "id" in the same JSON object, which is where LoadComponent
        // passes them to LoadFields.
        for (auto& [k, v] : fields.items()) cj[k] = v;
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    OrderedJson kids = OrderedJson::array();
    for (const GameObject* child : go.Children())
        if (!child->IsDestroying()) kids.push_back(Describe(*child, ctx));
    o["children"] = std::move(kids);
    return o;
}
} // namespace

OrderedJson DescribeObjectTree(const GameObject& root) {
    TreeSaveContext ctx;
    AssignIds(root, ctx);
    return Describe(root, ctx);
}

} // namespace engine
