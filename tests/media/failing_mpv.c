// Preloaded into the program, makes libmpv fail to start as a broken
// installation would: OLVARIN_FAIL_MPV_AT=create makes mpv_create return
// nothing, =initialize makes mpv_initialize fail.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef struct mpv_handle mpv_handle;

static int failing(const char* step) {
    const char* at = getenv("OLVARIN_FAIL_MPV_AT");
    return at && strcmp(at, step) == 0;
}

mpv_handle* mpv_create(void) {
    if (failing("create"))
        return NULL;
    mpv_handle* (*real)(void) = NULL;
    *(void**)&real = dlsym(RTLD_NEXT, "mpv_create");
    return real ? real() : NULL;
}

int mpv_initialize(mpv_handle* ctx) {
    if (failing("initialize"))
        return -1;
    int (*real)(mpv_handle*) = NULL;
    *(void**)&real = dlsym(RTLD_NEXT, "mpv_initialize");
    return real ? real(ctx) : -1;
}
