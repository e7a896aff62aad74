/*
 * Keeps the table of reflected types and uses their descriptions to save and load objects as JSON.
 * Types are found by short or full name, and member lookups climb the base chain from the most
 * derived type. SaveFields and LoadFields pass each field to its own save or load function, so the
 * code here needs no knowledge of field types.
 */
#include "engine/core/Reflect.h"

#include "engine/core/Log.h"

#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, const TypeInfo*> byName;
};
Registry& Reg() {
    static Registry r;
    return r;
}
} // namespace

// Stores addresses, so a TypeInfo must outlive its use through the registry. Registering the same
// one twice is harmless. emplace keeps the first entry when two types share a name.
void TypeRegistry::Register(const TypeInfo& type) {
    Registry& r = Reg();
    for (const TypeInfo* t : r.all)
        if (t == &type) return;
    r.all.push_back(&type);
    r.byName.emplace(type.name, &type);
    r.byName.emplace(type.fullName, &type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = Reg().byName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Reg().all; }

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered derived first, so walking it backwards puts base fields first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

OrderedJson SaveFields(const TypeInfo& type, const void* object, SaveContext& ctx) {
    OrderedJson o = OrderedJson::object();
    for (const FieldInfo* f : type.AllFields()) o[f->name] = f->save(object, ctx);
    return o;
}

void LoadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx) {
    const std::string outer = ctx.field;
    for (const FieldInfo* f : type.AllFields()) {
        auto it = j.find(f->name);
        // A missing key leaves the field at its current value.
        if (it == j.end()) continue;
        // Nested records extend the path: field "b" read inside "a" is reported as "a.b". The
        // outer path is put back after the loop.
        ctx.field = outer.empty() ? f->name : outer + "." + f->name;
        f->load(object, *it, ctx);
    }
    ctx.field = outer;
}

namespace detail {
std::string TypeNameOf(const Json& j) { return j.type_name(); }

std::string DottedName(const char* qualified) {
    std::string s = qualified;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            // Skips the second colon, so "a::B" becomes "a.B"; a single colon is copied unchanged.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace detail

const TypeInfo& Asset::StaticType() {
    static const TypeInfo info{.name = "Asset", .fullName = "engine.Asset", .kind = TypeKind::Asset};
    // The static initialiser makes registration run once, on the first call.
    static const bool registered = (TypeRegistry::Register(info), true);
    (void)registered;
    return info;
}

} // namespace engine
