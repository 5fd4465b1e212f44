// libmpv's messages, and those of the sound libraries it loads, go to the
// program's log: a category per subsystem ("olvarin.mpv.ao",
// "olvarin.mpv.ffmpeg", ..., "olvarin.alsa"), warnings and above shown by
// default. QT_LOGGING_RULES="olvarin.mpv*=true" shows everything.
#pragma once

struct mpv_event_log_message;

namespace mpvrt {

// The level to ask libmpv for: no more than the log shows.
const char* mpvLogLevel();

// Each at its level, but for two kinds kept below warnings: the outputs'
// failures while probing (no output open yet: they are the search for one,
// and a machine without sound says so in the player's status line), and
// FFmpeg's warnings.
void logMpvMessage(const mpv_event_log_message& message, bool probing);

// alsa-lib writes its errors to stderr unless given a handler; once per process.
void routeAlsaErrors();

} // namespace mpvrt
