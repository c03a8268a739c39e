#include "platform/text/turkish_case.h"

namespace belgeon {

QChar turkishUpper(QChar c) {
    if (c == u'i') return u'İ';
    if (c == u'ı') return u'I';
    return c.toUpper();
}

QChar turkishLower(QChar c) {
    if (c == u'I') return u'ı';
    if (c == u'İ') return u'i';
    return c.toLower();
}

QString turkishUpper(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = turkishUpper(text[i]);
    return out;
}

QString turkishLower(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = turkishLower(text[i]);
    return out;
}

}  // namespace belgeon
