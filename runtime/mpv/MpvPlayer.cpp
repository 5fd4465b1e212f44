#include "runtime/mpv/MpvPlayer.h"

#include "runtime/form/Errors.h"

#include <mpv/client.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <clocale>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mpvrt {

namespace {

const QString kMissing = QStringLiteral("الملف غير موجود");
const QString kUnplayable = QStringLiteral("تعذر تشغيل الملف");
const QString kNoSoundDevice = QStringLiteral("لا يوجد جهاز صوت");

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
    {"access-references", "no"},
    {"resume-playback", "no"},
    {"stream-lavf-o", "protocol_whitelist=file"},
    {"idle", "yes"},
    {"loop-file", "no"},
    // Lessons still run their course on a machine without sound.
    {"audio-fallback-to-null", "yes"},
};

QString formatTime(double seconds) {
    const auto total = static_cast<long long>(std::max(0.0, seconds));
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString displayName(const std::string& source) {
    const auto cut = source.find_last_of("\\/");
    return QString::fromStdString(cut == std::string::npos ? source : source.substr(cut + 1));
}

} // namespace

MpvPlayer::MpvPlayer(QWidget* parent, std::vector<std::pair<std::string, std::string>> extraOptions)
    : QWidget(parent) {
    // libmpv refuses to start unless numbers are formatted the C way; Qt set
    // the locale from the environment when the application was created.
    std::setlocale(LC_NUMERIC, "C");

    buildControls();

    mpv_ = mpv_create();
    if (!mpv_)
        throw form::RuntimeError("libmpv could not be created");
    auto fail = [this](const std::string& what) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        throw form::RuntimeError(what);
    };
    for (const auto& [name, value] : kOptions)
        if (mpv_set_option_string(mpv_, name, value) < 0)
            fail(std::string("libmpv rejected option ") + name);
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
        mpv_, [](void* self) { static_cast<MpvPlayer*>(self)->scheduleDrain(); }, this);
    updateTransport();
}

MpvPlayer::~MpvPlayer() {
    if (!mpv_)
        return;
    // Once this returns mpv calls nothing of ours; drains still queued for
    // this object are dropped with it.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    mpv_terminate_destroy(mpv_);
}

