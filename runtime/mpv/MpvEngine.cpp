#include "runtime/mpv/MpvEngine.h"

#include "runtime/form/Errors.h"
#include "runtime/mpv/MpvLog.h"

#include <mpv/client.h>

#include <QMetaObject>
#include <QPointer>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>

namespace mpvrt {

namespace {

enum Property : std::uint64_t { TimePos = 1, Duration, Pause, Volume, Mute, CurrentAo, IdleActive };

// Closed and audio-only: nothing of the user's or system's, nothing from the
// network, nothing but the one file it is told to play.
const std::pair<const char*, const char*> kOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-builtin-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-terminal", "no"},
    {"input-media-keys", "no"},
    {"terminal", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"autoload-files", "no"},
    {"audio-display", "no"},
    {"vid", "no"},
    {"vo", "null"},
    {"resume-playback", "no"},
    // No file may lead to another file or to the network. Only libavformat
    // reads (mpv's own playlist, EDL, CUE, archive and timeline readers
    // follow references), only formats that carry their own sound, with
    // nested opens refused; the protocol list also binds what a format
    // opens by itself, as a stream description opens its sockets.
    {"demuxer", "lavf"},
    {"demuxer-lavf-o", "protocol_whitelist=file,"
                       "format_whitelist=[amr,rm,mp3,wav,ogg,flac,mov,aac,matroska,asf,aiff]"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    {"load-unsafe-playlists", "no"},
    {"stream-lavf-o", "protocol_whitelist=file"},
    {"idle", "yes"},
    {"loop-file", "no"},
    // Lessons still run their course on a machine without sound.
    {"audio-fallback-to-null", "yes"},
};

// PipeWire's client reports a missing server on stderr; without its socket
// there is nothing to try.
bool pipewireServerRuns() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    auto isSocket = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    };
    if (name.front() == '/')
        return isSocket(name);
    for (const char* dir : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(dir);
        if (value && *value && isSocket(std::string(value) + "/" + name))
            return true;
    }
    return false;
}

} // namespace

MpvEngine::MpvEngine(const Options& extraOptions, QObject* parent) : QObject(parent) {
    // libmpv refuses to start unless numbers are formatted the C way; Qt set
    // the locale from the environment when the application was created.
    std::setlocale(LC_NUMERIC, "C");

    routeAlsaErrors();

    mpv_ = mpv_create();
    if (!mpv_)
        throw form::RuntimeError("libmpv could not be created");
    mpv_request_log_messages(mpv_, mpvLogLevel());
    auto fail = [this](const std::string& what) {
        drainLog();
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        throw form::RuntimeError(what);
    };
    for (const auto& [name, value] : kOptions)
        if (mpv_set_option_string(mpv_, name, value) < 0)
            fail(std::string("libmpv rejected option ") + name);
    // The sound servers, then the card itself. JACK and the wrappers over
    // these (SDL, OpenAL) would only search the same places again, noisily.
    if (mpv_set_option_string(mpv_, "ao", pipewireServerRuns() ? "pipewire,pulse,alsa" : "pulse,alsa") < 0)
        fail("libmpv rejected the audio outputs");
    for (const auto& [name, value] : extraOptions) {
        if (mpv_set_option_string(mpv_, name.c_str(), value.c_str()) < 0)
            fail("libmpv rejected option " + name);
        if (name == "ao")
            outputIsNullByChoice_ = value == "null";
    }
    if (mpv_initialize(mpv_) < 0)
        fail("libmpv could not be initialized");

    mpv_observe_property(mpv_, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, Volume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, Mute, "mute", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, CurrentAo, "current-ao", MPV_FORMAT_STRING);
    mpv_observe_property(mpv_, IdleActive, "idle-active", MPV_FORMAT_FLAG);

    // Called on mpv's threads: only hand over to the UI thread.
    mpv_set_wakeup_callback(
        mpv_, [](void* self) { static_cast<MpvEngine*>(self)->scheduleDrain(); }, this);
}

