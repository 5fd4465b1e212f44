// The platform services on Qt: shell, message box, window system, clock and
// text measuring, and the application-wide settings the window expects.
#pragma once

#include "runtime/form/Services.h"

#include <QFont>
#include <QString>
#include <QTextOption>
#include <QTime>
#include <functional>
#include <string>

class QApplication;
class QLocale;
class QWidget;

namespace qtrt {

// The model keeps its places in twips; the screen has 96 pixels an inch.
constexpr float TwipsPerPixel = 15;

// Lives while the application is made: when Qt can open no display, the
// program says so in one line on stderr and ends with status 1.
class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;
    // The application stands: Qt's messages go their usual way again.
    void release();

private:
    bool released_ = false;
};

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
    // now gives the local time of day: the system's, unless a test sets another.
    explicit QtClock(std::function<QTime()> now = &QTime::currentTime);
    int secondsOfDay() override;
    // Of the user's locale settings, read once.
    std::string timeSeparator() override;

private:
    std::function<QTime()> now_;
    std::string separator_;
};

// The separator between hours and minutes in the C library's time format of
// a locale ("" for the user's own: LC_ALL, else LC_TIME, else LANG); ":" when
// the locale is unknown or puts no separator there.
std::string timeSeparatorOf(const char* localeName);

// Hours and minutes in the locale's short time format, seconds left out.
QString shortTimeText(const QTime& time, const QLocale& locale);

class QtTextMeasure : public form::TextMeasure {
public:
    float widthTwips(const std::string& text) override;
    float heightTwips() override;
    form::TextSize wrappedSize(const std::string& text, float maxWidth) override;
};

// Holds the single-instance lock for the life of the process, with two marks
// that a later copy checks: an flock on a file in the user's private runtime
// folder, and an abstract unix socket bound under a per-user name. A planted
// link, pipe, folder or someone else's file at the lock path disables only the
// file; a name bound by another user disables only the socket. Both are
// close-on-exec, so nothing we start inherits them.
class InstanceLock {
public:
    // The program's own: lockFilePath() and socketName().
    InstanceLock();
    // Either may be empty: that mark is left out.
    InstanceLock(std::string file, std::string socketName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when another copy holds either mark. Takes both on the first call;
    // later calls give the same answer. With neither mark usable (no private
    // runtime folder and the name taken by another user) it answers false:
    // nothing can tell then, and refusing to start would be worse.
    bool anotherRuns();
    // In $XDG_RUNTIME_DIR when that is a folder of ours closed to others, else empty.
    static std::string lockFilePath();
    static std::string socketName();

private:
    bool fileHeld();
    bool socketHeld();
    std::string file_, name_;
    int fd_ = -1, sock_ = -1;
    bool answered_ = false, another_ = false;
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
