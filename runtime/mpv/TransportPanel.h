// The player's rectangle: a status line, play/pause, stop, a seek bar with
// elapsed and total time, volume with mute. It shows what it is told and
// reports what the user asks for; it knows nothing of libmpv.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace mpvrt {

class TransportPanel : public QWidget {
    Q_OBJECT
public:
    explicit TransportPanel(QWidget* parent = nullptr);

    void setStatus(const QString& text);
    QString status() const { return status_; }
    void showPlaying(bool playing);
    void showMuted(bool muted);
    void showVolume(int volume);
    void showTimes(double position, double duration, bool seekable);
    // Without a player behind them the controls are greyed out.
    void setControlsEnabled(bool on);

signals:
    void playPauseClicked();
    void stopClicked();
    void seekRequested(double seconds);
    void volumeRequested(int volume);
    void muteRequested(bool on);

private:
    static constexpr long long kNoSecond = -2;

    QString status_;
    long long shownSecond_ = kNoSecond; // -1: the end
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
    QWidget* seekHolder_ = nullptr;
    QWidget* transportHolder_ = nullptr;
};

} // namespace mpvrt
