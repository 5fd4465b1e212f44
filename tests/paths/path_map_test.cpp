/*
 * Checks how PathMap turns Windows paths into host paths: first where each drive letter has its
 * root, then how whole paths are matched against real files. Variables reach PathMap through a
 * lookup function built from a plain map, so a case states its own environment. The first test
 * works on strings alone, while the fixture builds a small tree in a temporary folder and points
 * drives C and D into it. In the tables of cases, nullopt means that there is no answer.
 */
#include "runtime/paths/PathMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The lambda owns the map, so it outlives this call. A name set to an empty string yields that
// empty string, not nullopt, which leaves it to PathMap to pass over empty values.
paths::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

// A root comes from the drive's own variable and, for C alone, then from XDG_DATA_HOME and last
// from HOME. A value that is not absolute is passed over and the search goes on: C set to
// "lessons" with XDG_DATA_HOME "/x" gives "/x/olvarin/drive_c", while D set to "d" gives nullopt
// even with HOME set.
TEST(DriveRoot, FollowsTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        char letter;
        std::optional<std::string> root;
    };
    const Case cases[] = {
        {{{"OLVARIN_DRIVE_C", "/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, 'C', "/c"},
        {{{"OLVARIN_DRIVE_C", "/c"}}, 'c', "/c"},
        {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, 'C', "/x/olvarin/drive_c"},
        {{{"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        // Only absolute folders count: nothing relative to the working folder,
        // nothing the player would take for an address.
        {{{"OLVARIN_DRIVE_C", "lessons"}, {"XDG_DATA_HOME", "/x"}}, 'C', "/x/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", "./c"}, {"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", "file:///c"}, {"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", "http://h/x"}, {"HOME", "/h"}}, 'C', "/h/.local/share/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", "x://y"}, {"XDG_DATA_HOME", "x://y"}, {"HOME", "/h"}}, 'c',
         "/h/.local/share/olvarin/drive_c"},
        {{{"OLVARIN_DRIVE_C", "c"}, {"XDG_DATA_HOME", "x"}, {"HOME", "h"}}, 'C', std::nullopt},
        {{{"OLVARIN_DRIVE_D", "d"}, {"HOME", "/h"}}, 'D', std::nullopt},
        {{{"OLVARIN_DRIVE_D", "http://h/d"}}, 'd', std::nullopt},
        {{{"OLVARIN_DRIVE_Z", " /z"}}, 'Z', std::nullopt},
        {{}, 'C', std::nullopt},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}, 'D', std::nullopt},
        {{{"OLVARIN_DRIVE_D", "/d"}}, 'd', "/d"},
        {{{"OLVARIN_DRIVE_D", "/d"}}, 'E', std::nullopt},
        {{{"OLVARIN_DRIVE_C", "/c"}}, '1', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        EXPECT_EQ(paths::PathMap(envOf(c.env)).driveRoot(c.letter), c.root);
    }
}

class ToHost : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern must be writable and holds the
        // real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "olvarin-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        for (const char* file : {"c/Lessons/SDR.dll", "c/Lessons/Sub/Part.DLL", "c/both/a.txt",
                                 "c/both/A.txt", "c/Case/Mixed.Txt", "c/\u0627\u0644\u0645\u0642\u062f\u0645\u0629.amr",
                                 "c/\u00dc.txt", "outside.txt", "elsewhere/secret.txt", "d/x.txt",
                                 "prog/\u0627\u0644\u0645\u0642\u062f\u0645\u0629.amr"}) {
            fs::create_directories((top_ / file).parent_path());
            std::ofstream(top_ / file) << "x";
        }
        // The target is resolved from the link's own folder, so c/out leads to elsewhere beside c,
        // outside the drive.
        fs::create_directory_symlink("../elsewhere", top_ / "c/out");
    }
    void TearDown() override { fs::remove_all(top_); }

    fs::path top_;
};

