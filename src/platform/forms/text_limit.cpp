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

// What the user puts in is cut before the box takes it (InputLimit below);
// this one cuts what reaches the line box by another way of the user's. What
// the program writes (the box's undo history then starts afresh) is taken
// whole. A validator the box had before is asked first.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* box, int characters, const QValidator* before)
        : QValidator(box), box_(box), characters_(characters), before_(before), held_(box->text()) {}

    State validate(QString& input, int& pos) const override {
        const State state = before_ ? before_->validate(input, pos) : Acceptable;
        if (state == Invalid) return state;
        const bool written = !box_->isUndoAvailable();
        const auto [from, to] = cameIn(held_, input, pos, written);
        const CharacterCut cut = written ? CharacterCut{} : cutToLimit(input, characters_, from, to);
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

// What a limit needs of the box it watches: a line box or a multi-line box.
class LimitedBox {
public:
    virtual ~LimitedBox() = default;
    // The widget that takes keys and input methods, and the one the mouse meets.
    virtual QWidget* box() const = 0;
    virtual QWidget* surface() const = 0;
    virtual QString text() const = 0;
    virtual std::pair<qsizetype, qsizetype> selection() const = 0;
    // Puts `text` in place of the selection as an undo step of its own.
    virtual void insert(const QString& text) = 0;
    virtual void placeCursor(qsizetype at) = 0;
    // The cursor position at a point of the surface.
    virtual qsizetype positionAt(QPoint at) const = 0;
    // What a key press types into the box; empty for none.
    virtual QString typed(const QKeyEvent* key) const = 0;
    virtual QMenu* standardMenu(QPoint at) const = 0;
    virtual bool isPaste(QAction* action) const = 0;
    // The box's own paste, for what fits whole.
    virtual void paste() = 0;
    virtual bool isReadOnly() const = 0;
};

// Whether a key press types its text (a line box's rule, and a multi-line
// box's but for its line breaks and tabs).
bool typesText(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty()) return false;
    if ((key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier)) return false;
    const QChar first = text.front();
    return first.isPrint() || first.isHighSurrogate() || first.category() == QChar::Other_Format;
}

class LineBox : public LimitedBox {
public:
    explicit LineBox(QLineEdit* box) : box_(box) {}
    QWidget* box() const override { return box_; }
    QWidget* surface() const override { return box_; }
    QString text() const override { return box_->text(); }
    std::pair<qsizetype, qsizetype> selection() const override {
        if (!box_->hasSelectedText()) return {box_->cursorPosition(), box_->cursorPosition()};
        return {box_->selectionStart(), box_->selectionEnd()};
    }
    void insert(const QString& text) override {
        separateUndo();
        box_->insert(text);
        separateUndo();
    }
    void placeCursor(qsizetype at) override {
        box_->deselect();
        box_->setCursorPosition(int(at));
    }
    qsizetype positionAt(QPoint at) const override { return box_->cursorPositionAt(at); }
    QString typed(const QKeyEvent* key) const override { return typesText(key) ? key->text() : QString(); }
    QMenu* standardMenu(QPoint) const override { return box_->createStandardContextMenu(); }
    bool isPaste(QAction* action) const override {
        return QObject::disconnect(action, SIGNAL(triggered()), box_, SLOT(paste()));
    }
    void paste() override { box_->paste(); }
    bool isReadOnly() const override { return box_->isReadOnly(); }

private:
    // Ends the box's undo step, as its own paste does: a move of the cursor
    // ends it, and taking out a selection starts a new one anyway.
    void separateUndo() {
        if (box_->hasSelectedText() || box_->text().isEmpty()) return;
        const int at = box_->cursorPosition();
        box_->setCursorPosition(at > 0 ? at - 1 : at + 1);
        box_->setCursorPosition(at);
    }

    QLineEdit* box_;
};

class LinesBox : public LimitedBox {
public:
    explicit LinesBox(QPlainTextEdit* box) : box_(box) {}
    QWidget* box() const override { return box_; }
    QWidget* surface() const override { return box_->viewport(); }
    QString text() const override { return box_->toPlainText(); }
    std::pair<qsizetype, qsizetype> selection() const override {
        const QTextCursor at = box_->textCursor();
        return {at.selectionStart(), at.selectionEnd()};
    }
    void insert(const QString& text) override {
        // An edit block is never merged with the typing next to it.
        QTextCursor at = box_->textCursor();
        at.beginEditBlock();
        at.insertText(text);
        at.endEditBlock();
        box_->setTextCursor(at);
    }
    void placeCursor(qsizetype at) override {
        QTextCursor cursor = box_->textCursor();
        cursor.setPosition(int(at));
        box_->setTextCursor(cursor);
    }
    qsizetype positionAt(QPoint at) const override { return box_->cursorForPosition(at).position(); }
    QString typed(const QKeyEvent* key) const override {
        if (key->matches(QKeySequence::InsertParagraphSeparator) || key->matches(QKeySequence::InsertLineSeparator))
            return QStringLiteral("\n");
        if (key->key() == Qt::Key_Tab && !box_->tabChangesFocus() && !(key->modifiers() & Qt::ControlModifier))
            return QStringLiteral("\t");
        return typesText(key) ? key->text() : QString();
    }
    QMenu* standardMenu(QPoint at) const override { return box_->createStandardContextMenu(at); }
    bool isPaste(QAction* action) const override { return action->objectName() == QLatin1String("edit-paste"); }
    void paste() override { box_->paste(); }
    bool isReadOnly() const override { return box_->isReadOnly(); }

private:
    QPlainTextEdit* box_;
};

