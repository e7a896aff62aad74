/* Records when each frame is shown: an LD_PRELOAD shim around SDL_GL_SwapWindow that writes
 * one line per swap to the file named by SWAP_TIMES_FILE: seconds on the monotonic clock and
 * the CPU seconds the whole process (the renderer's threads included) has used so far, which a
 * busy machine disturbs much less than the wall clock.
 * It needs nothing from the game, so two builds of it are timed the same way
 * (tools/measure_frame.sh). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapFn)(void*);

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    static FILE* out = NULL;
    static int opened = 0;
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!opened) {
        opened = 1;
        const char* path = getenv("SWAP_TIMES_FILE");
        if (path) out = fopen(path, "w");
    }
    real(window);
    if (out) {
        struct timespec ts, cpu;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        fprintf(out, "%.6f %.6f\n", (double)ts.tv_sec + ts.tv_nsec / 1e9, (double)cpu.tv_sec + cpu.tv_nsec / 1e9);
        fflush(out);
    }
}
