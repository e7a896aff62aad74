/*
 * Carries out bound calls by looking up their targets and operations by name at the moment they
 * fire. Invoke takes the entries in order: it settles the argument, handles SetActive on the
 * object itself, and otherwise offers the operation to the matching components through CallOn. An
 * entry that cannot run is logged and passed over, and the loop goes on to the next.
 */
#include "engine/ui/CallbackList.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

ENGINE_REFLECT(engine::Callback) {
    Field("target", &engine::Callback::target);
    Field("component", &engine::Callback::component);
    Field("operation", &engine::Callback::operation);
    Field("argument", &engine::Callback::argument);
}

ENGINE_REFLECT(engine::CallbackList) { Field("calls", &engine::CallbackList::calls); }

namespace engine {
namespace {

bool CallOn(Component* c, const MethodInfo& m, const Json& arg) {
    // A method without parameters runs whatever the argument is, so a caller's value is simply
    // dropped. A one-argument method refuses null, and a method with more parameters is always
    // refused.
    if (m.arity == 0) return m.call(c, Json::array());
    if (m.arity == 1 && !arg.is_null()) return m.call(c, Json::array({arg}));
    return false;
}

} // namespace

void CallbackList::Invoke(const Json& value) const {
    // Copy: a call may edit the list's owner.
    const std::vector<Callback> snapshot = calls;
    for (const Callback& call : snapshot) {
        GameObject* go = call.target.Get();
        if (!go) {
            Log::Warning("callback '" + call.operation + "' skipped: its target object is missing");
            continue;
        }
        Json arg = value;
        if (!call.argument.empty()) {
            auto parsed = ParseJson(call.argument, "argument", JsonLimits{64u << 10, 16});
            if (parsed.HasError()) {
                Log::Warning("callback '" + call.operation + "' on '" + go->Path() + "' skipped: argument '" +
                             call.argument + "' is not JSON (" + parsed.Error() + ")");
                continue;
            }
            arg = std::move(*parsed);
        }
        // Naming a component turns this case off, and SetActive is then looked up as a method of
        // that component. The argument "false" switches the object off, while "0" parses as a
        // number and is refused.
        if (call.operation == "SetActive" && call.component.empty()) {
            if (arg.is_boolean()) {
                go->SetActive(arg.get<bool>());
                continue;
            }
            Log::Warning("callback SetActive on '" + go->Path() + "' skipped: it takes true or false");
            continue;
        }
        bool called = false;
        // The calls run over this separate list because a called method may add or remove
        // components, which would upset a loop over Components() itself.
        std::vector<Component*> targets;
        for (const auto& c : go->Components())
            if (!c->IsDestroying()) targets.push_back(c.get());
        for (Component* c : targets) {
            if (!call.component.empty() && c->GetType().name != call.component &&
                c->GetType().fullName != call.component)
                continue;
            const MethodInfo* m = c->GetType().FindMethod(call.operation);
            if (!m) continue;
            bool ok = false;
            World::Current().SafeCall(c, call.operation.c_str(), [&] { ok = CallOn(c, *m, arg); });
            if (!ok)
                Log::Warning("callback '" + call.operation + "' on '" + go->Path() + "' skipped: argument " +
                             arg.dump() + " does not fit");
            // Several components may take the same entry; one success is enough to skip the search
            // below.
            called = called || ok;
        }
        if (!called && targets.size() > 0) {
            bool any = false;
            for (Component* c : targets) any = any || c->GetType().FindMethod(call.operation);
            if (!any)
                Log::Warning("callback '" + call.operation + "' skipped: no component of '" + go->Path() + "' has it");
        }
    }
}

} // namespace engine
