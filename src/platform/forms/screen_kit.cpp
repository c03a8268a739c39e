/*
 * Builds a screen's widgets with the program's settings. Each function creates its widget as a
 * child of the given parent, which then owns it, gives it its object name and applies the text
 * limits of text_limit.h. setFieldEntry joins focusColour, onEnter and onLeave into one call.
 * commandBar names each action and separator by its position in the bar.
 */
#include "platform/forms/screen_kit.h"

#include "platform/forms/screen_events.h"
#include "platform/forms/text_limit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace belgeon::forms {

QLabel* caption(QWidget* parent, const QString& text, QWidget* box, const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    if (box) labelFor(box, l);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    QLabel* l = caption(parent, text);
    setTwipsGeometry(l, left, top, width, height);
    return l;
}

QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    limitText(e, maxLength);
    return e;
}

QPlainTextEdit* multiLineBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Tab and Shift+Tab move the focus instead of typing a tab into the text.
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitText(box, maxLength);
    return box;
}

QComboBox* editableCombo(QWidget* parent, const char* name, DropDownList list) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Text typed and confirmed with Enter is not added as a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(list.rows);
    limitText(c);
    // Without a completer, the box suggests nothing from its items.
    if (!list.completes) c->setCompleter(nullptr);
    return c;
}

void fillList(QComboBox* combo, const QStringList& items) {
    const QString text = combo->currentText();
    // clear() also empties the edit text, so the text is saved first and put back. Index -1 leaves
    // no item chosen, so the first added item does not replace the restored text.
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QFrame* panel(QWidget* parent, const char* name, PanelLook look) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameStyle(QFrame::StyledPanel | (look.sunken ? QFrame::Sunken : QFrame::Plain));
    if (look.systemColours) {
        f->setPalette(QApplication::palette());
        f->setAutoFillBackground(true);
    }
    return f;
}

QTableView* readOnlyGrid(QWidget* parent, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(twips(255));
    return grid;
}

void captionLeftOf(QWidget* box, QLabel* label, int leftTwips) {
    // The label stands three pixels left of the box. With the box at x 200 and twips(leftTwips)
    // 100, the label spans 100 to 197; a size hint of 120 widens it to span 77 to 197 instead.
    const int right = box->x() - 3;
    const int width = std::max(right - twips(leftTwips), label->sizeHint().width());
    label->setGeometry(right - width, box->y() + 2, width, box->height());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString textOf(const QLineEdit* box) { return box ? box->text() : QString(); }

void setFieldEntry(QWidget* field, FieldEntry entry) {
    focusColour(field, entry.selectAll ? FocusSelect::All : FocusSelect::None, entry.leave);
    // In a multi-line box Enter keeps its new line, so no Enter link is set there.
    if (entry.next && !qobject_cast<QPlainTextEdit*>(field)) {
        onEnter(field, [next = entry.next] {
            // next may return null when there is no field to move to.
            if (QWidget* to = next()) to->setFocus(Qt::TabFocusReason);
        });
    }
    if (entry.left) onLeave(field, std::move(entry.left));
}

void focusLater(QObject* context, QWidget* box) {
    // The box may be gone or disabled by the time the timer fires. singleShot with a context also
    // drops the call if `context` is destroyed first.
    QPointer<QWidget> guard(box);
    QTimer::singleShot(0, context, [guard] {
        if (guard && guard->isEnabled()) guard->setFocus(Qt::OtherFocusReason);
    });
}

void watchKeyUp(QWidget* screen, const QList<int>& keys, std::function<void(int key)> onKeyUp) {
    QList<KeyAction> actions;
    // Each key gets its own action, which hands its code on to onKeyUp.
    for (int k : keys) actions << KeyAction{k, [onKeyUp, k] { onKeyUp(k); }};
    bindKeys(screen, actions, KeyPhase::Release);
}

// Parented to `w`, the watcher is destroyed along with it.
Watch::Watch(QWidget* w, Handler h) : QObject(w), handler_(std::move(h)) { w->installEventFilter(this); }

QToolBar* commandBar(QWidget* screen, const QList<Command>& commands, const CommandBarLook& look) {
    auto* bar = new QToolBar(screen);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    if (look.iconPixels > 0) bar->setIconSize(QSize(look.iconPixels, look.iconPixels));
    bool icons = false;
    for (int i = 0; i < commands.size(); ++i) {
        // Buttons take odd indexes and each separator takes the even one after its button: command
        // 0 is 1 with separator 2, and command 2 is 5 with separator 6.
        const int index = 2 * i + 1;
        QAction* a = bar->addAction(commands[i].caption);
        a->setObjectName(look.names + QString::number(index));
        // An empty run leaves the button unconnected, so it shows but does nothing.
        if (const std::function<void()>& run = commands[i].run)
            QObject::connect(a, &QAction::triggered, bar, run);
        if (i + 1 < commands.size() || look.separatorAfterLast)
            bar->addSeparator()->setObjectName(look.names + QString::number(index + 1));
        if (commands[i].icon) {
            icons = true;
            a->setIcon(screen->style()->standardIcon(*commands[i].icon));
        }
    }
    // The bar stays text-only unless some command has an icon.
    if (icons) bar->setToolButtonStyle(look.withIcons);
    return bar;
}

QToolBar* listCommands(QWidget* screen, ListCommands commands) {
    return commandBar(screen, {{QStringLiteral("Excell'e Aktar"), commands.exportList},
                               {QStringLiteral("Yazdır"), commands.print},
                               {QStringLiteral("Kapat [ESC]"), [screen] { closeWindow(screen); }}});
}

}  // namespace belgeon::forms
