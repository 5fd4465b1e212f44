/*
 * Builds the player's controls and keeps them in step with what the owner reports through the show
 * functions. User actions leave as signals and change no playback here; the owner acts on them and
 * later reports the outcome. Since the sliders and the mute button are both input and display,
 * showing a value must not look like a request, or it would be sent straight back. The seek bar
 * counts in milliseconds, while the signals and show functions use seconds.
 */
#include "runtime/mpv/TransportPanel.h"

#include <QHBoxLayout>
#include <QProxyStyle>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mpvrt {

namespace {

// Drops fractions and shows negative times as zero. Hours appear only when there are some: 65
// gives "1:05", and 3725.9 gives "1:02:05" (3725 / 3600 = 1, 62 % 60 = 2, 3725 % 60 = 5).
QString formatTime(double seconds) {
    const auto total = static_cast<long long>(std::max(0.0, seconds));
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// The left button puts the seek bar's handle where it is pressed, instead of
// paging towards it, and drags it from there.
class PointSeekStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TransportPanel::TransportPanel(QWidget* parent) : QWidget(parent) {
    // The rectangle is the player's own: a panel of its own, whatever lies beneath.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 3, 6, 3);
    column->setSpacing(2);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("status"));
    // Ignoring the text's width keeps a long file name from forcing the panel wider; the tooltip
    // carries the full text.
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A file name may contain characters that look like markup; they are to be shown as they are.
    statusLabel_->setTextFormat(Qt::PlainText);
    column->addWidget(statusLabel_);

    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        // The buttons show just an icon, so the tooltip's words also serve screen readers.
        button->setAccessibleName(tip);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoRaise(true);
        return button;
    };

    // Media controls read left to right even in a right-to-left window.
    auto* seekRow = new QHBoxLayout;
    auto* seekHolder = seekHolder_ = new QWidget(this);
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
    // In milliseconds: the arrow keys move by 5 seconds, the page keys by 30.
    seekBar_->setSingleStep(5000);
    seekBar_->setPageStep(30000);
    auto* pointSeek = new PointSeekStyle;
    // setStyle() does not take ownership, so the style is made a child of the slider and is
    // deleted with it.
    pointSeek->setParent(seekBar_);
    seekBar_->setStyle(pointSeek);
    totalLabel_ = new QLabel(formatTime(0), seekHolder);
    totalLabel_->setObjectName(QStringLiteral("total"));
    seekRow->addWidget(elapsedLabel_);
    seekRow->addWidget(seekBar_, 1);
    seekRow->addWidget(totalLabel_);
    column->addWidget(seekHolder);

    auto* transportRow = new QHBoxLayout;
    auto* transportHolder = transportHolder_ = new QWidget(this);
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
    // Set before valueChanged is connected below, so building the panel requests no volume.
    volumeSlider_->setValue(100);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(20);
    volumeSlider_->setFixedWidth(90);
    volumeSlider_->setToolTip(QStringLiteral("مستوى الصوت"));
    volumeSlider_->setAccessibleName(volumeSlider_->toolTip());
    volumeSlider_->setFocusPolicy(Qt::StrongFocus);
    // makeButton() gave them the panel as parent. Under the holder they take on its left-to-right
    // direction and are enabled and disabled with it.
    for (QWidget* w : {static_cast<QWidget*>(playPauseButton_), static_cast<QWidget*>(stopButton_),
                       static_cast<QWidget*>(muteButton_)})
        w->setParent(transportHolder);
    transportRow->addWidget(playPauseButton_);
    transportRow->addWidget(stopButton_);
    transportRow->addStretch(1);
    transportRow->addWidget(muteButton_);
    transportRow->addWidget(volumeSlider_);
    column->addWidget(transportHolder);

    // Tab reaches play and stop before the seek bar, although the bar lies above them and was
    // created first.
    setTabOrder(playPauseButton_, stopButton_);
    setTabOrder(stopButton_, seekBar_);
    setTabOrder(seekBar_, muteButton_);
    setTabOrder(muteButton_, volumeSlider_);

