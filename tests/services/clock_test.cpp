// The clock: the time of day, the locale's time separator, the status bar's time text.
#include "runtime/qt/QtServices.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

// Checks the seconds since midnight, the separator taken from the C library's locales, and the
// short time text made by QLocale. The first test feeds the clock a time of its own. The separator
// tests build locales with localedef, which gets this process's environment, and then steer the
// lookup through LOCPATH and the locale variables. Those variables belong to the whole process, so
// they are unset or put back afterwards, and these tests must not share a process with others
// running at the same time.
extern char** environ;

// 10:16:05.999 gives 36000 + 960 + 5 = 36965: the fraction is cut off, not rounded up.
TEST(QtClock, SecondsOfDayCountFromMidnightAndDropTheFraction) {
    struct Case {
        QTime now;
        int want;
    } cases[] = {
        {QTime(0, 0), 0},
        {QTime(0, 0, 0, 999), 0},
        {QTime(12, 0), 43200},
        {QTime(10, 16, 5, 999), 36965},
        {QTime(23, 59, 59, 999), 86399},
    };
    QTime now;
    // The lambda holds now by reference, so one clock sees each new time the loop assigns.
    qtrt::QtClock clock([&] { return now; });
    for (const auto& c : cases) {
        now = c.now;
        EXPECT_EQ(clock.secondsOfDay(), c.want) << c.now.toString("HH:mm:ss.zzz").toStdString();
    }
}

// The locales are made from the C library's sources into a folder of their
// own (LOCPATH), so the set installed on the machine does not matter.
class TimeSeparator : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char t[] = "/tmp/olvarin-locales-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable array and not a
        // literal.
        dir = ::mkdtemp(t);
        std::vector<pid_t> made;
        for (const char* name : {"fr_CA", "ar_EG", "fi_FI"}) {
            const std::string out = dir + "/" + name + ".UTF-8";
            // The slash in the output path makes localedef write a folder there instead of adding
            // to the system's locale archive.
            const char* argv[] = {"localedef", "-c", "-i", name, "-f", "UTF-8", out.c_str(), nullptr};
            pid_t pid = -1;
            if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
                made.push_back(pid);
        }
        // All three are started before any is waited for, so they run side by side. The exit
        // statuses are not read; SetUp looks for the finished files instead.
        for (pid_t pid : made) ::waitpid(pid, nullptr, 0);
        ::setenv("LOCPATH", dir.c_str(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("LOCPATH");
        std::filesystem::remove_all(dir);
    }
    // A failed ASSERT here skips the test's body, so a missing localedef is reported as such and
    // not as a wrong separator.
    void SetUp() override {
        for (const char* name : {"fr_CA", "ar_EG", "fi_FI"})
            ASSERT_TRUE(std::filesystem::exists(dir + "/" + name + ".UTF-8/LC_TIME"))
                << "localedef could not make " << name << " (the locales package)";
    }
    static inline std::string dir;
};

// The last case names a locale that does not exist and expects the colon as the fallback.
TEST_F(TimeSeparator, ComesFromTheCLibrarysTimeFormat) {
    struct Case {
        const char* locale;
        const char* want;
    } cases[] = {
        {"C", ":"},
        {"ar_EG.UTF-8", ":"},  // "%Z %I:%M:%S %p"
        {"fr_CA.UTF-8", ":"},  // "%T"
        {"fi_FI.UTF-8", "."},  // "%H.%M.%S"
        {"xx_NOWHERE.UTF-8", ":"},
    };
    for (const auto& c : cases) EXPECT_EQ(qtrt::timeSeparatorOf(c.locale), c.want) << c.locale;
}

TEST_F(TimeSeparator, TheUsersLocaleIsLcAllThenLcTimeThenLang) {
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    // The optional keeps a variable that was unset apart from one set to nothing. The value is
    // copied, since a later setenv may invalidate getenv's pointer.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    struct Case {
        const char* env[3];  // null: unset
        const char* want;
    } cases[] = {
        {{"fi_FI.UTF-8", "fr_CA.UTF-8", "C"}, "."},
        {{"C", "fi_FI.UTF-8", "fi_FI.UTF-8"}, ":"},
        {{nullptr, "fi_FI.UTF-8", "C"}, "."},
        {{nullptr, "C", "fi_FI.UTF-8"}, ":"},
        {{nullptr, nullptr, "fi_FI.UTF-8"}, "."},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) c.env[i] ? ::setenv(names[i], c.env[i], 1) : ::unsetenv(names[i]);
        // Made anew after the variables are set, so it cannot carry over a separator from the case
        // before. In the second case LC_ALL is C and wins over two Finnish values, giving a colon.
        qtrt::QtClock clock;
        EXPECT_EQ(clock.timeSeparator(), c.want)
            << (c.env[0] ? c.env[0] : "-") << " " << (c.env[1] ? c.env[1] : "-") << " " << c.env[2];
    }
    // Reached even when a case fails, because the loop uses EXPECT and not ASSERT.
    for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

// Seconds are dropped without rounding: 22:16:59 stays 22:16. The locales are named outright, so
// the machine's own settings play no part.
TEST(ShortTimeText, HoursAndMinutesInTheLocalesShortFormat) {
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    struct Case {
        QLocale locale;
        QTime time;
        const char* want;
    } cases[] = {
        {QLocale::c(), QTime(10, 16, 5), "10:16"},  // its short format has seconds
        {QLocale::c(), QTime(22, 16, 59), "22:16"},
        {arabic, QTime(10, 16, 5), "١٠:١٦ ص"},
        {arabic, QTime(22, 16), "١٠:١٦ م"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QTime(10, 16, 5), "10:16 AM"},
        {QLocale(QLocale::Finnish), QTime(9, 5, 7), "9.05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtrt::shortTimeText(c.time, c.locale).toStdString(), c.want) << c.locale.name().toStdString();
}
