// The player on real libmpv: it decodes the project's own fixtures and
// writes the audio to a file (ao=pcm, faster than real time), which the
// tests read back.

#include "Audio.h"

#include "runtime/form/Errors.h"
#include "runtime/mpv/MpvPlayer.h"
#include "runtime/mpv/TransportPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

// Tests a media player widget on real libmpv by what it leaves behind: the samples it wrote, the
// ends it reported and the text and state of its controls. A test copies fixtures into a temporary
// folder, opens a session on its own capture file, sets a source and plays it. It then turns the
// Qt event loop until a condition holds and cuts the captured samples into runs of tones and
// silence. Windows paths reach the copied files through OLVARIN_DRIVE_C, which has to be set
// before a session plays. Players are destroyed before the folder they write to is removed.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using mpvrt::EndReason;

namespace {

// Status texts as the tests expect them. With a file name, kMissing and kUnplayable are followed
// by ": NAME" and kNoSoundDevice by " — NAME"; kNoPlayer stands alone.
const QString kMissing = QStringLiteral("الملف غير موجود");
const QString kUnplayable = QStringLiteral("تعذر تشغيل الملف");
const QString kNoSoundDevice = QStringLiteral("لا يوجد جهاز صوت");
const QString kNoPlayer = QStringLiteral("تعذر تشغيل المشغل");
const std::string kIntro = "المقدمة.amr";

// Tones of the fixtures (make_fixtures.cpp).
constexpr int kClipHz = 500;   // clip.DLL: 0.3 s tone, 0.3 s silence
constexpr int kOtherHz = 1000; // other.DLL: 0.5 s tone, 0.5 s silence
constexpr int kLongHz = 400;   // long.DLL: 60 s tone
constexpr int kAmrHz = 700;    // tone.amr: 0.5 s tone, 0.5 s silence
// Only these tones are recognised in a capture; any other sound becomes a run of -1 Hz. A new
// fixture needs its tone here, at least 100 Hz from the others, or the 40 ms analysis window
// cannot tell them apart.
const std::vector<int> kTones = {kClipHz, kOtherHz, kLongHz, kAmrHz};
// Two bytes a sample at 8000 samples a second, so the 0.6 s clip is 9600 bytes. This holds only
// for captures in the format that captureTo sets.
constexpr double kBytesPerSecond = media::kRate * 2;

// Runs the event loop until done() holds; the loop turning is also what
// shows the UI thread stays responsive.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    // A condition that already holds returns at once, without turning the event loop, so queued
    // events stay undelivered.
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    // The condition is polled on this thread between other events, so it may touch widgets. It is
    // called many times and must bear that.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the timer's receiver, so a timeout that falls due after this function has
    // returned calls nothing.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    tick.start(5);
    loop.exec();
    // Asked once more, because the loop may have been left by the timeout. The result is the state
    // now, not the reason the loop ended.
    return done();
}

// What the tests give libmpv: the audio written to a file, faster than real time.
mpvrt::Options captureTo(const fs::path& pcm) {
    // Appending keeps the audio of earlier files when the output is opened again, and without a
    // header the first byte is already a sample. Fixing format, channels and rate lets sizes be
    // turned into seconds whatever the source was, such as the 16 kHz sources of the format test.
    return {{"ao", "pcm"},
            {"ao-pcm-file", pcm.string()},
            {"ao-pcm-append", "yes"},
            {"ao-pcm-waveheader", "no"},
            {"audio-format", "s16"},
            {"audio-channels", "mono"},
            {"audio-samplerate", std::to_string(media::kRate)}};
}

using MakeEngine = std::function<std::unique_ptr<mpvrt::MpvEngine>(const mpvrt::Options&)>;

// One player with its captured audio.
struct Session {
    // Options given by a test replace the capture options altogether, they are not merged. Such a
    // session writes to pcm only if its own options say so.
    Session(fs::path capture, mpvrt::Options options, const MakeEngine& make) : pcm(std::move(capture)) {
        if (options.empty())
            options = captureTo(pcm);
        // The factory refers to this constructor's own parameters, so it may only be called while
        // the constructor runs.
        if (make)
            player = std::make_unique<mpvrt::MpvPlayer>(nullptr, [&] { return make(options); });
        else
            player = std::make_unique<mpvrt::MpvPlayer>(nullptr, options);
        // Both handlers hold this session's address, so a session must not move once built. That
        // is why the fixture keeps sessions behind pointers.
        QObject::connect(player.get(), &mpvrt::MpvPlayer::fileStarted, [this] { ++starts; });
        QObject::connect(player.get(), &mpvrt::MpvPlayer::fileEnded,
                         [this](EndReason reason) { ends.push_back(reason); });
    }

    void play(const std::string& source) {
        player->setSource(source);
        player->play();
    }
    // Waits for a recorded end as well as an idle player. Old ends count too, so a test that plays
    // again clears ends first, or this could return on the earlier one.
    bool waitForEnd() {
        return waitFor([this] { return !ends.empty() && player->isIdle(); });
    }
    // Works while the player is still writing, and a file that does not exist yet counts as 0
    // seconds.
    double capturedSeconds() const {
        std::error_code ec;
        const auto size = fs::file_size(pcm, ec);
        return ec ? 0 : size / kBytesPerSecond;
    }
    // Reads the whole capture afresh each time. With a looping player, two calls can give
    // different runs, so tests take one result and check that.
    std::vector<media::Run> runs() const { return media::runs(media::readPcm(pcm), kTones); }

    fs::path pcm;
    std::unique_ptr<mpvrt::MpvPlayer> player;
    int starts = 0;
    // One entry for each reported end, in order. The tests expect none from a pass of a loop or
    // from a file that another one replaced.
    std::vector<EndReason> ends;
};

