// The platform services on the offscreen platform.
#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string_view>

int main(int argc, char** argv) {
    // Run as another user by the lock tests: two locks on one file.
    if (argc == 3 && std::string_view(argv[1]) == "--lock-twice") {
        qtrt::InstanceLock first(argv[2], ""), second(argv[2], "");
        return !first.anotherRuns() && second.anotherRuns() ? 0 : 1;
    }
    qtrt::NoDisplayExit noDisplay;  // the offscreen platform passes through it
    QApplication app(argc, argv);
    noDisplay.release();
    qtrt::setupApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
