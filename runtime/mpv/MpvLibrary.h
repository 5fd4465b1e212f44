// libmpv is opened at run time rather than linked: loading it and the two
// hundred libraries it pulls in takes longer than drawing the whole window,
// so the window need not wait for it.
#pragma once

#include <mpv/client.h>

#include <string>

namespace mpvrt {

// The functions the program calls, and alsa-lib's error hook and texts,
// which come with libmpv (null when libmpv was built without ALSA).
struct MpvApi {
    // alsa-lib's snd_lib_error_handler_t.
    using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_request_log_messages) request_log_messages;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_command) command;
    decltype(&::mpv_command_ret) command_ret;
    decltype(&::mpv_command_async) command_async;
    decltype(&::mpv_free_node_contents) free_node_contents;
    decltype(&::mpv_set_property) set_property;
    decltype(&::mpv_set_property_string) set_property_string;
    decltype(&::mpv_set_property_async) set_property_async;

    int (*snd_lib_error_set_handler)(AlsaErrorHandler handler);
    const char* (*snd_strerror)(int errnum);
};

// Opens libmpv once per process, on whichever thread asks first; a caller
// meanwhile on another thread waits for it. Null when it is missing or
// lacks a function; loadError() then says why.
const MpvApi* mpvApi();
std::string loadError();

} // namespace mpvrt