void MpvPlayer::buildControls() {
    // The rectangle is the player's own: a panel of its own, whatever lies beneath.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 3, 6, 3);
    column->setSpacing(2);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("status"));
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLabel_->setTextFormat(Qt::PlainText);
    column->addWidget(statusLabel_);

    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoRaise(true);
        return button;
    };

    // Media controls read left to right even in a right-to-left window.
    auto* seekRow = new QHBoxLayout;
    auto* seekHolder = new QWidget(this);
    seekHolder->setLayoutDirection(Qt::LeftToRight);
    seekHolder->setLayout(seekRow);
    seekRow->setContentsMargins(0, 0, 0, 0);
    elapsedLabel_ = new QLabel(formatTime(0), seekHolder);
    elapsedLabel_->setObjectName(QStringLiteral("elapsed"));
    seekBar_ = new QSlider(Qt::Horizontal, seekHolder);
    seekBar_->setObjectName(QStringLiteral("seek"));
    seekBar_->setToolTip(QStringLiteral("موضع التشغيل"));
    seekBar_->setAccessibleName(seekBar_->toolTip());
    seekBar_->setFocusPolicy(Qt::StrongFocus);
    seekBar_->setSingleStep(5000);
    seekBar_->setPageStep(30000);
    totalLabel_ = new QLabel(formatTime(0), seekHolder);
    totalLabel_->setObjectName(QStringLiteral("total"));
    seekRow->addWidget(elapsedLabel_);
    seekRow->addWidget(seekBar_, 1);
    seekRow->addWidget(totalLabel_);
    column->addWidget(seekHolder);

    auto* transportRow = new QHBoxLayout;
    auto* transportHolder = new QWidget(this);
    transportHolder->setObjectName(QStringLiteral("transport"));
    transportHolder->setLayoutDirection(Qt::LeftToRight);
    transportHolder->setLayout(transportRow);
    transportRow->setContentsMargins(0, 0, 0, 0);
    playPauseButton_ = makeButton("playPause", QStyle::SP_MediaPlay, QStringLiteral("تشغيل"));
    stopButton_ = makeButton("stop", QStyle::SP_MediaStop, QStringLiteral("إيقاف"));
    muteButton_ = makeButton("mute", QStyle::SP_MediaVolume, QStringLiteral("كتم الصوت"));
    muteButton_->setCheckable(true);
    volumeSlider_ = new QSlider(Qt::Horizontal, transportHolder);
    volumeSlider_->setObjectName(QStringLiteral("volume"));
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setValue(100);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(20);
    volumeSlider_->setFixedWidth(90);
    volumeSlider_->setToolTip(QStringLiteral("مستوى الصوت"));
    volumeSlider_->setAccessibleName(volumeSlider_->toolTip());
    volumeSlider_->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(playPauseButton_), static_cast<QWidget*>(stopButton_),
                       static_cast<QWidget*>(muteButton_)})
        w->setParent(transportHolder);
    transportRow->addWidget(playPauseButton_);
    transportRow->addWidget(stopButton_);
    transportRow->addStretch(1);
    transportRow->addWidget(muteButton_);
    transportRow->addWidget(volumeSlider_);
    column->addWidget(transportHolder);

    setTabOrder(playPauseButton_, stopButton_);
    setTabOrder(stopButton_, seekBar_);
    setTabOrder(seekBar_, muteButton_);
    setTabOrder(muteButton_, volumeSlider_);

    connect(playPauseButton_, &QToolButton::clicked, this, &MpvPlayer::onPlayPause);
    connect(stopButton_, &QToolButton::clicked, this, [this] {
        const char* cmd[] = {"stop", nullptr};
        mpv_command_async(mpv_, 0, cmd);
    });
    // Keys, clicks on the groove and the wheel seek at once; a drag seeks
    // where it is let go.
    connect(seekBar_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            seekTo(seekBar_->sliderPosition());
    });
    connect(seekBar_, &QSlider::sliderReleased, this, [this] { seekTo(seekBar_->sliderPosition()); });
    connect(seekBar_, &QSlider::sliderMoved, this,
            [this](int ms) { elapsedLabel_->setText(formatTime(ms / 1000.0)); });
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int value) {
        double volume = value;
        mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
    });
    connect(muteButton_, &QToolButton::toggled, this, [this](bool on) {
        int flag = on ? 1 : 0;
        mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &flag);
    });
}

void MpvPlayer::scheduleDrain() {
    if (drainQueued_.test_and_set())
        return;
    QMetaObject::invokeMethod(this, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    drainQueued_.clear();
    // Signals may lead a handler to delete this player.
    QPointer<MpvPlayer> alive(this);
    // A batch at a time, so that a flood of events (a short clip looping)
    // cannot keep input and timers waiting.
    for (int batch = 0; alive && mpv_; ++batch) {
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

void MpvPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        if (start->playlist_entry_id == entry_)
            emit fileStarted();
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->playlist_entry_id != entry_)
            break;
        EndReason reason = EndReason::Stopped;
        if (end->reason == MPV_END_FILE_REASON_EOF) {
            reason = EndReason::Eof;
        } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
            reason = EndReason::Error;
            setState(State::Unplayable);
        } else if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
            // The file only points elsewhere; references are never followed.
            const char* cmd[] = {"stop", nullptr};
            mpv_command_async(mpv_, 0, cmd);
            reason = EndReason::Error;
            setState(State::Unplayable);
        }
        entry_ = -1;
        emit fileEnded(reason);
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
            if (has) {
                const QSignalBlocker block(volumeSlider_);
                volumeSlider_->setValue(static_cast<int>(std::lround(*static_cast<double*>(prop->data))));
            }
            break;
        case Mute:
            muted_ = has && *static_cast<int*>(prop->data);
            {
                const QSignalBlocker block(muteButton_);
                muteButton_->setChecked(muted_);
            }
            break;
        case CurrentAo:
            // Unavailable between files; what was found last still holds.
            if (has) {
                noSoundDevice_ = !outputIsNullByChoice_ &&
                                 std::string(*static_cast<char**>(prop->data)) == "null";
                updateStatus();
            }
            break;
        case IdleActive:
            idle_ = !has || *static_cast<int*>(prop->data);
            break;
        }
        updateTransport();
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::setSource(const std::string& path) { source_ = path; }