// Names match without regard to ASCII case and come back as spelt on disk; an exact match wins, so
// both\a.txt and both\A.txt stay apart. ".." is worked out on the text before links and stops at
// the drive's root: C:\out\..\elsewhere\secret.txt becomes C:\elsewhere\secret.txt, which does not
// exist.
TEST_F(ToHost, MapsLikeWindows) {
    const std::string prog = (top_ / "prog").string();
    const std::string intro = "\u0627\u0644\u0645\u0642\u062f\u0645\u0629.amr";
    struct Case {
        // The case with an embedded NUL needs the s suffix, since a plain literal would end at
        // SDR.dll and match a real file.
        std::string windows;
        std::optional<std::string> host; // relative to the test's folder
    };
    const Case cases[] = {
        {"C:\\Lessons\\SDR.dll", "c/Lessons/SDR.dll"},
        {"c:\\LESSONS\\sdr.DLL", "c/Lessons/SDR.dll"},
        {"C:/Lessons//SDR.dll", "c/Lessons/SDR.dll"},
        {"C:\\\\Lessons\\/\\SDR.dll", "c/Lessons/SDR.dll"},
        {"C:\\lessons\\sub\\part.dll", "c/Lessons/Sub/Part.DLL"},
        {"C:\\Lessons\\", "c/Lessons"},
        {"C:\\", "c"},
        {"C:Lessons\\SDR.dll", "c/Lessons/SDR.dll"},
        {"C:\\Lessons\\.\\Sub\\..\\SDR.dll", "c/Lessons/SDR.dll"},
        {"C:\\..\\..\\Lessons\\SDR.dll", "c/Lessons/SDR.dll"},
        {"C:\\Lessons\\..\\..\\outside.txt", std::nullopt},
        // A link in the drive is the user's and is followed; ".." is not.
        {"C:\\OUT\\Secret.TXT", "c/out/secret.txt"},
        {"C:\\out\\..\\elsewhere\\secret.txt", std::nullopt},
        {"C:\\both\\a.txt", "c/both/a.txt"},
        {"C:\\both\\A.txt", "c/both/A.txt"},
        {"C:\\both\\A.TXT", "c/both/A.txt"},
        {"C:\\case\\MIXED.TXT", "c/Case/Mixed.Txt"},
        {"C:\\" + intro, "c/" + intro},
        {"C:\\\u00fc.txt", std::nullopt},
        {"C:\\Lessons\\Missing.DLL", std::nullopt},
        {"C:\\Lessons\\SDR.dll\\more", std::nullopt},
        {"C:\\Lessons\\SDR.dll\0x"s, std::nullopt},
        {"D:\\X.TXT", "d/x.txt"},
        {"E:\\x.txt", std::nullopt},
        {prog + "\\" + intro, "prog/" + intro},
        {prog + "/../PROG\\" + intro, "prog/" + intro},
        {"/\\" + prog.substr(1) + "\\" + intro, "prog/" + intro},
        {"/" + prog.substr(1) + "\\missing.amr", std::nullopt},
        {"Lessons\\SDR.dll", std::nullopt},
        {"\\\\server\\share\\SDR.dll", std::nullopt},
        {"", std::nullopt},
    };
    // D's root ends in a slash and C's does not; the expected results have no doubled slash either
    // way.
    const paths::PathMap map(envOf({{"OLVARIN_DRIVE_C", (top_ / "c").string()},
                                    {"OLVARIN_DRIVE_D", (top_ / "d").string() + "/"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        std::optional<std::string> expected;
        if (c.host)
            expected = (top_ / *c.host).string();
        EXPECT_EQ(map.toHost(c.windows), expected);
    }
}

TEST_F(ToHost, MissingDriveFolderIsNotFound) {
    const paths::PathMap map(envOf({{"OLVARIN_DRIVE_C", (top_ / "absent").string()}}));
    EXPECT_EQ(map.toHost("C:\\"), std::nullopt);
    EXPECT_EQ(map.toHost("C:\\Lessons\\SDR.dll"), std::nullopt);
}

} // namespace
