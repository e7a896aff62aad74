/*
 * Turns C++ members into load, save and call functions that work on a void pointer and JSON.
 * ENGINE_REFLECT makes a StaticType() whose first call runs TypeBuilder<T>::Build: it fills one
 * static TypeInfo, links the base type, runs the Describe body written in braces and registers the
 * result. In that body Field captures a member pointer and picks the FieldCodec for its type at
 * compile time, while Method wraps a void member function through ArgsFrom and CallWith. Codecs
 * put their messages in the LoadContext, whereas argument checks return them in a Result.
 */
#pragma once
// Describing a type for reflection. In the class body: ENGINE_TYPE(Class, Base). In the
// .cpp, at global scope, with the namespace-qualified class name:
//
//   ENGINE_REFLECT(Varn::AdFrame::AdMgr) {
//       Field("platform", &Varn::AdFrame::AdMgr::platform);   // declaration order
//       Method("LoopBanner", &Varn::AdFrame::AdMgr::LoopBanner);
//   }
//
// Field types: bool, integers, floats, std::string, enums (as integers, only the values listed
// by ENGINE_ENUM_VALUES beside the enum), glm vectors,
// glm::quat (Euler degrees [x,y,z] or [x,y,z,w]), std::vector and std::map<std::string,…>
// of these, Ref<T> to objects and components, std::shared_ptr<T> of data assets, and
// nested records (ENGINE_RECORD types).
#include "engine/core/Asset.h"
#include "engine/core/EnumValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/TypeInfo.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// With no definition here, a field whose type matches no specialization fails to compile. The
// second parameter is the slot in which enable_if switches a specialization on for a whole family
// of types.
template <class T, class = void>
struct FieldCodec; // specialised below

namespace detail {
template <class T, class = void>
struct IsReflectedRecord : std::false_type {};
// A type counts as a record when T::StaticType() compiles and it is neither an Object nor an
// Asset. Those two are excluded because fields hold them by Ref or shared_ptr, with codecs of
// their own, rather than by value inside the owner.
template <class T>
struct IsReflectedRecord<T, std::void_t<decltype(T::StaticType())>>
    : std::bool_constant<!std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T>> {};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class E>
struct IsRef<Ref<E>> : std::true_type {};
template <class T>
struct IsAssetPtr : std::false_type {};
template <class E>
struct IsAssetPtr<std::shared_ptr<E>> : std::bool_constant<std::is_base_of_v<Asset, E>> {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

std::string TypeNameOf(const Json& j);
} // namespace detail

template <>
struct FieldCodec<bool> {
    static OrderedJson Save(const bool& v, SaveContext&) { return v; }
    static bool Load(bool& v, const Json& j, LoadContext& ctx) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        if (j.is_number_integer()) {
            v = j.get<int64_t>() != 0;
            return true;
        }
        ctx.Problem("expected a boolean, found " + detail::TypeNameOf(j));
        return false;
    }
};

namespace detail {
// A JSON integer into T when T holds it; false for anything else (a float, another type, a
// value out of T's range), so nothing is wrapped or cast out of range.
template <class T>
bool IntegerFrom(const Json& j, T& v) {
    // The unsigned case goes first because is_number_integer() is also true for unsigned values,
    // and reading one above the int64_t maximum as int64_t would wrap. Example: 300 into a uint8_t
    // is compared with 255 and refused, with v untouched.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        v = static_cast<T>(j.get<uint64_t>());
        return true;
    }
    if (!j.is_number_integer()) return false;
    const int64_t i = j.get<int64_t>();
    // A negative value needs a signed T and must not lie below its minimum, so -129 fails for
    // int8_t and -1 for an unsigned type. Other values are compared as uint64_t, which holds the
    // maximum of T even when T is unsigned and 64 bits wide.
    const bool fits = i < 0 ? std::is_signed_v<T> && i >= int64_t(std::numeric_limits<T>::min())
                            : uint64_t(i) <= uint64_t(std::numeric_limits<T>::max());
    if (fits) v = static_cast<T>(i);
    return fits;
}

// A JSON number into a float or double when it lies within the type's finite range.
template <class T>
bool FloatFrom(const Json& j, T& v) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
    // is refused as well. The test precedes the cast because 1e39, for example, does not fit a
    // float and converting it would be undefined.
    if (!(d >= -double(std::numeric_limits<T>::max()) && d <= double(std::numeric_limits<T>::max()))) return false;
    v = static_cast<T>(d);
    return true;
}

