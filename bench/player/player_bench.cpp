// CPU time and peak memory of the player control playing a RealMedia lesson
// headless, against the mpv command line playing the same file. Each side
// runs in a child process of its own, measured by the kernel (wait4).

#include "runtime/mpv/MpvPlayer.h"

#include <QApplication>
#include <QWidget>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// posix_spawnp takes the environment as an argument. Passing environ lets the children see what
// main sets with setenv.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Measure {
    double wall = 0, cpu = 0, peakMiB = 0;
    bool ok = false;
};

// Runs args[0] with args as its command line and blocks until it exits. The argv pointers borrow
// from args, so args must stay unchanged until the spawn. A program that cannot be started or
// waited for comes back with ok false and zero figures.
Measure measure(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cannot start " << args[0] << '\n';
        return m;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    // Linux gives ru_maxrss in KiB: 51200 becomes 50.0 MiB.
    m.peakMiB = usage.ru_maxrss / 1024.0;
    // A child ended by a signal or with a nonzero status keeps its figures, but ok stays false.
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// Needs at least one run, which main ensures. Each field is sorted by itself, so one result can
// mix figures from different runs. An even count takes the upper middle: of 4 runs, index 2, the
// third smallest.
Measure median(std::vector<Measure> runs) {
    auto mid = [&](auto field) {
        std::vector<double> v;
        for (const auto& r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Measure m;
    m.wall = mid(&Measure::wall);
    m.cpu = mid(&Measure::cpu);
    m.peakMiB = mid(&Measure::peakMiB);
    // One failed run marks the whole row failed.
    m.ok = std::all_of(runs.begin(), runs.end(), [](const Measure& r) { return r.ok; });
    return m;
}

// The player as the program has it: a shown widget in an offscreen
// application, playing until the lesson's end.
int childPlayer(int argc, char** argv, const std::string& lesson) {
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QWidget window;
    // The window owns the player and is destroyed before app, as locals go in reverse order.
    auto* player = new mpvrt::MpvPlayer(&window, {{"ao", "null"}});
    player->setGeometry(0, 0, 393, 97);
    window.resize(600, 400);
    window.show();
    // Stays 1 unless the file plays to its end, so measure sees any other ending as a failure.
    int code = 1;
    // Connected before setSource and play, so an ending reported early still sets code.
    QObject::connect(player, &mpvrt::MpvPlayer::fileEnded, &app, [&](mpvrt::EndReason reason) {
        code = reason == mpvrt::EndReason::Eof ? 0 : 1;
        app.quit();
    });
    player->setSource(lesson);
    player->play();
    app.exec();
    return code;
}

// The same application without the player: what Qt itself costs.
int childShell(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 400);
    window.show();
    // One pass over the pending events takes in the showing of the window; no event loop is
    // entered.
    QApplication::processEvents();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The bench starts itself again for two of its measurements, so the child modes are picked out
    // before the ordinary flags are read.
    if (argc == 3 && std::string(argv[1]) == "--child-player")
        return childPlayer(argc, argv, argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--child-shell")
        return childShell(argc, argv);

    double seconds = 60;
    int runs = 1;
    std::string lesson, mpv = "mpv";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seconds")
            seconds = std::stod(argv[i + 1]);
        else if (flag == "--runs")
            runs = std::max(1, std::stoi(argv[i + 1]));
        else if (flag == "--lesson")
            lesson = argv[i + 1];
        else if (flag == "--mpv")
            mpv = argv[i + 1];
        else {
            std::cerr << "usage: olvarin_player_bench [--seconds S] [--runs N] [--lesson FILE] [--mpv PATH]\n";
            return 2;
        }
    }
    // Must come before the first spawn, since the children build their QApplication from the
    // inherited environment. The 1 replaces a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // Stays empty when --lesson names a file, so the removal further down touches only a directory
    // made here.
    fs::path made;
    if (lesson.empty()) {
        made = fs::temp_directory_path() / ("olvarin-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        lesson = (made / "LESSON.DLL").string();
        // Only the exit status counts here; the time and memory of making the lesson are dropped.
        if (!measure({OLVARIN_BENCH_FIXTURES, "ffmpeg", "--lesson", std::to_string(seconds), lesson}).ok) {
            std::cerr << "could not make the lesson\n";
            return 1;
        }
    }
    // Resolves the link to the real path, so the child modes run this same binary whatever argv[0]
    // or PATH says.
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::vector<Measure> cli, player, shell;
    // Each round runs all three in turn, so a slow drift in machine load falls on all of them, not
    // on one.
    for (int r = 0; r < runs; ++r) {
        cli.push_back(measure({mpv, "--no-config", "--no-video", "--ao=null", "--really-quiet", lesson}));
        player.push_back(measure({self, "--child-player", lesson}));
        shell.push_back(measure({self, "--child-shell"}));
    }
    const Measure c = median(cli), p = median(player), s = median(shell);
    if (!made.empty())
        fs::remove_all(made);

    std::printf("lesson: %s (%.0f s RealAudio 1.0), ao=null, %d run%s, medians\n\n", lesson.c_str(), seconds, runs,
                runs == 1 ? "" : "s");
    std::printf("%-34s %8s %8s %8s %10s\n", "", "wall s", "CPU s", "CPU %", "peak MiB");
    auto row = [](const char* name, const Measure& m) {
        // CPU % is CPU time over wall time: 1.5 s in 60 s prints 2.50. A run that never started
        // has no wall time and prints 0.
        std::printf("%-34s %8.2f %8.3f %8.2f %10.1f%s\n", name, m.wall, m.cpu, m.wall > 0 ? 100 * m.cpu / m.wall : 0,
                    m.peakMiB, m.ok ? "" : "  (failed)");
    };
    row("mpv --no-config --no-video", c);
    row("MpvPlayer in Qt (offscreen)", p);
    row("Qt app alone (start, show, exit)", s);
    // The player's figures include Qt's own cost; the shell row is not subtracted.
    std::printf("\nratio player / mpv:  CPU %.2f   peak memory %.2f\n", c.cpu > 0 ? p.cpu / c.cpu : 0,
                c.peakMiB > 0 ? p.peakMiB / c.peakMiB : 0);
    // The shell row is for comparison only, so its failure leaves the exit status alone.
    return c.ok && p.ok ? 0 : 1;
}
