// Preloaded into the program, makes libmpv fail to start as a broken
// installation would: OLVARIN_FAIL_MPV_AT=load makes libmpv missing,
// =create makes mpv_create return nothing, =initialize makes mpv_initialize
// fail.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef struct mpv_handle mpv_handle;

static int failing(const char* step) {
    const char* at = getenv("OLVARIN_FAIL_MPV_AT");
    return at && strcmp(at, step) == 0;
}

void* dlopen(const char* file, int mode) {
    if (failing("load") && file && strncmp(file, "libmpv.so", 9) == 0)
        return NULL;
    void* (*open)(const char*, int) = NULL;
    *(void**)&open = dlsym(RTLD_NEXT, "dlopen");
    return open ? open(file, mode) : NULL;
}

// The library's own function: next in line when libmpv is linked, else in
// the libmpv the program has opened by then.
static void* real(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        void* library = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (library) {
            f = dlsym(library, name);
            dlclose(library);
        }
    }
    return f;
}

mpv_handle* mpv_create(void) {
    if (failing("create"))
        return NULL;
    mpv_handle* (*create)(void) = NULL;
    *(void**)&create = real("mpv_create");
    return create ? create() : NULL;
}

int mpv_initialize(mpv_handle* ctx) {
    if (failing("initialize"))
        return -1;
    int (*initialize)(mpv_handle*) = NULL;
    *(void**)&initialize = real("mpv_initialize");
    return initialize ? initialize(ctx) : -1;
}
