#pragma once

#include <array>
#include <string_view>

namespace lessons {

struct LessonEntry {
    std::string_view title;    // as the lesson list shows it
    std::string_view caption;  // named beside the player while it plays
    std::string_view path;     // Windows form, handed to the player unchanged
};

inline constexpr int LessonCount = 23;

const std::array<LessonEntry, LessonCount>& catalogue();

} // namespace lessons
