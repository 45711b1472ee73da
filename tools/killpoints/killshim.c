// Kills the process (SIGKILL) as it enters its N-th rename() or fsync()/fdatasync(), N taken
// from SHUTTERBID_KILL_AT; counts them all into SHUTTERBID_KILL_COUNT's file at exit otherwise.
// Used by killpoints.py to crash the real game from outside at every save point.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long calls = 0;

static void Point(void) {
    const char* at = getenv("SHUTTERBID_KILL_AT");
    if (at && ++calls == atol(at)) kill(getpid(), SIGKILL);
    if (!at) ++calls;
}

__attribute__((destructor)) static void Report(void) {
    const char* file = getenv("SHUTTERBID_KILL_COUNT");
    if (!file) return;
    FILE* f = fopen(file, "w");
    if (f) {
        fprintf(f, "%ld\n", calls);
        fclose(f);
    }
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    Point();
    return real(from, to);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    Point();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    Point();
    return real(fd);
}
