/*
 * Gives the layout designer tests a fixture that opens a window of type Designer on the live
 * settings of LiveSettingsTest, holds it in a QPointer and destroys it before the base fixture
 * tears down. Helpers find the window's widgets by object name, trigger toolbar and menu actions
 * by their text, click the Up or Down button of a numbered arrow pair, and read labels and stored
 * layout rows by key. Two shared checks run one scenario for a given layout kind: double quotes
 * refused at the F2 save, and a typed copy count carried from the save to the print job count.
 * open() must run before any helper that reaches designer.
 */
#pragma once

// A layout designer window opened on the live settings fixture, with the
// helpers its tests share: boxes by name, toolbar buttons and menu entries by
// caption, the arrows, the labels by key, and the stored layout rows.

#include "shell/live_settings_fixture.h"
#include "layout_designer/screens/layout_designer.h"
#include "shell/screens/paper_form_chooser.h"
#include "document_print/screens/document_print_job.h"

#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace belgeon::test {

template <class Designer>
class DesignerFixture : public LiveSettingsTest {
protected:
    // Deletes a designer that is still open, then flushes deferred deletes so that it, and
    // anything it scheduled with deleteLater, is gone before the live settings fixture is torn
    // down. Deleting the target of a null QPointer does nothing.
    void TearDown() override {
        delete designer.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LiveSettingsTest::TearDown();
    }

