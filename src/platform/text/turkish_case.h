#pragma once

// Upper and lower case by Turkish rules: i is the small İ, ı the small I.

#include <QChar>
#include <QString>

namespace belgeon {

QChar turkishUpper(QChar c);
QChar turkishLower(QChar c);
QString turkishUpper(const QString& text);
QString turkishLower(const QString& text);

// A text as a shop may type it, folded to one plain spelling: case, runs of
// blanks, combining marks (the dot a decomposed or lower-cased İ leaves: "i̇")
// and the Turkish letters to their plain forms (İ I ı i -> i, Ş -> s, Ğ -> g,
// Ü -> u, Ö -> o, Ç -> c; â î û -> a i u). "SATIŞ FIYATI", "Satis fiyatı" and
// "satış  fiyatı" fold alike.
QString plainTurkishFold(const QString& text);

// A column heading folded so: plainTurkishFold, without the ":" or "." it may
// end with ("Vergi No:", "Vergi No." and "VERGİ NO" fold alike).
QString plainHeading(const QString& text);

}  // namespace belgeon
