#pragma once
// A result's error for a table of expected errors: "" when it holds a value (the cases' texts
// are never empty, so a failure with no text would not pass for a success there).
#include <string>

namespace test {

template <class R>
std::string ErrorText(const R& result) {
    return result.HasError() ? result.Error() : std::string();
}

} // namespace test
