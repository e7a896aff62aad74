#pragma once
// The engine's JSON writer and reader for plain records (ENGINE_RECORD types): keys in
// declaration order, enums as integers. References inside records are written as null.
#include "engine/core/Reflect.h"

namespace engine {

namespace detail {
class PlainSaveContext final : public SaveContext {
public:
    OrderedJson SaveRef(const Object*) override { return nullptr; }
};
class PlainLoadContext final : public LoadContext {
public:
    void DeferRef(const Json&, std::function<Object*(Object*)>, std::function<void(Object*)>) override {}
    std::shared_ptr<Asset> LoadAsset(const std::string&, const TypeInfo&) override { return nullptr; }
    void Problem(const std::string& message) override {
        if (!error.empty()) error += "; ";
        error += (field.empty() ? "" : field + ": ") + message;
    }
    std::string error;
};
} // namespace detail

template <class T>
OrderedJson ToJson(const T& record) {
    detail::PlainSaveContext ctx;
    return FieldCodec<T>::Save(record, ctx);
}

template <class T>
Result<void> FromJson(const Json& j, T& record) {
    detail::PlainLoadContext ctx;
    FieldCodec<T>::Load(record, j, ctx);
    if (!ctx.error.empty()) return Failure(ctx.error);
    return {};
}

} // namespace engine
