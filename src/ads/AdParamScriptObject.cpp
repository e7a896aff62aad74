/*
 * Picks the advertising parameter set in use by a range-checked index and turns the whole asset or
 * a single set into ordered JSON.
 */
#include "ads/AdParamScriptObject.h"

#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

const AdParam* AdParamScriptObject::GetAdParam() const {
    // An empty array accepts no index; with two sets, 0 and 1 are accepted while -1 and 2 give
    // nullptr.
    if (currentParamIndex < 0 || static_cast<std::size_t>(currentParamIndex) >= adParams.size()) return nullptr;
    return &adParams[static_cast<std::size_t>(currentParamIndex)];
}

AdParam* AdParamScriptObject::GetAdParam() {
    // Removing const is valid because this overload runs on a non-const object; both overloads
    // thus share one range check.
    return const_cast<AdParam*>(static_cast<const AdParamScriptObject*>(this)->GetAdParam());
}

engine::OrderedJson AdParamScriptObject::ToJson() const {
    engine::detail::PlainSaveContext ctx;
    return engine::SaveFields(StaticType(), this, ctx);
}

engine::OrderedJson AdParamScriptObject::ToJson(const AdParam& param) { return engine::ToJson(param); }

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::AdParamScriptObject) {
    using T = Varn::AdFrame::AdParamScriptObject;
    Field("adParams", &T::adParams);
    Field("currentParamIndex", &T::currentParamIndex);
}
