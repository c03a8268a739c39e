#pragma once

// What the tests of a document's print dialog and preview window share: the
// controls of a screen, the ink of a canvas, layout files in DIZAYNLAR, and
// the closing paths of a preview.

#include "document_print/screens/document_preview_window.h"
#include "layout/layout_file.h"
#include "platform/database/database.h"
#include "platform/printing/pdf_words.h"
#include "shell/screens/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>

namespace belgeon::test {

// The box of every dark pixel (text, not a light background).
inline QRect ink(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
    return box;
}

template <class W>
bool gone(const QPointer<W>& w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

template <class T>
T* control(QWidget* screen, const char* name) {
    T* c = screen ? screen->findChild<T*>(QLatin1String(name)) : nullptr;
    EXPECT_TRUE(c) << name;
    return c;
}

inline QStringList entries(QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

inline void addLayoutFolderFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A layout file of the stored settings and layout of the kind, the customer code at (x, y).
inline void addLayoutFolderFile(const QString& folder, const QString& name, const QString& dbPath, LayoutKind kind,
                                double customerX, double customerY) {
    Database db = Database::open(dbPath);
    LayoutFile file = layoutFileFromDatabase(db, kind);
    for (LayoutFileField& f : file.fields) {
        if (f.key == QLatin1String("MusteriKodu")) {
            f.x = customerX;
            f.y = customerY;
        }
    }
    addLayoutFolderFile(folder, name, layoutFileBytes(file));
}

// The three ways of closing a preview opened from its print dialog: "Kapat"
// (`closeButton`), "&Yazdır" (one printout more by `completedJobs`) and the
// close box. Each starts a new document (`resets` counts them); only the
// buttons bring the main window back, the printout also activates it.
inline void expectEachWayOfClosingThePreview(MainWindow& window, const QString& dialogForm,
                                             const QString& previewForm, const char* closeButton, int& resets,
                                             const std::function<int()>& completedJobs) {
    struct Case {
        const char* way;
        std::function<void(QWidget*)> close;
        bool maximised, printed;
    } cases[] = {
        {"Kapat", [closeButton](QWidget* p) { p->findChild<QAction*>(closeButton)->trigger(); }, true, false},
        {"Yazdır", [](QWidget* p) { p->findChild<QAction*>("Button1")->trigger(); }, true, true},
        {"close box", [](QWidget* p) { p->close(); }, false, false},
    };
    for (const Case& c : cases) {
        resets = 0;
        control<QPushButton>(window.openScreen(dialogForm), "Command1")->click();
        QCoreApplication::processEvents();
        QPointer<QWidget> shown = window.screen(previewForm);
        ASSERT_TRUE(shown) << c.way;
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown)) << c.way;
        const int before = completedJobs();
        c.close(shown);
        QCoreApplication::processEvents();
        EXPECT_TRUE(gone(shown)) << c.way;
        EXPECT_GE(resets, 1) << c.way;
        EXPECT_EQ(window.isMaximized(), c.maximised) << c.way;
        EXPECT_EQ(window.isMinimized(), !c.maximised) << c.way;
        EXPECT_EQ(completedJobs() - before, c.printed ? 1 : 0) << c.way;
        if (c.printed) EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << c.way;
        window.showNormal();
    }
}

// What a printout put on paper: the page size and every word with its box, in points.
struct PrintedPage {
    QString pageSize;  // as pdfinfo gives it ("595 x 425 pts")
    QList<PdfWord> words;
};
inline PrintedPage printedPage(const QString& pdf) {
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+(.*)\\n")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return {size.captured(1).trimmed(), pdfWords(pdf)};
}

// The document printed once by the dialog's "Yazdır" and once by its
// "Önizleme" then the preview's "&Yazdır": both printouts have the same page
// size and every word at the same place (within 0.01 cm). Gives the first.
inline PrintedPage expectThePreviewPrintsAsTheDialog(MainWindow& window, const QString& dialogForm,
                                                    const QString& previewForm,
                                                    const std::function<int()>& completedJobs,
                                                    const QString& pdf) {
    const int before = completedJobs();
    control<QPushButton>(window.openScreen(dialogForm), "Command9")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(completedJobs(), before + 1);
    const PrintedPage direct = printedPage(pdf);

    control<QPushButton>(window.openScreen(dialogForm), "Command1")->click();
    QCoreApplication::processEvents();
    QPointer<QWidget> shown = window.screen(previewForm);
    EXPECT_TRUE(shown);
    if (!shown) return direct;
    shown->resize(shown->size() + QSize(40, 30));  // a drawing more, as a user's window gives
    QCoreApplication::processEvents();
    shown->findChild<QAction*>(QStringLiteral("Button1"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(completedJobs(), before + 2);
    const PrintedPage previewed = printedPage(pdf);

    EXPECT_EQ(previewed.pageSize, direct.pageSize);
    EXPECT_EQ(previewed.words.size(), direct.words.size());
    constexpr double kSamePlacePt = 0.01 * 72 / 2.54;
    for (int i = 0; i < std::min(direct.words.size(), previewed.words.size()); ++i) {
        const PdfWord &a = direct.words[i], &b = previewed.words[i];
        // A clock field prints the time of drawing: the second print may be a minute later.
        const QTime clockA = QTime::fromString(a.text, QStringLiteral("HH:mm"));
        const bool nextMinute = clockA.isValid() && b.text == clockA.addSecs(60).toString(QStringLiteral("HH:mm"));
        if (!nextMinute) EXPECT_EQ(b.text, a.text);
        EXPECT_NEAR(b.xMin, a.xMin, kSamePlacePt) << a.text.toStdString();
        EXPECT_NEAR(b.yMin, a.yMin, kSamePlacePt) << a.text.toStdString();
        EXPECT_NEAR(b.xMax, a.xMax, kSamePlacePt) << a.text.toStdString();
    }
    return direct;
}

}  // namespace belgeon::test
