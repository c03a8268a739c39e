#include "app/register_screens.h"
#include "db/stored_values.h"
#include "platform/context/app_context.h"
#include "shell/screens/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belgeon"));
    belgeon::AppContext context;
    belgeon::AppContextScope contextInUse(context);
    belgeon::initDecimalSeparator();
    belgeon::MainWindow window;
    QObject::connect(&window, &belgeon::MainWindow::programEnding, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    belgeon::registerScreens(window);
    belgeon::veritabani_onar();
    window.showMaximized();
    return QApplication::exec();
}
