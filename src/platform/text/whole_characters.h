#pragma once

// Texts counted and cut by characters. A text is counted as the database
// counts it, one character a code point (a surrogate pair is one, a combining
// mark one more), and cut only where a character as a reader sees it ends: a
// letter with its combining marks, a flag, an emoji with its modifiers stay
// whole, and a cut leaves out the whole of the last one that does not fit.

#include <QString>
#include <QStringView>

#include <functional>

namespace belgeon {

// The characters of `text`.
qsizetype characterCount(QStringView text);

// The longest beginning of `text` of at most `limit` characters.
QString leftCharacters(const QString& text, qsizetype limit);

// The longest beginning of `text` that `fits` takes, cut where a character as
// a reader sees it ends. `fits` takes every beginning of a text it takes (as a
// width that grows with the text); the empty text is always taken.
QString leftCharactersThatFit(const QString& text, const std::function<bool(const QString& beginning)>& fits);

// What to take out of `text` so that at most `limit` characters remain, when
// [insertedFrom, insertedTo) was just typed, pasted or written in: whole
// characters from the end of the insertion, never anything from before its
// start. Where the insertion joins the character before it (marks after a
// letter), its share of that character goes all together or stays. UTF-16
// positions; empty (at the insertion's end) when the text fits or nothing was
// inserted.
struct CharacterCut {
    qsizetype from = 0;
    qsizetype to = 0;
    bool isEmpty() const { return from == to; }
};
CharacterCut cutToLimit(QStringView text, qsizetype limit, qsizetype insertedFrom, qsizetype insertedTo);

}  // namespace belgeon
