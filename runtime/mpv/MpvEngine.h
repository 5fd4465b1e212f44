// libmpv in a closed, audio-only profile. Its events reach the UI thread as
// Qt signals; nothing of the program runs on mpv's threads.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace mpvrt {

using Options = std::vector<std::pair<std::string, std::string>>;

enum class EndReason { Eof, Stopped, Error };

class MpvEngine : public QObject {
    Q_OBJECT
public:
    // extraOptions are set after the engine's own ones, before mpv starts;
    // tests and the benchmark use them to choose the audio output.
    // Throws form::RuntimeError when libmpv cannot be started with them.
    explicit MpvEngine(const Options& extraOptions = {}, QObject* parent = nullptr);
    ~MpvEngine() override;
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    // Plays hostPath from its beginning, unpaused, replacing what plays;
    // returns its playlist entry. Throws form::RuntimeError when refused.
    // Virtual only so that tests can make it refuse.
    virtual std::int64_t load(const std::string& hostPath);
    // Waits until mpv has dropped what played.
    void stop();
    void requestStop();
    void togglePause();
    void seek(double seconds);
    void setVolume(double volume);
    void setMute(bool on);
    // Throws form::RuntimeError when refused.
    void setLoop(bool on);

    bool isIdle() const { return idle_; }
    bool isPaused() const { return paused_; }
    bool isMuted() const { return muted_; }
    double position() const { return position_; }
    double duration() const { return duration_; }
    // mpv fell back to no output, though a real one was asked for.
    bool noSoundDevice() const { return noSoundDevice_; }

signals:
    void fileStarted(std::int64_t entry);
    void fileEnded(std::int64_t entry, mpvrt::EndReason reason);
    // Any of the state above changed.
    void changed();
    void volumeChanged(double volume);

private:
    // Logs what libmpv said while it was being set up.
    void drainLog();
    void scheduleDrain();
    void drainEvents();
    void handleEvent(const mpv_event& event);

    mpv_handle* mpv_ = nullptr;
    std::atomic_flag drainQueued_;
    bool outputIsNullByChoice_ = false;
    bool outputOpen_ = false;

    bool idle_ = true;
    bool paused_ = false;
    bool muted_ = false;
    double position_ = 0;
    double duration_ = 0;
    bool noSoundDevice_ = false;
};

} // namespace mpvrt