    connect(playPauseButton_, &QToolButton::clicked, this, &TransportPanel::playPauseClicked);
    connect(stopButton_, &QToolButton::clicked, this, &TransportPanel::stopClicked);
    // Keys, the wheel, a click and every step of a drag seek at once.
    connect(seekBar_, &QSlider::actionTriggered, this,
            [this] { emit seekRequested(seekBar_->sliderPosition() / 1000.0); });
    // During a drag showTimes() leaves the elapsed time alone, so the label follows the handle
    // from here.
    connect(seekBar_, &QSlider::sliderMoved, this,
            [this](int ms) { elapsedLabel_->setText(formatTime(ms / 1000.0)); });
    // Once let go, the bar shows the position again, whatever its second.
    connect(seekBar_, &QSlider::sliderReleased, this, [this] { shownSecond_ = kNoSecond; });
    // This signal and toggled below also fire when code changes the value, which is why
    // showVolume() and showMuted() block them.
    connect(volumeSlider_, &QSlider::valueChanged, this, &TransportPanel::volumeRequested);
    connect(muteButton_, &QToolButton::toggled, this, &TransportPanel::muteRequested);
}

void TransportPanel::setStatus(const QString& text) {
    if (text == status_)
        return;
    // Kept without the direction mark added below, so that comparing it with a caller's text
    // works.
    status_ = text;
    // A label aligns by its text's first letter; a file name would pull the
    // line to the left of a right-to-left window.
    const QChar mark(layoutDirection() == Qt::RightToLeft ? 0x200F : 0x200E);
    // An empty status stays truly empty instead of holding an invisible mark.
    statusLabel_->setText(text.isEmpty() ? text : mark + text);
    statusLabel_->setToolTip(text);
}

// The button shows what a click will do, not the present state: a pause icon while playing. Calls
// come with every engine change, so an unchanged state returns early.
void TransportPanel::showPlaying(bool playing) {
    if (shownPlaying_ == playing)
        return;
    shownPlaying_ = playing;
    playPauseButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPauseButton_->setToolTip(playing ? QStringLiteral("إيقاف مؤقت") : QStringLiteral("تشغيل"));
    playPauseButton_->setAccessibleName(playPauseButton_->toolTip());
}

void TransportPanel::showMuted(bool muted) {
    {
        // Done even when the shown state is unchanged: a click checks the button at once, before
        // the engine has answered, and this puts it back in line with the engine. Blocked, so that
        // it does not emit muteRequested.
        const QSignalBlocker block(muteButton_);
        muteButton_->setChecked(muted);
    }
    if (shownMuted_ == muted)
        return;
    shownMuted_ = muted;
    muteButton_->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    muteButton_->setToolTip(muted ? QStringLiteral("إلغاء كتم الصوت") : QStringLiteral("كتم الصوت"));
    muteButton_->setAccessibleName(muteButton_->toolTip());
}

void TransportPanel::showVolume(int volume) {
    // Without the block the engine's own volume would return to it as a request. The slider also
    // clamps: a volume of 130 shows as 100, and must not be turned down to that just by being
    // shown.
    const QSignalBlocker block(volumeSlider_);
    volumeSlider_->setValue(volume);
}

void TransportPanel::showTimes(double position, double duration, bool seekable) {
    // This and the total come before the early return below, so they stay current during a drag
    // and within the same second.
    seekBar_->setEnabled(seekable);
    totalLabel_->setText(formatTime(duration));
    // Position changes many times a second; the bar and the time move once
    // a second of it, and to the end.
    const int range = static_cast<int>(duration * 1000);
    // The end gets -1, a value of its own, as it may lie within a second already shown. With a
    // length of 61.4, position 61.0 gives 61 and 61.4 gives -1, so the bar still makes its last
    // move.
    const long long second = duration > 0 && position >= duration ? -1 : static_cast<long long>(position);
    // A held handle is not pulled away from the user. A changed range redraws even within the same
    // second, as when the length becomes known after playing has begun.
    if (seekBar_->isSliderDown() || (second == shownSecond_ && range == seekBar_->maximum()))
        return;
    shownSecond_ = second;
    // The range goes first because setValue() clamps to it: with the old maximum still 0, position
    // 12.3 would land at 0 instead of 12300. While the length is unknown the bar rests at 0 and
    // just the elapsed time moves on.
    seekBar_->setRange(0, range);
    // Sends no seek request: that hangs on actionTriggered, which user actions raise and
    // setValue() does not.
    seekBar_->setValue(static_cast<int>(position * 1000));
    elapsedLabel_->setText(formatTime(position));
}

// Disabling the holders disables all the controls inside them. The status label lies outside both,
// so it can still tell why. Enabling them again does not override a seek bar that showTimes() has
// disabled.
void TransportPanel::setControlsEnabled(bool on) {
    seekHolder_->setEnabled(on);
    transportHolder_->setEnabled(on);
}

} // namespace mpvrt
