// Fake services for driving the window without a display. Nothing here
// needs GoogleTest: the Qt test and the fuzzer use it too.
#pragma once

#include "app/Form1.h"
#include "runtime/form/Errors.h"
#include "runtime/form/Input.h"

#include <algorithm>
#include <functional>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

struct ProgramEnded {};

struct FakePlayer : form::PlayerService {
    std::vector<std::string> calls;  // "source:<path>", "play", "loop:1", "loop:0"
    bool failSource = false, failPlay = false, failLoop = false;
    void setSource(const std::string& p) override {
        if (failSource) throw form::RuntimeError("source");
        calls.push_back("source:" + p);
    }
    void play() override {
        if (failPlay) throw form::RuntimeError("play");
        calls.push_back("play");
    }
    void setLoop(bool on) override {
        if (failLoop) throw form::RuntimeError("loop");
        calls.push_back(on ? "loop:1" : "loop:0");
    }
};

struct FakeShell : form::ShellService {
    struct Call {
        std::intptr_t owner;
        std::string verb, file, parameters, folder;
        int show;
    };
    std::vector<Call> opened;
    std::vector<std::string> conversions;
    bool failOpen = false, failConvert = false;
    std::int32_t result = 42;
    std::intptr_t desktopWindow() override { return 0x10010; }
    std::int32_t open(std::intptr_t owner, const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& folder, int show) override {
        if (failOpen) throw form::RuntimeError("shell");
        opened.push_back({owner, verb, file, parameters, folder, show});
        return result;
    }
    std::string toAnsi(const std::string& s) override {
        if (failConvert) throw form::RuntimeError("convert");
        conversions.push_back(s);
        return s;
    }
    std::string fromAnsi(const std::string& s) override { return s; }
};

struct FakeMessageBox : form::MessageBoxService {
    struct Call {
        std::string prompt;
        std::uint32_t flags;
        std::string title;
    };
    std::vector<Call> shown;
    int answer = 7;
    bool fail = false;
    // What the user does while the box is open.
    std::function<void()> whileOpen;
    int show(const std::string& prompt, std::uint32_t flags, const std::string& title) override {
        shown.push_back({prompt, flags, title});
        if (whileOpen) whileOpen();
        if (fail) throw form::RuntimeError("msgbox");
        return answer;
    }
};

struct FakeWindowSystem : form::WindowSystem {
    float screenW = 1024 * 15, screenH = 768 * 15;
    std::string folder = "/opt/olvarin";
    bool another = false, failScreen = false;
    std::vector<std::string> calls;  // "release", "drag:<hwnd>", "end"
    std::function<void()> onReleaseCapture;
    float screenWidthTwips() override {
        if (failScreen) throw form::RuntimeError("screen");
        return screenW;
    }
    float screenHeightTwips() override { return screenH; }
    std::string programFolder() override { return folder; }
    bool previousInstance() override { return another; }
    void releaseCapture() override {
        calls.push_back("release");
        if (onReleaseCapture) onReleaseCapture();
    }
    void startWindowDrag(std::intptr_t w) override { calls.push_back("drag:" + std::to_string(w)); }
    [[noreturn]] void endProgram() override {
        calls.push_back("end");
        throw ProgramEnded{};
    }
};

struct FakeClock : form::Clock {
    int now = 12 * 3600;
    std::string sep = ":";
    bool fail = false;
    int secondsOfDay() override {
        if (fail) throw form::RuntimeError("clock");
        return now;
    }
    std::string timeSeparator() override { return sep; }
};

// 60 twips a character, so a caption's width follows its length.
struct FakeMeasure : form::TextMeasure {
    float widthTwips(const std::string& text) override {
        float n = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++n;
        return n * 60;
    }
    float heightTwips() override { return 195; }
    // As if every line but the last were filled to the room.
    form::TextSize wrappedSize(const std::string& text, float maxWidth) override {
        const float w = widthTwips(text);
        return {std::min(w, maxWidth), std::max(1.0f, std::ceil(w / maxWidth)) * heightTwips()};
    }
};

struct Fakes {
    FakePlayer player;
    FakeShell shell;
    FakeMessageBox messageBox;
    FakeWindowSystem windowSystem;
    FakeClock clock;
    FakeMeasure measure;
    form::Modality modality;
    form::ModalMessageBox modalBox{messageBox, modality};
    form::Services services{player, shell, modalBox, windowSystem, clock, measure};
};

// Parts laid out as the widgets do, in round figures: the toolbar's buttons
// 1530 twips wide from the minimise area leftwards, list rows 240 twips high
// with the scroll bar along the list's left edge, the player's three
// transport controls in equal thirds.
constexpr int FakePlayerStops = 3;

inline int fakePartAt(const Form1& f, const form::Control& c, float x, float y) {
    if (&c == &f.Toolbar1) {
        const int i = int((f.Picture3.Left.raw() - x) / 1530);
        return x < f.Picture3.Left.raw() && i < int(f.Toolbar1.buttons.size()) ? i : form::NoPart;
    }
    if (&c == &f.List1) {
        if (x < c.Left.raw() + 255) return form::OwnPart;
        const int row = int((y - c.Top.raw()) / 240);
        return row < int(f.List1.items().size()) ? row : form::NoPart;
    }
    if (&c == &f.R1) return std::min(FakePlayerStops - 1, int((x - c.Left.raw()) * FakePlayerStops / c.Width.raw()));
    return form::NoPart;
}

// The window's input as the backend wires it: the fake parts, the player's
// stops, and the capture given up when the window system takes the mouse.
inline void wireInput(form::Input& input, Form1& form, FakeWindowSystem& ws) {
    input.partAt = [&form](const form::Control& c, float x, float y) { return fakePartAt(form, c, x, y); };
    input.setStops(form.R1, FakePlayerStops);
    input.setPageRows(form.List1, 17);
    ws.onReleaseCapture = [&input] { input.releaseCapture(); };
}
