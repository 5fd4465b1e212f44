// The embedded media player: an audio-only libmpv behind the window model's
// player service, with its own status line and transport controls.
#pragma once

#include "runtime/form/Services.h"
#include "runtime/paths/PathMap.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;
class QLabel;
class QSlider;
class QToolButton;

namespace mpvrt {

enum class EndReason { Eof, Stopped, Error };

class MpvPlayer : public QWidget, public form::PlayerService {
    Q_OBJECT
public:
    // extraOptions are set after the player's own ones, before mpv starts;
    // tests and the benchmark use them to choose the audio output.
    // Throws form::RuntimeError when libmpv cannot be started with them.
    explicit MpvPlayer(QWidget* parent = nullptr,
                       std::vector<std::pair<std::string, std::string>> extraOptions = {});
    ~MpvPlayer() override;

    void setSource(const std::string& path) override;
    void play() override;
    void setLoop(bool on) override;

    QString statusText() const;
    // Where the last play found its source; empty when it was not found.
    std::optional<std::string> currentHostPath() const { return hostPath_; }
    bool isIdle() const { return idle_; }
    bool isPaused() const { return paused_; }
    double position() const { return position_; }
    double duration() const { return duration_; }

signals:
    // Only for the source of the last play; a replaced one reports nothing.
    void fileStarted();
    void fileEnded(mpvrt::EndReason reason);
    void statusChanged(const QString& text);

private:
    enum class State { Empty, Playing, Missing, Unplayable };

    void buildControls();
    void scheduleDrain();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void load();
    void stopWithState(State state);
    void setState(State state);
    void updateStatus();
    void updateTransport();
    void onPlayPause();
    void seekTo(int milliseconds);

    mpv_handle* mpv_ = nullptr;
    paths::PathMap paths_;
    std::atomic_flag drainQueued_;
    bool outputIsNullByChoice_ = false;

    std::string source_;
    std::optional<std::string> hostPath_;
    std::int64_t entry_ = -1; // playlist entry of the last load, until it ends
    State state_ = State::Empty;
    QString status_;
    bool noSoundDevice_ = false;
    bool idle_ = true;
    bool paused_ = false;
    bool muted_ = false;
    double position_ = 0;
    double duration_ = 0;
    bool shownPlaying_ = false;
    bool shownMuted_ = false;

    QLabel* statusLabel_ = nullptr;
    QToolButton* playPauseButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QSlider* seekBar_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QToolButton* muteButton_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
};

} // namespace mpvrt
