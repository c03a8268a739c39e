#pragma once

// Words of a PDF file with their boxes in points, read back by `pdftotext -bbox`.

#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace belgeon::test {

inline constexpr double kPt = 72.0 / 2.54;  // points per cm
// A field printed where it was laid out lands within 0.01 cm of its place.
inline constexpr double kExact = 0.01;

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfPage {
    double width = 0, height = 0;
};

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QList<PdfWord> pdfWords(const QString& path, QList<PdfPage>* pages = nullptr) {
    const QString xml =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pages) pages->append({m.captured(1).toDouble(), m.captured(2).toDouble()});
            continue;
        }
        words.append({page, m.captured(7), m.captured(3).toDouble(), m.captured(4).toDouble(),
                      m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
    return words;
}

// The words of a PDF whose pages are first stretched 100 cm below their bottom
// edge: pdftotext leaves out what lies outside a page, this finds text drawn
// below it too (the places from the top stay as they were).
inline QList<PdfWord> pdfWordsBelowThePage(const QString& path) {
    const QString qdf = path + QStringLiteral(".qdf"), tall = path + QStringLiteral(".tall.pdf");
    runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, qdf});
    QFile in(qdf);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "qpdf made nothing of " << path.toStdString();
        return {};
    }
    QString text = QString::fromLatin1(in.readAll());
    static const QRegularExpression box(
        QStringLiteral("/(MediaBox|CropBox)\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    QString out;
    qsizetype from = 0;
    int boxes = 0;
    for (auto it = box.globalMatch(text); it.hasNext(); ++boxes) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QStringLiteral("/%1 [%2 %3 %4 %5]")
                   .arg(m.captured(1), m.captured(2))
                   .arg(m.captured(3).toDouble() - 100 * kPt)
                   .arg(m.captured(4), m.captured(5));
        from = m.capturedEnd();
    }
    out += text.mid(from);
    EXPECT_GT(boxes, 0) << "no page box in " << path.toStdString();
    QProcess fix;
    fix.setStandardInputFile(qdf + QStringLiteral(".edited"));
    QFile edited(qdf + QStringLiteral(".edited"));
    if (edited.open(QIODevice::WriteOnly)) edited.write(out.toLatin1());
    edited.close();
    fix.setStandardOutputFile(tall);
    fix.start(QStringLiteral("fix-qdf"), {});
    fix.waitForFinished(60000);
    return pdfWords(tall);
}

inline std::optional<PdfWord> findWord(const QList<PdfWord>& words, const QString& text) {
    for (const auto& w : words) {
        if (w.text == text) return w;
    }
    return std::nullopt;
}

// The words of one page (from 1).
inline QList<PdfWord> wordsOnPage(const QList<PdfWord>& words, int page) {
    QList<PdfWord> out;
    for (const auto& w : words) {
        if (w.page == page) out << w;
    }
    return out;
}

// Whether a word of that text starts (with `rightEnd`: ends) at (xCm, yCm) of the
// printable area whose top-left corner lies at `cornerPt` on the page, within `nearCm`.
inline bool hasWordAt(const QList<PdfWord>& words, const QString& text, double xCm, double yCm,
                      const QPointF& cornerPt, double nearCm, bool rightEnd = false) {
    for (const PdfWord& w : words) {
        const double x = (rightEnd ? w.xMax : w.xMin) - cornerPt.x(), y = w.yMin - cornerPt.y();
        if (w.text == text && std::abs(x - xCm * kPt) <= nearCm * kPt && std::abs(y - yCm * kPt) <= nearCm * kPt)
            return true;
    }
    return false;
}
// Where the words of that text stand in cm of that area, left edge (right end) and top.
inline QString placesOf(const QList<PdfWord>& words, const QString& text, const QPointF& cornerPt,
                        bool rightEnd = false) {
    QStringList places;
    for (const PdfWord& w : words) {
        if (w.text == text)
            places << QStringLiteral("(%1, %2)")
                          .arg(((rightEnd ? w.xMax : w.xMin) - cornerPt.x()) / kPt, 0, 'f', 3)
                          .arg((w.yMin - cornerPt.y()) / kPt, 0, 'f', 3);
    }
    return text + QStringLiteral(" at ") + (places.isEmpty() ? QStringLiteral("nowhere") : places.join(u' '));
}

// Expects the word's box to start at (xCm, yCm) of the printable area, whose
// top-left corner lies `marginCm` inside the page.
inline void expectWordAt(const QList<PdfWord>& words, const QString& text, double xCm, double yCm, double marginCm) {
    const auto w = findWord(words, text);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR(w->xMin, (marginCm + xCm) * kPt, 0.8) << text.toStdString();
    EXPECT_NEAR(w->yMin, (marginCm + yCm) * kPt, 1.5) << text.toStdString();
}

}  // namespace belgeon::test
