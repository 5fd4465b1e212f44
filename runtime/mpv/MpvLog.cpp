#include "runtime/mpv/MpvLog.h"

#include <mpv/client.h>

#include <alsa/asoundlib.h>

#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace mpvrt {

namespace {

Q_LOGGING_CATEGORY(lcMpv, "olvarin.mpv", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAlsa, "olvarin.alsa", QtWarningMsg)

// Only the UI thread logs mpv's messages; categories live as long as the program.
const QLoggingCategory& categoryFor(std::string_view prefix) {
    static std::map<std::string, std::unique_ptr<QLoggingCategory>, std::less<>> categories;
    const std::string name = "olvarin.mpv." + std::string(prefix.substr(0, prefix.find('/')));
    auto found = categories.find(name);
    if (found == categories.end()) {
        found = categories.emplace(name, nullptr).first;
        // The name must outlive the category: the map's key does.
        found->second = std::make_unique<QLoggingCategory>(found->first.c_str(), QtWarningMsg);
    }
    return *found->second;
}

void alsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!lcAlsa().isInfoEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // Searching for an output fails this way wherever there is no sound card.
    QMessageLogger(file, line, function).info(lcAlsa(), "%s%s%s", text, err ? ": " : "",
                                              err ? snd_strerror(err) : "");
}

} // namespace

const char* mpvLogLevel() {
    if (lcMpv().isDebugEnabled())
        return "v";
    return lcMpv().isInfoEnabled() ? "info" : "warn";
}

void logMpvMessage(const mpv_event_log_message& message, bool probing) {
    const std::string_view prefix = message.prefix;
    QtMsgType type = QtDebugMsg;
    if (message.log_level <= MPV_LOG_LEVEL_ERROR)
        type = QtCriticalMsg;
    else if (message.log_level <= MPV_LOG_LEVEL_WARN)
        type = QtWarningMsg;
    else if (message.log_level <= MPV_LOG_LEVEL_INFO)
        type = QtInfoMsg;
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg;
    if (warning && probing && prefix.starts_with("ao/"))
        type = QtInfoMsg;
    // FFmpeg warns of what it copes with in a file that still plays (an AMR
    // file's length is always an estimate); its errors stay errors.
    if (type == QtWarningMsg && prefix.starts_with("ffmpeg"))
        type = QtInfoMsg;

    const QLoggingCategory& category = categoryFor(prefix);
    if (!category.isEnabled(type))
        return;
    std::string_view text = message.text;
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const QMessageLogger logger;
    const auto length = static_cast<int>(text.size());
    switch (type) {
    case QtCriticalMsg:
        logger.critical(category, "%s: %.*s", message.prefix, length, text.data());
        break;
    case QtWarningMsg:
        logger.warning(category, "%s: %.*s", message.prefix, length, text.data());
        break;
    case QtInfoMsg:
        logger.info(category, "%s: %.*s", message.prefix, length, text.data());
        break;
    default:
        logger.debug(category, "%s: %.*s", message.prefix, length, text.data());
        break;
    }
}

void routeAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(alsaError); });
}

} // namespace mpvrt
