#pragma once
// The one way an engine operation that can fail says so: a Result<T> holds either a value or
// an error text, a Result<void> holds nothing or an error text. No exceptions; moving a result
// moves its value or its text.
//
//   engine::Result<Json> ReadJsonFile(const std::string& path);
//   ...
//   if (path.empty()) return engine::Failure("no path");   // the error
//   return json;                                            // the value, implicitly
//
//   auto doc = engine::ReadJsonFile(path);
//   if (doc.HasError()) { ENGINE_LOG_WARN("{}", doc.Error()); return; }
//   Use(*doc);
//
// An error is an error whatever its text: an empty text still reads as a failure, so no
// caller ever guesses from a string whether something went wrong. Reading the value of a
// failed result (or the error of a good one) is a programmer's bug and asserts.
#include "engine/core/Assert.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The error of a failed operation: why it failed, in words for the log or the player.
struct Failure {
    explicit Failure(std::string why) : text(std::move(why)) {}
    std::string text;
};

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "a Result holds its value");
    static_assert(!std::is_same_v<std::decay_t<T>, Failure>, "a Result of a Failure means nothing");

public:
    using ValueType = T;

    // A good result from anything T can be made of (a value, a derived unique_ptr, ...).
    template <class U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure>) Result(U&& value)
        : m_state(std::in_place_index<0>, std::forward<U>(value)) {}
    // A failed result.
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool HasError() const { return m_state.index() == 1; }
    bool Ok() const { return m_state.index() == 0; }

    // Why it failed; only when HasError().
    const std::string& Error() const {
        ENGINE_ASSERT(HasError(), "Error() of a result that holds a value");
        return std::get_if<1>(&m_state)->text;
    }

    // The value; only when !HasError(). std::move(result).Get() takes it out.
    T& Get() & {
        CheckValue();
        return *std::get_if<0>(&m_state);
    }
    const T& Get() const& {
        CheckValue();
        return *std::get_if<0>(&m_state);
    }
    T&& Get() && {
        CheckValue();
        return std::move(*std::get_if<0>(&m_state));
    }
    T& operator*() & { return Get(); }
    const T& operator*() const& { return Get(); }
    T&& operator*() && { return std::move(*this).Get(); }
    T* operator->() { return &Get(); }
    const T* operator->() const { return &Get(); }

    // The value, or fallback when the operation failed.
    template <class U>
    T ValueOr(U&& fallback) const& {
        return Ok() ? Get() : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U>
    T ValueOr(U&& fallback) && {
        return Ok() ? std::move(*this).Get() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    void CheckValue() const { ENGINE_ASSERT(Ok(), "value of a failed result: " + std::get_if<1>(&m_state)->text); }

    std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    using ValueType = void;

    // Success: `return {};`.
    Result() = default;
    Result(Failure failure) : m_failed(true), m_error(std::move(failure.text)) {}

    bool HasError() const { return m_failed; }
    bool Ok() const { return !m_failed; }

    // Why it failed; only when HasError().
    const std::string& Error() const {
        ENGINE_ASSERT(m_failed, "Error() of a result that succeeded");
        return m_error;
    }

private:
    bool m_failed = false;
    std::string m_error;
};

} // namespace engine
