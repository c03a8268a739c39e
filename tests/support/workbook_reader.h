#pragma once

// Python helpers of the workbook tests: Debian's python3 with openpyxl (.xlsx)
// and xlwt (.xls) makes workbooks for the program to read and reads back the
// ones it writes.

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace belgeon::test {

// Runs a script with the given arguments and returns what it printed; a failing
// script fails the test. By default it runs to its end, however busy the
// machine (large workbooks take minutes there): the test's own time-out bounds it.
inline QByteArray runPython(const QString& script, const QStringList& args = {}, int waitMs = -1) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!py.waitForFinished(waitMs) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        ADD_FAILURE() << py.readAllStandardError().constData();
    return py.readAllStandardOutput();
}

// Every cell of the first sheet: {"A1": value, ...}; cells without a value are left out.
inline QVariantMap readWorkbook(const QString& path) {
    const QByteArray out =
        runPython(QStringLiteral("import json,sys,openpyxl\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps({c.coordinate:c.value for r in ws.iter_rows() for c in r "
                                 "if c.value is not None}))"),
                  {path});
    return QJsonDocument::fromJson(out).toVariant().toMap();
}

}  // namespace belgeon::test
