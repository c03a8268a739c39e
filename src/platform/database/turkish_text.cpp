/*
 * Turkish-aware text folding, ordering and Jet-style LIKE matching. foldChar maps each UTF-16 unit
 * to a lower-case form under Turkish rules, and weight places the folded letters of the Turkish
 * alphabet above every other code point, in alphabet order. turkishKey, turkishSpellings,
 * turkishCompare, jetLike and jetPatternValid all go through these two, so changing either changes
 * hashing, sorting and matching together.
 */
#include "platform/database/turkish_text.h"

#include <QHash>

#include <array>

namespace belgeon {

namespace {

// Lower-case fold of one UTF-16 unit under Turkish rules.
inline char16_t foldChar(char16_t c) {
    switch (c) {
    case u'I': return u'ı';
    case u'İ': return u'i';
    case u'Ş': return u'ş';
    case u'Ğ': return u'ğ';
    case u'Ü': return u'ü';
    case u'Ö': return u'ö';
    case u'Ç': return u'ç';
    case u'Â': case u'â': return u'a';
    case u'Î': case u'î': return u'i';
    case u'Û': case u'û': return u'u';
    default: break;
    }
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c < 128) return c;
    return QChar(c).toLower().unicode();
}

// Sort weight of a folded character: everything that is not a letter of the
// alphabet below keeps its code point; letters get weights above all of it in
// Turkish alphabet order.
constexpr std::u16string_view kAlphabet = u"abcçdefgğhıijklmnoöpqrsştuüvwxyz";

// The table covers code points below 0x180. Alphabet letters get 0x10000 plus their position: c is
// 0x10002, ç is 0x10003 and d is 0x10004, so c < ç < d. Digits, punctuation and letters outside
// the alphabet keep their code point and so sort before every alphabet letter.
inline int weight(char16_t folded) {
    static const std::array<int, 0x180> table = [] {
        std::array<int, 0x180> t{};
        for (int i = 0; i < int(t.size()); ++i) t[i] = i;
        for (size_t k = 0; k < kAlphabet.size(); ++k) t[kAlphabet[k]] = 0x10000 + int(k);
        return t;
    }();
    if (folded < table.size()) return table[folded];
    return folded;
}

}  // namespace

// Folds unit by unit and keeps the length. Since weight gives distinct folded units distinct
// weights, turkishCompare returns 0 exactly when the keys are equal.
QString turkishKey(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) dst[i] = foldChar(src[i]);
    return out;
}

// unitsOf is built once by folding all 65536 units. The list multiplies by each position's
// spelling count and is checked against limit before growing. Empty text gives one empty string.
QStringList turkishSpellings(const QString& text, int limit) {
    // Every UTF-16 unit under its fold: the units one folded unit stands for.
    static const QHash<char16_t, QString> unitsOf = [] {
        QHash<char16_t, QString> h;
        for (char32_t c = 0; c <= 0xFFFF; ++c) h[foldChar(char16_t(c))].append(QChar(char16_t(c)));
        return h;
    }();
    QStringList out{QString()};
    for (const QChar ch : text) {
        const QString units = unitsOf.value(foldChar(ch.unicode()));
        if (out.size() * units.size() > limit) return {};
        QStringList longer;
        longer.reserve(out.size() * units.size());
        for (const QString& head : out) {
            for (const QChar u : units) longer << head + u;
        }
        out = std::move(longer);
    }
    return out;
}

// Identical units are skipped without folding, and the first differing weight decides. ca against
// ça gives -1. When one text is a prefix of the other, the shorter comes first.
int turkishCompare(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        int wa = weight(foldChar(pa[i]));
        int wb = weight(foldChar(pb[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

// Matches a character class starting after '['; sets `end` to the index after ']'.
// Returns false when the class is not closed (then '[' stands for itself).
bool matchClass(const char16_t* p, qsizetype pn, qsizetype start, char16_t c, bool& matched,
                qsizetype& end) {
    qsizetype i = start;
    bool negate = false;
    if (i < pn && p[i] == u'!') {
        negate = true;
        ++i;
    }
    bool any = false;
    bool first = true;
    // first lets a ] that comes directly after [ or [! be a member. Ranges compare by weight, so
    // [c-d] includes ç. The caller passes c already folded.
    while (i < pn && (p[i] != u']' || first)) {
        first = false;
        char16_t lo = foldChar(p[i]);
        char16_t hi = lo;
        if (i + 2 < pn && p[i + 1] == u'-' && p[i + 2] != u']') {
            hi = foldChar(p[i + 2]);
            i += 3;
        } else {
            ++i;
        }
        int w = weight(c);
        if (w >= weight(lo) && w <= weight(hi)) any = true;
    }
    if (i >= pn) return false;
    end = i + 1;
    matched = negate ? !any : any;
    return true;
}

}  // namespace

// Matches greedily, remembering the last *. On a mismatch, the pattern restarts just after that
// star and the value restarts one unit later than the previous try. # tests the unfolded unit with
// QChar::isDigit.
bool jetLike(const QString& value, const QString& pattern) {
    const char16_t* v = reinterpret_cast<const char16_t*>(value.constData());
    const char16_t* p = reinterpret_cast<const char16_t*>(pattern.constData());
    const qsizetype vn = value.size();
    const qsizetype pn = pattern.size();
    qsizetype vi = 0, pi = 0;
    qsizetype starP = -1, starV = 0;
    while (vi < vn) {
        bool advanced = false;
        if (pi < pn) {
            char16_t pc = p[pi];
            char16_t vc = foldChar(v[vi]);
            if (pc == u'*') {
                starP = ++pi;
                starV = vi;
                continue;
            }
            if (pc == u'?') {
                ++pi;
                ++vi;
                advanced = true;
            } else if (pc == u'#') {
                if (QChar(v[vi]).isDigit()) {
                    ++pi;
                    ++vi;
                    advanced = true;
                }
            } else if (pc == u'[') {
                bool matched = false;
                qsizetype end = 0;
                if (matchClass(p, pn, pi + 1, vc, matched, end)) {
                    if (matched) {
                        pi = end;
                        ++vi;
                        advanced = true;
                    }
                } else if (vc == u'[') {
                    ++pi;
                    ++vi;
                    advanced = true;
                }
            } else if (weight(foldChar(pc)) == weight(vc)) {
                ++pi;
                ++vi;
                advanced = true;
            }
        }
        if (advanced) continue;
        if (starP < 0) return false;
        pi = starP;
        vi = ++starV;
    }
    while (pi < pn && p[pi] == u'*') ++pi;
    return pi == pn;
}

bool jetPatternValid(const QString& pattern) {
    const char16_t* p = reinterpret_cast<const char16_t*>(pattern.constData());
    const qsizetype pn = pattern.size();
    for (qsizetype i = 0; i < pn; ++i) {
        if (p[i] != u'[') continue;
        bool matched = false;
        qsizetype end = 0;
        // The space only drives matchClass; just whether the class closes is used.
        if (!matchClass(p, pn, i + 1, u' ', matched, end)) return false;
        i = end - 1;
    }
    return true;
}

// Wraps each wildcard in a one-character class, so a*b becomes a[*]b and [ becomes [[].
QString jetLikeEscape(const QString& literal) {
    QString out;
    out.reserve(literal.size() + 4);
    for (QChar c : literal) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace belgeon
