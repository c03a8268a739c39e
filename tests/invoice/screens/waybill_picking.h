#pragma once

// Waybills taken into the invoice on the sales invoice screen as a user takes
// them: F6 in the number box, the waybill's row in the open-waybill picker, "Seç".

#include "catalog/record_table_model.h"
#include "invoice/screens/waybill_picker.h"
#include "shell/screens/main_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace belgeon::test {

inline void takeWaybill(MainWindow& window, QLineEdit& numberBox, const QString& series, const QString& number) {
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    QTest::keyClick(&numberBox, Qt::Key_F6);
    settle();
    auto* picker = qobject_cast<OpenWaybillPicker*>(window.screen(QStringLiteral("Form29")));
    ASSERT_TRUE(picker);
    int row = 0;
    while (row < picker->model()->rowCount() &&
           (picker->model()->text(row, "serino") != series || picker->model()->text(row, "irsaliye_no") != number))
        ++row;
    ASSERT_LT(row, picker->model()->rowCount()) << number.toStdString();
    picker->findChild<QTableView*>(QStringLiteral("DBGrid1"))->setCurrentIndex(picker->model()->index(row, 0));
    picker->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

}  // namespace belgeon::test
