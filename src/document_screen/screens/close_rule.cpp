/*
 * Close rules shared by document screens. Lines are emptied through a callback, and a `DbError`
 * from it is shown in a box. A close that would lose lines is asked about first. A screen's
 * children and picker targets are detached before it goes.
 */
#include "document_screen/screens/close_rule.h"

#include "catalog/picker_handover.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QCloseEvent>

namespace belgeon::docui {

bool emptied(QWidget* screen, const std::function<void()>& emptyLines, const QString& notEmptied) {
    try {
        emptyLines();
    } catch (const DbError& e) {
        msgBox(screen, notEmptied + e.description(), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool mayClose(QWidget* screen, QCloseEvent* event, const LinesAtClose& lines, const QString& question,
              const std::function<void()>& emptyLines, const QString& notEmptied) {
    if (!lines.lost()) return true;
    // `closes` starts false, so No and no answer both keep the screen open. Yes closes only when
    // the emptying succeeded.
    bool closes = false;
    switch (ask(screen, question)) {
    case Reply::Yes: closes = emptied(screen, emptyLines, notEmptied); break;
    case Reply::No: break;
    case Reply::Unanswered: break;  // the lines stay, and so does the screen
    }
    if (!closes) event->ignore();
    return closes;
}

void detachScreen(QWidget* screen, const QList<int>& pickerTargets) {
    forms::detachChildren(screen);
    // Picker tokens are unregistered after the children are detached; each token is removed once
    // per call.
    for (int token : pickerTargets) PickerHandover::unregisterTarget(token);
}

}  // namespace belgeon::docui