MpvEngine::~MpvEngine() {
    if (!mpv_)
        return;
    // Once this returns mpv calls nothing of ours; drains still queued for
    // this object are dropped with it.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    mpv_terminate_destroy(mpv_);
}

void MpvEngine::drainLog() {
    for (;;) {
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_LOG_MESSAGE)
            logMpvMessage(*static_cast<const mpv_event_log_message*>(event->data), true);
    }
}

void MpvEngine::scheduleDrain() {
    if (drainQueued_.test_and_set())
        return;
    QMetaObject::invokeMethod(this, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::drainEvents() {
    drainQueued_.clear();
    // Signals may lead a handler to delete this engine.
    QPointer<MpvEngine> alive(this);
    // A batch at a time, so that a flood of events (a short clip looping)
    // cannot keep input and timers waiting.
    for (int batch = 0; alive; ++batch) {
        if (batch == 64) {
            scheduleDrain();
            return;
        }
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE:
        logMpvMessage(*static_cast<const mpv_event_log_message*>(event.data), !outputOpen_);
        break;
    case MPV_EVENT_START_FILE:
        emit fileStarted(static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id);
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        EndReason reason = EndReason::Stopped;
        if (end->reason == MPV_END_FILE_REASON_EOF) {
            reason = EndReason::Eof;
        } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
            reason = EndReason::Error;
        } else if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
            // The file only points elsewhere; references are never followed.
            requestStop();
            reason = EndReason::Error;
        }
        emit fileEnded(end->playlist_entry_id, reason);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* prop = static_cast<const mpv_event_property*>(event.data);
        const bool has = prop->format != MPV_FORMAT_NONE && prop->data;
        switch (event.reply_userdata) {
        case TimePos:
            position_ = has ? *static_cast<double*>(prop->data) : 0;
            break;
        case Duration:
            duration_ = has ? *static_cast<double*>(prop->data) : 0;
            break;
        case Pause:
            paused_ = has && *static_cast<int*>(prop->data);
            break;
        case Volume:
            if (has)
                emit volumeChanged(*static_cast<double*>(prop->data));
            break;
        case Mute:
            muted_ = has && *static_cast<int*>(prop->data);
            break;
        case CurrentAo:
            // Unavailable between files; what was found last still holds.
            outputOpen_ = has && std::string_view(*static_cast<char**>(prop->data)) != "null";
            if (has)
                noSoundDevice_ = !outputOpen_ && !outputIsNullByChoice_;
            break;
        case IdleActive:
            idle_ = !has || *static_cast<int*>(prop->data);
            break;
        }
        emit changed();
        break;
    }
    default:
        break;
    }
}

std::int64_t MpvEngine::load(const std::string& hostPath) {
    int unpause = 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &unpause);
    const char* cmd[] = {"loadfile", hostPath.c_str(), "replace", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_, cmd, &result) < 0)
        throw form::RuntimeError("libmpv refused to load a file");
    std::int64_t entry = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = result.u.list->values[i].u.int64;
    }
    mpv_free_node_contents(&result);
    return entry;
}

void MpvEngine::stop() {
    const char* cmd[] = {"stop", nullptr};
    mpv_command(mpv_, cmd);
}

void MpvEngine::requestStop() {
    const char* cmd[] = {"stop", nullptr};
    mpv_command_async(mpv_, 0, cmd);
}

void MpvEngine::togglePause() {
    const char* cmd[] = {"cycle", "pause", nullptr};
    mpv_command_async(mpv_, 0, cmd);
}

void MpvEngine::seek(double seconds) {
    const std::string target = std::to_string(seconds);
    const char* cmd[] = {"seek", target.c_str(), "absolute", nullptr};
    mpv_command_async(mpv_, 0, cmd);
}

void MpvEngine::setVolume(double volume) { mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume); }

void MpvEngine::setMute(bool on) {
    int flag = on ? 1 : 0;
    mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::setLoop(bool on) {
    // Only "inf" survives a replacing load; a count would be used up.
    if (mpv_set_property_string(mpv_, "loop-file", on ? "inf" : "no") < 0)
        throw form::RuntimeError("libmpv refused to set looping");
}

} // namespace mpvrt