// GoogleTest builds a new object for each test, so the folder and sessions are not shared between
// tests.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so missing fixtures show as this
        // message and not as a failed playback.
        ASSERT_TRUE(fs::exists(fixtures_ / "clip.DLL")) << "fixtures missing: run the media_fixtures test first";
        // mkdtemp overwrites the six X in place with a unique suffix, so it needs a writable
        // string, and the result is read from the same buffer.
        std::string pattern = (fs::temp_directory_path() / "olvarin-media-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "c");
        // This is the folder that stands for drive C. The variable belongs to the whole process,
        // and each test overwrites the value of the one before.
        setenv("OLVARIN_DRIVE_C", (dir_ / "c").c_str(), 1);
    }
    void TearDown() override {
        // Players go first, so that none still has a capture or lesson open in the folder about to
        // be removed.
        sessions_.clear();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    Session& session(mpvrt::Options options = {}, const MakeEngine& make = {}) {
        // The index gives each session of a test its own capture, out0.pcm, out1.pcm and so on, so
        // cases in a loop do not mix their audio. The returned reference survives later calls,
        // because the vector may move its pointers but not the sessions.
        sessions_.push_back(std::make_unique<Session>(dir_ / ("out" + std::to_string(sessions_.size()) + ".pcm"),
                                                      std::move(options), make));
        return *sessions_.back();
    }
    // Copies a fixture to a path under the test's folder; returns the host path.
    fs::path place(const char* fixture, const std::string& relative) {
        const fs::path to = dir_ / relative;
        fs::create_directories(to.parent_path());
        // Overwriting lets the cases of one test place the same name again.
        fs::copy_file(fixtures_ / fixture, to, fs::copy_options::overwrite_existing);
        return to;
    }
    // A lesson on drive C: copies it and returns its Windows path.
    std::string lesson(const char* fixture, const std::string& name) {
        // The host path c/Lessons/NAME and the returned C:\Lessons\NAME are the same file, given
        // that SetUp pointed drive C at the folder c.
        place(fixture, "c/Lessons/" + name);
        return "C:\\Lessons\\" + name;
    }

    const fs::path fixtures_ = OLVARIN_MEDIA_FIXTURES;
    fs::path dir_;
    std::vector<std::unique_ptr<Session>> sessions_;
};

