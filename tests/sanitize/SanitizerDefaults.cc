// Built into every executable of the sanitizer and fuzz builds: the sanitizers' default
// options, so `./dev build Sanitize` and its tests pass out of the box without environment
// variables, and an undefined-behaviour report fails the run instead of scrolling past.
//
// The system OpenGL driver: SDL unloads the GL/EGL libraries when its last window closes, and
// the driver (Mesa's dispatch and software rasteriser) keeps process-long allocations (its
// screen, shader caches, strdup'ed extension names) referenced only from its own data. Once
// the library is unmapped those blocks look unreachable and LeakSanitizer reports them, with
// stacks of "<unknown module>" that no suppression can name. So the driver libraries are
// pinned (RTLD_NODELETE) from start-up: their memory stays reachable exactly as in a run that
// never unloads them, and every other leak is still found. Driver allocations that are truly
// unreachable are suppressed by module in tests/sanitize/lsan.supp (each entry explained).
//
// Dynamic TLS: with the sanitizer's own tracking of __tls_get_addr (on by default here), the
// exit-time leak check of a process that opened a window and an OpenAL device read a dynamic
// TLS slot whose recorded block was garbage ("DTLS 19 at 0x000000002c33-...") and its tracer
// died of a segfault ("Tracer caught signal 11") after every test had passed. Which test hit it
// moved with the binary's layout. LeakSanitizer still scans every thread's stack, static TLS
// and the heap, and glibc keeps dynamic TLS blocks on that heap, reachable from the thread.
#include <dlfcn.h>

#ifndef GAME_LSAN_SUPPRESSIONS
#error "GAME_LSAN_SUPPRESSIONS must name the suppression file"
#endif

extern "C" {
const char* __lsan_default_options() {
    return "suppressions=" GAME_LSAN_SUPPRESSIONS ":print_suppressions=0:intercept_tls_get_addr=0";
}
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
}

namespace {
[[maybe_unused]] const bool g_driverPinned = [] {
    const char* const libraries[] = {
        "libGL.so.1",
        "libEGL.so.1",
        "libGLX_mesa.so.0",
        "libEGL_mesa.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    };
    for (const char* library : libraries) dlopen(library, RTLD_LAZY | RTLD_NODELETE); // absent ones are fine
    return true;
}();
} // namespace
