#pragma once

// One QApplication for a test program that works with widgets.

#include <QApplication>

namespace belgeon::test {

inline QApplication& widgetApp() {
    static int argc = 1;
    static char name[] = "belgeon-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

}  // namespace belgeon::test