// Each case stores a fixture under some name and asks for it by a path that may differ in case or
// separators. The file must be found and decoded by its content, once and to its end.
TEST_F(PlayerTest, PlaysByContentWhateverTheName) {
    struct Case {
        const char* what;
        const char* fixture;
        std::string placed;
        std::string source; // "@" stands for the test's folder
        int hz;
        // Expected seconds of tone and of the whole capture. The difference is the silence at the
        // end, which must be written too.
        double tone, length;
    };
    const Case cases[] = {
        {"AMR introduction in the program's folder", "tone.amr", "prog/" + kIntro, "@/prog\\" + kIntro,
         kAmrHz, 0.5, 1.0},
        {"RealMedia lesson named .DLL", "clip.DLL", "c/Lessons/SDR.DLL", "C:\\Lessons\\SDR.DLL", kClipHz, 0.3,
         0.6},
        {"lesson asked for in other case", "clip.DLL", "c/Case/SDR.dll", "c:\\CASE/sdr.DLL", kClipHz, 0.3,
         0.6},
        {"AMR named .DLL", "tone.amr", "c/Lessons/INTRO.DLL", "C:\\Lessons\\INTRO.DLL", kAmrHz, 0.5, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path host = place(c.fixture, c.placed);
        std::string source = c.source;
        // The test's folder is known only at run time, so it is put in here. A source like
        // "@/prog\NAME" then mixes both kinds of separator.
        if (source.front() == '@')
            source = dir_.string() + source.substr(1);
        Session& s = session();
        s.play(source);
        ASSERT_TRUE(s.waitForEnd());
        EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
        EXPECT_EQ(s.starts, 1);
        // The host path has the spelling found on disk: c:\CASE/sdr.DLL must lead to
        // c/Case/SDR.dll.
        EXPECT_EQ(s.player->currentHostPath(), host.string());
        // The status line has the name as it was asked for, after the last separator of either
        // kind. In the same case that is sdr.DLL, not SDR.dll.
        EXPECT_EQ(s.player->statusText(), QString::fromStdString(source.substr(source.find_last_of("\\/") + 1)));

        const auto runs = s.runs();
        const auto tones = media::tonesOf(runs, c.hz);
        ASSERT_EQ(tones.size(), 1u) << media::describe(runs);
        // The tolerance is three of the 20 ms blocks that runs are measured in, which leaves room
        // for codec edges and block alignment.
        EXPECT_NEAR(tones[0].length, c.tone, 0.06) << media::describe(runs);
        EXPECT_NEAR(s.capturedSeconds(), c.length, 0.1);
    }
}

// Runs ffmpeg quietly; true when it succeeded.
bool ffmpeg(std::vector<std::string> args) {
    // The arguments are taken by value so that the common ones can go in front. With -y an output
    // left by an earlier case is overwritten without a question.
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the process
    // has been started.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // The order matters: only a started process has a pid to wait for, and only a normal exit has
    // a code to read. A missing ffmpeg gives false like a failed one.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Encodes the same second of sound in ten formats under one .DLL name, so the extension says
// nothing about the content.
TEST_F(PlayerTest, CommonFormatsPlay) {
    struct Case {
        const char* what;
        // The container is named with -f because ffmpeg cannot derive it from an output called
        // FORMAT.DLL.
        std::vector<std::string> output; // codec and container
    };
    const Case cases[] = {
        {"MP3", {"-c:a", "libmp3lame", "-f", "mp3"}},
        {"WAV", {"-c:a", "pcm_s16le", "-f", "wav"}},
        {"Ogg Vorbis", {"-c:a", "libvorbis", "-f", "ogg"}},
        {"Opus", {"-c:a", "libopus", "-f", "ogg"}},
        {"FLAC", {"-c:a", "flac", "-f", "flac"}},
        {"M4A", {"-c:a", "aac", "-f", "ipod"}},
        {"ADTS AAC", {"-c:a", "aac", "-f", "adts"}},
        {"WebM", {"-c:a", "libopus", "-f", "webm"}},
        {"WMA", {"-c:a", "wmav2", "-f", "asf"}},
        {"AIFF", {"-c:a", "pcm_s16be", "-f", "aiff"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A 1000 Hz tone for half of one second. The commas are escaped because ffmpeg's filter
        // syntax would otherwise split the expression at them.
        std::vector<std::string> args = {"-f", "lavfi", "-i",
                                         "aevalsrc=if(lt(t\\,0.5)\\,0.5*sin(2*PI*1000*t)\\,0):s=16000:d=1"};
        args.insert(args.end(), c.output.begin(), c.output.end());
        args.push_back((dir_ / "c/Lessons/FORMAT.DLL").string());
        fs::create_directories(dir_ / "c/Lessons");
        ASSERT_TRUE(ffmpeg(args));

        Session& s = session();
        s.play("C:\\Lessons\\FORMAT.DLL");
        ASSERT_TRUE(s.waitForEnd());
        EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
        const auto runs = s.runs();
        // The generated tone has the same 1000 Hz as other.DLL, so its constant serves here.
        const auto tones = media::tonesOf(runs, kOtherHz);
        ASSERT_EQ(tones.size(), 1u) << media::describe(runs);
        EXPECT_NEAR(tones[0].length, 0.5, 0.06) << media::describe(runs);
    }
}

TEST_F(PlayerTest, IntroductionPlaysAndIsNotSilent) {
    const fs::path assets = OLVARIN_ASSETS_DIR;
    // The introduction is optional, so a tree without it skips this test and does not fail it.
    if (!fs::exists(assets / kIntro))
        GTEST_SKIP() << "assets/" << kIntro << " is not there yet";
    Session& s = session();
    // As the program asks for it: its folder, then "\name".
    s.play(assets.string() + "\\" + kIntro);
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    const auto runs = s.runs();
    // Runs of -1 Hz count as sound too, since a recording need not hold any of the test tones.
    const auto sound = std::count_if(runs.begin(), runs.end(), [](const media::Run& r) { return r.hz != 0; });
    EXPECT_GT(sound, 0) << media::describe(runs);
    EXPECT_GT(s.capturedSeconds(), 0.5);
}

TEST_F(PlayerTest, PlayReplacesWhatPlays) {
    const std::string longLesson = lesson("long.DLL", "LONG.DLL");
    const std::string other = lesson("other.DLL", "OTHER.DLL");
    Session& s = session();
    // Output runs far faster than real time: the long lesson is still
    // playing when its start is reported, not when some audio shows.
    bool replaced = false;
    // The replacement is requested from inside the signal that reports the first start, when the
    // 60 s lesson cannot have been played out yet.
    QObject::connect(s.player.get(), &mpvrt::MpvPlayer::fileStarted, s.player.get(), [&] {
        // exchange returns the old value, so only the first start calls play. The second start,
        // that of the replacement, finds true and does nothing.
        if (!std::exchange(replaced, true))
            s.play(other);
    });
    s.play(longLesson);
    ASSERT_TRUE(s.waitForEnd());

    // The replaced lesson reports no end of its own.
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    // One start for each lesson, against a single end.
    EXPECT_EQ(s.starts, 2);
    const auto runs = s.runs();
    const auto others = media::tonesOf(runs, kOtherHz);
    ASSERT_EQ(others.size(), 1u) << media::describe(runs);
    EXPECT_NEAR(others[0].length, 0.5, 0.06) << media::describe(runs);
    // The other lesson lasts 1.0 s and must be the last thing written, so the capture ends one
    // second after its tone began.
    EXPECT_NEAR(s.capturedSeconds(), others[0].start + 1.0, 0.1) << media::describe(runs);
    // Had the long lesson run out, its 60 s would stand before this tone.
    EXPECT_LT(others[0].start, 50) << "the long lesson was not cut off";
    for (const auto& r : media::tonesOf(runs, kLongHz))
        EXPECT_LT(r.start, others[0].start) << media::describe(runs);
}

// Repetitions of hz from `first` on: each a whole pass, one period apart.
void expectRepeats(const std::vector<media::Run>& runs, int hz, double tone, double period, std::size_t atLeast) {
    // A failed ASSERT leaves only this helper, not the test that called it. The macro also
    // requires a function returning void.
    const auto tones = media::tonesOf(runs, hz);
    ASSERT_GE(tones.size(), atLeast) << media::describe(runs);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        // The last may still be being written.
        if (i + 1 < tones.size()) {
            // Only a tone with another after it is surely complete, so the last one's length is
            // left to the caller.
            EXPECT_NEAR(tones[i].length, tone, 0.06) << i << ": " << media::describe(runs);
        }
        if (i > 0) {
            // Starts are compared, not gaps, so a clip cut short or padded at the loop point shows
            // up. For clip.DLL the starts are about 0, 0.6, 1.2 and 1.8.
            EXPECT_NEAR(tones[i].start - tones[i - 1].start, period, 0.06) << i << ": " << media::describe(runs);
        }
    }
}

TEST_F(PlayerTest, LoopRepeatsTheClipWholeEachTime) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    Session& s = session();
    s.player->setLoop(true);
    s.play(clip);
    // Past 2.4 s four passes of 0.6 s are in the file, which is the number checked below. The
    // player goes on looping meanwhile.
    ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > 4 * 0.6; }));
    EXPECT_TRUE(s.ends.empty());
    EXPECT_FALSE(s.player->isIdle());
    expectRepeats(s.runs(), kClipHz, 0.3, 0.6, 4);
}

