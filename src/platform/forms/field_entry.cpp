#include "platform/forms/field_entry.h"

#include "platform/forms/program_keys.h"
#include "platform/forms/screen_events.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace belgeon::forms {

namespace {

// A line edit inside the box (the box itself, an editable combo's or a spin box's editor).
QLineEdit* lineEditOf(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e;
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(box)) return s->findChild<QLineEdit*>();
    return nullptr;
}

void selectWhole(QWidget* box) {
    if (QLineEdit* e = lineEditOf(box)) {
        e->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
        t->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        p->selectAll();
    }
}

class FocusFilter : public QObject {
public:
    FocusFilter(QWidget* box, FocusSelect select, FocusLeave leave)
        : QObject(box), box_(box), select_(select), leave_(leave) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // Back from a message box, a dialog, another window, the menu bar
            // or the box's own list: the box was never left, and what was
            // typed stays as it was, cursor and selection too.
            const bool back = away_ && passing(static_cast<QFocusEvent*>(event)->reason());
            away_ = false;
            if (!coloured_) {
                saved_ = box_->palette();
                hadOwnPalette_ = box_->testAttribute(Qt::WA_SetPalette);
            }
            QPalette p = box_->palette();
            p.setColor(QPalette::Base, kFocusColour);
            box_->setPalette(p);
            coloured_ = true;
            if (back) return QObject::eventFilter(watched, event);
            if (select_ == FocusSelect::All) {
                // A mouse press that gave the focus places the cursor after this
                // event; select once it has been handled.
                selectWhole(box_);
                QPointer<QWidget> guard(box_);
                QMetaObject::invokeMethod(
                    box_, [guard] { if (guard && guard->hasFocus()) selectWhole(guard); }, Qt::QueuedConnection);
            } else if (lineEditOf(box_)) {
                // A line edit selects itself when tabbed into; this box does not.
                QPointer<QWidget> guard(box_);
                QMetaObject::invokeMethod(
                    box_, [guard] { if (guard) if (QLineEdit* e = lineEditOf(guard)) e->deselect(); },
                    Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::FocusOut && passing(static_cast<QFocusEvent*>(event)->reason())) {
            // A list opening may take the focus twice, the second time for no
            // stated reason; it still gives it back.
            away_ = true;
        }
        if (event->type() == QEvent::FocusOut && leave_ != FocusLeave::KeepColour && coloured_) {
            // A combo box's own list popping up takes no focus from the field.
            auto* fe = static_cast<QFocusEvent*>(event);
            if (fe->reason() != Qt::PopupFocusReason) {
                if (leave_ == FocusLeave::ButtonHighlight) {
                    QPalette p = box_->palette();
                    p.setColor(QPalette::Base, saved_.color(QPalette::Light));
                    box_->setPalette(p);
                } else if (hadOwnPalette_) {
                    box_->setPalette(saved_);
                } else {
                    box_->setPalette(QPalette());
                    box_->setAttribute(Qt::WA_SetPalette, false);
                }
                coloured_ = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The focus taken away for a moment by what comes in front, and given back.
    static bool passing(Qt::FocusReason reason) {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
               reason == Qt::MenuBarFocusReason;
    }

    QWidget* box_;
    FocusSelect select_;
    FocusLeave leave_;
    QPalette saved_;
    bool hadOwnPalette_ = false;
    bool coloured_ = false;
    bool away_ = false;
};

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* from, std::function<void()> next) : QObject(from), from_(from), next_(std::move(next)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (isEnter(k) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (auto* c = qobject_cast<QComboBox*>(from_); c && c->view() && c->view()->isVisible())
                    return false;
                if (event->type() == QEvent::ShortcutOverride) {
                    event->accept();  // keep a default button from taking it
                    return true;
                }
                if (next_) next_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* from_;
    std::function<void()> next_;
};

void watch(QWidget* w, QObject* filter) {
    w->installEventFilter(filter);
    // An editable combo box or spin box gets its keys and focus on its editor.
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->installEventFilter(filter);
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        if (QLineEdit* e = s->findChild<QLineEdit*>()) e->installEventFilter(filter);
    }
}

class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* screen, QList<KeyAction> keys, KeyPhase phase, KeyModifiers modifiers)
        : QObject(screen), screen_(screen), keys_(std::move(keys)), phase_(phase), modifiers_(modifiers) {
        qApp->installEventFilter(this);
    }
    ~KeyFilter() override {
        if (qApp) qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type want = phase_ == KeyPhase::Press ? QEvent::KeyPress : QEvent::KeyRelease;
        const bool press = phase_ == KeyPhase::Release && event->type() == QEvent::KeyPress;
        if (event->type() != want && event->type() != QEvent::ShortcutOverride && !press) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWidgetType() || (w != screen_ && !screen_->isAncestorOf(w))) return false;
        if (event->type() == QEvent::ShortcutOverride && phase_ == KeyPhase::Release) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (press) return keepFromDropDown(w, k);
        if (k->isAutoRepeat() && phase_ == KeyPhase::Release) return false;
        if (modifiers_ == KeyModifiers::Refused && (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (const KeyAction& a : keys_) {
            if (a.first != k->key() || !a.second) continue;
            if (event->type() == QEvent::ShortcutOverride) {
                // The key belongs to the screen, not to a shortcut of a child.
                event->accept();
                return true;
            }
            if (phase_ == KeyPhase::Release) {
                // A key pressed in a message box, a menu, a list or another
                // window is let go here once that has closed: not the screen's.
                if (!pressedIn(screen_, k)) return false;
            } else if (repeatsHeldKey(k)) {
                // A key held since a message box or a menu closed: not the screen's.
                if (!pressedIn(screen_, k)) return false;
            } else {
                // The action may open a window before the press goes on.
                notePress(watched, k);
            }
            // The first receiver inside the screen handles it; returning true
            // stops the event from climbing to the parents.
            a.second();
            return true;
        }
        return false;
    }

private:
    bool binds(const QKeyEvent* k) const {
        if (modifiers_ == KeyModifiers::Refused && (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (const KeyAction& a : keys_)
            if (a.first == k->key() && a.second) return true;
        return false;
    }

    // A drop-down box takes some of the screen's keys for itself when they are
    // pressed (F4 opens its list): the press of a key the screen acts on when
    // it is let go does not reach the box. An open list is a window of its
    // own and keeps its keys.
    bool keepFromDropDown(QWidget* w, const QKeyEvent* k) const {
        if (!binds(k)) return false;
        bool inDropDown = false;
        for (QWidget* at = w; at && at != screen_; at = at->parentWidget())
            if (qobject_cast<QComboBox*>(at)) inDropDown = true;
        if (!inDropDown) return false;
        if (!repeatsHeldKey(k)) notePress(w, k);
        return true;
    }

    QWidget* screen_;
    QList<KeyAction> keys_;
    KeyPhase phase_;
    KeyModifiers modifiers_;
};

}  // namespace

void setTwipsGeometry(QWidget* control, int left, int top, int width, int height) {
    QRect r(twips(left), twips(top), twips(width), twips(height));
    int needed = control->sizeHint().width();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // The caption and a little room on each side; the style's minimum width
        // of a button is no reason to grow.
        QString caption = button->text();
        caption.remove(u'&');
        needed = button->fontMetrics().horizontalAdvance(caption) + 16;
    }
    if (needed > r.width()) {
        if (qobject_cast<QAbstractButton*>(control)) {
            r.adjust(-(needed - r.width()) / 2, 0, (needed - r.width() + 1) / 2, 0);
            if (r.left() < 0) r.moveLeft(0);
        } else if (qobject_cast<QLabel*>(control)) {
            r.setWidth(needed);
        }
    }
    control->setGeometry(r);
}

QPoint centredOn(QSize mainOuter, QSize own, int liftTwips) {
    return {mainOuter.width() / 2 - own.width() / 2, (mainOuter.height() - own.height()) / 2 - twips(liftTwips)};
}

void placeOnMainWindow(QWidget* screen, const QWidget* mainWindow, int liftTwips) {
    if (!screen || !mainWindow) return;
    QWidget* frame = screen;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) frame = sub;
    QPoint p = centredOn(mainWindow->frameGeometry().size(), frame->frameGeometry().size(), liftTwips);
    if (frame->isWindow()) p += mainWindow->frameGeometry().topLeft();
    frame->move(p);
}