// A JSON integer into the enumeration E when it is one of E's listed values.
template <class E>
bool EnumFrom(const Json& j, E& v) {
    int64_t i = 0;
    if (!IntegerFrom(j, i) || !IsEnumValue<E>(i)) return false;
    v = static_cast<E>(static_cast<std::underlying_type_t<E>>(i));
    return true;
}

// "0, 1, 2": the values of E, for messages.
template <class E>
std::string EnumValueList() {
    std::string out;
    for (E e : EngineEnumValues(E{}))
        out += (out.empty() ? "" : ", ") + std::to_string(int64_t(std::underlying_type_t<E>(e)));
    return out;
}
} // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static OrderedJson Save(const T& v, SaveContext&) { return v; }
    static bool Load(T& v, const Json& j, LoadContext& ctx) {
        // A value the field cannot hold is refused, not wrapped (and a float is not cast out of range).
        if (j.is_number_integer()) {
            if (detail::IntegerFrom(j, v)) return true;
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            // A float is truncated toward zero, so 2.7 loads as 2. The upper bound is exclusive
            // because double(max) of a 64-bit integer rounds up to a power of two that the type
            // cannot hold. NaN fails the comparison and is refused.
            if (d >= double(std::numeric_limits<T>::min()) && d < double(std::numeric_limits<T>::max())) {
                v = static_cast<T>(d);
                return true;
            }
        } else {
            ctx.Problem("expected an integer, found " + detail::TypeNameOf(j));
            return false;
        }
        ctx.Problem("integer " + j.dump() + " is out of range for the field");
        return false;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static OrderedJson Save(const T& v, SaveContext&) { return v; }
    static bool Load(T& v, const Json& j, LoadContext& ctx) {
        if (detail::FloatFrom(j, v)) return true;
        if (j.is_number())
            ctx.Problem("number " + j.dump() + " is out of range for the field");
        else
            ctx.Problem("expected a number, found " + detail::TypeNameOf(j));
        return false;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static OrderedJson Save(const T& v, SaveContext&) { return static_cast<int64_t>(static_cast<U>(v)); }
    static bool Load(T& v, const Json& j, LoadContext& ctx) {
        if (detail::EnumFrom(j, v)) return true;
        if (j.is_number_integer())
            ctx.Problem(j.dump() + " is not a value of the field's enumeration (" + detail::EnumValueList<T>() + ")");
        else
            ctx.Problem("expected an enumeration value (integer), found " + detail::TypeNameOf(j));
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static OrderedJson Save(const std::string& v, SaveContext&) { return v; }
    static bool Load(std::string& v, const Json& j, LoadContext& ctx) {
        if (j.is_string()) {
            v = j.get<std::string>();
            return true;
        }
        ctx.Problem("expected a string, found " + detail::TypeNameOf(j));
        return false;
    }
};

template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static OrderedJson Save(const V& v, SaveContext&) {
        OrderedJson a = OrderedJson::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static bool Load(V& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
            ctx.Problem("expected an array of " + std::to_string(N) + " numbers");
            return false;
        }
        // Filled aside and copied at the end, so a bad third component does not leave v with two
        // new values and one old.
        V read(0.0f);
        for (int i = 0; i < N; ++i)
            if (!detail::FloatFrom(j[static_cast<size_t>(i)], read[i])) {
                ctx.Problem("expected an array of " + std::to_string(N) + " numbers (each within a float's range)");
                return false;
            }
        v = read;
        return true;
    }
};
template <>
struct FieldCodec<glm::vec2> : VecCodec<2> {};
template <>
struct FieldCodec<glm::vec3> : VecCodec<3> {};
template <>
struct FieldCodec<glm::vec4> : VecCodec<4> {};

template <>
struct FieldCodec<glm::quat> {
    static OrderedJson Save(const glm::quat& q, SaveContext&) {
        glm::vec3 e = glm::degrees(glm::eulerAngles(q));
        return OrderedJson::array({e.x, e.y, e.z});
    }
    static bool Load(glm::quat& q, const Json& j, LoadContext& ctx) {
        float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool numbers = j.is_array() && (j.size() == 3 || j.size() == 4);
        for (size_t i = 0; numbers && i < j.size(); ++i) numbers = detail::FloatFrom(j[i], c[i]);
        if (numbers && j.size() == 3) {
            q = glm::quat(glm::radians(glm::vec3(c[0], c[1], c[2])));
            return true;
        }
        if (numbers) {
            // glm takes w first while the JSON has it last: [0,0,0,1] becomes quat(1,0,0,0), the
            // identity.
            q = glm::quat(c[3], c[0], c[1], c[2]);
            return true;
        }
        ctx.Problem("expected Euler angles [x,y,z] or a quaternion [x,y,z,w]");
        return false;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<detail::IsVector<T>::value>> {
    using E = typename T::value_type;
    static OrderedJson Save(const T& v, SaveContext& ctx) {
        OrderedJson a = OrderedJson::array();
        for (const E& e : v) a.push_back(FieldCodec<E>::Save(e, ctx));
        return a;
    }
    static bool Load(T& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return true;
        }
        if (!j.is_array()) {
            ctx.Problem("expected an array, found " + detail::TypeNameOf(j));
            return false;
        }
        // Clearing before the resize gives every element a fresh default, so one that fails to
        // load holds that default rather than an old value. Its index is kept and the vector still
        // loads as true; reporting the failure is left to the element's codec.
        v.clear();
        v.resize(j.size());
        // Sized once: reference fields keep pointers to the elements until they are resolved.
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<E>::Load(v[i], j[i], ctx);
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<detail::IsStringMap<T>::value>> {
    using V = typename T::mapped_type;
    static OrderedJson Save(const T& m, SaveContext& ctx) {
        OrderedJson o = OrderedJson::object();
        for (const auto& [k, v] : m) o[k] = FieldCodec<V>::Save(v, ctx);
        return o;
    }
    static bool Load(T& m, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Problem("expected an object, found " + detail::TypeNameOf(j));
            return false;
        }
        m.clear();
        // m[it.key()] creates the entry before its value is read, so a key whose value fails
        // stays, with a default value. References inside the values may be deferred by address,
        // which works because std::map does not move its elements when more are inserted.
        for (auto it = j.begin(); it != j.end(); ++it) FieldCodec<V>::Load(m[it.key()], it.value(), ctx);
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static OrderedJson Save(const Ref<T>& r, SaveContext& ctx) { return ctx.SaveRef(r.Get()); }
    static bool Load(Ref<T>& r, const Json& j, LoadContext& ctx) {
        r.Reset();
        if (j.is_null()) return true;
        // The reference is filled in later through this address, so r must stay where it is until
        // then; a vector reallocated in between would leave the pointer dangling. The true
        // returned below means that the request was handed to ctx, not that an object was found.
        Ref<T>* target = &r;
        ctx.DeferRef(
            j,
            [](Object* o) -> Object* {
                // Turns the object found into the T the field wants. When T is GameObject, a
                // component stands for its owner. When T is a component type, a GameObject, or
                // another component on it, stands for the T attached to that same GameObject.
                // Anything else gives nullptr. The static_cast in the second callback relies on
                // receiving the result of this one.
                if (!o) return nullptr;
                if (auto* t = dynamic_cast<T*>(o)) return t;
                if constexpr (std::is_same_v<T, GameObject>) {
                    if (auto* c = dynamic_cast<Component*>(o)) return c->GetGameObject();
                } else if constexpr (std::is_base_of_v<Component, T>) {
                    if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
                    if (auto* c = dynamic_cast<Component*>(o)) return c->GetGameObject()->GetComponent<T>();
                }
                return nullptr;
            },
            [target](Object* o) { *target = Ref<T>(static_cast<T*>(o)); });
        return true;
    }
};

// An asset field names its asset by resource path: "Materials/Wall" or {"asset": "Materials/Wall"}.
// False when j is neither.
inline bool ReadAssetPath(const Json& j, std::string& path) {
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
        path = j["asset"].get<std::string>();
        return true;
    }
    return false;
}

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static OrderedJson Save(const std::shared_ptr<T>& a, SaveContext& ctx) { return ctx.SaveAsset(a.get()); }
    static bool Load(std::shared_ptr<T>& a, const Json& j, LoadContext& ctx) {
        a.reset();
        if (j.is_null()) return true;
        std::string path;
        if (!ReadAssetPath(j, path)) {
            ctx.Problem("expected an asset path");
            return false;
        }
        a = std::dynamic_pointer_cast<T>(ctx.LoadAsset(path, T::StaticType()));
        return a != nullptr;
    }
};

// Saves / loads every reflected field of a record or object, base fields first.
OrderedJson SaveFields(const TypeInfo& type, const void* object, SaveContext& ctx);
void LoadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<detail::IsReflectedRecord<T>::value>> {
    static OrderedJson Save(const T& v, SaveContext& ctx) { return SaveFields(T::StaticType(), &v, ctx); }
    static bool Load(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Problem("expected an object, found " + detail::TypeNameOf(j));
            return false;
        }
        LoadFields(T::StaticType(), &v, j, ctx);
        return true;
    }
};

namespace detail {
// One argument of an operation from JSON: a value of the parameter's type and range (an integer
// parameter takes no float, an enum parameter only its enumeration's values); else an error
// saying what is wrong.
template <class D>
Result<void> ArgFrom(const Json& j, D& out) {
    // bool is tested before is_integral_v because that trait is true for bool as well;
    // ParameterName keeps the same order. On failure out is left as it was.
    if constexpr (std::is_same_v<D, bool>) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return {};
        }
        return Failure("expected a boolean, found " + TypeNameOf(j));
    } else if constexpr (std::is_enum_v<D>) {
        if (EnumFrom(j, out)) return {};
        if (j.is_number_integer()) return Failure(j.dump() + " is not one of its values (" + EnumValueList<D>() + ")");
        return Failure("expected an enumeration value (integer), found " + TypeNameOf(j));
    } else if constexpr (std::is_integral_v<D>) {
        if (IntegerFrom(j, out)) return {};
        // An integer that gets here was out of range. The minimum is printed through int64_t and
        // the maximum through uint64_t, so the limits come out right for signed and unsigned
        // types: "-128 to 127" for int8_t, "0 to 255" for uint8_t.
        if (j.is_number_integer())
            return Failure("integer " + j.dump() + " is out of range (" +
                           std::to_string(int64_t(std::numeric_limits<D>::min())) + " to " +
                           std::to_string(uint64_t(std::numeric_limits<D>::max())) + ")");
        return Failure("expected an integer, found " + (j.is_number_float() ? "the float " + j.dump() : TypeNameOf(j)));
    } else if constexpr (std::is_floating_point_v<D>) {
        if (FloatFrom(j, out)) return {};
        if (j.is_number()) return Failure("number " + j.dump() + " is out of range");
        return Failure("expected a number, found " + TypeNameOf(j));
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return {};
        }
        return Failure("expected a string, found " + TypeNameOf(j));
    } else {
        return Failure("the parameter's type cannot be given from JSON");
    }
}

