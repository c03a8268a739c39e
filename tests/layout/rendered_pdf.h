#pragma once

// A document drawn by the layout renderer onto a PDF page without margins, its
// words read back with their places in centimetres.

#include "layout/render_layout.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"

#include <QPageSize>
#include <QStringList>

#include <cmath>
#include <optional>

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
    RenderedPdf(const DocumentSnapshot& data, const RenderConfiguration& config,
                const QString& font = QStringLiteral("Arial"), double points = 10) {
        ensureApplication();
        const QString path = folder_.file(QStringLiteral("page.pdf"));
        auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
        page->setFont(font, points);
        lineHeight = page->textHeight();
        render_layout(*page, data, config);
        ok = page->endDocument();
        for (const PdfWord& w : pdfWords(path)) words.append({w.text, w.xMin / kPt, w.yMin / kPt, w.xMax / kPt});
    }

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
    TempFolder folder_;
};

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

// Stored rows of these columns; a null QVariant stands for Null.
inline RecordSet storedRows(const QStringList& columns, const QList<QVariantList>& rows) {
    std::vector<QVariantList> values(rows.begin(), rows.end());
    return RecordSet(columns, std::move(values));
}

}  // namespace belgeon::test
