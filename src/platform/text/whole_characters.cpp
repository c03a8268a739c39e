#include "platform/text/whole_characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace belgeon {

namespace {

// Where each character as a reader sees it starts, and the text's end.
std::vector<qsizetype> readerBoundaries(QStringView text) {
    std::vector<qsizetype> at{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (finder.toNextBoundary() > 0) at.push_back(finder.position());
    if (at.back() != text.size()) at.push_back(text.size());
    return at;
}

qsizetype codePoints(QStringView text, qsizetype from, qsizetype to) {
    qsizetype n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (!(text[i].isLowSurrogate() && i > from && text[i - 1].isHighSurrogate())) ++n;
    }
    return n;
}

}  // namespace

qsizetype characterCount(QStringView text) { return codePoints(text, 0, text.size()); }

QString leftCharacters(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return text;  // never more characters than UTF-16 units
    if (limit <= 0) return QString();
    const std::vector<qsizetype> at = readerBoundaries(text);
    qsizetype kept = 0, end = 0;
    for (size_t i = 1; i < at.size(); ++i) {
        kept += codePoints(text, at[i - 1], at[i]);
        if (kept > limit) break;
        end = at[i];
    }
    return text.left(end);
}

CharacterCut cutToLimit(QStringView text, qsizetype limit, qsizetype insertedFrom, qsizetype insertedTo) {
    insertedTo = std::clamp<qsizetype>(insertedTo, 0, text.size());
    insertedFrom = std::clamp<qsizetype>(insertedFrom, 0, insertedTo);
    if (text.size() <= limit || insertedFrom == insertedTo) return {};
    const qsizetype over = characterCount(text) - std::max<qsizetype>(limit, 0);
    if (over <= 0) return {};
    const std::vector<qsizetype> at = readerBoundaries(text);
    // The last character ending at or before the insertion's end, and back from it.
    size_t end = at.size() - 1;
    while (end > 0 && at[end] > insertedTo) --end;
    size_t from = end;
    qsizetype removed = 0;
    while (from > 0 && removed < over && at[from] > insertedFrom) {
        --from;
        removed += codePoints(text, at[from], at[from + 1]);
    }
    if (removed >= over && at[from] >= insertedFrom) return {at[from], at[end]};
    // The inserted text joins a character that was there before: only its own
    // code points go, all of them when too few.
    qsizetype cut = insertedTo;
    for (removed = 0; cut > insertedFrom && removed < over; ++removed) {
        --cut;
        if (cut > insertedFrom && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) --cut;
    }
    return {cut, insertedTo};
}

}  // namespace belgeon