// A parameter's type as messages name it.
template <class D>
std::string ParameterName() {
    if constexpr (std::is_same_v<D, bool>)
        return "bool";
    else if constexpr (std::is_enum_v<D>)
        return "enum";
    else if constexpr (std::is_integral_v<D>)
        return "integer";
    else if constexpr (std::is_floating_point_v<D>)
        return "number";
    else if constexpr (std::is_same_v<D, std::string>)
        return "string";
    else
        return "other";
}

// Every argument into values, in order; the error names the first that does not fit.
template <class... D, size_t... I>
Result<void> ArgsFrom(const Json& args, std::tuple<D...>& values, std::index_sequence<I...>) {
    if (!args.is_array()) return Failure("the arguments must be an array");
    if (args.size() != sizeof...(D))
        return Failure("takes " + std::to_string(sizeof...(D)) + " arguments, given " + std::to_string(args.size()));
    Result<void> r;
    // The && fold runs left to right and stops at the first failure, so r names the earliest bad
    // argument, counted from 1: [1, 2.5] for two integers gives "argument 2 (integer): expected an
    // integer, found the float 2.5". With no parameters the fold is true and r stays a success.
    const bool fit = ([&] {
        auto one = ArgFrom(args[I], std::get<I>(values));
        if (one.Ok()) return true;
        r = Failure("argument " + std::to_string(I + 1) + " (" + ParameterName<D>() + "): " + one.Error());
        return false;
    }() && ...);
    (void)fit;
    return r;
}

