#include "app/qt_language.h"
#include "app/register_screens.h"
#include "db/stored_values.h"
#include "platform/context/app_context.h"
#include "platform/database/database_lock.h"
#include "platform/forms/program_keys.h"
#include "shell/screens/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belgeon"));
    belgeon::loadQtTurkish(app);
    belgeon::AppContext context;
    belgeon::AppContextScope contextInUse(context);
    belgeon::initDecimalSeparator();
    belgeon::forms::installProgramKeys();
    belgeon::MainWindow window;
    QObject::connect(&window, &belgeon::MainWindow::programEnding, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    belgeon::registerScreens(window);
    // Follows the working database until the program ends; a database in use by
    // another copy at start-up ends it here.
    belgeon::WorkingDatabaseLock databaseLock;
    if (!belgeon::startUp(databaseLock)) return 1;
    window.showMaximized();
    return QApplication::exec();
}
