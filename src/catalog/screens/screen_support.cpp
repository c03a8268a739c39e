/*
 * Builds the shared pieces of the catalog screens: toolbars whose buttons report the odd indexes
 * 1, 3, 5, 7, and the card and list command sets dispatched on those indexes. Cards also receive
 * the same indexes from released F2, F3, F4 and Esc keys. It also makes read-only grids,
 * length-limited boxes, field-entry behaviour and key watching. A workbook export runs under a
 * progress box and then reports its outcome or opens the file.
 */
#include "catalog/screens/screen_support.h"

#include "catalog/catalog_hooks.h"
#include "catalog/list_export.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/forms/screen_events.h"
#include "platform/forms/text_limit.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

namespace belgeon::catalogui {

int px(int twips) { return forms::twips(twips); }

void closeScreen(QWidget* screen) { forms::closeWindow(screen); }

QToolBar* makeToolbar(QWidget* parent, const QStringList& captions, std::function<void(int index)> onButton) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < captions.size(); ++i) {
        // Buttons take odd indexes and their separators the next even one. For example, the second
        // caption becomes button "Toolbar1_3" with separator "Toolbar1_4".
        const int index = 2 * i + 1;
        QAction* a = bar->addAction(captions[i]);
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        // Each action captures its own copy of index, so a click reports its button's index after
        // the loop has moved on.
        QObject::connect(a, &QAction::triggered, bar, [onButton, index] { onButton(index); });
        bar->addSeparator()->setObjectName(QStringLiteral("Toolbar1_%1").arg(index + 1));
    }
    return bar;
}

void startNewRecord(const std::function<void()>& reset, QWidget* codeBox) {
    // The reset runs first, so the focus lands in the cleared code box.
    reset();
    codeBox->setFocus(Qt::OtherFocusReason);
}

QToolBar* makeCardCommands(QWidget* card, CardCommands commands) {
    // A single dispatcher copies the commands and serves both the toolbar and the keys, so a key
    // and its button always do the same thing. Unknown indexes do nothing.
    auto run = [card, commands](int which) {
        switch (which) {
        case 1: commands.save(); break;
        case 3: commands.remove(); break;
        case 5: startNewRecord(commands.reset, commands.codeBox); break;
        case 7: closeScreen(card); break;
        default: break;
        }
    };
    QToolBar* bar = makeToolbar(card,
                                {QStringLiteral("Kaydet [F2]"), QStringLiteral("Sil [F3]"), QStringLiteral("Yeni [F4]"),
                                 QStringLiteral("Kapat [ESC]")},
                                run);
    // Keys are mapped to the toolbar index of the button with the same caption and act on release,
    // e.g. F3 → 3 → remove.
    watchKeyUp(card, {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_Escape}, [run](int key) {
        switch (key) {
        case Qt::Key_F2: run(1); break;
        case Qt::Key_F3: run(3); break;
        case Qt::Key_F4: run(5); break;
        case Qt::Key_Escape: run(7); break;
        default: break;
        }
    });
    return bar;
}

QToolBar* makeListCommands(QWidget* screen, ListCommands commands) {
    return makeToolbar(screen,
                       {QStringLiteral("Excell'e Aktar"), QStringLiteral("Yazdır"), QStringLiteral("Kapat [ESC]")},
                       [screen, commands](int which) {
                           // Indexes 1, 3 and 5 are the three captions in order. Only clicks reach
                           // these commands, since no keys are bound here.
                           switch (which) {
                           case 1: commands.exportList(); break;
                           case 3: commands.print(); break;
                           case 5: closeScreen(screen); break;
                           default: break;
                           }
                       });
}

QTableView* readOnlyGrid(QWidget* parent, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are 255 twips high, converted to pixels.
    grid->verticalHeader()->setDefaultSectionSize(px(255));
    return grid;
}

QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Typed text is never added to the list, which shows at most five rows.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(5);
    forms::limitText(c);
    return c;
}

QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    forms::limitText(e, maxLength);
    return e;
}


void setFieldEntry(QWidget* field, FieldEntry entry) {
    // selectAll chooses whether focus selects the whole text, and leave sets the colour kept after
    // focus moves on.
    forms::focusColour(field, entry.selectAll ? forms::FocusSelect::All : forms::FocusSelect::None, entry.leave);
    // Enter navigation is not installed on multi-line boxes, so Enter still breaks lines there.
    if (entry.next && !qobject_cast<QPlainTextEdit*>(field)) {
        forms::onEnter(field, [next = entry.next] {
            // When next returns null, the focus stays where it is.
            if (QWidget* to = next()) to->setFocus(Qt::TabFocusReason);
        });
    }
    if (entry.left) forms::onLeave(field, std::move(entry.left));
}

void exportFromScreen(QWidget* screen, const std::function<ExportResult(const Progress& progress)>& write) {
    ExportResult result;
    {
        // A second export while any long run is active returns silently. The inner block ends the
        // progress box before any message appears.
        if (forms::LongRun::active()) return;  // one run at a time
        forms::LongRunWithProgress run(screen, QStringLiteral("Excel dosyası yazılıyor..."));
        result = write([&run](int done, int total) { run.step(done, total); });
    }
    if (!result.ok) {
        msgBox(exportFailedMessage(result), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // Skipped rows are only warned about, and the workbook is still opened.
    if (const QString skipped = exportSkippedMessage(result); !skipped.isEmpty())
        msgBox(skipped, MsgButtons::Ok, MsgIcon::Exclamation);
    const QUrl url = QUrl::fromLocalFile(result.path);
    // A set openDocument hook replaces the desktop's default opener.
    const bool opened = catalogHooks().openDocument ? catalogHooks().openDocument(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        msgBox(QStringLiteral("Excel dosyası yazıldı (%1), ancak açacak bir program bulunamadı.")
                   .arg(QDir::toNativeSeparators(result.path)),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

QPlainTextEdit* multiLineBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Tab moves the focus instead of inserting a tab character.
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    forms::limitText(box, maxLength);
    return box;
}

void watchKeyUp(QWidget* screen, const QList<int>& keys, std::function<void(int key)> onKeyUp) {
    QList<forms::KeyAction> actions;
    // Each key gets its own action that passes its code to onKeyUp.
    for (int k : keys) actions << forms::KeyAction{k, [onKeyUp, k] { onKeyUp(k); }};
    forms::bindKeys(screen, actions, forms::KeyPhase::Release);
}

}  // namespace belgeon::catalogui
