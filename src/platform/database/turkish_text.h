#pragma once

#include "platform/text/turkish_case.h"

#include <QString>
#include <QStringList>

namespace belgeon {

// Text comparison as the Windows database engine did it under a Turkish sort
// order: case-insensitive with Turkish pairs (I/ı, İ/i), letters in Turkish
// alphabet order (c < ç < d, g < ğ < h, ı < i, o < ö < p, s < ş < t, u < ü < v).

// <0, 0, >0 like strcmp, under the Turkish collation.
int turkishCompare(const QString& a, const QString& b);
inline bool turkishEquals(const QString& a, const QString& b) { return turkishCompare(a, b) == 0; }
// A key that two texts share exactly when turkishEquals holds them equal (for hashing).
QString turkishKey(const QString& text);
// Every text that turkishEquals holds equal to `text`, itself included (for
// "a": "a", "A", "â", "Â"), or nothing when there are more than `limit`.
QStringList turkishSpellings(const QString& text, int limit);

// Jet's LIKE: '*' any run, '?' one character, '#' one digit, '[abc]', '[a-z]',
// '[!abc]' a character class; every other character stands for itself ('%'
// and '_' included). Case-insensitive under Turkish rules.
bool jetLike(const QString& value, const QString& pattern);
// Whether the old engine read `pattern` at all: every '[' opens a class that
// closes. (jetLike takes an unclosed '[' for itself; the old engine refused the
// pattern, so a look-up with it found nothing.)
bool jetPatternValid(const QString& pattern);

// Escapes the Jet wildcard characters of a literal text so that it matches
// only itself inside a LIKE pattern.
QString jetLikeEscape(const QString& literal);

}  // namespace belgeon
