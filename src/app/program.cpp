#include "app/program.h"

#include "app/qt_language.h"
#include "app/register_screens.h"
#include "db/stored_values.h"
#include "platform/context/app_context.h"
#include "platform/context/end_requests.h"
#include "platform/database/database_lock.h"
#include "platform/forms/long_run.h"
#include "platform/forms/program_keys.h"
#include "shell/screens/main_window.h"

#include <QApplication>

namespace belgeon {

int runProgram(QApplication& app, const std::function<void(MainWindow&)>& started) {
    QApplication::setApplicationName(QStringLiteral("Belgeon"));
    loadQtTurkish(app);
    // An end the system asks: every event loop ends, and with the last one the
    // program; no window closes through its own handling.
    bool endAsked = false;
    SystemEndRequests endRequests([&endAsked] {
        if (endAsked) return;
        endAsked = true;
        forms::LongRun::endProgram([] { QCoreApplication::exit(0); });
    });
    AppContext context;
    AppContextScope contextInUse(context);
    initDecimalSeparator();
    forms::installProgramKeys();
    MainWindow window;
    QObject::connect(&window, &MainWindow::programEnding, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    registerScreens(window);
    // Follows the working database until the program ends; a database in use by
    // another copy at start-up ends it here.
    WorkingDatabaseLock databaseLock;
    if (!startUp(databaseLock)) return 1;
    // Asked during the start-up's message: the event loop is not entered.
    if (endAsked) return 0;
    window.showMaximized();
    if (started) started(window);
    return QApplication::exec();
}

}  // namespace belgeon
