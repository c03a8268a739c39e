#pragma once

// Words of a PDF file with their boxes in points, read back by `pdftotext -bbox`.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <optional>

namespace belgeon::test {

inline constexpr double kPt = 72.0 / 2.54;  // points per cm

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

// Expects the word's box to start at (xCm, yCm) of the printable area, whose
// top-left corner lies `marginCm` inside the page.
inline void expectWordAt(const QList<PdfWord>& words, const QString& text, double xCm, double yCm, double marginCm) {
    const auto w = findWord(words, text);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR(w->xMin, (marginCm + xCm) * kPt, 0.8) << text.toStdString();
    EXPECT_NEAR(w->yMin, (marginCm + yCm) * kPt, 1.5) << text.toStdString();
}

}  // namespace belgeon::test
