/*
 * Builds the main frame: an MDI area as central widget, which holds the child screens, at a
 * starting size of 1024 by 700 pixels.
 */
#include "shell/main_window.h"

#include <QMdiArea>

namespace belgeon {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Belgeon"));
    setCentralWidget(mdiArea_);
    resize(1024, 700);
}

}  // namespace belgeon
