#include "runtime/qt/QtServices.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qtrt {

namespace {

const char* runtimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir == '/' ? dir : nullptr;
}

// A lock file only where no one else can put anything: a folder of ours that
// nobody else may write to.
bool privateFolder(const char* dir) {
    struct stat st {};
    return ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Our own regular file at the path, opened without following a link or
// waiting on a pipe; read-only when writing is refused, which flock allows.
int openLockFile(const std::string& path) {
    constexpr int common = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | common, 0600);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | common);
    if (fd < 0) return -1;
    struct stat st {};
    // A file someone else owns could be locked by its owner for ever.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class Holder { Nobody, Us, Someone, Unknown };

// Who has bound the abstract name, asked of the kernel's socket table.
Holder holderOf(std::string_view abstractName) {
    const int nl = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return Holder::Unknown;
    struct {
        nlmsghdr head;
        unix_diag_req req;
    } ask{};
    ask.head.nlmsg_len = sizeof ask;
    ask.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.head.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.req.sdiag_family = AF_UNIX;
    ask.req.udiag_states = ~0u;
    ask.req.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    Holder found = Holder::Nobody;
    if (::sendto(nl, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        ::close(nl);
        return Holder::Unknown;
    }
    alignas(nlmsghdr) char buf[32768];
    for (;;) {
        const ssize_t got = ::recv(nl, buf, sizeof buf, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        int left = int(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buf); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE) {
                ::close(nl);
                return found;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                ::close(nl);
                return Holder::Unknown;
            }
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY) continue;
            auto* m = static_cast<unix_diag_msg*>(NLMSG_DATA(h));
            int attrLen = int(h->nlmsg_len - NLMSG_LENGTH(sizeof *m));
            std::string_view name;
            bool hasUid = false;
            std::uint32_t uid = 0;
            for (auto* a = reinterpret_cast<rtattr*>(m + 1); RTA_OK(a, attrLen); a = RTA_NEXT(a, attrLen)) {
                if (a->rta_type == UNIX_DIAG_NAME) {
                    name = {static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a)};
                } else if (a->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(a) >= sizeof uid) {
                    std::memcpy(&uid, RTA_DATA(a), sizeof uid);
                    hasUid = true;
                }
            }
            if (name != abstractName) continue;
            if (!hasUid) found = Holder::Unknown;
            else if (found != Holder::Us) found = uid == ::geteuid() ? Holder::Us : Holder::Someone;
        }
    }
    ::close(nl);
    return Holder::Unknown;
}

} // namespace

InstanceLock::InstanceLock() : InstanceLock(lockFilePath(), socketName()) {}

InstanceLock::InstanceLock(std::string file, std::string socketName)
    : file_(std::move(file)), name_(std::move(socketName)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
    if (sock_ >= 0) ::close(sock_);
}

std::string InstanceLock::lockFilePath() {
    const char* dir = runtimeDir();
    return dir && privateFolder(dir) ? std::string(dir) + "/olvarin.lock" : std::string();
}

std::string InstanceLock::socketName() {
    // Per user and per session folder, as the lock file is: copies on
    // separate desktops of one user do not see each other.
    const char* dir = runtimeDir();
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char* p = dir ? dir : ""; *p; ++p) h = (h ^ std::uint8_t(*p)) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "olvarin-%u-%016llx", unsigned(::geteuid()), static_cast<unsigned long long>(h));
    return name;
}

bool InstanceLock::anotherRuns() {
    if (!answered_) {
        // Both marks are taken, so a copy that finds either one held stays out.
        const bool byFile = fileHeld();
        const bool bySocket = socketHeld();
        another_ = byFile || bySocket;
        answered_ = true;
    }
    return another_;
}

bool InstanceLock::fileHeld() {
    if (file_.empty()) return false;
    fd_ = openLockFile(file_);
    if (fd_ < 0) return false;  // the socket still answers
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return false;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    return held;
}

bool InstanceLock::socketHeld() {
    if (name_.empty()) return false;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::size_t n = std::min(name_.size(), sizeof addr.sun_path - 1);
    std::memcpy(addr.sun_path + 1, name_.data(), n);  // sun_path[0] = 0: the abstract namespace
    const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    const std::string abstractName = std::string(1, '\0') + name_.substr(0, n);
    // A holder that ends between the two calls leaves the name free: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::bind(s, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            sock_ = s;
            return false;
        }
        if (errno != EADDRINUSE) break;
        const Holder h = holderOf(abstractName);
        if (h == Holder::Nobody) continue;
        ::close(s);
        // Another user's socket says nothing about our copies; when the
        // kernel will not say whose it is, it is most likely ours.
        return h != Holder::Someone;
    }
    ::close(s);
    return false;
}

} // namespace qtrt
