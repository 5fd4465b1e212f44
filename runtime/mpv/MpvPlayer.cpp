/*
 * Links a source path, the libmpv engine and the transport panel. Playing maps the source to a
 * host path, checks the file, and hands it to the engine, whose returned entry number decides
 * which later engine signals still count. Engine changes flow back into the status line and the
 * transport, while the panel's clicks go out as engine requests. The last position and length are
 * kept here because the engine's own values fall to zero once a file is gone.
 */
#include "runtime/mpv/MpvPlayer.h"

#include "runtime/form/Errors.h"

#include <QLoggingCategory>

#include <cmath>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mpvrt {

namespace {

Q_LOGGING_CATEGORY(lcPlayer, "olvarin.player", QtWarningMsg)

const QString kNoPlayer = QStringLiteral("تعذر تشغيل المشغل");
const QString kMissing = QStringLiteral("الملف غير موجود");
const QString kUnplayable = QStringLiteral("تعذر تشغيل الملف");
const QString kNoSoundDevice = QStringLiteral("لا يوجد جهاز صوت");

// Cuts after the last slash of either kind, so "a\b/c.mp3" gives "c.mp3"; a source without one is
// shown whole.
QString displayName(const std::string& source) {
    const auto cut = source.find_last_of("\\/");
    return QString::fromStdString(cut == std::string::npos ? source : source.substr(cut + 1));
}

} // namespace

MpvPlayer::MpvPlayer(QWidget* parent, const Options& extraOptions)
    : MpvPlayer(parent, [&extraOptions] { return std::make_unique<MpvEngine>(extraOptions); }) {}

MpvPlayer::MpvPlayer(QWidget* parent, const EngineFactory& makeEngine) : TransportPanel(parent) {
    try {
        engine_ = makeEngine();
    } catch (const std::exception& e) {
        qCWarning(lcPlayer, "the player could not start: %s", e.what());
    }
    // Reached with no engine both when the factory threw and when it returned null. Returning
    // before connectEngine() leaves the panel's signals unconnected, so the handlers there can use
    // engine_ without a check.
    if (!engine_) {
        setControlsEnabled(false);
        setState(State::NoEngine);
        return;
    }
    connectEngine();
    updateTransport();
}

void MpvPlayer::connectEngine() {
    // The engine delivers its events through a queued call, so entry_ already holds the number
    // load() returned when they arrive. A replaced file reports its end under its old number and
    // is dropped.
    connect(engine_.get(), &MpvEngine::fileStarted, this, [this](std::int64_t entry) {
        if (entry == entry_)
            emit fileStarted();
    });
    connect(engine_.get(), &MpvEngine::fileEnded, this, [this](std::int64_t entry, EndReason reason) {
        if (entry != entry_)
            return;
        if (reason == EndReason::Error) {
            setState(State::Unplayable);
            lastDuration_ = 0;
        }
        // At its end a lesson keeps its length on show, and its position there.
        lastPosition_ = reason == EndReason::Eof ? lastDuration_ : 0;
        // Cleared before the signal, so that a handler which calls play() keeps the entry of its
        // new load. From here on the play button loads afresh instead of toggling pause.
        entry_ = -1;
        emit fileEnded(reason);
    });
    connect(engine_.get(), &MpvEngine::changed, this, [this] {
        updateStatus();
        updateTransport();
    });
    connect(engine_.get(), &MpvEngine::volumeChanged, this,
            [this](double volume) { showVolume(static_cast<int>(std::lround(volume))); });

    connect(this, &TransportPanel::playPauseClicked, this, &MpvPlayer::onPlayPause);
    // The asynchronous stop, so that a click does not hold up the UI thread; stopWithState() uses
    // the waiting one.
    connect(this, &TransportPanel::stopClicked, this, [this] { engine_->requestStop(); });
    connect(this, &TransportPanel::seekRequested, this, [this](double seconds) {
        if (entry_ >= 0)
            engine_->seek(seconds);
    });
    connect(this, &TransportPanel::volumeRequested, this, [this](int volume) { engine_->setVolume(volume); });
    connect(this, &TransportPanel::muteRequested, this, [this](bool on) { engine_->setMute(on); });
}

