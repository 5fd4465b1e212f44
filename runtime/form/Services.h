// The services the window model calls out to. Each has a real implementation
// in the backends (Qt, libmpv) and a fake in the tests. Any call may throw
// form::RuntimeError, which the handlers' resume-next mode absorbs.
#pragma once

#include <cstdint>
#include <string>

namespace form {

// The embedded media player. Paths are in Windows form ("C:\dir\file.DLL");
// the player maps them to host paths itself.
class PlayerService {
public:
    virtual ~PlayerService() = default;
    virtual void setSource(const std::string& path) = 0;
    // Loads the source set last from its beginning, replacing what plays.
    virtual void play() = 0;
    // Stays in force across sources until the next call.
    virtual void setLoop(bool on) = 0;
};

class ShellService {
public:
    virtual ~ShellService() = default;
    virtual std::intptr_t desktopWindow() = 0;
    // Returns the shell's result code (> 32 for success, as the classic shell does).
    virtual std::int32_t open(std::intptr_t owner, const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& folder,
                              int showCommand) = 0;
    // The platform's narrow code page, both ways. May throw when a text has no form there.
    virtual std::string toAnsi(const std::string& utf8) = 0;
    virtual std::string fromAnsi(const std::string& ansi) = 0;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Modal; returns the answering button's code (6 Yes, 7 No).
    virtual int show(const std::string& prompt, std::uint32_t flags, const std::string& title) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual float screenWidthTwips() = 0;
    virtual float screenHeightTwips() = 0;
    // Folder of the program's executable, no trailing separator unless it is the root.
    virtual std::string programFolder() = 0;
    virtual bool previousInstance() = 0;
    virtual void releaseCapture() = 0;
    // A move of the window by the pointer, as a press on its caption would start.
    virtual void startWindowDrag(std::intptr_t window) = 0;
    // Ends the program at once; no handler runs after it.
    [[noreturn]] virtual void endProgram() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local time of day in whole seconds since midnight.
    virtual int secondsOfDay() = 0;
    // The locale's separator between hours, minutes and seconds.
    virtual std::string timeSeparator() = 0;
};

struct TextSize {
    float width = 0, height = 0;
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width and height in twips of a single-line caption in the window's font.
    virtual float widthTwips(const std::string& text) = 0;
    virtual float heightTwips() = 0;
    // The caption broken at word breaks into lines no wider than maxWidth
    // twips: the widest line and the height of all lines, as they are drawn.
    virtual TextSize wrappedSize(const std::string& text, float maxWidth) = 0;
};

struct Services {
    PlayerService& player;
    ShellService& shell;
    MessageBoxService& messageBox;
    WindowSystem& windowSystem;
    Clock& clock;
    TextMeasure& textMeasure;
};

} // namespace form
