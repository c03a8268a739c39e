// Qt's own dialogs (the print dialog of bulk printing) speak Turkish once the
// program has loaded Qt's translations at start.
#include "app/qt_language.h"

#include "widget_app.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace belgeon;

TEST(QtLanguage, ThePrintDialogSpeaksTurkish) {
    QApplication& app = test::widgetApp();
    ASSERT_TRUE(loadQtTurkish(app));
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    QStringList texts;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(&dialog)) texts << b->text().remove(u'&');
    }
    for (const char* english : {"Print", "Cancel", "Options >>", "Properties"}) {
        EXPECT_FALSE(texts.contains(QLatin1String(english))) << english << " in " << qPrintable(texts.join(" | "));
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("İptal"))) << qPrintable(texts.join(" | "));
}
