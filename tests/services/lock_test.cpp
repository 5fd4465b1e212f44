// The single-copy lock: each mark on its own, and what may lie at its path.
#include "runtime/qt/QtServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr uid_t Nobody = 65534;

std::string uniqueName() {
    static int n = 0;
    return "olvarin-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
}

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/olvarin-lock-XXXXXX";
        path = ::mkdtemp(t);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// A program that runs until its input is closed.
struct Child {
    pid_t pid = -1;
    int feed = -1;
    Child() {
        int p[2];
        EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[0], 0);
        char* argv[] = {const_cast<char*>("cat"), nullptr};
        EXPECT_EQ(::posix_spawn(&pid, "/bin/cat", &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(p[0]);
        feed = p[1];
    }
    ~Child() {
        ::close(feed);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// Runs body in a child process as the user nobody (when we are root) and
// gives its exit status.
int asNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0 ||
             ::setresuid(Nobody, Nobody, Nobody) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Two locks in one process exclude each other (flock belongs to the open
// file, not the process); the mark goes with its holder; and a program the
// holder starts does not inherit it, or a browser opened from the window
// would keep the next copy from starting.
TEST(InstanceLock, EachMarkExcludesLetsGoAndStaysOutOfChildren) {
    TempDir dir;
    struct Case {
        const char* mark;
        std::string file, socket;
    } cases[] = {{"file", dir.path + "/olvarin.lock", ""}, {"socket", "", uniqueName()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        std::optional<Child> child;
        {
            qtrt::InstanceLock first(c.file, c.socket), second(c.file, c.socket);
            EXPECT_FALSE(first.anotherRuns());
            EXPECT_TRUE(second.anotherRuns());
            child.emplace();
        }
        qtrt::InstanceLock third(c.file, c.socket);
        EXPECT_FALSE(third.anotherRuns()) << "the started program kept the lock";
    }
}

// Whatever lies at the lock path, a second copy still sees the first, and no
// link is followed into another file.
TEST(InstanceLock, APlantedPathStillKeepsASecondCopyOut) {
    TempDir dir;
    const std::string path = dir.path + "/olvarin.lock", target = dir.path + "/target",
                      absent = dir.path + "/absent";
    auto writeFile = [](const std::string& p, mode_t mode) {
        std::ofstream(p) << "keep";
        ::chmod(p.c_str(), mode);
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool needsRoot = false;
    } cases[] = {
        {"link to a file", [&] { writeFile(target, 0600), ::symlink(target.c_str(), path.c_str()); }},
        {"dangling link", [&] { ::symlink(absent.c_str(), path.c_str()); }},
        {"folder", [&] { ::mkdir(path.c_str(), 0700); }},
        {"pipe", [&] { ::mkfifo(path.c_str(), 0600); }},
        {"unwritable file", [&] { writeFile(path, 0400); }},
        {"another user's file", [&] { writeFile(path, 0600), (void)::chown(path.c_str(), Nobody, Nobody); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;
        c.plant();
        const std::string name = uniqueName();
        {
            qtrt::InstanceLock first(path, name), second(path, name);
            EXPECT_FALSE(first.anotherRuns());
            EXPECT_TRUE(second.anotherRuns());
            if (std::filesystem::exists(target)) {
                const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
                EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the link was followed";
                ::close(fd);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(absent)) << "the link was followed";
        std::filesystem::remove_all(path);
        std::filesystem::remove(target);
    }
}

// flock needs no write access: a lock file we may only read still locks.
TEST(InstanceLock, AFileWeMayOnlyReadStillLocks) {
    TempDir dir;
    const std::string path = dir.path + "/olvarin.lock";
    std::ofstream(path) << "";
    ::chmod(path.c_str(), 0400);
    // Root may write anything; as nobody the write is refused.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.path.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    }
    const int status = asNobody([&] {
        if (::open(path.c_str(), O_RDWR) >= 0) return 2;
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>("--lock-twice"), const_cast<char*>(path.c_str()), nullptr};
        ::execv(self, argv);
        return 3;
    });
    EXPECT_EQ(status, 0);
}

// A name that another user has bound says nothing about our copies: we still
// start, and the lock file still keeps a second copy out.
TEST(InstanceLock, ANameTakenByAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    TempDir dir;
    const std::string path = dir.path + "/olvarin.lock", name = uniqueName();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    int ready[2], hold[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        ::close(hold[1]);
        if (::setresgid(Nobody, Nobody, Nobody) != 0 || ::setresuid(Nobody, Nobody, Nobody) != 0) ::_exit(1);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(s, reinterpret_cast<sockaddr*>(&addr), len) != 0) ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        char c;
        (void)!::read(hold[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        qtrt::InstanceLock alone("", name);
        EXPECT_FALSE(alone.anotherRuns());
    }
    {
        qtrt::InstanceLock first(path, name), second(path, name);
        EXPECT_FALSE(first.anotherRuns());
        EXPECT_TRUE(second.anotherRuns());
    }
    ::close(hold[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(squatter, &status, 0);
    EXPECT_EQ(status, 0);
}

// The lock file lives only in a runtime folder of ours that no one else may
// write to; the socket's name follows the folder, so separate sessions of one
// user do not meet.
TEST(InstanceLock, LockFileOnlyInAPrivateRuntimeFolder) {
    TempDir own, open, others, file;
    ::chmod(own.path.c_str(), 0700);
    ::chmod(open.path.c_str(), 0777);
    const bool root = ::geteuid() == 0;
    if (root) (void)::chown(others.path.c_str(), Nobody, Nobody);
    const std::string notAFolder = file.path + "/f";
    std::ofstream(notAFolder) << "";
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* dir;  // null: unset
        std::string want;
    } cases[] = {
        {nullptr, ""},
        {"relative", ""},
        {own.path.c_str(), own.path + "/olvarin.lock"},
        {open.path.c_str(), ""},
        {notAFolder.c_str(), ""},
        {others.path.c_str(), root ? "" : others.path + "/olvarin.lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir ? c.dir : "unset");
        c.dir ? ::setenv("XDG_RUNTIME_DIR", c.dir, 1) : ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(qtrt::InstanceLock::lockFilePath(), c.want);
    }
    ::setenv("XDG_RUNTIME_DIR", own.path.c_str(), 1);
    const std::string one = qtrt::InstanceLock::socketName();
    EXPECT_EQ(qtrt::InstanceLock::socketName(), one);
    ::setenv("XDG_RUNTIME_DIR", open.path.c_str(), 1);
    EXPECT_NE(qtrt::InstanceLock::socketName(), one);
    saved ? ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
}