// Cuts a key, a paste (Ctrl+V, the box's menu or a middle click), an input
// method's commit or a drop to what fits before the box takes it in, so that
// the box's undo only ever holds texts the box held. Watches the box, its
// surface and, for a drop-down, the drop-down, which hands its keys to the
// box directly.
class InputLimit : public QObject {
public:
    InputLimit(std::unique_ptr<LimitedBox> box, int characters)
        : QObject(box->box()), box_(std::move(box)), characters_(characters) {
        box_->box()->installEventFilter(this);
        if (box_->surface() != box_->box()) box_->surface()->installEventFilter(this);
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
            if (key->matches(QKeySequence::Paste)) return putFitting(clipboardText(pasteMode(key)));
            return putFitting(box_->typed(key));
        }
        case QEvent::ContextMenu: {
            // A drop-down opens its box's menu, which the box leaves to it; a
            // multi-line box opens the menu of its surface.
            const QWidget* opener = target == box_->surface() ? box_->box() : static_cast<QWidget*>(target);
            if (opener->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            const auto* open = static_cast<QContextMenuEvent*>(event);
            popUpMenu(open->pos(), open->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease:
            return target == box_->surface() && selectionPasteFitting(static_cast<QMouseEvent*>(event));
        case QEvent::InputMethod:
            return commitFitting(target, static_cast<QInputMethodEvent*>(event));
        case QEvent::Drop:
            return dropFitting(target, static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    static QClipboard::Mode pasteMode(const QKeyEvent* key) {
        const bool selection = key->key() == Qt::Key_Insert &&
                               key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        return selection ? QClipboard::Selection : QClipboard::Clipboard;
    }
    static QString clipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    // Puts what fits of `incoming` in place of the selection; false when all
    // of it fits, for the box to take as it is.
    bool putFitting(const QString& incoming) {
        if (incoming.isEmpty()) return false;
        const auto [from, to] = box_->selection();
        const QString fitting = fittingPart(box_->text(), from, to, incoming, characters_);
        if (fitting == incoming) return false;
        if (!fitting.isEmpty()) box_->insert(fitting);
        return true;
    }

    // The box's own menu, its Paste cut to what fits as Ctrl+V is.
    void popUpMenu(QPoint at, QPoint globalAt) {
        QMenu* menu = box_->standardMenu(at);
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!box_->isPaste(action)) continue;
            auto* fitting = new QAction(action->icon(), action->text(), menu);
            fitting->setEnabled(action->isEnabled());
            QObject::connect(fitting, &QAction::triggered, this, [this] {
                if (!putFitting(clipboardText(QClipboard::Clipboard))) box_->paste();
            });
            menu->insertAction(action, fitting);
            menu->removeAction(action);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalAt);
    }

    // A middle click pastes the selection where it clicks.
    bool selectionPasteFitting(const QMouseEvent* click) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (click->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
        const QString incoming = clipboard->text(QClipboard::Selection);
        const qsizetype at = box_->positionAt(click->position().toPoint());
        const QString fitting = fittingPart(box_->text(), at, at, incoming, characters_);
        if (fitting == incoming) return false;
        box_->placeCursor(at);
        if (!fitting.isEmpty()) box_->insert(fitting);
        return true;
    }

    bool commitFitting(QObject* target, const QInputMethodEvent* input) {
        const QString commit = input->commitString();
        if (commit.isEmpty()) return false;
        // The box takes out the selection, then the replaced span next to the cursor.
        const auto [from, to] = box_->selection();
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
        // Text moved within the box leaves as much as it brings.
        if (drop->source() == box_->surface() && drop->dropAction() == Qt::MoveAction) return false;
        const QString incoming = data->text();
        const qsizetype at = box_->positionAt(drop->position().toPoint());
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

    std::unique_ptr<LimitedBox> box_;
    int characters_;
};

// The line box's limit; what watches its input, none without a limit.
InputLimit* limitLine(QLineEdit* box, int characters) {
    box->setMaxLength(kNoQtLimit);
    if (characters <= 0) return nullptr;
    box->setValidator(new LimitValidator(box, characters, box->validator()));
    return new InputLimit(std::make_unique<LineBox>(box), characters);
}

}  // namespace

void limitText(QLineEdit* box, int characters) { limitLine(box, characters); }

void limitText(QComboBox* box, int characters) {
    if (QLineEdit* line = box->lineEdit()) {
        if (InputLimit* limit = limitLine(line, characters)) box->installEventFilter(limit);
    }
}

void limitText(QPlainTextEdit* box, int characters) {
    if (characters <= 0) return;
    new InputLimit(std::make_unique<LinesBox>(box), characters);
    // What the user puts in is cut before the box takes it; should any come
    // in whole, it is cut here. What the program writes (the undo history then
    // starts afresh) is taken whole. `held`: the text after the last change;
    // a change reports its whole block (an input method's commit does), so
    // what came in is found apart.
    auto held = std::make_shared<QString>(box->toPlainText());
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, characters, held] {
        const QString text = box->toPlainText();
        QTextDocument* document = box->document();
        const bool written = !document->isUndoAvailable();
        const auto [from, to] = cameIn(*held, text, box->textCursor().position(), written);
        const CharacterCut cut = written ? CharacterCut{} : cutToLimit(text, characters, from, to);
        if (!cut.isEmpty()) {
            const bool undo = document->isUndoRedoEnabled();
            document->setUndoRedoEnabled(false);
            QTextCursor over(document);
            over.setPosition(int(cut.from));
            over.setPosition(int(cut.to), QTextCursor::KeepAnchor);
            over.removeSelectedText();
            document->setUndoRedoEnabled(undo);
        }
        *held = box->toPlainText();
    });
}

}  // namespace belgeon::forms
