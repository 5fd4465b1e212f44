#pragma once

#include <stdexcept>
#include <string>

namespace form {

// A failed call or property access, as the form run time reports it. Handlers
// in resume-next mode skip the statement that raised it.
struct RuntimeError : std::runtime_error {
    explicit RuntimeError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace form