TEST_F(PlayerTest, LoopHoldsAcrossAChangeOfSource) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    const std::string other = lesson("other.DLL", "OTHER.DLL");
    Session& s = session();
    s.player->setLoop(true);
    s.play(clip);
    ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > 2 * 0.6; }));
    const double before = s.capturedSeconds();
    s.play(other);
    // The wait allows four periods of the new lesson but only three tones are required, because
    // the clip may still add some audio after the size was read.
    ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > before + 4 * 1.0; }));
    EXPECT_TRUE(s.ends.empty());

    const auto runs = s.runs();
    const auto others = media::tonesOf(runs, kOtherHz);
    ASSERT_FALSE(others.empty()) << media::describe(runs);
    // No clip tone may start after the other lesson has begun, or the loop would still hold the
    // old source.
    for (const auto& r : media::tonesOf(runs, kClipHz))
        EXPECT_LT(r.start, others.front().start) << "the clip came back: " << media::describe(runs);
    expectRepeats(runs, kOtherHz, 0.5, 1.0, 3);
}

TEST_F(PlayerTest, WithoutLoopPlaysOncePerPlay) {
    struct Case {
        const char* what;
        // Sets the loop state and starts playback in its own way; the checks after it are common
        // to all cases.
        std::function<void(Session&, const std::string& clip, const std::string& other)> run;
        int hz;
        double tone;
    };
    const Case cases[] = {
        {"loop never set",
         [](Session& s, const std::string& clip, const std::string&) { s.play(clip); }, kClipHz, 0.3},
        {"loop set and cleared before play",
         [](Session& s, const std::string& clip, const std::string&) {
             s.player->setLoop(true);
             s.player->setLoop(false);
             s.play(clip);
         },
         kClipHz, 0.3},
        {"loop cleared before a change of source",
         [](Session& s, const std::string& clip, const std::string& other) {
             s.player->setLoop(true);
             s.play(clip);
             // Two passes prove that the loop was running before it is cleared. A failed ASSERT in
             // here leaves only the lambda.
             ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > 2 * 0.6; }));
             s.player->setLoop(false);
             s.play(other);
         },
         kOtherHz, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session& s = session();
        c.run(s, lesson("clip.DLL", "SDR.DLL"), lesson("other.DLL", "OTHER.DLL"));
        // In the last case the replaced clip reports no end, so the one awaited here belongs to
        // the other lesson.
        ASSERT_TRUE(s.waitForEnd());
        EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
        const auto runs = s.runs();
        const auto tones = media::tonesOf(runs, c.hz);
        // Exactly one tone means that the file was not repeated. In the last case the clip's
        // looped 500 Hz tones are not counted, as only c.hz is.
        ASSERT_EQ(tones.size(), 1u) << media::describe(runs);
        EXPECT_NEAR(tones[0].length, c.tone, 0.06);
    }
}

TEST_F(PlayerTest, LoopClearedWhileLoopingEndsAfterTheWholePass) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    Session& s = session();
    s.player->setLoop(true);
    s.play(clip);
    ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > 2 * 0.6; }));
    // Clearing the loop in the middle of a pass must let that pass finish and only keep the next
    // from starting.
    s.player->setLoop(false);
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    const auto runs = s.runs();
    expectRepeats(runs, kClipHz, 0.3, 0.6, 2);
    const auto tones = media::tonesOf(runs, kClipHz);
    // expectRepeats leaves out the last tone's length, but here the player has ended and the file
    // is complete, so it can be checked.
    EXPECT_NEAR(tones.back().length, 0.3, 0.06) << media::describe(runs);
    // From the last tone's start to the end of the capture is one whole clip, 0.3 s of tone and
    // 0.3 s of silence.
    EXPECT_NEAR(s.capturedSeconds() - tones.back().start, 0.6, 0.08) << media::describe(runs);
}

