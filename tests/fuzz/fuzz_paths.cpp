// libFuzzer target: Windows-form paths and drive roots against a small drive
// tree with odd names, case variants, Arabic names and symbolic links (one out
// of the drive, loops, a dangling one), made once per run.
//
// Input: a root byte, a letter byte, then the path text after "X:" (or after
// the tree's own folder, for a host-form path). The root byte picks what
// $OLVARIN_DRIVE_<X> holds (see Root) and whether XDG_DATA_HOME and HOME are
// usable; a fuzzed root is the text up to the first newline.
//
// What the mapping promises, checked on every input:
//  - a drive is only ever an absolute folder; a relative or address-like
//    value falls back to XDG_DATA_HOME, then HOME (drive C:), or to nothing;
//  - a result is absolute, is the root followed by one clean component per
//    component left after "." and ".." (which stop at the root), each equal
//    to the one asked for but for ASCII case, and names an existing entry;
//  - it leaves the root's folder only through a symbolic link on the way:
//    links inside a drive are the user's own and are followed;
//  - the same input maps the same way twice.
#include "runtime/paths/PathMap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum Root : std::uint8_t {
    Plain,         // the drive folder
    TrailingSlash, // the drive folder with "//" after it
    DotDot,        // ".../drive/../drive/."
    Linked,        // a symbolic link to the drive folder
    Relative,      // the drive folder relative to the working folder
    Address,       // "file://" and the drive folder
    Empty,
    Fuzzed,        // the input's text up to the first newline
    RootCount
};

void removeTree();

[[noreturn]] void broken(const char* what, std::string_view path, const std::string& detail = {}) {
    std::fprintf(stderr, "invariant broken: %s\n  path: %.*s\n  %s\n", what, static_cast<int>(path.size()),
                 path.data(), detail.c_str());
    removeTree();
    std::abort();
}

struct DriveTree {
    fs::path top, drive, xdg, home;