void MpvPlayer::play() {
    if (!mpv_)
        throw form::RuntimeError("the media player is not running");
    hostPath_ = paths_.toHost(source_);
    load();
}

void MpvPlayer::load() {
    entry_ = -1;
    struct stat info {};
    if (!hostPath_ || ::stat(hostPath_->c_str(), &info) != 0) {
        stopWithState(State::Missing);
        return;
    }
    // A folder would be read as a playlist of its files, and opening a pipe
    // could block: only regular files that open for reading go to mpv.
    int fd = S_ISREG(info.st_mode) ? ::open(hostPath_->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
        stopWithState(State::Unplayable);
        return;
    }
    ::close(fd);

    int unpause = 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &unpause);
    const char* cmd[] = {"loadfile", hostPath_->c_str(), "replace", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_, cmd, &result) < 0)
        throw form::RuntimeError("libmpv refused to load a file");
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry_ = result.u.list->values[i].u.int64;
    }
    mpv_free_node_contents(&result);
    setState(State::Playing);
}

void MpvPlayer::stopWithState(State state) {
    const char* cmd[] = {"stop", nullptr};
    mpv_command(mpv_, cmd);
    setState(state);
}

void MpvPlayer::setLoop(bool on) {
    if (!mpv_)
        throw form::RuntimeError("the media player is not running");
    // Only "inf" survives a replacing load; a count would be used up.
    if (mpv_set_property_string(mpv_, "loop-file", on ? "inf" : "no") < 0)
        throw form::RuntimeError("libmpv refused to set looping");
}

QString MpvPlayer::statusText() const { return status_; }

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
        text = noSoundDevice_ ? kNoSoundDevice + QStringLiteral(" — ") + name : name;
        break;
    case State::Missing:
        text = kMissing + QStringLiteral(": ") + name;
        break;
    case State::Unplayable:
        text = kUnplayable + QStringLiteral(": ") + name;
        break;
    }
    if (text == status_)
        return;
    status_ = text;
    // A label aligns by its text's first letter; a file name would pull the
    // line to the left of a right-to-left window.
    const QChar mark(layoutDirection() == Qt::RightToLeft ? 0x200F : 0x200E);
    statusLabel_->setText(text.isEmpty() ? text : mark + text);
    statusLabel_->setToolTip(text);
    emit statusChanged(text);
}

void MpvPlayer::updateTransport() {
    const bool playing = !idle_ && !paused_;
    if (shownPlaying_ != playing) {
        shownPlaying_ = playing;
        playPauseButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
        playPauseButton_->setToolTip(playing ? QStringLiteral("إيقاف مؤقت") : QStringLiteral("تشغيل"));
        playPauseButton_->setAccessibleName(playPauseButton_->toolTip());
    }
    if (shownMuted_ != muted_) {
        shownMuted_ = muted_;
        muteButton_->setIcon(style()->standardIcon(muted_ ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
        muteButton_->setToolTip(muted_ ? QStringLiteral("إلغاء كتم الصوت") : QStringLiteral("كتم الصوت"));
        muteButton_->setAccessibleName(muteButton_->toolTip());
    }

    const double total = idle_ ? 0 : duration_;
    const double elapsed = idle_ ? 0 : position_;
    seekBar_->setEnabled(total > 0);
    if (!seekBar_->isSliderDown()) {
        const QSignalBlocker block(seekBar_);
        seekBar_->setRange(0, static_cast<int>(total * 1000));
        seekBar_->setValue(static_cast<int>(elapsed * 1000));
        elapsedLabel_->setText(formatTime(elapsed));
    }
    totalLabel_->setText(formatTime(total));
}

void MpvPlayer::onPlayPause() {
    if (entry_ < 0) {
        // After the end or a stop, the play button starts the lesson again.
        if (hostPath_)
            load();
        return;
    }
    const char* cmd[] = {"cycle", "pause", nullptr};
    mpv_command_async(mpv_, 0, cmd);
}

void MpvPlayer::seekTo(int milliseconds) {
    if (entry_ < 0)
        return;
    const std::string target = std::to_string(milliseconds / 1000.0);
    const char* cmd[] = {"seek", target.c_str(), "absolute", nullptr};
    mpv_command_async(mpv_, 0, cmd);
}

} // namespace mpvrt
