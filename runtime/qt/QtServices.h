// The platform services on Qt: shell, message box, window system, clock and
// text measuring, and the application-wide settings the window expects.
#pragma once

#include "runtime/form/Services.h"

#include <QFont>
#include <QTextOption>
#include <functional>

class QApplication;
class QWidget;

namespace qtrt {

// The model keeps its places in twips; the screen has 96 pixels an inch.
constexpr float TwipsPerPixel = 15;

// Right to left, Qt's own Arabic texts, and the window's font.
void setupApplication(QApplication& app);
// The platform's default UI font with an Arabic UI face for Arabic script.
QFont windowFont();
// How captions are laid out, for measuring and painting alike, so both break
// a wrapped caption into the same lines. alignment: 0 left, 1 right, 2 centred.
QTextOption captionOption(int alignment, bool wrap);

class QtShell : public form::ShellService {
public:
    std::intptr_t desktopWindow() override { return 0; }
    std::int32_t open(std::intptr_t owner, const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& folder, int showCommand) override;
    std::string toAnsi(const std::string& utf8) override;
    std::string fromAnsi(const std::string& ansi) override;
};

class QtMessageBox : public form::MessageBoxService {
public:
    int show(const std::string& prompt, std::uint32_t flags, const std::string& title) override;
};

class QtClock : public form::Clock {
public:
    int secondsOfDay() override;
    std::string timeSeparator() override;
};

class QtTextMeasure : public form::TextMeasure {
public:
    float widthTwips(const std::string& text) override;
    float heightTwips() override;
    form::TextSize wrappedSize(const std::string& text, float maxWidth) override;
};

// Holds the single-instance lock for the life of the process.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when another copy holds the lock. Errors count as no other copy:
    // refusing to start on a lock we cannot make would be worse.
    bool anotherRuns();
    static std::string lockPath();

private:
    int fd_ = -1;
};

class QtWindowSystem : public form::WindowSystem {
public:
    float screenWidthTwips() override;
    float screenHeightTwips() override;
    std::string programFolder() override;
    bool previousInstance() override { return lock_.anotherRuns(); }
    void releaseCapture() override;
    void startWindowDrag(std::intptr_t window) override;
    [[noreturn]] void endProgram() override;

    // Wired by the backend.
    std::function<void()> onReleaseCapture;
    std::function<void()> onDrag;
    std::function<void()> beforeEnd;

private:
    InstanceLock lock_;
};

} // namespace qtrt
