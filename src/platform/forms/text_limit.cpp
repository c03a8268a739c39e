#include "platform/forms/text_limit.h"

#include "platform/text/whole_characters.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace belgeon::forms {

namespace {

// Qt's own limit counts UTF-16 units and cuts a paste at 32,767 of them; the
// limit here is ours, so Qt's is put out of reach.
constexpr int kNoQtLimit = std::numeric_limits<int>::max();

qsizetype commonPrefix(QStringView a, QStringView b) {
    qsizetype n = 0;
    const qsizetype most = std::min(a.size(), b.size());
    while (n < most && a[n] == b[n]) ++n;
    if (n > 0 && n < b.size() && b[n].isLowSurrogate() && b[n - 1].isHighSurrogate()) --n;
    return n;
}

// Where `now` holds what came into `before`: all of it when the program wrote
// it, else the span that differs, ending at the cursor where that fits.
std::pair<qsizetype, qsizetype> cameIn(QStringView before, QStringView now, qsizetype cursor, bool written) {
    if (written) return {0, now.size()};
    cursor = std::clamp<qsizetype>(cursor, 0, now.size());
    const QStringView after = now.mid(cursor);
    if (before.endsWith(after)) return {commonPrefix(before.chopped(after.size()), now.first(cursor)), cursor};
    const qsizetype start = commonPrefix(before, now);
    qsizetype same = 0;
    while (same < std::min(before.size(), now.size()) - start &&
           before[before.size() - 1 - same] == now[now.size() - 1 - same])
        ++same;
    qsizetype end = now.size() - same;
    if (end > start && end < now.size() && now[end].isLowSurrogate() && now[end - 1].isHighSurrogate()) ++end;
    return {start, end};
}

// What of `incoming`, put in place of [from, to) of `text`, keeps it within
// `limit` characters.
QString fittingPart(const QString& text, qsizetype from, qsizetype to, const QString& incoming, int limit) {
    const QString result = text.left(from) + incoming + text.mid(to);
    const CharacterCut cut = cutToLimit(result, limit, from, from + incoming.size());
    return QString(incoming).remove(cut.from - from, cut.to - cut.from);
}

// Whether a key press types its text into a line box.
bool typesText(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty()) return false;
    if ((key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier)) return false;
    const QChar first = text.front();
    return first.isPrint() || first.isHighSurrogate() || first.category() == QChar::Other_Format;
}

// Cuts the text to the limit as the line box takes it in, from what came into
// the text it held. A validator the box had before is asked first. A cut here
// empties the box's undo history, so what a user puts in is cut before the box
// takes it (LineLimit below); this one cuts what the program writes.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* box, int characters, const QValidator* before)
        : QValidator(box), box_(box), characters_(characters), before_(before), held_(box->text()) {}

    State validate(QString& input, int& pos) const override {
        const State state = before_ ? before_->validate(input, pos) : Acceptable;
        if (state == Invalid) return state;
        const auto [from, to] = cameIn(held_, input, pos, !box_->isUndoAvailable());
        const CharacterCut cut = cutToLimit(input, characters_, from, to);
        if (!cut.isEmpty()) {
            input.remove(cut.from, cut.to - cut.from);
            if (pos >= cut.to) pos -= int(cut.to - cut.from);
            else if (pos > cut.from) pos = int(cut.from);
        }
        held_ = input;
        return state;
    }
    void fixup(QString& input) const override {
        if (before_) before_->fixup(input);
    }

private:
    QLineEdit* box_;
    int characters_;
    QPointer<const QValidator> before_;
    mutable QString held_;
};

