// Window timers on one clock. The backend advances it in real time; tests
// advance it by hand and count ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace form {

class Timer;

class TimerQueue {
public:
    // The classic desktop timer tick: 64 a second. Intervals shorter than it
    // fire on one shared grid of these ticks, so any number of animations
    // share each wake-up.
    static constexpr std::int64_t PeriodUs = 15625;

    void add(Timer& t);
    void enabledChanged(Timer& t);
    void intervalChanged(Timer& t);
    // Timers enabled at design count from the window's creation.
    void armDesigned();

    std::int64_t now() const { return now_; }
    std::optional<std::int64_t> nextDue() const;
    // Fires every timer that falls due up to `until`, earliest first. With
    // coalesce, a timer that fell behind fires once, not once per missed
    // interval, as the desktop delivers its timer messages.
    void advanceTo(std::int64_t until, bool coalesce = false);
    void advanceBy(std::int64_t us) { advanceTo(now_ + us); }
    // Moves the clock on without firing, so a timer switched on now counts from now.
    void setNow(std::int64_t us) { now_ = us > now_ ? us : now_; }

    // The first tick of the grid after a time, or the time itself when it lies on one.
    static std::int64_t onGrid(std::int64_t us);

private:
    struct Entry {
        Timer* timer;
        std::optional<std::int64_t> due;
    };
    Entry* find(Timer& t);
    std::vector<Entry> entries_;
    std::int64_t now_ = 0;
};

} // namespace form
