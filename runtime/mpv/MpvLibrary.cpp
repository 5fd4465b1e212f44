#include "runtime/mpv/MpvLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace mpvrt {

namespace {

std::once_flag once;
MpvApi api;
bool loaded = false;
std::string error;

// What the process already holds comes first, as it would for a linked
// library: a definition loaded ahead of libmpv still takes its place.
void* find(void* library, const char* name) {
    if (void* own = ::dlsym(RTLD_DEFAULT, name))
        return own;
    return ::dlsym(library, name);
}

template <typename F>
bool resolve(void* library, F& into, const char* name) {
    into = reinterpret_cast<F>(find(library, name));
    if (!into && error.empty())
        error = std::string("libmpv lacks ") + name;
    return into != nullptr;
}

void open() {
    // The soname of the API the headers describe. Never closed: it runs threads.
    void* library = ::dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = std::string("libmpv could not be loaded: ") + (why ? why : "no reason given");
        return;
    }
    bool all = true;
#define MPV_RESOLVE(name) all = resolve(library, api.name, "mpv_" #name) && all
    MPV_RESOLVE(create);
    MPV_RESOLVE(initialize);
    MPV_RESOLVE(terminate_destroy);
    MPV_RESOLVE(request_log_messages);
    MPV_RESOLVE(set_option_string);
    MPV_RESOLVE(observe_property);
    MPV_RESOLVE(set_wakeup_callback);
    MPV_RESOLVE(wait_event);
    MPV_RESOLVE(command);
    MPV_RESOLVE(command_ret);
    MPV_RESOLVE(command_async);
    MPV_RESOLVE(free_node_contents);
    MPV_RESOLVE(set_property);
    MPV_RESOLVE(set_property_string);
    MPV_RESOLVE(set_property_async);
#undef MPV_RESOLVE
    api.snd_lib_error_set_handler =
        reinterpret_cast<decltype(api.snd_lib_error_set_handler)>(find(library, "snd_lib_error_set_handler"));
    api.snd_strerror = reinterpret_cast<decltype(api.snd_strerror)>(find(library, "snd_strerror"));
    if (!api.snd_strerror)
        api.snd_lib_error_set_handler = nullptr;
    loaded = all;
}

} // namespace

const MpvApi* mpvApi() {
    std::call_once(once, open);
    return loaded ? &api : nullptr;
}

std::string loadError() {
    std::call_once(once, open);
    return error;
}

} // namespace mpvrt
