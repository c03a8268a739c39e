#pragma once

// A document drawn by the layout renderer onto a PDF page without margins, its
// words read back with their places in centimetres.

#include "layout/render_layout.h"
#include "platform/database/database.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"

#include <QHash>
#include <QPageSize>
#include <QPointF>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

namespace belgeon::test {

// Positions compare within 0.03 cm.
inline constexpr double kNear = 0.03;

// A word of the page: its left edge, top and right end in cm.
struct PlacedWord {
    QString text;
    double x = 0, y = 0, right = 0;
};

class RenderedPdf {
public:
    // With `leftMarginCm` the page is an A4 widened by a margin left of the
    // origin, so that what is drawn left of X 0 is on the paper and read back
    // (at negative X).
    RenderedPdf(const DocumentSnapshot& data, const RenderConfiguration& config,
                const QString& font = QStringLiteral("Arial"), double points = 10, double leftMarginCm = 0) {
        ensureApplication();
        const QString path = folder_.file(QStringLiteral("page.pdf"));
        const QPageSize paper = leftMarginCm > 0 ? QPageSize(QSizeF(210 + 10 * leftMarginCm, 297), QPageSize::Millimeter)
                                                 : QPageSize(QPageSize::A4);
        auto page = PageTarget::forPdf(path, paper, QMarginsF(leftMarginCm, 0, 0, 0));
        page->setFont(font, points);
        lineHeight = page->textHeight();
        render_layout(*page, data, config);
        ok = page->endDocument();
        for (const PdfWord& w : pdfWords(path))
            words.append({w.text, w.xMin / kPt - leftMarginCm, w.yMin / kPt, w.xMax / kPt - leftMarginCm});
        measureIn(font, points);
    }

    // The words of a page printed through a queue (pdfWordsBelowThePage), from
    // the corner of its printable area at `cornerPt`, drawn in `font` of `points`.
    RenderedPdf(const QList<PdfWord>& printed, QPointF cornerPt, const QString& font, double points) : ok(true) {
        ensureApplication();
        measureIn(font, points);
        lineHeight = measure_->textHeight();
        for (const PdfWord& w : printed)
            words.append({w.text, (w.xMin - cornerPt.x()) / kPt, (w.yMin - cornerPt.y()) / kPt, (w.xMax - cornerPt.x()) / kPt});
    }

    // Where the letters of a word of the page stand, one box each (cm).
    QList<QRectF> letters(const PlacedWord& w) const {
        QList<QRectF> boxes = measure_->eachLetterBox(w.text);
        for (QRectF& b : boxes) b.translate(w.x, w.y);
        return boxes;
    }
    // The box around them.
    QRectF letterBox(const PlacedWord& w) const { return measure_->letterBox(w.text).translated(w.x, w.y); }

    // Every word of that text, in the order the page holds them.
    QList<PlacedWord> all(const QString& text) const {
        QList<PlacedWord> out;
        for (const PlacedWord& w : words)
            if (w.text == text) out.append(w);
        return out;
    }
    std::optional<PlacedWord> word(const QString& text) const {
        const auto found = all(text);
        return found.isEmpty() ? std::nullopt : std::optional<PlacedWord>(found.first());
    }
    // True when a word of that text starts at (x, y), or with `rightEnd` ends at x on y.
    bool has(const QString& text, double x, double y, bool rightEnd = false) const {
        for (const PlacedWord& w : words)
            if (w.text == text && std::abs((rightEnd ? w.right : w.x) - x) < kNear && std::abs(w.y - y) < kNear)
                return true;
        return false;
    }
    QStringList texts() const {
        QStringList out;
        for (const PlacedWord& w : words) out << w.text;
        return out;
    }

