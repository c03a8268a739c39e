/*
 * Helpers for catalog screens: twip conversion, closing, toolbars and two event filters.
 * setFieldEntry attaches a filter, parented to the field and found later by its object name, that
 * colours the focused field, selects its text, moves on with Enter and reports leaving;
 * dropFieldEntries removes those filters again. watchKeyUp hooks one filter into a screen and
 * every widget under it, including widgets added later, and consumes the release of Escape and
 * F2–F6.
 */
#include "catalog/screen_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace belgeon::catalogui {

// Example: 1440 twips give 96 pixels; 100 twips give 6.67, rounded to 7.
int px(int twips) { return qRound(twips / 15.0); }

void closeScreen(QWidget* screen) {
    // Inside an MDI area the sub-window is closed, so its frame goes with the screen.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        sub->close();
        return;
    }
    screen->close();
}

QToolBar* makeToolbar(QWidget* parent, const QStringList& captions, std::function<void(int index)> onButton) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < captions.size(); ++i) {
        // Buttons take odd indexes 1, 3, 5, so the second caption is reported as 3.
        const int index = 2 * i + 1;
        QAction* a = bar->addAction(captions[i]);
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        QObject::connect(a, &QAction::triggered, bar, [onButton, index] { onButton(index); });
        bar->addSeparator();
    }
    return bar;
}

namespace {

const QColor kFocusColour(0xFF, 0xFF, 0xC0);
const QString kFieldEntryName = QStringLiteral("belgeon_field_entry");

class FieldEntryFilter : public QObject {
public:
    // Parented to the field, the filter is deleted with it; its object name is what
    // dropFieldEntries looks for.
    FieldEntryFilter(QWidget* field, FieldEntry entry) : QObject(field), field_(field), entry_(std::move(entry)) {
        setObjectName(kFieldEntryName);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            setBase(kFocusColour);
            if (entry_.selectAll) {
                // After the click that brought the focus has placed the cursor.
                QPointer<QWidget> f(field_);
                // Deferred to the next event-loop turn; the QPointer and the focus check skip the
                // selection when the field was deleted or lost the focus meanwhile.
                QTimer::singleShot(0, field_, [f] {
                    if (!f || !f->hasFocus()) return;
                    if (auto* le = qobject_cast<QLineEdit*>(f.data())) le->selectAll();
                    // An editable combo box selects through its line edit; one without a line edit
                    // is left alone.
                    if (auto* cb = qobject_cast<QComboBox*>(f.data()); cb && cb->lineEdit()) cb->lineEdit()->selectAll();
                });
            }
            break;
        }
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The drop-down list opened, or another window (a message box) took
            // the focus: the field has not been left.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
            setBase(QApplication::palette(field_).color(QPalette::Base));
            if (entry_.left) entry_.left();
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
                // Breaking out passes Enter on, so a multi-line field still gets its line break.
                if (qobject_cast<QPlainTextEdit*>(field_)) break;  // a line break
                if (entry_.next) {
                    // The focus moves with the Tab reason, as if Tab had been pressed.
                    if (QWidget* to = entry_.next()) to->setFocus(Qt::TabFocusReason);
                }
                // Enter is swallowed even when next is unset or returns null.
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void setBase(const QColor& c) {
        QPalette p = field_->palette();
        p.setColor(QPalette::Base, c);
        field_->setPalette(p);
    }

    QWidget* field_;
    FieldEntry entry_;
};

class KeyUpFilter : public QObject {
public:
    KeyUpFilter(QWidget* screen, std::function<void(int)> onKeyUp) : QObject(screen), onKeyUp_(std::move(onKeyUp)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Holding a key sends repeated releases; only the real one counts.
            if (!key->isAutoRepeat()) {
                const int k = key->key();
                if (k == Qt::Key_Escape || k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F4 || k == Qt::Key_F5 ||
                    k == Qt::Key_F6) {
                    // Consumed here, so that it does not travel on to the parents.
                    onKeyUp_(k);
                    return true;
                }
            }
        }
        if (event->type() == QEvent::ChildAdded) {
            auto* ce = static_cast<QChildEvent*>(event);
            // Widgets added after watchKeyUp are hooked too, along with their own children.
            if (ce->child()->isWidgetType()) install(static_cast<QWidget*>(ce->child()));
        }
        return QObject::eventFilter(watched, event);
    }
    void install(QWidget* w) {
        w->installEventFilter(this);
        // Every existing descendant is watched, so a key released in any control reaches the
        // filter.
        for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
    }

private:
    std::function<void(int)> onKeyUp_;
};

}  // namespace

void setFieldEntry(QWidget* field, FieldEntry entry) {
    auto* f = new FieldEntryFilter(field, std::move(entry));
    field->installEventFilter(f);
}

void dropFieldEntries(QWidget* screen) {
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Only filters made by setFieldEntry carry this name, and only direct children are taken,
        // so other filters on the field stay.
        for (QObject* f : w->findChildren<QObject*>(kFieldEntryName, Qt::FindDirectChildrenOnly)) {
            w->removeEventFilter(f);
            delete f;
        }
    }
}

void watchKeyUp(QWidget* screen, std::function<void(int key)> onKeyUp) {
    auto* f = new KeyUpFilter(screen, std::move(onKeyUp));
    f->install(screen);
}

}  // namespace belgeon::catalogui