namespace {
class FirstShowPlacer : public QObject {
public:
    FirstShowPlacer(QWidget* screen, const QWidget* mainWindow, int lift)
        : QObject(screen), screen_(screen), main_(mainWindow), lift_(lift) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == screen_ && event->type() == QEvent::Show) {
            screen_->removeEventFilter(this);
            placeOnMainWindow(screen_, main_, lift_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* screen_;
    QPointer<const QWidget> main_;
    int lift_;
};
}  // namespace

void placeOnFirstShow(QWidget* screen, const QWidget* mainWindow, int liftTwips) {
    if (!screen || !mainWindow) return;
    screen->installEventFilter(new FirstShowPlacer(screen, mainWindow, liftTwips));
}

void detachChildren(QWidget* screen) {
    for (QObject* child : screen->findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, screen, nullptr);
        if (child->objectName() == QLatin1String(kCallsScreen)) {
            if (auto* watched = qobject_cast<QWidget*>(child->parent())) watched->removeEventFilter(child);
            delete child;
        }
    }
}

namespace {

// Follows the screen into the sub-window it is put in after it is made.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* screen, std::function<void()> activated)
        : QObject(screen), screen_(screen), activated_(std::move(activated)) {
        setObjectName(QLatin1String(kCallsScreen));
        screen->installEventFilter(this);
        follow();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ParentChange)
            follow();
        else if (e->type() == QEvent::ActivationChange && screen_->isWindow() && screen_->isActiveWindow())
            activated_();
        return false;
    }