MpvPlayer::~MpvPlayer() = default;

// Takes effect at the next play(): until then the play button still reloads the host path found by
// the last one.
void MpvPlayer::setSource(const std::string& path) { source_ = path; }

void MpvPlayer::play() {
    if (!engine_)
        throw form::RuntimeError("the media player is not running");
    hostPath_ = paths_.toHost(source_);
    load();
}

void MpvPlayer::load() {
    // Forgetting the old entry first means that its end, arriving later, cannot change the state
    // set below.
    entry_ = -1;
    lastPosition_ = lastDuration_ = 0;
    struct stat info {};
    // The order matters: stat needs a host path, and info is filled in only when stat succeeds,
    // which the file type check below relies on.
    if (!hostPath_ || ::stat(hostPath_->c_str(), &info) != 0) {
        stopWithState(State::Missing);
        return;
    }
    // A folder would be read as a playlist of its files, and opening a pipe
    // could block: only regular files that open for reading go to mpv.
    int fd = S_ISREG(info.st_mode) ? ::open(hostPath_->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    // Covers both a path that is no regular file and one that will not open. The descriptor was
    // just a test and is closed again, as the engine is given the path.
    if (fd < 0) {
        stopWithState(State::Unplayable);
        return;
    }
    ::close(fd);

    try {
        entry_ = engine_->load(*hostPath_);
    } catch (const form::RuntimeError&) {
        // The status is set before rethrowing, because onPlayPause() swallows the exception and
        // leaves the status line to tell of it.
        setState(State::Unplayable);
        throw;
    }
    setState(State::Playing);
}

// Stops what was playing, so that an old file does not sound on under a message about the new one.
// Needs an engine: play() checks for it, and onPlayPause() is connected only when there is one.
void MpvPlayer::stopWithState(State state) {
    engine_->stop();
    setState(state);
}

void MpvPlayer::setLoop(bool on) {
    if (!engine_)
        throw form::RuntimeError("the media player is not running");
    engine_->setLoop(on);
}

void MpvPlayer::setState(State state) {
    state_ = state;
    updateStatus();
}

void MpvPlayer::updateStatus() {
    const QString name = displayName(source_);
    QString text;
    switch (state_) {
    case State::Empty:
        break;
    case State::Playing:
        text = engine_ && engine_->noSoundDevice() ? kNoSoundDevice + QStringLiteral(" — ") + name : name;
        break;
    case State::Missing:
        text = kMissing + QStringLiteral(": ") + name;
        break;
    case State::Unplayable:
        text = kUnplayable + QStringLiteral(": ") + name;
        break;
    case State::NoEngine:
        text = kNoPlayer;
        break;
    }
    // Every engine change comes through here, position updates included, so an unchanged text must
    // not be announced again.
    if (text == status())
        return;
    setStatus(text);
    emit statusChanged(text);
}

void MpvPlayer::updateTransport() {
    const bool idle = engine_->isIdle();
    showPlaying(!idle && !engine_->isPaused());
    showMuted(engine_->isMuted());
    // Once the entry has ended or mpv is idle, the kept values are shown and seeking is off.
    if (entry_ >= 0 && !idle) {
        lastPosition_ = engine_->position();
        // Zero means that the length is not known; skipping it keeps the last known length for the
        // end of the file, where it also becomes the position.
        if (engine_->duration() > 0)
            lastDuration_ = engine_->duration();
        showTimes(lastPosition_, lastDuration_, lastDuration_ > 0);
    } else {
        showTimes(lastPosition_, lastDuration_, false);
    }
}

void MpvPlayer::onPlayPause() {
    // Without a host path, as before the first play(), the button does nothing.
    if (entry_ < 0) {
        // After the end or a stop, the play button starts the lesson again.
        // Nothing may escape into Qt; the status line tells the failure.
        if (hostPath_) {
            try {
                load();
            } catch (const form::RuntimeError& e) {
                qCWarning(lcPlayer, "%s", e.what());
            }
        }
        return;
    }
    engine_->togglePause();
}

} // namespace mpvrt
