/*
 * Loads Qt's own Turkish texts from the translations folder installed with Qt and installs them on
 * the application.
 */
#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace belgeon {

bool loadQtTurkish(QCoreApplication& app) {
    // Parented to `app`, so a loaded translator lives as long as the application; one that fails
    // to load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace belgeon
