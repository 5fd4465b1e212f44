#include "runtime/form/TimerQueue.h"

#include "runtime/form/Controls.h"

#include <algorithm>

namespace form {

std::int64_t TimerQueue::onGrid(std::int64_t us) {
    const std::int64_t q = us / PeriodUs, r = us % PeriodUs;
    return (q + (r > 0 ? 1 : 0)) * PeriodUs;
}

namespace {
std::int64_t intervalUs(const Timer& t) { return t.Interval.raw() > 0 ? std::int64_t(t.Interval.raw()) * 1000 : 0; }

// When a timer started or fired at `from` is due next: a short one on the
// next tick of the grid, a longer one after its whole interval.
std::int64_t dueAfter(const Timer& t, std::int64_t from) {
    const std::int64_t iv = intervalUs(t);
    return iv < TimerQueue::PeriodUs ? TimerQueue::onGrid(from + iv) : from + iv;
}
} // namespace

void TimerQueue::add(Timer& t) { entries_.push_back({&t, std::nullopt}); }

TimerQueue::Entry* TimerQueue::find(Timer& t) {
    for (auto& e : entries_)
        if (e.timer == &t) return &e;
    return nullptr;
}

void TimerQueue::enabledChanged(Timer& t) {
    Entry* e = find(t);
    if (!e) return;
    const auto iv = intervalUs(t);
    if (t.Enabled.raw() && iv > 0)
        e->due = dueAfter(t, now_);
    else
        e->due.reset();
}

void TimerQueue::intervalChanged(Timer& t) { enabledChanged(t); }

void TimerQueue::armDesigned() {
    for (auto& e : entries_) enabledChanged(*e.timer);
}

std::optional<std::int64_t> TimerQueue::nextDue() const {
    std::optional<std::int64_t> best;
    for (const auto& e : entries_)
        if (e.due && (!best || *e.due < *best)) best = e.due;
    return best;
}

void TimerQueue::advanceTo(std::int64_t until, bool coalesce) {
    for (;;) {
        Entry* next = nullptr;
        for (auto& e : entries_)
            if (e.due && *e.due <= until && (!next || *e.due < *next->due)) next = &e;
        if (!next) break;
        const std::int64_t due = *next->due;
        now_ = std::max(now_, due);
        Timer& t = *next->timer;
        // Reschedule before firing so a handler that switches the timer off
        // (or off and on) has the last word.
        std::int64_t following = dueAfter(t, due);
        if (coalesce && following <= until) following = dueAfter(t, until);
        next->due = following;
        if (t.Tick) t.Tick();
    }
    now_ = std::max(now_, until);
}

} // namespace form
