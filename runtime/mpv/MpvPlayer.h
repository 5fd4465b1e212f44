// The embedded media player: the libmpv engine behind the window model's
// player service, shown in its transport panel.
#pragma once

#include "runtime/form/Services.h"
#include "runtime/mpv/MpvEngine.h"
#include "runtime/mpv/TransportPanel.h"
#include "runtime/paths/PathMap.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mpvrt {

// Without an engine (libmpv would not start) the panel says so, play and
// loop throw form::RuntimeError, and the window goes on without sound.
class MpvPlayer : public TransportPanel, public form::PlayerService {
    Q_OBJECT
public:
    using EngineFactory = std::function<std::unique_ptr<MpvEngine>()>;

    // extraOptions go to the engine (MpvEngine).
    explicit MpvPlayer(QWidget* parent = nullptr, const Options& extraOptions = {});
    // The engine comes from makeEngine; it may throw form::RuntimeError.
    MpvPlayer(QWidget* parent, const EngineFactory& makeEngine);
    ~MpvPlayer() override;

    bool hasEngine() const { return engine_ != nullptr; }

    void setSource(const std::string& path) override;
    void play() override;
    void setLoop(bool on) override;

    QString statusText() const { return status(); }
    // Where the last play found its source; empty when it was not found.
    std::optional<std::string> currentHostPath() const { return hostPath_; }
    bool isIdle() const { return !engine_ || engine_->isIdle(); }
    bool isPaused() const { return engine_ && engine_->isPaused(); }
    double position() const { return engine_ ? engine_->position() : 0; }
    double duration() const { return engine_ ? engine_->duration() : 0; }

signals:
    // Only for the source of the last play; a replaced one reports nothing.
    void fileStarted();
    void fileEnded(mpvrt::EndReason reason);
    void statusChanged(const QString& text);

private:
    enum class State { Empty, Playing, Missing, Unplayable, NoEngine };

    void connectEngine();
    void load();
    void stopWithState(State state);
    void setState(State state);
    void updateStatus();
    void updateTransport();
    void onPlayPause();

    std::unique_ptr<MpvEngine> engine_;
    paths::PathMap paths_;

    std::string source_;
    std::optional<std::string> hostPath_;
    std::int64_t entry_ = -1; // playlist entry of the last load, until it ends
    // What the last load played, kept on show once it has ended.
    double lastPosition_ = 0;
    double lastDuration_ = 0;
    State state_ = State::Empty;
};

} // namespace mpvrt