private:
    void follow() {
        auto* sub = qobject_cast<QMdiSubWindow*>(screen_->parentWidget());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (sub == sub_ && area == area_) return;
        if (area_) disconnect(area_, nullptr, this, nullptr);
        sub_ = sub;
        area_ = area;
        if (!area_) return;
        connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == sub_) activated_();
        });
    }

    QWidget* screen_;
    std::function<void()> activated_;
    QPointer<QMdiSubWindow> sub_;
    QPointer<QMdiArea> area_;
};

}  // namespace

void onActivated(QWidget* screen, std::function<void()> activated) {
    if (screen) new ActivationWatch(screen, std::move(activated));
}

bool closeWindow(QWidget* screen) {
    if (!screen) return true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) return sub->close();
    return screen->close();
}

void focusColour(QWidget* box, FocusSelect select, FocusLeave leave) {
    if (!box) return;
    watch(box, new FocusFilter(box, select, leave));
}

void focusColour(const QList<QWidget*>& boxes, FocusSelect select, FocusLeave leave) {
    for (QWidget* b : boxes) focusColour(b, select, leave);
}

void onEnter(QWidget* from, std::function<void()> next) {
    if (!from) return;
    handlesEnterItself(from);
    watch(from, new EnterFilter(from, std::move(next)));
}

void enterChain(const QList<QWidget*>& chain) {
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QPointer<QWidget> to(chain[i + 1]);
        onEnter(chain[i], [to] {
            if (to) to->setFocus(Qt::TabFocusReason);
        });
    }
}

void bindKeys(QWidget* screen, const QList<KeyAction>& keys, KeyPhase phase, KeyModifiers modifiers) {
    if (!screen) return;
    followKeyPresses();
    new KeyFilter(screen, keys, phase, modifiers);
}

QString captionText(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out.trimmed();
}

void labelFor(QWidget* box, QLabel* label) {
    if (!box || !label) return;
    label->setBuddy(box);
    box->setAccessibleName(captionText(label->text()));
}

void nameBy(QWidget* box, const QString& caption) {
    if (box) box->setAccessibleName(captionText(caption));
}

}  // namespace belgeon::forms