// Cuts a key, a paste (Ctrl+V, the box's menu or a middle click), an input
// method's commit or a drop to what fits before the line box takes it in, so
// that the box records it for undo as it kept it. Watches the box and, for a
// drop-down, the drop-down, which hands its keys to the box directly.
class LineLimit : public QObject {
public:
    LineLimit(QLineEdit* box, int characters) : QObject(box), box_(box), characters_(characters) {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        // Only the events that bring text in: others (a hide while the box is
        // being destroyed, say) must not reach the box.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonRelease:
        case QEvent::InputMethod:
        case QEvent::Drop: break;
        default: return false;
        }
        if (box_->isReadOnly()) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) return putFitting(QGuiApplication::clipboard()->text());
            return typesText(key) && putFitting(key->text());
        }
        case QEvent::ContextMenu:
            // A drop-down opens its box's menu, which the box leaves to it.
            if (static_cast<QWidget*>(target)->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            popUpMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
            return target == box_ && selectionPasteFitting(static_cast<QMouseEvent*>(event));
        case QEvent::InputMethod:
            return commitFitting(target, static_cast<QInputMethodEvent*>(event));
        case QEvent::Drop:
            return dropFitting(target, static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    std::pair<qsizetype, qsizetype> selection() const {
        if (!box_->hasSelectedText()) return {box_->cursorPosition(), box_->cursorPosition()};
        return {box_->selectionStart(), box_->selectionEnd()};
    }

    // Puts what fits of `incoming` in place of the selection; false when all
    // of it fits, for the box to take as it is.
    bool putFitting(const QString& incoming) {
        const auto [from, to] = selection();
        const QString fitting = fittingPart(box_->text(), from, to, incoming, characters_);
        if (fitting == incoming) return false;
        if (!fitting.isEmpty()) box_->insert(fitting);
        return true;
    }

    // The box's own menu, its Paste cut to what fits as Ctrl+V is.
    void popUpMenu(const QPoint& at) {
        QMenu* menu = box_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (QObject::disconnect(action, SIGNAL(triggered()), box_, SLOT(paste()))) {
                QObject::connect(action, &QAction::triggered, box_, [this] {
                    if (!putFitting(QGuiApplication::clipboard()->text())) box_->paste();
                });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    // A middle click pastes the selection where it clicks.
    bool selectionPasteFitting(const QMouseEvent* click) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (click->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
        const QString incoming = clipboard->text(QClipboard::Selection);
        const int at = box_->cursorPositionAt(click->position().toPoint());
        const QString fitting = fittingPart(box_->text(), at, at, incoming, characters_);
        if (fitting == incoming) return false;
        box_->deselect();
        box_->setCursorPosition(at);
        if (!fitting.isEmpty()) box_->insert(fitting);
        return true;
    }

    bool commitFitting(QObject* target, const QInputMethodEvent* input) {
        const QString commit = input->commitString();
        if (commit.isEmpty()) return false;
        // The box takes out the selection, then the replaced span next to the cursor.
        const auto [from, to] = selection();
        const QString text = box_->text().remove(from, to - from);
        const qsizetype at = std::clamp<qsizetype>(from + input->replacementStart(), 0, text.size());
        const qsizetype end = std::clamp<qsizetype>(at + input->replacementLength(), at, text.size());
        const QString fitting = fittingPart(text, at, end, commit, characters_);
        if (fitting == commit) return false;
        QInputMethodEvent cut(input->preeditString(), input->attributes());
        cut.setCommitString(fitting, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(target, &cut);
        return true;
    }

    bool dropFitting(QObject* target, QDropEvent* drop) {
        const QMimeData* data = drop->mimeData();
        if (!data || !data->hasText()) return false;
        const QString incoming = data->text();
        const int at = box_->cursorPositionAt(drop->position().toPoint());
        const QString fitting = fittingPart(box_->text(), at, at, incoming, characters_);
        if (fitting == incoming) return false;
        if (fitting.isEmpty()) {
            drop->ignore();
            return true;
        }
        QMimeData cut;
        cut.setText(fitting);
        QDropEvent fitted(drop->position(), drop->possibleActions(), &cut, drop->buttons(), drop->modifiers());
        fitted.setDropAction(drop->dropAction());
        QCoreApplication::sendEvent(target, &fitted);
        drop->setDropAction(fitted.dropAction());
        drop->setAccepted(fitted.isAccepted());
        return true;
    }

    QLineEdit* box_;
    int characters_;
};

// The line box's limit; what watches its input, none without a limit.
LineLimit* limitLine(QLineEdit* box, int characters) {
    box->setMaxLength(kNoQtLimit);
    if (characters <= 0) return nullptr;
    box->setValidator(new LimitValidator(box, characters, box->validator()));
    return new LineLimit(box, characters);
}

}  // namespace

void limitText(QLineEdit* box, int characters) { limitLine(box, characters); }

void limitText(QComboBox* box, int characters) {
    if (QLineEdit* line = box->lineEdit()) {
        if (LineLimit* limit = limitLine(line, characters)) box->installEventFilter(limit);
    }
}

void limitText(QPlainTextEdit* box, int characters) {
    if (characters <= 0) return;
    // What the box held after the last change; a change reports its whole
    // block (an input method's commit does), so what came in is found apart.
    auto held = std::make_shared<QString>(box->toPlainText());
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, characters, held] {
        const QString text = box->toPlainText();
        const auto [from, to] =
            cameIn(*held, text, box->textCursor().position(), !box->document()->isUndoAvailable());
        const CharacterCut cut = cutToLimit(text, characters, from, to);
        if (!cut.isEmpty()) {
            // One undo takes back what came in together with its cut.
            QTextCursor over(box->document());
            over.joinPreviousEditBlock();
            over.setPosition(int(cut.from));
            over.setPosition(int(cut.to), QTextCursor::KeepAnchor);
            over.removeSelectedText();
            over.endEditBlock();
        }
        *held = box->toPlainText();
    });
}

}  // namespace belgeon::forms