template <class T, class... A, size_t... I>
bool CallWith(T* obj, void (T::*fn)(A...), const Json& args, std::index_sequence<I...> seq) {
    // The tuple owns decayed copies, so a const std::string& parameter binds to a string that
    // lives until the call returns. The method is not run unless all arguments fit. The error text
    // is dropped here; MethodInfo::check is the way to get it.
    std::tuple<std::decay_t<A>...> values;
    if (ArgsFrom(args, values, seq).HasError()) return false;
    (obj->*fn)(std::get<I>(values)...);
    return true;
}

template <class T>
std::string ShortName(const char* qualified) {
    std::string s = qualified;
    size_t p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}
std::string DottedName(const char* qualified);
} // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}
    // The type's own description (defined by ENGINE_REFLECT).
    void Describe();

    template <class F>
    void Field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        // The cast from void* adjusts no address, so o must point at a T. For a field of a base
        // type used on a derived object, that holds when the base part sits at the object's start
        // or the pointer was converted to T* first.
        f.save = [member](const void* o, SaveContext& ctx) {
            return FieldCodec<F>::Save(static_cast<const T*>(o)->*member, ctx);
        };
        f.load = [member](void* o, const Json& j, LoadContext& ctx) {
            return FieldCodec<F>::Load(static_cast<T*>(o)->*member, j, ctx);
        };
        m_info.fields.push_back(std::move(f));
    }
    template <class... A>
    void Method(const char* name, void (T::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.parameters = {detail::ParameterName<std::decay_t<A>>()...};
        // Runs the same conversion as call but needs no object, and returns the error text. Null
        // arguments count as an empty array, so they fit a method without parameters, while one
        // with two reports "takes 2 arguments, given 0".
        m.check = [](const Json& args) {
            std::tuple<std::decay_t<A>...> values;
            return detail::ArgsFrom(args.is_null() ? Json::array() : args, values, std::index_sequence_for<A...>{});
        };
        m.call = [fn](void* o, const Json& args) {
            return detail::CallWith(static_cast<T*>(o), fn, args.is_null() ? Json::array() : args,
                                    std::index_sequence_for<A...>{});
        };
        m_info.methods.push_back(std::move(m));
    }

    static const TypeInfo& Build(const char* qualifiedName) {
        // There is one info for each T, at a fixed address, so the returned reference can be kept.
        // built is set before the work starts, so a StaticType() call for the same type from
        // inside it would get the info as filled so far instead of starting again.
        static TypeInfo info;
        static bool built = false;
        if (built) return info;
        built = true;
        info.name = detail::ShortName<T>(qualifiedName);
        info.fullName = detail::DottedName(qualifiedName);
        using B = typename T::ReflectBase;
        // Asking the base for its type builds it on demand, so the order in which the .cpp files
        // are initialized does not matter. A void ReflectBase marks a type without a reflected
        // base.
        if constexpr (!std::is_void_v<B>) info.base = &B::StaticType();
        if constexpr (std::is_base_of_v<Component, T>) {
            info.kind = TypeKind::Component;
            // The type of &T::Update names the class that declares the function. It is void
            // (Component::*)() when nothing overrides it; an override in T or in a class between
            // the two gives another type, so the flag is also true for an inherited override.
            info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
            info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
            info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
            // Component itself, Transform, abstract types and those without a default constructor
            // get no addComponent function, since AddComponent<T>() is called here without
            // arguments.
            if constexpr (!std::is_abstract_v<T> && !std::is_same_v<T, Component> && !std::is_same_v<T, Transform> &&
                          std::is_default_constructible_v<T>)
                info.addComponent = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            info.kind = TypeKind::Asset;
            if constexpr (!std::is_abstract_v<T>)
                info.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        } else {
            info.kind = TypeKind::Record;
        }
        TypeBuilder<T> b(info);
        b.Describe();
        TypeRegistry::Register(info);
        return info;
    }

private:
    TypeInfo& m_info;
};

