#include "runtime/form/TimerQueue.h"

#include "runtime/form/Controls.h"

#include <algorithm>

namespace form {

std::int64_t TimerQueue::effectiveIntervalUs(int intervalMs) {
    if (intervalMs <= 0) return 0;
    return std::max<std::int64_t>(std::int64_t(intervalMs) * 1000, PeriodUs);
}

void TimerQueue::add(Timer& t) { entries_.push_back({&t, std::nullopt}); }

TimerQueue::Entry* TimerQueue::find(Timer& t) {
    for (auto& e : entries_)
        if (e.timer == &t) return &e;
    return nullptr;
}

void TimerQueue::enabledChanged(Timer& t) {
    Entry* e = find(t);
    if (!e) return;
    const auto iv = effectiveIntervalUs(t.Interval.raw());
    if (t.Enabled.raw() && iv > 0)
        e->due = now_ + iv;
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
        std::int64_t following = due + effectiveIntervalUs(t.Interval.raw());
        if (coalesce && following <= until) following = until + effectiveIntervalUs(t.Interval.raw());
        next->due = following;
        if (t.Tick) t.Tick();
    }
    now_ = std::max(now_, until);
}

} // namespace form
