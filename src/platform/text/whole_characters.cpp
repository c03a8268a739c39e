#include "platform/text/whole_characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>
#include <vector>

namespace belgeon {

namespace {

bool isRegionalIndicator(QStringView text, qsizetype at) {
    if (at + 1 >= text.size() || !text[at].isHighSurrogate() || !text[at + 1].isLowSurrogate()) return false;
    const char32_t c = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Where each character as a reader sees it starts, and the text's end. The
// finder pairs the regional indicators after an emoji one off (a lone letter,
// then pairs across two flags), so a run of them is paired from its start here.
std::vector<qsizetype> readerBoundaries(QStringView text) {
    std::vector<qsizetype> at{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (finder.toNextBoundary() > 0) at.push_back(finder.position());
    if (at.back() != text.size()) at.push_back(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isRegionalIndicator(text, i)) continue;
        qsizetype end = i;
        while (isRegionalIndicator(text, end)) end += 2;
        std::vector<qsizetype> paired;
        for (const qsizetype b : at) {
            if (b <= i || b >= end) paired.push_back(b);
        }
        for (qsizetype flag = i; flag < end; flag += 4) paired.push_back(flag);
        std::sort(paired.begin(), paired.end());
        paired.erase(std::unique(paired.begin(), paired.end()), paired.end());
        at = std::move(paired);
        i = end - 1;
    }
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
    return text.left(cutToLimit(text, limit, 0, text.size()).from);
}

QString leftCharactersThatFit(const QString& text, const std::function<bool(const QString& beginning)>& fits) {
    if (fits(text)) return text;
    const std::vector<qsizetype> at = readerBoundaries(text);
    // at[low] fits (the empty beginning), at[high] does not.
    size_t low = 0, high = at.size() - 1;
    while (high - low > 1) {
        const size_t mid = low + (high - low) / 2;
        (fits(text.left(at[mid])) ? low : high) = mid;
    }
    return text.left(at[low]);
}

CharacterCut cutToLimit(QStringView text, qsizetype limit, qsizetype insertedFrom, qsizetype insertedTo) {
    insertedTo = std::clamp<qsizetype>(insertedTo, 0, text.size());
    insertedFrom = std::clamp<qsizetype>(insertedFrom, 0, insertedTo);
    if (text.size() <= limit || insertedFrom == insertedTo) return {insertedTo, insertedTo};
    qsizetype over = characterCount(text) - std::max<qsizetype>(limit, 0);
    const std::vector<qsizetype> at = readerBoundaries(text);
    // Back from the insertion's end, its share of each character it touches,
    // whole: marks that join a character before it go all together.
    qsizetype cut = insertedTo;
    for (size_t i = at.size() - 1; i > 0 && over > 0 && cut > insertedFrom; --i) {
        const qsizetype start = std::max(at[i - 1], insertedFrom);
        if (start >= cut) continue;
        over -= codePoints(text, start, cut);
        cut = start;
    }
    return {cut, insertedTo};
}

}  // namespace belgeon
