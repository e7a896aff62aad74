#pragma once
// Delegate<R(Args...)>: one callable that compares by identity, as the game's events need:
// a bound member operation equals another binding of the same operation to the same object;
// a free function equals itself; a lambda equals only copies of the same Delegate.
// A delegate bound to a world object does nothing once that object has been freed.
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Binds member operation Fn of object (its identity: Fn + object).
    template <auto Fn, class T>
    static Delegate Bind(T* object) {
        Delegate d;
        d.m_target = object;
        d.m_thunk = [](void* target, Args... args) -> R {
            return (static_cast<T*>(target)->*Fn)(std::forward<Args>(args)...);
        };
        if constexpr (std::is_base_of_v<Object, T>) d.m_ref = Ref<Object>(static_cast<const Object*>(object));
        return d;
    }
    // Binds a free function (its identity: the function).
    template <auto Fn>
    static Delegate Bind() {
        Delegate d;
        d.m_thunk = [](void*, Args... args) -> R { return Fn(std::forward<Args>(args)...); };
        return d;
    }
    // Wraps any callable; equal only to copies of this delegate.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate>>>
    Delegate(F&& f) {
        auto holder = std::make_shared<std::function<R(Args...)>>(std::forward<F>(f));
        m_target = holder.get();
        m_holder = std::move(holder);
        m_thunk = [](void* target, Args... args) -> R {
            return (*static_cast<std::function<R(Args...)>*>(target))(std::forward<Args>(args)...);
        };
    }

    explicit operator bool() const { return m_thunk != nullptr; }
    bool operator==(const Delegate& o) const { return m_thunk == o.m_thunk && m_target == o.m_target; }

    // True when bound to a world object that is gone.
    bool IsStale() const { return m_ref.WasSet() && !m_ref.Get(); }

    R operator()(Args... args) const {
        if (!m_thunk || IsStale()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_thunk(m_target, std::forward<Args>(args)...);
    }

private:
    using Thunk = R (*)(void*, Args...);
    void* m_target = nullptr;
    Thunk m_thunk = nullptr;
    std::shared_ptr<void> m_holder;
    Ref<Object> m_ref;
};

// Shorthand: MakeDelegate<&Class::Operation>(this).
template <auto Fn, class T>
auto MakeDelegate(T* object);

namespace detail {
template <class T>
struct MemberSignature;
template <class C, class R, class... A>
struct MemberSignature<R (C::*)(A...)> {
    using type = R(A...);
};
template <class C, class R, class... A>
struct MemberSignature<R (C::*)(A...) const> {
    using type = R(A...);
};
} // namespace detail

template <auto Fn, class T>
auto MakeDelegate(T* object) {
    using Sig = typename detail::MemberSignature<decltype(Fn)>::type;
    return Delegate<Sig>::template Bind<Fn>(object);
}

} // namespace engine
