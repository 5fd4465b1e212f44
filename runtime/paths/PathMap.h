// Maps the program's Windows-form paths ("C:\dir\file.DLL") to host paths.
//
// A drive letter stands for a host folder: C: is $OLVARIN_DRIVE_C, else
// $XDG_DATA_HOME/olvarin/drive_c, else ~/.local/share/olvarin/drive_c; any
// other letter X only exists when $OLVARIN_DRIVE_X is set. Only absolute
// values count (a relative or empty one is passed over), so every host path
// given out is absolute and never taken for an address. A path that starts
// with '/' is a host path already (the program's own folder, to which the
// program appends "\name"). Either way '\' and '/' both separate, runs of them
// count as one, "." and ".." are resolved lexically and ".." stops at the
// root, and each component that has no exact match on disk matches an entry
// that differs only in ASCII case, as on Windows. Symbolic links in a drive
// folder are the user's own and are followed wherever they lead; ".." is
// taken off the text before anything is looked up, so it never climbs above
// a drive's root, through a link or otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace paths {

// Returns the value of an environment variable, or nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvLookup processEnvironment();

class PathMap {
public:
    explicit PathMap(EnvLookup env = processEnvironment());

    // The host folder a drive letter stands for, or nothing when unmapped.
    std::optional<std::string> driveRoot(char letter) const;

    // The host path of an existing entry, or nothing when the drive is
    // unmapped, the path is not absolute, or some component is not found.
    std::optional<std::string> toHost(std::string_view windowsPath) const;

private:
    EnvLookup env_;
};

} // namespace paths