    DriveTree() {
        std::string pattern = (fs::temp_directory_path() / "olvarin-fuzz-paths-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        top = pattern;
        drive = top / "drive";
        xdg = top / "xdg";
        home = top / "home";
        for (const char* file :
             {"drive/WINDOWS/system/security/SDR.DLL", "drive/WINDOWS/fghty/FgTyTh.dll", "drive/both/a.txt",
              "drive/both/A.txt", "drive/Mixed Case/File Name.Txt", "drive/ lead/trail /x", "drive/a.b.c/...",
              "drive/dots./..hidden", "drive/\u062f\u0631\u0648\u0633/\u0627\u0644\u0645\u0642\u062f\u0645\u0629.amr",
              "drive/\u0627\u0644\u062f\u0631\u0633 \u0627\u0644\u0623\u0648\u0644.DLL", "drive/\u00dcber.txt",
              "outside/secret.txt", "xdg/olvarin/drive_c/WINDOWS/x.txt",
              "home/.local/share/olvarin/drive_c/windows/y.txt"}) {
            fs::create_directories((top / file).parent_path());
            std::ofstream(top / file) << "x";
        }
        fs::create_directory_symlink("../outside", drive / "out");
        fs::create_directory_symlink("..", drive / "up");
        fs::create_directory_symlink("WINDOWS", drive / "win");
        fs::create_symlink("loop", drive / "loop");
        fs::create_symlink("Loop2", drive / "loop1");
        fs::create_symlink("loop1", drive / "Loop2");
        fs::create_symlink("nowhere", drive / "dangling");
        fs::create_directory_symlink("drive", top / "drive-link");
    }
    ~DriveTree() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

DriveTree* tree;

void removeTree() {
    delete tree;
    tree = nullptr;
}

// The components a path comes to once "." and ".." are taken away.
std::vector<std::string> lexical(std::string_view rest) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool sameButAsciiCase(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

bool within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (o->empty() && std::next(o) == outer.end())
            break; // outer's trailing separator
        else if (i == inner.end() || *i != *o)
            return false;
    return true;
}

void check(const paths::PathMap& map, std::string_view path, const std::string& root, std::string_view rest) {
    const auto host = map.toHost(path);
    if (map.toHost(path) != host)
        broken("the same path mapped two ways", path);
    if (!host)
        return;
    if (host->empty() || host->front() != '/')
        broken("not absolute", path, *host);
    if (host->compare(0, root.size(), root) != 0)
        broken("not below its root", path, *host + " root " + root);

    // What follows the root: one clean component per component asked for.
    std::string_view tail = std::string_view(*host).substr(root.size());
    if (!tail.empty() && root.back() != '/') {
        if (tail.front() != '/')
            broken("the root's last name was changed", path, *host);
        tail.remove_prefix(1);
    }
    const auto wanted = lexical(rest);
    std::vector<std::string_view> got;
    for (std::size_t start = 0; !tail.empty() && start <= tail.size();) {
        std::size_t end = tail.find('/', start);
        if (end == std::string_view::npos)
            end = tail.size();
        got.push_back(tail.substr(start, end - start));
        start = end + 1;
    }
    if (got.size() != wanted.size())
        broken("components lost or added", path, *host);
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].empty() || got[i] == "." || got[i] == "..")
            broken("a component that climbs or repeats a separator", path, *host);
        if (!sameButAsciiCase(got[i], wanted[i]))
            broken("a component differs by more than ASCII case", path, *host);
    }

    std::error_code ec;
    const auto type = fs::symlink_status(*host, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none)
        broken("names nothing that exists", path, *host);

    // Out of the root's folder only through a link inside the drive.
    fs::path walk(root);
    for (auto part : got) {
        walk /= std::string(part);
        if (fs::is_symlink(walk, ec))
            return;
    }
    const auto realRoot = fs::weakly_canonical(root, ec);
    if (ec)
        return;
    const auto real = fs::weakly_canonical(*host, ec);
    if (!ec && !within(real, realRoot))
        broken("left its root with no link on the way", path, real.string() + " root " + realRoot.string());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tree = new DriveTree;
    std::atexit(removeTree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t how = data[0], which = data[1];
    std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::optional<std::string> driveValue;
    switch (static_cast<Root>(how % RootCount)) {
    case Plain: driveValue = tree->drive.string(); break;
    case TrailingSlash: driveValue = tree->drive.string() + "//"; break;
    case DotDot: driveValue = (tree->drive / ".." / "drive" / ".").string(); break;
    case Linked: driveValue = (tree->top / "drive-link").string(); break;
    case Relative: {
        std::error_code ec;
        driveValue = fs::relative(tree->drive, fs::current_path(ec), ec).string();
        if (ec || driveValue->empty())
            driveValue = "drive";
        break;
    }
    case Address: driveValue = "file://" + tree->drive.string(); break;
    case Empty: driveValue = ""; break;
    case Fuzzed: {
        const std::size_t newline = text.find('\n');
        std::string value(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // An absolute root stays inside the tree, so the run does not roam the disk.
        if (!value.empty() && value.front() == '/') {
            if (value.find("..") != std::string::npos)
                return 0;
            value = tree->top.string() + value;
        }
        if (value.find('\0') != std::string::npos)
            return 0;
        driveValue = value;
        break;
    }
    case RootCount: break;
    }
    const bool xdgUsable = !(how & 0x10), homeUsable = !(how & 0x20);

    const char letter = static_cast<char>('A' + (which & 0x1f) % 26);
    std::map<std::string, std::string> env = {
        {std::string("OLVARIN_DRIVE_") + letter, *driveValue},
        {"XDG_DATA_HOME", xdgUsable ? tree->xdg.string() : "xdg"},
        {"HOME", homeUsable ? tree->home.string() : "home"},
    };
    const paths::PathMap map([&env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end())
            return std::nullopt;
        return it->second;
    });

    // The root the mapping has to choose.
    std::optional<std::string> root;
    if (!driveValue->empty() && driveValue->front() == '/')
        root = *driveValue;
    else if (letter == 'C' && xdgUsable)
        root = tree->xdg.string() + "/olvarin/drive_c";
    else if (letter == 'C' && homeUsable)
        root = tree->home.string() + "/.local/share/olvarin/drive_c";
    for (const char asked : {letter, static_cast<char>(letter - 'A' + 'a')})
        if (map.driveRoot(asked) != root)
            broken("a drive root other than the environment gives", std::string(1, asked),
                   map.driveRoot(asked).value_or("(none)"));

    if (which & 0x40) {
        // A host-form path, as the program's own folder gives: the tree's
        // folder and the text. One that climbs out of the tree is not tried.
        const std::string path = tree->top.string() + "/" + std::string(text);
        const auto parts = lexical(path);
        const auto topParts = lexical(tree->top.string());
        if (parts.size() < topParts.size() || !std::equal(topParts.begin(), topParts.end(), parts.begin()))
            return 0;
        check(map, path, "/", std::string_view(path).substr(1));
        return 0;
    }

    const std::string path = std::string(1, (which & 0x20) ? static_cast<char>(letter - 'A' + 'a') : letter) + ":" +
                             std::string(text);
    if (!root) {
        if (map.toHost(path))
            broken("an unmapped drive gave a path", path);
        return 0;
    }
    check(map, path, *root, text);
    return 0;
}