// Takes from this thread the root's power to read any file, so that a file
// without read permission is unreadable to the tests as to a user.
class WithoutReadOverride {
public:
    // Linux keeps capabilities per thread, and the raw system calls change the calling thread
    // only. Threads that already run keep theirs, while threads started in the meantime inherit
    // the reduced set.
    WithoutReadOverride() {
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Both bits lie in the first of the two 32-bit words. Only the effective set is reduced;
        // the permitted set keeps them, which is what allows the destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadOverride() {
        // Nothing is restored if reading or reducing the set failed, since nothing was changed
        // then.
        if (active_)
            syscall(SYS_capset, &header_, saved_);
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    // Version 3 of the interface uses two data words, hence the arrays of two. A pid of 0 means
    // the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A listener on loopback that playlists point at; nothing may connect.
class Listener {
public:
    Listener() {
        // Non-blocking, so that asking for a contact returns at once when there was none.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The address asks for port 0, so the system picks a free one, and getsockname then tells
        // which. The backlog lets a connection complete and wait in the queue until wasContacted
        // looks for it.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(addr.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    // Takes one waiting connection from the queue, so a contact is reported once and does not
    // carry over into the next case.
    bool wasContacted() const {
        const int peer = accept(fd_, nullptr, nullptr);
        if (peer < 0)
            return false;
        close(peer);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

void write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the caller plays it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The sockets this process holds, as "socket:[inode]".
std::set<std::string> sockets() {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        // The link target carries the inode, which tells a new socket from an old one even when
        // the descriptor number is used again. A descriptor closed since it was listed sets ec and
        // is skipped.
        const auto target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.starts_with("socket:"))
            out.insert(target);
    }
    return out;
}

// Tells whether anyone opened the watched files.
class OpenWatch {
public:
    // Non-blocking, so that opened can be asked when nothing has happened.
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The file must exist already, and opens made before this call are not seen.
    void add(const fs::path& path) { EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path; }
    bool opened() const {
        // The events are not parsed, only their presence counts, but the kernel needs room for
        // whole inotify_event records. Reading removes them, so a later call tells only of later
        // opens.
        alignas(inotify_event) char events[4096];
        return read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

// A free UDP port, for a stream description that would bind it.
int freeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    socklen_t len = sizeof addr;
    // Port 0 makes the system choose. The socket is closed below so that the number is free for
    // whoever follows the stream description.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Each case starts a looping clip, then asks for a bad file under the same name. The player must
// stop and give the reason without opening a file or socket that the bad file names, and then play
// the clip properly again.
TEST_F(PlayerTest, BadFilesAreReportedAndThePlayerCarriesOn) {
    const Listener listener;
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    // The lesson that the playlists and other pointers name. Its 1000 Hz tone appears in none of
    // the expected audio, so hearing it means that a reference was followed.
    const std::string target = place("other.DLL", "c/Lessons/OTHER.DLL").string();
    const fs::path bad = dir_ / "c/Lessons/BAD.DLL";
    const auto http = listener.url("http", "OTHER.DLL");
    const int port = freeUdpPort();

    struct Case {
        const char* what;
        // Creates BAD.DLL for the case, or leaves it absent.
        std::function<void()> make;
        QString status;
    };
    const Case cases[] = {
        {"missing", [] {}, kMissing},
        {"0 bytes", [&] { write(bad, ""); }, kUnplayable},
        {"random bytes",
         [&] {
             // A fixed seed gives the same bytes in every run, so a failure can be repeated.
             std::mt19937 random(20240611);
             std::string bytes(64 * 1024, '\0');
             for (auto& b : bytes)
                 b = static_cast<char>(random());
             write(bad, bytes);
         },
         kUnplayable},
        {"AMR cut inside its first frame",
         [&] {
             std::ifstream in(fixtures_ / "tone.amr", std::ios::binary);
             // Six bytes for the AMR file header "#!AMR\n", then 16 bytes of the first frame.
             std::string head(6 + 16, '\0');
             in.read(head.data(), static_cast<std::streamsize>(head.size()));
             write(bad, head);
         },
         kUnplayable},
        {"a folder with a lesson in it",
         [&] {
             // The folder itself is named BAD.DLL, and the playable copy within it must not be
             // picked up.
             fs::create_directory(bad);
             fs::copy_file(target, bad / "OTHER.DLL");
         },
         kUnplayable},
        {"no read permission",
         [&] {
             // The content is a good lesson, so only the missing permission can make it fail.
             fs::copy_file(target, bad);
             fs::permissions(bad, fs::perms::none);
         },
         kUnplayable},
        {"m3u to a local lesson", [&] { write(bad, "#EXTM3U\n#EXTINF:1,lesson\n" + target + "\n"); }, kUnplayable},
        {"m3u to http", [&] { write(bad, "#EXTM3U\n#EXTINF:1,lesson\n" + http + "\n"); }, kUnplayable},
        {"bare address", [&] { write(bad, http + "\n"); }, kUnplayable},
        {"RealMedia pointer", [&] { write(bad, listener.url("rtsp", "OTHER.rm") + "\n"); }, kUnplayable},
        {"pls",
         [&] { write(bad, "[playlist]\nNumberOfEntries=2\nFile1=" + target + "\nFile2=" + http + "\nVersion=2\n"); },
         kUnplayable},
        {"HLS",
         [&] {
             write(bad, "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + target + "\n#EXTINF:1.0,\n" +
                            http + "\n#EXT-X-ENDLIST\n");
         },
         kUnplayable},
        {"EDL", [&] { write(bad, "# mpv EDL v0\n" + target + "\n"); }, kUnplayable},
        {"CUE sheet",
         [&] { write(bad, "FILE \"" + target + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"); },
         kUnplayable},
        {"ffconcat", [&] { write(bad, "ffconcat version 1.0\nfile '" + target + "'\nfile '" + http + "'\n"); },
         kUnplayable},
        {"ffconcat with a relative name", [&] { write(bad, "ffconcat version 1.0\nfile 'OTHER.DLL'\n"); },
         kUnplayable},
        {"bare local path", [&] { write(bad, target + "\n"); }, kUnplayable},
        {"stream description for RTP on every interface",
         [&] {
             // Playing this would mean binding the UDP port and waiting for packets, which the
             // socket comparison below would notice.
             write(bad, "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=lesson\nc=IN IP4 0.0.0.0\nt=0 0\nm=audio " +
                            std::to_string(port) + " RTP/AVP 0\n");
         },
         kUnplayable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The previous case may have left a file or a folder. ec takes the error if there is one,
        // so clearing up cannot throw.
        fs::remove_all(bad, ec);
        c.make();

        OpenWatch watch;
        // Watched only now, because some cases open the target themselves to copy it.
        watch.add(target);
        if (fs::is_directory(bad))
            watch.add(bad / "OTHER.DLL");

        Session& s = session();
        // A looping clip does not end by itself, so it is certain to be playing when the bad file
        // is asked for.
        s.player->setLoop(true);
        s.play(clip);
        ASSERT_TRUE(waitFor([&] { return s.capturedSeconds() > 0.6; }));
        // Taken while the clip plays, so sockets that the libraries hold anyway are not blamed on
        // the bad file.
        const auto socketsBefore = sockets();
        std::set<std::string> opened;
        // Called at every poll, as a socket that is opened and closed again would be missing from
        // a single look at the end.
        auto noteSockets = [&] {
            for (const auto& socket : sockets())
                if (!socketsBefore.contains(socket))
                    opened.insert(socket);
        };
        {
            // Limited to the play call, so that the rest of the test keeps its rights.
            const WithoutReadOverride asAUser;
            s.play("C:\\Lessons\\BAD.DLL");
        }
        // What played before stops, and the status line says why.
        const bool reported = waitFor([&] {
            noteSockets();
            return s.player->isIdle() && s.player->statusText().startsWith(c.status);
        });
        noteSockets();
        // The message is built only when the check fails, and then opened has a first element to
        // show.
        EXPECT_TRUE(opened.empty()) << "a socket was opened: " << *opened.begin();
        EXPECT_FALSE(watch.opened()) << "the file it names was opened";
        EXPECT_FALSE(listener.wasContacted());
        // Checked after the socket and file checks, so that a followed reference is reported even
        // when the status never came.
        ASSERT_TRUE(reported) << s.player->statusText().toStdString();
        EXPECT_EQ(s.player->statusText(), c.status + QStringLiteral(": BAD.DLL"));

        s.player->setLoop(false);
        // The failed file may have left an entry, and waitForEnd would return on it.
        s.ends.clear();
        s.play(clip);
        ASSERT_TRUE(s.waitForEnd());
        EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
        EXPECT_EQ(s.player->statusText(), QStringLiteral("SDR.DLL"));
        const auto runs = s.runs();
        EXPECT_TRUE(media::tonesOf(runs, kOtherHz).empty()) << "a reference was followed: " << media::describe(runs);
        // The last run ends 0.6 s after the last clip tone began, so the final pass was whole,
        // with its silence.
        EXPECT_NEAR(runs.back().start + runs.back().length - media::tonesOf(runs, kClipHz).back().start, 0.6, 0.08)
            << media::describe(runs);
        // Gives the rights back before the file is removed. In the missing case there is no file,
        // and ec takes the error.
        fs::permissions(bad, fs::perms::owner_all, ec);
    }
}

TEST_F(PlayerTest, WithoutSoundDevicePlaysOnAndSaysSo) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    // An output that cannot open is what a machine without sound gives.
    Session& s = session({{"ao", "pcm"}, {"ao-pcm-file", (dir_ / "absent" / "out.pcm").string()}});
    s.play(clip);
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    // Playback must still reach its end, with the notice placed before the name of the lesson.
    EXPECT_EQ(s.player->statusText(), kNoSoundDevice + QStringLiteral(" — SDR.DLL"));
}

// Sets environment variables for its lifetime (nullptr unsets).
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before the variable changes, because the pointer from getenv
            // need not stay valid after that. nullopt records that it was not set.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Restores in the order of the list, so each name may appear in it only once: the second
        // entry for a name would have saved the value set by the first.
        for (const auto& [name, old] : saved_)
            old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What this process writes to its stderr while it lives.
class StderrCapture {
public:
    explicit StderrCapture(fs::path file) : file_(std::move(file)) {
        // Text already buffered belongs to the old stderr and must leave before the descriptor
        // changes.
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Redirecting descriptor 2 itself also catches what C libraries write directly, past any
        // stream object.
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() {
        // Flushed before the old descriptor returns, so that late text still goes to the file.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const {
        std::fflush(stderr);
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    fs::path file_;
    int saved_ = -1;
};

TEST_F(PlayerTest, WithoutSoundServerStderrStaysQuiet) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    // No sound server anywhere, and an ALSA that knows no device at all.
    const fs::path runtime = dir_ / "runtime";
    fs::create_directories(runtime / "pulse");
    write(dir_ / "asound.conf", "");
    const std::string noServer = "unix:" + (runtime / "none").string();
    // Set before the session exists, so that the audio libraries find these values when they
    // start. The temporary strings live until the constructor has finished, and setenv copies
    // them.
    const ScopedEnv env({{"XDG_RUNTIME_DIR", runtime.c_str()},
                         {"PULSE_RUNTIME_PATH", (runtime / "pulse").c_str()},
                         {"PULSE_SERVER", noServer.c_str()},
                         {"PIPEWIRE_REMOTE", nullptr},
                         {"PIPEWIRE_RUNTIME_DIR", nullptr},
                         {"DISPLAY", nullptr},
                         {"ALSA_CONFIG_PATH", (dir_ / "asound.conf").c_str()}});
    const StderrCapture capture(dir_ / "stderr.txt");

    // The program's own outputs: nothing is chosen.
    Session& s = session({{"audio-samplerate", std::to_string(media::kRate)}});
    s.play(clip);
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    EXPECT_EQ(s.player->statusText(), kNoSoundDevice + QStringLiteral(" — SDR.DLL"));
    // The player is destroyed while the environment and the capture are still in place, so
    // messages during shutdown count too.
    sessions_.clear();
    EXPECT_EQ(capture.text(), "");
}

// libmpv's messages, as the log receives them.
std::vector<std::pair<QtMsgType, std::string>>* logged = nullptr;

TEST_F(PlayerTest, LibmpvSpeaksThroughTheLogAtItsLevel) {
    fs::create_directories(dir_ / "c/Lessons");
    write(dir_ / "c/Lessons/BAD.DLL", std::string(4096, 'x'));
    std::vector<std::pair<QtMsgType, std::string>> messages;
    // Qt takes a plain function as handler, which cannot capture anything, so the list is reached
    // through this global pointer.
    logged = &messages;
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString&) {
        if (logged && context.category)
            logged->emplace_back(type, context.category);
    });
    Session& s = session();
    s.play("C:\\Lessons\\BAD.DLL");
    const bool reported = waitFor([&] { return s.player->isIdle() && s.player->statusText().startsWith(kUnplayable); });
    // The handler and pointer are reset before the first ASSERT, which could leave the test while
    // they still refer to the local list.
    qInstallMessageHandler(previous);
    logged = nullptr;
    ASSERT_TRUE(reported);

    // Each subsystem in a category of its own; below warnings nothing by default.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.first == QtCriticalMsg && m.second == "olvarin.mpv.cplayer";
    }));
    for (const auto& [type, category] : messages) {
        // This covers every categorised message of the session, so a warning from any other source
        // fails the test as well.
        EXPECT_TRUE(category.starts_with("olvarin.mpv.")) << category;
        EXPECT_TRUE(type == QtWarningMsg || type == QtCriticalMsg) << category << " " << type;
    }
}

TEST_F(PlayerTest, WithoutEngineThePanelSaysSoAndCallsFail) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    // libmpv refuses to start with an option it does not know.
    Session& s = session({{"no-such-option", "yes"}});
    mpvrt::MpvPlayer& player = *s.player;
    EXPECT_FALSE(player.hasEngine());
    EXPECT_EQ(player.statusText(), kNoPlayer);
    // The controls are found by object name, so renaming one in the widget breaks these tests.
    auto* status = player.findChild<QLabel*>("status");
    auto* playPause = player.findChild<QAbstractButton*>("playPause");
    ASSERT_TRUE(status && playPause);
    EXPECT_TRUE(status->text().endsWith(kNoPlayer));

    player.setSource(clip);
    // Setting a source is accepted without an engine; play and setLoop report the failure to their
    // caller.
    EXPECT_THROW(player.play(), form::RuntimeError);
    EXPECT_THROW(player.setLoop(true), form::RuntimeError);
    EXPECT_FALSE(playPause->isEnabled());
    // Qt ignores a click on a disabled button, so the status must stay as it was.
    playPause->click();
    QApplication::processEvents();
    EXPECT_EQ(player.statusText(), kNoPlayer);
    EXPECT_TRUE(player.isIdle());
}

// An engine whose loads can be refused, as libmpv refuses them once it is
// shutting down.
class RefusingEngine : public mpvrt::MpvEngine {
public:
    using MpvEngine::MpvEngine;
    std::int64_t load(const std::string& hostPath) override {
        // The flag is read at each load, so a test can switch refusal on and off for a player that
        // is already running. A refused load does not reach libmpv.
        if (refuse)
            throw form::RuntimeError("refused");
        return MpvEngine::load(hostPath);
    }
    bool refuse = false;
};

TEST_F(PlayerTest, ARefusedLoadIsShownAndNeverEscapesIntoQt) {
    const std::string clip = lesson("clip.DLL", "SDR.DLL");
    RefusingEngine* engine = nullptr;
    Session& s = session({}, [&](const mpvrt::Options& options) {
        auto made = std::make_unique<RefusingEngine>(options);
        // The player owns the engine; this pointer only serves to switch refusal and is valid as
        // long as the session.
        engine = made.get();
        return made;
    });
    auto* playPause = s.player->findChild<QAbstractButton*>("playPause");
    ASSERT_TRUE(playPause && engine);
    s.play(clip);
    ASSERT_TRUE(s.waitForEnd());

    engine->refuse = true;
    // Here the load is refused inside a slot, where an exception must not pass through Qt's event
    // handling. It has to end up in the status line.
    playPause->click();
    QApplication::processEvents();
    EXPECT_EQ(s.player->statusText(), kUnplayable + QStringLiteral(": SDR.DLL"));
    // The service reports it, for the caller's resume-next.
    EXPECT_THROW(s.player->play(), form::RuntimeError);

    engine->refuse = false;
    s.ends.clear();
    playPause->click();
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
    EXPECT_EQ(s.player->statusText(), QStringLiteral("SDR.DLL"));
}

void press(QWidget* target, Qt::Key key) {
    // sendEvent delivers straight to the widget and returns when it is handled, so neither focus
    // nor an active window is needed and the events may live on the stack.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

TEST_F(PlayerTest, SeekBarSeeksFromTheKeyboard) {
    const std::string longLesson = lesson("long.DLL", "LONG.DLL");
    Session& s = session();
    auto* playPause = s.player->findChild<QAbstractButton*>("playPause");
    auto* seek = s.player->findChild<QSlider*>("seek");
    auto* elapsed = s.player->findChild<QLabel*>("elapsed");
    ASSERT_TRUE(playPause && seek && elapsed);
    // Paused as soon as it starts, before the fast output has played it out.
    bool paused = false;
    QObject::connect(s.player.get(), &mpvrt::MpvPlayer::fileStarted, playPause, [&] {
        // Pauses the next start only. Setting the flag back to false further down arms it for the
        // second start.
        if (std::exchange(paused, true))
            return;
        playPause->setFocus();
        press(playPause, Qt::Key_Space);
    });
    s.play(longLesson);
    // The long lesson is 60 s, so this waits until its real length is known. Seeking needs that.
    ASSERT_TRUE(waitFor([&] { return s.player->isPaused() && s.player->duration() > 59; }));
    const double from = s.player->position();

    press(seek, Qt::Key_PageUp);
    ASSERT_TRUE(waitFor([&] { return std::abs(s.player->position() - (from + 30)) < 0.5; }))
        << s.player->position();
    // Left goes 5 s back, from + 30 to + 25, although the application's layout runs right to left.
    press(seek, Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return std::abs(s.player->position() - (from + 25)) < 0.5; }))
        << s.player->position();
    EXPECT_TRUE(elapsed->text().startsWith("0:2")) << elapsed->text().toStdString();
    EXPECT_TRUE(s.player->isPaused());

    // Play starts the lesson again from its beginning, paused or not.
    paused = false;
    s.player->play();
    // The position was near 25 s before, so one below 20 shows that the lesson began anew and did
    // not just resume.
    ASSERT_TRUE(waitFor([&] { return s.starts == 2 && s.player->isPaused() && s.player->position() < 20; }))
        << s.player->position();
    press(playPause, Qt::Key_Space);
    ASSERT_TRUE(s.waitForEnd());
    EXPECT_EQ(s.ends, std::vector{EndReason::Eof});
}

TEST_F(PlayerTest, AtItsEndALessonKeepsItsLengthAndPositionOnShow) {
    const std::string longLesson = lesson("long.DLL", "LONG.DLL");
    Session& s = session();
    auto* seek = s.player->findChild<QSlider*>("seek");
    auto* elapsed = s.player->findChild<QLabel*>("elapsed");
    auto* total = s.player->findChild<QLabel*>("total");
    ASSERT_TRUE(seek && elapsed && total);
    s.play(longLesson);
    ASSERT_TRUE(s.waitForEnd());
    // The last update of the labels may come after the reported end, so this waits for it.
    EXPECT_TRUE(waitFor([&] { return total->text() == "1:00" && elapsed->text() == "1:00"; }))
        << elapsed->text().toStdString() << " / " << total->text().toStdString();
    // The bar counts in milliseconds, so 59000 is just under the lesson's 60 s.
    EXPECT_GE(seek->maximum(), 59000);
    EXPECT_EQ(seek->value(), seek->maximum());
    EXPECT_EQ(s.player->statusText(), QStringLiteral("LONG.DLL"));
}

TEST(TransportPanelTest, SeekBarMovesOnceASecondOfPosition) {
    mpvrt::TransportPanel panel;
    auto* seek = panel.findChild<QSlider*>("seek");
    auto* elapsed = panel.findChild<QLabel*>("elapsed");
    ASSERT_TRUE(seek && elapsed);
    std::vector<int> values;
    QObject::connect(seek, &QSlider::valueChanged, [&](int value) { values.push_back(value); });
    // Ten seconds reported twenty times a second, as libmpv does.
    for (int i = 0; i <= 200; ++i) {
        // The position advances 0.05 s a step, from 0 to 10 s in 201 calls.
        panel.showTimes(i / 20.0, 10.0, true);
        // Checks the label in the middle of a second: at i = 30 the position is 1.5 s and the
        // label must read 0:01, rounded down.
        if (i % 20 == 10) {
            EXPECT_EQ(elapsed->text(), QStringLiteral("0:0%1").arg(i / 20));
        }
    }
    // Seconds 1 to 9, then the end.
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values.front(), 1000);
    EXPECT_EQ(values.back(), 10000);
    EXPECT_EQ(elapsed->text(), QStringLiteral("0:10"));
    // A seek shows at once, to another second or back.
    panel.showTimes(3.5, 10.0, true);
    // A jump is shown exactly, 3500 and not 3000, while the label still rounds down to whole
    // seconds.
    EXPECT_EQ(seek->value(), 3500);
    EXPECT_EQ(elapsed->text(), QStringLiteral("0:03"));
}

