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
    // Decomposed, every letter stands apart from its marks (the dot of İ, the
    // cedilla of Ş), however the text was composed or lower-cased ("i̇").
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        out += c == u'ı' ? QChar(u'i') : c.toLower();
    }
    return out.simplified();
}

QString plainHeading(const QString& text) {
    QString out = plainTurkishFold(text);
    while (!out.isEmpty() && (out.back() == u':' || out.back() == u'.' || out.back() == u' ')) out.chop(1);
    return out;
}

}  // namespace belgeon
