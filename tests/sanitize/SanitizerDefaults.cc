// Built into every executable of the sanitizer and fuzz builds: the sanitizers' default
// options, so `./dev build Sanitize` and its tests pass out of the box without environment
// variables, and an undefined-behaviour report fails the run instead of scrolling past.
// The leak suppressions (tests/sanitize/lsan.supp, each entry explained there) cover only the
// system OpenGL driver's own allocations.
#ifndef GAME_LSAN_SUPPRESSIONS
#error "GAME_LSAN_SUPPRESSIONS must name the suppression file"
#endif

extern "C" {
const char* __lsan_default_options() { return "suppressions=" GAME_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
const char* __asan_default_options() { return "detect_stack_use_after_return=0:strict_string_checks=1"; }
}