void mouse(QWidget* target, QEvent::Type type, double x, Qt::MouseButtons held) {
    const QPointF at(x, target->height() / 2.0);
    // Qt expects no button for a move, the changed one for a press or release, and in held the
    // buttons down after the event.
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(PlayerTest, SeekBarJumpsToTheClickAndFollowsADrag) {
    const std::string longLesson = lesson("long.DLL", "LONG.DLL");
    Session& s = session();
    // The widget is sized and shown so that the layout gives the seek bar a real width, from which
    // the mouse positions are worked out.
    s.player->resize(393, 97);
    s.player->show();
    auto* playPause = s.player->findChild<QAbstractButton*>("playPause");
    auto* seek = s.player->findChild<QSlider*>("seek");
    ASSERT_TRUE(playPause && seek);
    // Paused as soon as it starts, before the fast output has played it out.
    QObject::connect(s.player.get(), &mpvrt::MpvPlayer::fileStarted, playPause, [&] { playPause->click(); });
    s.play(longLesson);
    ASSERT_TRUE(waitFor([&] { return s.player->isPaused() && s.player->duration() > 59 && seek->isEnabled(); }));
    const double width = seek->width();
    auto near = [&](double seconds) {
        // Four seconds of tolerance on 60 s allow for the bar's handle and margins.
        return waitFor([&] { return std::abs(s.player->position() - seconds) < 4; });
    };

    // Three quarters of the width is 45 s of 60. The later points follow the same rule: 0.25 gives
    // 15, 0.5 gives 30 and 0.1 gives 6.
    mouse(seek, QEvent::MouseButtonPress, 0.75 * width, Qt::LeftButton);
    mouse(seek, QEvent::MouseButtonRelease, 0.75 * width, Qt::NoButton);
    EXPECT_TRUE(near(45)) << s.player->position();

    mouse(seek, QEvent::MouseButtonPress, 0.25 * width, Qt::LeftButton);
    EXPECT_TRUE(near(15)) << s.player->position();
    mouse(seek, QEvent::MouseMove, 0.5 * width, Qt::LeftButton);
    EXPECT_TRUE(near(30)) << "while held: " << s.player->position();
    mouse(seek, QEvent::MouseMove, 0.1 * width, Qt::LeftButton);
    EXPECT_TRUE(near(6)) << "while held: " << s.player->position();
    // The seeks above must come while the button is held, and not only on release.
    EXPECT_TRUE(seek->isSliderDown());
    mouse(seek, QEvent::MouseButtonRelease, 0.1 * width, Qt::NoButton);
    EXPECT_TRUE(s.player->isPaused());
}

TEST_F(PlayerTest, ControlsFitTheRectangleAndReadLeftToRight) {
    Session& s = session();
    mpvrt::MpvPlayer& player = *s.player;
    player.resize(393, 97);
    player.show();
    ASSERT_TRUE(waitFor([&] { return player.isVisible(); }));
    QApplication::processEvents();

    auto at = [&](const char* name) {
        auto* w = player.findChild<QWidget*>(name);
        EXPECT_TRUE(w && w->isVisible()) << name;
        // The check above does not stop the test, so a missing control gives an empty rectangle
        // here and is not dereferenced.
        if (!w)
            return QRect();
        // Positions are taken relative to the player, so controls in different nested widgets can
        // be compared.
        const QRect r(w->mapTo(&player, QPoint(0, 0)), w->size());
        EXPECT_TRUE(player.rect().contains(r) && !r.isEmpty()) << name;
        return r;
    };
    for (const char* name : {"status", "elapsed", "total"})
        at(name);
    // The order must hold although main sets a right-to-left layout for the whole application.
    EXPECT_LT(at("playPause").x(), at("stop").x());
    EXPECT_LT(at("stop").x(), at("mute").x());
    EXPECT_LT(at("mute").x(), at("volume").x());
    EXPECT_LT(at("elapsed").x(), at("seek").x());
    EXPECT_LT(at("seek").x(), at("total").x());

    // Tab walks the controls in that order, each telling in Arabic what it does.
    QWidget* w = player.findChild<QWidget*>("playPause");
    // The seek bar comes between stop and mute in the Tab order, so this is not simply the order
    // by x checked above.
    for (const char* name : {"playPause", "stop", "seek", "mute", "volume"}) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << name;
        EXPECT_TRUE(!w->toolTip().isEmpty() && w->toolTip().front().script() == QChar::Script_Arabic) << name;
        // Steps at least once, then passes over widgets that Tab does not reach. The focus chain
        // is a ring, so meeting the player itself ends the search.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) && w != &player);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The platform is chosen when QApplication is built, so this has to come first. Offscreen lets
    // the tests run without a display, and a value set outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any widget exists, so every test runs in a right-to-left layout.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    return RUN_ALL_TESTS();
}
