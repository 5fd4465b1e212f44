#include "runtime/paths/PathMap.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace paths {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// A folder named by the environment counts only when absolute: a relative one
// would depend on the working folder, and one like "http://h/x" would reach
// the player as an address instead of a file.
std::optional<std::string> absoluteFolder(const EnvLookup& env, const std::string& name) {
    auto value = env(name);
    if (value && (value->empty() || value->front() != '/'))
        return std::nullopt;
    return value;
}

// The name of the entry in dir that stands for name: itself when it exists,
// else one that differs only in ASCII case (the least, so the choice is stable).
std::optional<std::string> findEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    const auto type = fs::symlink_status(dir / name, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::none)
        return name;

    std::optional<std::string> best;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (equalFolded(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    return best;
}

} // namespace

EnvLookup processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
}

PathMap::PathMap(EnvLookup env) : env_(std::move(env)) {}

std::optional<std::string> PathMap::driveRoot(char letter) const {
    if (!isAsciiLetter(letter))
        return std::nullopt;
    const char upper = static_cast<char>(foldAscii(letter) - 'a' + 'A');
    if (auto root = absoluteFolder(env_, std::string("OLVARIN_DRIVE_") + upper))
        return root;
    if (upper != 'C')
        return std::nullopt;
    if (auto data = absoluteFolder(env_, "XDG_DATA_HOME"))
        return *data + "/olvarin/drive_c";
    if (auto home = absoluteFolder(env_, "HOME"))
        return *home + "/.local/share/olvarin/drive_c";
    return std::nullopt;
}

std::optional<std::string> PathMap::toHost(std::string_view windowsPath) const {
    std::string root;
    std::string_view rest;
    if (windowsPath.size() >= 2 && isAsciiLetter(windowsPath[0]) && windowsPath[1] == ':') {
        auto drive = driveRoot(windowsPath[0]);
        if (!drive)
            return std::nullopt;
        root = std::move(*drive);
        rest = windowsPath.substr(2);
    } else if (!windowsPath.empty() && windowsPath.front() == '/') {
        root.assign(1, '/'); // not = "/": gcc 12 warns of an overlap there, wrongly, under the sanitizers
        rest = windowsPath.substr(1);
    } else {
        return std::nullopt;
    }

    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.emplace_back(part);
        }
        start = end + 1;
    }

    std::error_code ec;
    fs::path host(root);
    if (!fs::is_directory(host, ec))
        return std::nullopt;
    for (const auto& component : components) {
        auto entry = findEntry(host, component);
        if (!entry)
            return std::nullopt;
        host /= *entry;
    }
    return host.string();
}

} // namespace paths
