/* Preloaded into the player by scripts/pacing.sh: notes the monotonic time of every
 * SDL_UpdateWindowSurface call (one per presented frame) and writes the readings, one
 * nanosecond count a line, to $PARVEX_PRESENT_LOG once $PARVEX_PRESENT_COUNT were taken.
 * Measuring from outside keeps the player free of measurement code and works on any
 * build of it, old or new. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define MOST_READINGS 100000

static long long readings[MOST_READINGS];
static int taken;
static int written;

static void writeReadings(void) {
    const char* path = getenv("PARVEX_PRESENT_LOG");
    if (path == NULL) return;
    FILE* file = fopen(path, "w");
    if (file == NULL) return;
    for (int i = 0; i < taken; ++i) fprintf(file, "%lld\n", readings[i]);
    fclose(file);
    written = 1;
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (real == NULL) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (taken < MOST_READINGS) readings[taken++] = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    const char* wanted = getenv("PARVEX_PRESENT_COUNT");
    if (!written && wanted != NULL && taken >= atoi(wanted)) writeReadings();
    return real(window);
}
