#include "platform/forms/program_keys.h"

#include "platform/forms/screen_events.h"
#include "platform/text/turkish_case.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace belgeon::forms {

namespace {

const char* const kOwnEnter = "belgeon_own_enter";

bool plain(const QKeyEvent* k) { return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

bool inDialog(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QDialog*>(w)) return true;
    return false;
}

// A push or tool button that leaves Enter to whoever comes after it.
QAbstractButton* buttonForEnter(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) return nullptr;
    if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
        return nullptr;
    if (button->property(kOwnEnter).toBool() || inDialog(button)) return nullptr;
    return button;
}

// The grid whose cell editor holds `w`.
QTableView* gridEditing(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* holder = p->parentWidget();
        if (!holder) return nullptr;
        if (auto* grid = qobject_cast<QTableView*>(holder->parentWidget()); grid && grid->viewport() == holder)
            return grid;
    }
    return nullptr;
}

// The access letter of a caption ("&İşlemler": İ), or a null character.
QChar accessLetter(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return {};
}

class ProgramKeys : public QObject {
public:
    explicit ProgramKeys(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return enter(watched, k);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return tab(static_cast<QWidget*>(watched), k);
        if (k->text().size() == 1) return accessKey(static_cast<QWidget*>(watched), k);
        return false;
    }

private:
    // Qt makes a typed letter capital by the rules of English before it looks
    // for the menu item or menu whose access letter it is; a Turkish keyboard
    // types i for İ. Such a letter goes to the open menu or the menu bar as
    // its capital, and Alt with it opens the menu bar's menu of that letter.
    static bool accessKey(QWidget* w, const QKeyEvent* k) {
        const QChar typed = k->text().at(0);
        const QChar letter = turkishUpper(typed);
        if (letter == typed.toUpper()) return false;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) {
            if (mods & ~(Qt::ShiftModifier | Qt::AltModifier)) return false;
            QKeyEvent capital(QEvent::KeyPress, Qt::Key(letter.unicode()), k->modifiers(), QString(letter));
            QCoreApplication::sendEvent(w, &capital);
            return true;
        }
        if (mods != Qt::AltModifier) return false;
        auto* main = qobject_cast<QMainWindow*>(w->window());
        auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
        if (!bar || !bar->isVisible()) return false;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || !a->isEnabled() || !a->menu()) continue;
            if (const QChar own = accessLetter(a->text()); !own.isNull() && turkishUpper(own) == letter) {
                bar->setActiveAction(a);
                return true;
            }
        }
        return false;
    }

    static bool enter(QObject* watched, const QKeyEvent* k) {
        if (!plain(k)) return false;
        QAbstractButton* button = buttonForEnter(watched);
        if (!button) return false;
        // A held key presses once. The click may open a window before the
        // press goes on: it is noted first.
        if (!repeatsHeldKey(k)) {
            notePress(watched, k);
            button->click();
        }
        return true;
    }

    static bool tab(QWidget* w, const QKeyEvent* k) {
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            // Qt then moves the focus along the window's tab order.
            grid->setTabKeyNavigation(false);
            return false;
        }
        QTableView* grid = gridEditing(w);
        if (!grid) return false;
        // The editor loses the focus to its grid, which keeps the text typed
        // and closes it; the key then leaves the grid.
        grid->setFocus(Qt::TabFocusReason);
        QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
        QCoreApplication::sendEvent(grid, &again);
        return true;
    }
};

}  // namespace

void installProgramKeys() {
    static const char* const kInstalled = "belgeon_program_keys";
    if (!qApp || qApp->property(kInstalled).toBool()) return;
    qApp->setProperty(kInstalled, true);
    followKeyPresses();
    qApp->installEventFilter(new ProgramKeys(qApp));
}

void handlesEnterItself(QWidget* widget) {
    if (widget) widget->setProperty(kOwnEnter, true);
}

}  // namespace belgeon::forms
