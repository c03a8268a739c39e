#pragma once

#include <QApplication>

namespace belgeon::test {

// One application object for the whole test process (fonts and the print system need it).
inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "belgeon-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace belgeon::test
