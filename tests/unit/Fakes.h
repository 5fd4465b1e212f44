// Fake services and a loaded window, for driving the handlers without a display.
#pragma once

#include "FakeServices.h"

#include <gtest/gtest.h>

// A window created and loaded, as the program shows it first.
class FormTest : public ::testing::Test {
protected:
    Fakes fakes;
    Form1 form{fakes.services};
    void SetUp() override {
        form.setHandle(0x2A);
        form.Load();
        fakes.player.calls.clear();
    }
    // Fires a timer's event n times, as its ticks would.
    static void tick(form::Timer& t, int n = 1) {
        for (int i = 0; i < n; ++i) t.Tick();
    }
    // Ticks a timer until it switches itself off; returns the number of ticks.
    static int runOut(form::Timer& t, int limit = 1000000) {
        int n = 0;
        while (t.Enabled.raw() && n < limit) {
            t.Tick();
            ++n;
        }
        return n;
    }
};
