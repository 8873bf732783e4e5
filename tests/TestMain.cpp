// Test main: creates the application object the units expect and fixes the number format.

#include "toolbox/MySystem.h"

#include <gtest/gtest.h>

#ifdef TOLVANE_TEST_CORE
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#else
#include <QApplication>
using TTestApplication = QApplication;
#endif

int main(int argc, char** argv) {
    // Window tests run without a display unless a platform is chosen; this also covers the
    // test-listing run of CTest.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TTestApplication application(argc, argv);
    InitializeNumberFormat();
    return RUN_ALL_TESTS();
}
