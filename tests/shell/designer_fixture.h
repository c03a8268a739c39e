/*
 * A test fixture template, built on the live settings fixture, for any designer window type that
 * can be default-built and exposes labels() and liveSettings(). open() must run first, because
 * every helper reaches the window through the designer pointer. The helpers find widgets by object
 * name or action text and record a gtest failure when nothing matches. storedRow reads straight
 * from the program database, so tests can compare the window's state with what was saved.
 */
#pragma once

// A layout designer window opened on the live settings fixture, with the
// helpers its tests share: boxes by name, toolbar buttons and menu entries by
// caption, the arrows, the labels by key, and the stored layout rows.

#include "shell/live_settings_fixture.h"
#include "shell/screens/layout_designer.h"
#include "shell/screens/paper_form_chooser.h"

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
    // The pointer is null if the window already deleted itself on close, and deleting null does
    // nothing.
    void TearDown() override {
        delete designer.data();
        // Pending deleteLater calls run here, so no window object outlives the base TearDown that
        // unloads the live settings.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LiveSettingsTest::TearDown();
    }

    Designer* open() {
        designer = new Designer;
        designer->setAttribute(Qt::WA_DeleteOnClose);
        designer->show();
        QCoreApplication::processEvents();
        return designer;
    }
    // On a miss this records a non-fatal failure and returns null, so the calling test goes on
    // with a null pointer.
    template <class T = QLineEdit>
    T* box(const char* name) {
        T* w = designer->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList toolbarCaptions() {
        QStringList out;
        for (QAction* a : box<QToolBar>("Toolbar1")->actions()) {
            if (!a->isSeparator()) out << a->text();
        }
        return out;
    }
    // The first action whose text matches is triggered. Separators are not skipped here, unlike
    // toolbarCaptions.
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
    // The ASSERT returns from this void helper only, not from the test, and the test keeps
    // running.
    void arrow(int n, bool up) {
        QWidget* pair = designer->template findChild<QWidget*>(QStringLiteral("UpDown%1").arg(n));
        ASSERT_NE(pair, nullptr) << n;
        QTest::mouseClick(pair->findChild<QToolButton*>(up ? QStringLiteral("Up") : QStringLiteral("Down")),
                          Qt::LeftButton);
    }
    // The paper-form chooser opened for `requester`, its form `form` chosen.
    void choosePaperForm(const QString& requester, const QString& form) {
        PaperFormChooser* chooser = showPaperFormChooser(requester, designer);
        auto* forms = chooser->findChild<QListWidget*>(QStringLiteral("List1"));
        // The loop does not break, so the last row matching "form -" wins. If no row matches, the
        // current row stays as it was and the form is still chosen.
        for (int i = 0; i < forms->count(); ++i) {
            if (forms->item(i)->text().startsWith(form + QStringLiteral(" -"))) forms->setCurrentRow(i);
        }
        chooser->chooseForm();
    }
    int labelOf(const QString& key) { return designer::findLabel(designer->labels(), key); }
    // findLabel gives a 1-based position, hence the minus one.
    const designer::FieldLabel& field(const QString& key) { return designer->labels()[labelOf(key) - 1]; }
    // The value is rounded to two places in plain form, for example 1.5 becomes "1.50", and then
    // formatted as a two-decimal amount. If parsing fails, a default Decimal is formatted.
    static QString cm2(double v) {
        return formatAmount(Decimal::fromPlain(QString::number(v, 'f', 2)).value_or(Decimal()), 2);
    }
    std::optional<LayoutFieldRecord> storedRow(const QString& key) {
        Database db = Database::open(programDb);
        for (const StoredField& f : storedFields(db, designer->liveSettings().kind())) {
            if (str(f.record.alan_adi) == key) return f.record;
        }
        return std::nullopt;
    }

    QPointer<Designer> designer;
};

}  // namespace belgeon::test
