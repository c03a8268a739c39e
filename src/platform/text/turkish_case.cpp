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

QString plainTurkishFold(const QString& text) {
    QString out = text.normalized(QString::NormalizationForm_C).simplified();
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u'I': case u'İ': case u'ı': case u'Î': case u'î': c = u'i'; break;
        case u'Ş': case u'ş': c = u's'; break;
        case u'Ğ': case u'ğ': c = u'g'; break;
        case u'Ü': case u'ü': case u'Û': case u'û': c = u'u'; break;
        case u'Ö': case u'ö': c = u'o'; break;
        case u'Ç': case u'ç': c = u'c'; break;
        case u'Â': case u'â': c = u'a'; break;
        default: c = c.toLower(); break;
        }
    }
    return out;
}

}  // namespace belgeon
