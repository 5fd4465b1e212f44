// Resume-next mode: a statement that raises a runtime error is skipped and
// the procedure goes on with the next one.
#pragma once

#include "runtime/form/Errors.h"

namespace form {

template <class F>
void step(F&& statement) {
    try {
        statement();
    } catch (const RuntimeError&) {
    }
}

// The test of a two-way choice: when evaluating it fails, the true side runs.
template <class F>
bool test(F&& condition) {
    try {
        return static_cast<bool>(condition());
    } catch (const RuntimeError&) {
        return true;
    }
}

} // namespace form
