// Test main: creates the application object the units expect, fixes the number format and fails
// a test that leaves something behind.

#include "toolbox/MySystem.h"
#include "toolbox/Reporting.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#ifdef TOLVANE_TEST_CORE
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#else
#include "app/ProductForms.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
using TTestApplication = QApplication;
#endif

QObject& TestScope() {
    static QObject scope;
    return scope;
}

namespace {

#ifndef TOLVANE_TEST_CORE
std::string Name(const QWidget* window) {
    return window->objectName().isEmpty() ? window->metaObject()->className()
                                          : window->objectName().toStdString();
}
#endif

// The tests of a program share one process: whatever a test leaves behind changes the tests
// after it. This fails the test that leaves something and clears it, so the next ones start clean.
class TLeftBehindCheck final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        const QObjectList scoped = TestScope().children();
        qDeleteAll(scoped);

        // An application told to exit outside its message loop stays exiting: every later event
        // loop, and with it every modal dialog, returns at once. Events still pending from the
        // test run here, where a failure they cause is the test's own.
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
        if (probe.exec() != 1) {
            ADD_FAILURE() << "the application was left exiting, by this test or by a timer an "
                             "earlier test left running";
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }

        // A sink left installed outlives the test's recorder or window that it points to.
        if (SetMessageSink(nullptr) != nullptr)
            ADD_FAILURE() << "the test left a message sink installed";
        if (SetProgressSink(nullptr) != nullptr)
            ADD_FAILURE() << "the test left a progress sink installed";
        if (SetBusySink(nullptr) != nullptr)
            ADD_FAILURE() << "the test left a busy sink installed";

#ifndef TOLVANE_TEST_CORE
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the test left a modal window open: " << Name(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            modal->hide();
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) {
                ADD_FAILURE() << "the test left a window shown: " << Name(window);
                window->hide();
            }
        // A factory of the test's own would make the next test's windows.
        if (SetFormFactory(&ProductFormFactory()) != &ProductFormFactory())
            ADD_FAILURE() << "the test left a form factory of its own installed";
#endif
    }
};

} // namespace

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
    // Appended last, so it reports before the result of the test is printed.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TLeftBehindCheck);
    return RUN_ALL_TESTS();
}
