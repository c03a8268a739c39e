#pragma once

// Upper and lower case by Turkish rules: i is the small İ, ı the small I.

#include <QChar>
#include <QString>

namespace belgeon {

QChar turkishUpper(QChar c);
QChar turkishLower(QChar c);
QString turkishUpper(const QString& text);
QString turkishLower(const QString& text);

}  // namespace belgeon
