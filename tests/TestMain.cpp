// Test main: creates the application object the units expect and fixes the number format.

#include "toolbox/MySystem.h"

#include <gtest/gtest.h>

#ifdef TOLVANE_TEST_CORE
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#else
#include "app/ProductForms.h"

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
#ifndef TOLVANE_TEST_CORE
    // As the program's entry does: the windows made are the program's own unless a test
    // installs a factory of its own.
    SetFormFactory(&ProductFormFactory());
#endif
    return RUN_ALL_TESTS();
}
