/*
 * Builds a card's four commands once and binds each to a toolbar button and to the release of its
 * key, so a button and its key run the same function object. The reset command is wrapped so that
 * the code box gets the keyboard once the card is cleared.
 */
#include "catalog/screens/catalog_commands.h"

#include "platform/forms/field_entry.h"
#include "platform/forms/screen_kit.h"

#include <QWidget>

namespace belgeon::catalogui {

void startNewRecord(const std::function<void()>& reset, QWidget* codeBox) {
    reset();
    codeBox->setFocus(Qt::OtherFocusReason);
}

QToolBar* makeCardCommands(QWidget* card, CardCommands commands) {
    const std::function<void()> save = commands.save, remove = commands.remove;
    // The lambda copies the whole CardCommands, so the reset function and the code box pointer
    // stay with it after makeCardCommands returns.
    const std::function<void()> reset = [commands] { startNewRecord(commands.reset, commands.codeBox); };
    const std::function<void()> close = [card] { forms::closeWindow(card); };
    QToolBar* bar = forms::commandBar(card, {{QStringLiteral("Kaydet [F2]"), save},
                                             {QStringLiteral("Sil [F3]"), remove},
                                             {QStringLiteral("Yeni [F4]"), reset},
                                             {QStringLiteral("Kapat [ESC]"), close}});
    // The four functions are captured by copy, so the key handler outlives this call. Only the
    // listed keys are watched, which means the default branch takes nothing.
    forms::watchKeyUp(card, {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_Escape}, [=](int key) {
        switch (key) {
        case Qt::Key_F2: save(); break;
        case Qt::Key_F3: remove(); break;
        case Qt::Key_F4: reset(); break;
        case Qt::Key_Escape: close(); break;
        default: break;
        }
    });
    return bar;
}

}  // namespace belgeon::catalogui