    bool ok = false;
    double lineHeight = 0;  // cm, of the font drawn in
    QList<PlacedWord> words;

private:
    void measureIn(const QString& font, double points) {
        measure_ = PageTarget::forPdf(folder_.file(QStringLiteral("measure.pdf")), QPageSize(QPageSize::A4));
        measure_->setFont(font, points);
    }
    TempFolder folder_;
    std::shared_ptr<PageTarget> measure_;
};

// What a printer with 18 pt left and right and 36 pt top and bottom edges
// reaches of an A4 sheet, from the origin of its printable area (cm).
inline constexpr double kA4ReachWidth = 21.0 - 2 * 18 / 28.3465, kA4ReachHeight = 29.7 - 2 * 36 / 28.3465;

// Every word of the page whose letters touch another word's letters or pass
// `width` x `height` from the origin, said with its place; empty for a clean page.
inline QStringList crowdedWords(const RenderedPdf& page, double width = kA4ReachWidth,
                                double height = kA4ReachHeight) {
    QStringList out;
    auto at = [](const PlacedWord& w) {
        return QStringLiteral("%1 at %2-%3, %4").arg(w.text).arg(w.x, 0, 'f', 2).arg(w.right, 0, 'f', 2).arg(w.y, 0, 'f', 2);
    };
    const auto& words = page.words;
    QList<QRectF> boxes;
    for (const PlacedWord& w : words) boxes << page.letterBox(w);
    auto meet = [](const QRectF& a, const QRectF& b) {
        return a.left() < b.right() - 0.005 && b.left() < a.right() - 0.005 && a.top() < b.bottom() - 0.005 &&
               b.top() < a.bottom() - 0.005;
    };
    for (qsizetype a = 0; a < words.size(); ++a) {
        const PlacedWord& u = words[a];
        if (u.x < -0.001 || u.right > width + 0.001 || boxes[a].top() < -0.001 || boxes[a].bottom() > height + 0.001)
            out << at(u) + QStringLiteral(" off the paper");
        for (qsizetype b = a + 1; b < words.size(); ++b) {
            if (!meet(boxes[a], boxes[b])) continue;
            const PlacedWord& v = words[b];
            bool touch = false;
            for (const QRectF& la : page.letters(u))
                for (const QRectF& lb : page.letters(v)) touch = touch || meet(la, lb);
            if (touch) out << at(u) + QStringLiteral(" over ") + at(v);
        }
    }
    return out;
}

// Words numbered from 1 after `stem` ("Not1 Not2 ..."), `size` characters in all.
inline QString numberedWords(const QString& stem, int size) {
    QString text;
    for (int k = 1; text.size() < size; ++k) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + stem + QString::number(k);
    return text.left(size).trimmed();
}

// The words of `text` (cut at blanks and line breaks) the page does not hold, in their order.
inline QStringList unprinted(const RenderedPdf& page, const QString& text) {
    QHash<QString, int> printed;
    for (const PlacedWord& w : page.words) ++printed[w.text];
    QStringList missing;
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (printed[w]-- <= 0) missing << w;
    return missing;
}

// A layout row.
inline LayoutFieldRecord layoutRow(qint64 id, const QString& key, std::optional<double> x, std::optional<double> y,
                                   std::optional<double> width = std::nullopt) {
    LayoutFieldRecord r;
    r.id = id;
    r.alan_adi = key;
    r.dikey = x;
    r.yatay = y;
    r.en = width;
    return r;
}

// One place of a layout: key, X, Y and width.
using Place = std::tuple<const char*, double, double, std::optional<double>>;
// Layout rows of these places, numbered from 1 in their order.
inline QList<LayoutFieldRecord> numberedLayout(const QList<Place>& places) {
    QList<LayoutFieldRecord> rows;
    qint64 id = 1;
    for (const auto& [key, x, y, width] : places) rows << layoutRow(id++, QString::fromLatin1(key), x, y, width);
    return rows;
}
// The layout table `table` of the database at `path` holds these rows only.
inline void replaceLayout(const QString& path, const QString& table, const QList<LayoutFieldRecord>& rows) {
    Database db = Database::open(path);
    db.execute(QStringLiteral("DELETE FROM %1").arg(table));
    for (const LayoutFieldRecord& r : rows) db.insert(table, recordValues(r));
}

// Stored rows of these columns; a null QVariant stands for Null.
inline RecordSet storedRows(const QStringList& columns, const QList<QVariantList>& rows) {
    std::vector<QVariantList> values(rows.begin(), rows.end());
    return RecordSet(columns, std::move(values));
}

// The rows that fit and the rows left off that a question about rows beyond
// the paper names after `lead` (a regular expression ending where "N satırından"
// begins), each document of `lines` rows, and why they are left off when it
// says so ("\"Fatura Notları\" alanının üzerine geleceği için"); nothing when
// it does not read so.
struct RowsNamed {
    int fit = 0, left = 0;
    QString why;
};
inline std::optional<RowsNamed> rowsNamed(const QString& question, const QString& lead, int lines) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1%2 satırından (\\d+) tanesi kağıda sığıyor; kalan (\\d+) satır "
                                          "(?:(\\S.*) )?yazdırılmayacak\\.\\s*Yine de yazdırılsın mı\\?$")
                               .arg(lead)
                               .arg(lines))
            .match(question);
    if (!m.hasMatch()) return std::nullopt;
    return RowsNamed{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)};
}

}  // namespace belgeon::test
