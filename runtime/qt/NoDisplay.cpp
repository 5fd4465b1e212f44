#include "runtime/qt/QtServices.h"

#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace qtrt {

namespace {

struct Held {
    QtMsgType type;
    std::string category;
    QString text;
};

std::mutex guardMutex;
QtMessageHandler before = nullptr;
std::vector<Held> held;

// Qt gives up on the platform with a fatal message, after a few warnings on
// the way; all of them become one line and status 1, not an abort.
void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("olvarin: no display could be opened\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(guardMutex);
    held.push_back({type, context.category ? context.category : "", text});
}

} // namespace

NoDisplayExit::NoDisplayExit() { before = qInstallMessageHandler(whileStarting); }

NoDisplayExit::~NoDisplayExit() { release(); }

void NoDisplayExit::release() {
    if (released_) return;
    released_ = true;
    qInstallMessageHandler(before);
    std::vector<Held> shown;
    {
        const std::lock_guard lock(guardMutex);
        shown.swap(held);
    }
    // What Qt said on a start that worked still reaches the log.
    for (const auto& m : shown) qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()), m.text);
}

} // namespace qtrt
