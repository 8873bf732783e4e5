// Program entry of Tolvane.

#include "app/ProductForms.h"
#include "shell/Forms.h"
#include "shell/Main.h"
#include "shell/Start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The factory is installed before StartUp, so that it is in place for windows made from there
    // on; ShutDown runs while the QApplication still exists.
    SetFormFactory(&ProductFormFactory());
    TStartUpOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    StartUp(options);
    MainForm->show();
    const int exitCode = QApplication::exec();
    ShutDown();
    return exitCode;
}
