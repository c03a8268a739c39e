#include "platform/forms/program_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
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

class ProgramKeys : public QObject {
public:
    explicit ProgramKeys(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return enter(watched, k);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return tab(static_cast<QWidget*>(watched), k);
        return false;
    }

private:
    static bool enter(QObject* watched, const QKeyEvent* k) {
        if (!plain(k)) return false;
        QAbstractButton* button = buttonForEnter(watched);
        if (!button) return false;
        // A held key presses once.
        if (!k->isAutoRepeat()) button->click();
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
    qApp->installEventFilter(new ProgramKeys(qApp));
}

void handlesEnterItself(QWidget* widget) {
    if (widget) widget->setProperty(kOwnEnter, true);
}

}  // namespace belgeon::forms