namespace detail {
template <class T>
struct AutoRegister {
    // The constructor does nothing; the work happens when its argument, Class::StaticType(), is
    // evaluated during static initialization.
    explicit AutoRegister(const TypeInfo&) {}
};
} // namespace detail

// ToJson / FromJson of plain records: keys in declaration order, enums as integers. FromJson
// fills what it can and fails naming the first field it could not read.
template <class T>
OrderedJson ToJson(const T& record);
template <class T>
Result<void> FromJson(const Json& j, T& record);

} // namespace engine

// Two steps are needed because ## pastes its operands without expanding them: a single macro would
// yield s_reflect___LINE__, while the extra pass turns __LINE__ into the number first and so gives
// uses on different lines of a file different names.
#define ENGINE_REFLECT_CONCAT2(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT2(a, b)
// Describe is declared as a specialization before StaticType() uses it through Build, as C++
// requires, and defined at the end, where the braces after the macro become its body. Field and
// Method can therefore be called there without an object. #Class is the text as written, so an
// unqualified name would give DottedName no namespaces to work on.
#define ENGINE_REFLECT(Class)                                                                                \
    template <>                                                                                              \
    void ::engine::TypeBuilder<Class>::Describe();                                                           \
    const ::engine::TypeInfo& Class::StaticType() { return ::engine::TypeBuilder<Class>::Build(#Class); }    \
    static const ::engine::detail::AutoRegister<Class> ENGINE_REFLECT_CONCAT(s_reflect_,                     \
                                                                             __LINE__){Class::StaticType()}; \
    template <>                                                                                              \
    void ::engine::TypeBuilder<Class>::Describe()

#include "engine/core/JsonRecord.h"
