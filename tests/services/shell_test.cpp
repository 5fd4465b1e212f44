// The shell's narrow code, both ways.
#include "runtime/form/Errors.h"
#include "runtime/qt/QtServices.h"

#include <gtest/gtest.h>

// The samples mix plain ASCII, Arabic with a space in it and a trailing backslash; equal bytes
// after each call show that nothing is escaped or dropped.
TEST(QtShell, ArabicTextSurvivesTheNarrowCodeBothWays) {
    qtrt::QtShell shell;
    for (const std::string text : {"http://example.org/subject2.asp?lang=ar&parent_id=599&sub_id=9347",
                                   "http://example.org/دروس/السيرة.asp?عنوان=الدرس الأول&lang=ar", "C:\\", ""}) {
        const std::string narrow = shell.toAnsi(text);
        EXPECT_EQ(narrow, text) << "the narrow code is UTF-8";
        EXPECT_EQ(shell.fromAnsi(narrow), text);
    }
}

TEST(QtShell, BytesThatAreNoTextFailInsteadOfBeingReplaced) {
    qtrt::QtShell shell;
    // \xff occurs nowhere in UTF-8, and \xd8 opens a two-byte sequence that never gets its second
    // byte.
    for (const std::string bad : {"http://example.org/\xff", "\xd8", "\xed\xa0\x80"}) {  // a lone surrogate too
        EXPECT_THROW(shell.toAnsi(bad), form::RuntimeError);
        EXPECT_THROW(shell.fromAnsi(bad), form::RuntimeError);
    }
}
