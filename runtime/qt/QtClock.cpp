/*
 * Finds the separator between hours and minutes from the C library's time format, and writes a
 * short time text from Qt's locale format; the two sources are read independently. For the
 * separator, timeSeparatorOf opens the locale, separatorIn walks its format to the hours, and
 * usableSeparator vets what follows, with ":" as the answer at every dead end. QtClock takes the
 * time from the function it was given and keeps the separator after the first lookup.
 */
#include "runtime/qt/QtServices.h"

#include <QLocale>
#include <QString>

#include <cctype>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace qtrt {

namespace {

// What stands between the hours and the minutes, when it reads as a separator.
std::string usableSeparator(std::string_view text, locale_t loc) {
    // Bytes beyond ASCII are read below as UTF-8, so they count only when the locale's codeset is
    // UTF-8.
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (text.empty() || (!ascii && !utf8)) return ":";
    // Words such as "h" or a unit after the hours are no separator.
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    bool blank = true;
    for (QChar c : s) {
        if (c.isLetterOrNumber()) return ":";
        blank = blank && c.isSpace();
    }
    return blank ? ":" : std::string(text);
}

// Skips a conversion's flags, width and modifier; returns its letter's place.
const char* conversion(const char* p) {
    while (*p && std::strchr("_-0^#", *p)) ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == 'E' || *p == 'O') ++p;
    return p;
}

std::string separatorIn(const char* fmt, locale_t loc, bool nested = false) {
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        p = conversion(p + 1);
        switch (*p) {
        // Returning here also keeps the loop's ++p from stepping past the terminator.
        case '\0': return ":";
        case 'T':
        case 'R': return ":";
        // One level only: an AM/PM format that itself held %r would otherwise recurse without end.
        case 'r': return nested ? ":" : separatorIn(nl_langinfo_l(T_FMT_AMPM, loc), loc, true);
        case 'H':
        case 'I':
        case 'k':
        case 'l': {
            const char* from = p + 1;
            const char* to = std::strchr(from, '%');
            if (!to || *conversion(to + 1) != 'M') return ":";
            return usableSeparator(std::string_view(from, std::size_t(to - from)), loc);
        }
        default: break;
        }
    }
    return ":";
}

// The locale's format without its seconds field (and the separator before it).
QString withoutSeconds(const QString& fmt) {
    enum Kind { Field, Quoted, Literal };
    struct Token {
        Kind kind;
        QString text;
    };
    std::vector<Token> out;
    for (qsizetype i = 0; i < fmt.size();) {
        const qsizetype from = i;
        Kind kind;
        if (fmt[i] == u'\'') {
            kind = Quoted;
            for (++i; i < fmt.size(); ++i) {
                if (fmt[i] != u'\'') continue;
                if (i + 1 < fmt.size() && fmt[i + 1] == u'\'') ++i;  // '' is a quote inside
                else break;
            }
            // An unclosed quote leaves i one past the end; mid() clamps the length and the loop
            // ends.
            ++i;
        } else if (fmt[i].isLetter()) {
            kind = Field;
            while (i < fmt.size() && fmt[i] == fmt[from]) ++i;
        } else {
            kind = Literal;
            while (i < fmt.size() && !fmt[i].isLetter() && fmt[i] != u'\'') ++i;
        }
        const QString text = fmt.mid(from, i - from);
        // "h:mm:ss AP" loses "ss" and the ":" before it and becomes "h:mm AP"; quoted text before
        // the seconds stays.
        if (kind == Field && (text[0] == u's' || text[0] == u'z')) {
            if (!out.empty() && out.back().kind == Literal) out.pop_back();
            continue;
        }
        out.push_back({kind, text});
    }
    QString result;
    for (const auto& t : out) result += t.text;
    return result.trimmed();
}

} // namespace

std::string timeSeparatorOf(const char* localeName) {
    const locale_t loc = newlocale(LC_TIME_MASK, localeName, locale_t(nullptr));
    if (!loc) return ":";
    std::string sep = separatorIn(nl_langinfo_l(T_FMT, loc), loc);
    // sep is a copy, so it outlives the locale whose strings it came from.
    freelocale(loc);
    return sep;
}

QString shortTimeText(const QTime& time, const QLocale& locale) {
    return locale.toString(time, withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
}

QtClock::QtClock(std::function<QTime()> now) : now_(std::move(now)) {}

int QtClock::secondsOfDay() { return now_().msecsSinceStartOfDay() / 1000; }

// An empty separator_ means not looked up yet; timeSeparatorOf gives at least one character, so
// one lookup is enough.
std::string QtClock::timeSeparator() {
    // The environment does not change while we run; the clock asks every second.
    if (separator_.empty()) separator_ = timeSeparatorOf("");
    return separator_;
}

} // namespace qtrt