    // Each call builds a new window. WA_DeleteOnClose makes F2, Esc or close() destroy it, and the
    // QPointer then turns null, which is how tests see that the designer closed. processEvents
    // lets the work queued by show() run before the test reads any widget.
    Designer* open() {
        designer = new Designer;
        designer->setAttribute(Qt::WA_DeleteOnClose);
        designer->show();
        QCoreApplication::processEvents();
        return designer;
    }
    // Finds a child of the designer by object name, a QLineEdit unless T says otherwise. A miss is
    // recorded as a non-fatal failure naming the box and null is returned, so the test goes on.
    // The template keyword is needed because the type of designer depends on Designer.
    template <class T = QLineEdit>
    T* box(const char* name) {
        T* w = designer->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The captions of Toolbar1 in toolbar order, with separators left out.
    QStringList toolbarCaptions() {
        QStringList out;
        for (QAction* a : box<QToolBar>("Toolbar1")->actions()) {
            if (!a->isSeparator()) out << a->text();
        }
        return out;
    }
    // Triggers the first toolbar action whose text equals caption. If none matches, it records a
    // failure and triggers nothing.
    void toolbar(const QString& caption) {
        for (QAction* a : box<QToolBar>("Toolbar1")->actions()) {
            if (a->text() == caption) return a->trigger();
        }
        ADD_FAILURE() << "no toolbar button " << caption.toStdString();
    }
    // An entry of the "Dizaynı Ver" menu.
    void giveMenu(const QString& caption) {
        for (QAction* a : box<QMenu>("ButtonMenu")->actions()) {
            if (a->text() == caption) return a->trigger();
        }
        ADD_FAILURE() << "no menu entry " << caption.toStdString();
    }
    // Clicks the Up or Down tool button inside the widget named "UpDown" followed by n, so n = 4
    // looks for "UpDown4". When the pair is missing, ASSERT_NE returns from this void helper and
    // no click is sent.
    void arrow(int n, bool up) {
        QWidget* pair = designer->template findChild<QWidget*>(QStringLiteral("UpDown%1").arg(n));
        ASSERT_NE(pair, nullptr) << n;
        QTest::mouseClick(pair->findChild<QToolButton*>(up ? QStringLiteral("Up") : QStringLiteral("Down")),
                          Qt::LeftButton);
    }
    // The paper-form chooser opened for `requester`, its form `form` chosen.
    void choosePaperForm(const QString& requester, const QString& form) {
        // List rows are matched on the form name followed by " -", so "A5" picks a row starting
        // "A5 -" and not one starting "A50 -". The loop does not stop at a match, so the last
        // matching row is current when chooseForm hands the choice over.
        PaperFormChooser* chooser = showPaperFormChooser(requester, designer);
        auto* forms = chooser->findChild<QListWidget*>(QStringLiteral("List1"));
        for (int i = 0; i < forms->count(); ++i) {
            if (forms->item(i)->text().startsWith(form + QStringLiteral(" -"))) forms->setCurrentRow(i);
        }
        chooser->chooseForm();
    }
    // labelOf gives a 1-based position in labels(), and 0 when the key is not on the canvas. field
    // turns that position into the element at labels()[n - 1].
    int labelOf(const QString& key) { return designer::findLabel(designer->labels(), key); }
    const designer::FieldLabel& field(const QString& key) { return designer->labels()[labelOf(key) - 1]; }
    // Two-decimal text of v, made the same way the designer writes a length. QString::number
    // rounds first, so 8.004 becomes "8.00". Decimal then parses it and formatAmount prints it
    // with 2 places. A string Decimal cannot parse falls back to a default Decimal.
    static QString cm2(double v) {
        return formatAmount(Decimal::fromPlain(QString::number(v, 'f', 2)).value_or(Decimal()), 2);
    }
    // Opens the program database afresh, so it reads what has been written and not the window's
    // state. The layout kind comes from the designer's live settings, so open() must have run.
    // Returns the first row whose key matches, or nullopt when there is none.
    std::optional<LayoutFieldRecord> storedRow(const QString& key) {
        Database db = Database::open(programDb);
        for (const StoredField& f : storedFields(db, designer->liveSettings().kind())) {
            if (str(f.record.alan_adi) == key) return f.record;
        }
        return std::nullopt;
    }

    // A double quote typed into a text box of the layout file: F2 refuses it
    // naming the box, the designer stays open and nothing is written.
    void expectQuotesRefusedNamingTheBox(LayoutKind kind) {
        // Snapshots taken before the designer opens: the settings row, the file names in the
        // layout folder and the bytes of the default design file. They are compared after every
        // case to show that no refused save wrote anything.
        const QStringList row = settingsRow(kind);
        const QStringList files = QDir(layoutDir()).entryList(QDir::Files);
        const QByteArray design = bytesOf(layoutPath(layoutConfiguration(kind).defaultFileName));
        const struct {
            const char* box;
            const char* typed;
            const char* caption;
        } cases[] = {{"Text11", "5\" vida teslim", "Dipnot 1"},
                     {"Text12", "5\" vida, 3 adet", "Dipnot 2"},
                     {"Text13", "\"Kirilacak\" esya", "Genel Not"},  // keys of plain letters
                     {"Text7", "Arial\"", "Yazı Tipi"},
                     {"Text10", "0,5\"", "Satırlar Arası Boşluk (cm)"}};
        open();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.box);
            // Cleared for each case, so the single message expected below must come from this F2.
            dialogs.clear();
            QLineEdit* edit = box(c.box);
            const QString before = edit->text();
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            QTest::keyClick(designer, Qt::Key_F2);
            // Flushing deferred deletes makes a designer that closed itself show as null before
            // the checks run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(designer.isNull());
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.texts()[0], QStringLiteral("%1 kutusundaki metin çift tırnak (\") içeremez; dizayn "
                                                         "dosyası onu saklayamaz: \"%2\"")
                                              .arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.typed)));
            // Putting the old text back keeps the quote out of the next cases, so each F2 meets
            // exactly one offending box.
            edit->setText(before);
        }
        EXPECT_EQ(settingsRow(kind), row);
        EXPECT_EQ(QDir(layoutDir()).entryList(QDir::Files), files);
        EXPECT_EQ(bytesOf(layoutPath(layoutConfiguration(kind).defaultFileName)), design);
    }

    // Copies typed key by key into "Kopya Ad.:" and saved with F2, then the
    // document printed by `print` on the stored settings: what is stored, what
    // is said, and the jobs the stored printer's queue takes. `screenResets`
    // counts the printout's end steps that start a new document.
    void expectCopiesReachTheJobCount(LayoutKind kind, const std::function<PrintOutcome(MessageSink&)>& print,
                                      const std::function<int()>& screenResets) {
        const QString table = layoutConfiguration(kind).settingsTable;
        const QString refused = QStringLiteral("Kopya Ad. 1 ya da daha büyük bir sayı olmalıdır");
        const struct {
            const char* typed;
            std::optional<int> stored;  // nothing: Null
            int jobs;
            bool refusedAtSave;
        } cases[] = {{"3abc", 3, 3, false}, {"", std::nullopt, 1, false}, {"0", std::nullopt, 1, true},
                     {"abc", std::nullopt, 1, true}};
        // Cases traced: "3abc" saves and stores 3, and the print makes 3 jobs. "" saves a Null and
        // prints 1 job. "0" and "abc" are refused at save, the column stays Null and the print
        // makes 1 job. Each case opens a new designer because a successful save closes the window
        // and a refused one is closed below.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            open();
            box("Text11")->setText(QStringLiteral("Teslim alındı"));  // the page has something on it
            box("Text19")->clear();
            QTest::keyClicks(box("Text19"), QString::fromUtf8(c.typed));
            // The box keeps every typed key, so a value such as "3abc" reaches the save unaltered.
            EXPECT_EQ(box("Text19")->text(), QString::fromUtf8(c.typed));
            dialogs.clear();
            QTest::keyClick(designer, Qt::Key_F2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(dialogs.messages().size(), 1);
            if (c.refusedAtSave) {
                EXPECT_TRUE(dialogs.texts()[0].startsWith(refused)) << dialogs.texts()[0].toStdString();
                ASSERT_FALSE(designer.isNull()) << "a refused save leaves the designer open";
                // After a refusal the window is closed here and flushed, so the next open() starts
                // with no designer.
                designer->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                EXPECT_EQ(dialogs.texts()[0], QStringLiteral("Ayarlar başarıyla kaydedildi."));
            }
            const QVariant stored = DesignerFixture::stored(
                programDb, QStringLiteral("SELECT kopya_adeti FROM %1 WHERE id = 1").arg(table));
            // Null is expected exactly when the case has no stored value.
            EXPECT_EQ(stored.isNull(), !c.stored);
            if (c.stored) EXPECT_EQ(stored.toDouble(), *c.stored);

            CollectedMessages messages;
            // Job and reset counts are read before printing, so only this print's jobs are
            // counted. Each successful print must end with exactly one screen reset.
            const int before = completedJobs(QStringLiteral("FaturaYazici")), resets = screenResets();
            const PrintOutcome outcome = print(messages);
            EXPECT_EQ(outcome.copiesPrinted, c.jobs);
            EXPECT_EQ(completedJobs(QStringLiteral("FaturaYazici")) - before, c.jobs);
            EXPECT_TRUE(messages.messages.isEmpty());
            EXPECT_EQ(screenResets(), resets + 1);
        }

        // A stored 0 (older data) prints nothing, says so and leaves the document on its screen.
        exec(programDb, QStringLiteral("UPDATE %1 SET kopya_adeti = 0 WHERE id = 1").arg(table));
        CollectedMessages messages;
        const int before = completedJobs(QStringLiteral("FaturaYazici")), resets = screenResets();
        // With a stored 0 the print is held back: no new job, one message naming the count, and no
        // reset.
        const PrintOutcome outcome = print(messages);
        EXPECT_TRUE(outcome.heldBack);
        EXPECT_EQ(completedJobs(QStringLiteral("FaturaYazici")), before);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("kopya adedi 0"))) << messages.messages[0].text.toStdString();
        EXPECT_EQ(screenResets(), resets);
    }

    // Turns null once the window is destroyed by close or delete; helpers assume open() has run
    // and the window is still alive.
    QPointer<Designer> designer;
};

}  // namespace belgeon::test
