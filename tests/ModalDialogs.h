#pragma once

// Drives a modal dialog from a window test: the steps run inside the dialog's own event loop
// once it is shown, and must end by closing it. A dialog that never shows modally (hide one that
// is visible before its exec()), or that the steps leave open, fails the test and is closed, so
// no test waits for ever.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The parent of objects that serve one test only (timers that drive its dialogs): the test main
// deletes them when the test ends, so steps meant for one test never run in the next.
QObject& TestScope();

inline void WhenShownModally(QDialog* dialog, std::function<void()> steps) {
    auto* timer = new QTimer(&TestScope());
    timer->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QPointer<QDialog> target(dialog);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, target, steps] {
        if (target && target->isVisible() && QApplication::activeModalWidget() == target) {
            timer->stop();
            timer->deleteLater();
            steps();
            if (target && target->isVisible()) {
                ADD_FAILURE() << "the steps left the dialog open";
                target->reject();
            }
            return;
        }
        if (++*waited > 2000) {
            ADD_FAILURE() << "the dialog was never shown modally";
            // A dialog already visible when its exec() began is not modal: close it, or the
            // test would wait for ever.
            if (target)
                target->reject();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
