#pragma once

// Reads workbooks written by the program back with openpyxl (Debian's python3).

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace belgeon::test {

// Every cell of the first sheet: {"A1": value, ...}; cells without a value are left out.
inline QVariantMap readWorkbook(const QString& path) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json,sys,openpyxl\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                             "print(json.dumps({c.coordinate:c.value for r in ws.iter_rows() for c in r "
                             "if c.value is not None}))"),
              path});
    py.waitForFinished(60000);
    const QByteArray out = py.readAllStandardOutput();
    if (py.exitCode() != 0) ADD_FAILURE() << py.readAllStandardError().constData();
    return QJsonDocument::fromJson(out).toVariant().toMap();
}

}  // namespace belgeon::test
