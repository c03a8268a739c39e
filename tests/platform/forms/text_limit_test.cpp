// A box's limit as the user meets it: whatever the user brings in (a key, a
// paste, an input method, a drop) is cut from what came in, by
// whole characters, in a line box, a drop-down and a multi-line box alike; the
// box's own text stays, and undo takes back what came in.
#include "platform/forms/text_limit.h"
#include "platform/text/whole_characters.h"

#include "box_text.h"
#include "delivered_keys.h"
#include "widget_app.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

// Marks and flags shown by their code points.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"';
    for (const char32_t c : s.toStdU32String()) {
        if (c >= 0x20 && c < 0x7f) *os << char(c);
        else *os << "<U+" << std::hex << std::uppercase << unsigned(c) << std::dec << '>';
    }
    *os << '"';
}

namespace {

constexpr int kLimit = 10;

const QString kEmoji = QStringLiteral("\U0001F600");
const QString kMarked = QStringLiteral("e\u0301");
const QString kFlag = QStringLiteral("\U0001F1F9\U0001F1F7");

struct PasteCase {
    const char* name;
    QString before;
    int cursor;  // where the paste goes, in UTF-16 units
    QString pasted;
    QString after;
};

const PasteCase kPastes[] = {
    {"fits", "abc", 3, "de", "abcde"},
    {"at the end, cut from the paste", "abcdefgh", 8, "ij" + kEmoji, "abcdefghij"},
    {"in the middle, cut from the paste", "abcdefgh", 4, kEmoji + kEmoji + kEmoji, "abcd" + kEmoji + kEmoji + "efgh"},
    {"a combining mark that does not fit goes with its letter", "abcdefgh", 8, "x" + kMarked, "abcdefghx"},
    {"a flag that does not fit whole", "abcdefghi", 9, kFlag, "abcdefghi"},
    {"a flag that fits", "abcdefgh", 8, kFlag + "z", "abcdefgh" + kFlag},
    {"a mark pasted after its letter joins it when it fits", "abcdefghi", 9, QStringLiteral("\u0301"),
     "abcdefghi\u0301"},
    {"full box + accent: the letter before stays", "abcdefghij", 10, QStringLiteral("\u0301"), "abcdefghij"},
    {"emoji at limit + skin tone: the emoji stays", "abcdefghi" + kEmoji, 11, QStringLiteral("\U0001F3FB"),
     "abcdefghi" + kEmoji},
};

// How text comes into a box.
// A middle click pastes the selection only where the platform has one (X11).
enum class Way { Key, Paste, MenuPaste, MiddleClick, InputMethod, DeadKey, Drop, Program };

struct InputCase {
    const char* name;
    Way way;
    QString before;
    int from;  // selection in UTF-16 units; the cursor stands at `to`
    int to;
    QString incoming;
    QString after;
    bool linesOnly = false;  // the box's text holds a line break
};

const QString kMarks = QStringLiteral("\u0301\u0323");
const QString kOtherFlag = QStringLiteral("\U0001F1E9\U0001F1EA");
const QString kFull = QStringLiteral("abcdefghij");
const QString kTwoLines = QStringLiteral("abcd\nefghi");

const InputCase kInputs[] = {
    {"a key into a full box", Way::Key, kFull, 4, 4, "x", kFull},
    {"a key over a selection", Way::Key, kFull, 2, 4, "x", "abxefghij"},
    {"a key into a full two-line box", Way::Key, kTwoLines, 2, 2, "x", kTwoLines, true},
    {"a paste cut from its end", Way::Paste, "abcdefgh", 4, 4, "xyz", "abcdxyefgh"},
    {"a paste into a full two-line box", Way::Paste, kTwoLines, 7, 7, "xyz", kTwoLines, true},
    {"a paste over a selection", Way::Paste, kFull, 2, 4, "xyz", "abxyefghij"},
    {"a paste from the box's menu cut from its end", Way::MenuPaste, "abcdefgh", 4, 4, "xyz", "abcdxyefgh"},
    {"a paste from the box's menu into a full box", Way::MenuPaste, kFull, 4, 4, "x", kFull},
    {"a middle-click paste cut from its end", Way::MiddleClick, "abcdefgh", 4, 4, "xyz", "abcdxyefgh"},
    {"a middle-click paste into a full two-line box", Way::MiddleClick, kTwoLines, 7, 7, "xyz", kTwoLines, true},
    {"two stacked marks after a letter, no room for both", Way::Paste, "abcdefghi", 9, 9, kMarks, "abcdefghi"},
    {"a letter with stacked marks left out whole", Way::Paste, "abcdefgh", 8, 8, "x" + QStringLiteral("e") + kMarks,
     "abcdefghx"},
    {"a flag in front of a flag at the limit", Way::Paste, "abcdefgh" + kFlag, 8, 8, kFlag, "abcdefgh" + kFlag},
    {"a flag in front of a flag with room for one", Way::Paste, "abcdefg" + kFlag, 7, 7, kFlag + kFlag,
     "abcdefg" + kFlag},
    {"flags pasted after an emoji and a flag", Way::Paste, "abcde" + kEmoji + kFlag, 11, 11, kOtherFlag + kOtherFlag,
     "abcde" + kEmoji + kFlag + kOtherFlag},
    {"an input method's letter into a full box", Way::InputMethod, kFull, 4, 4, "â", kFull},
    {"an input method's letter at the end of a full box", Way::InputMethod, kFull, 10, 10, "â", kFull},
    {"an input method's letter into a full two-line box", Way::InputMethod, kTwoLines, 2, 2, "â", kTwoLines, true},
    {"an input method's letter at a line's end", Way::InputMethod, kTwoLines, 4, 4, "â", kTwoLines, true},
    {"an input method's text cut from its end", Way::InputMethod, "abcdefghi", 4, 4, "âb", "abcdâefghi"},
    {"an input method's stacked marks", Way::InputMethod, "abcdefghi", 9, 9, kMarks, "abcdefghi"},
    {"an input method's flag in front of a flag at the limit", Way::InputMethod, "abcdefgh" + kFlag, 8, 8, kFlag,
     "abcdefgh" + kFlag},
    {"an input method's letter over a selection", Way::InputMethod, kFull, 2, 4, "â", "abâefghij"},
    {"a dead key into a full box", Way::DeadKey, kFull, 4, 4, "â", kFull},
    {"a dead key into a full two-line box", Way::DeadKey, kTwoLines, 7, 7, "â", kTwoLines, true},
    {"a dropped text cut from its end", Way::Drop, "abcdefgh", 4, 4, "xyz", "abcdxyefgh"},
    {"a dropped flag in front of a flag at the limit", Way::Drop, "abcdefgh" + kFlag, 8, 8, kFlag,
     "abcdefgh" + kFlag},
    // What the program writes is taken whole.
    {"a program text with stacked marks", Way::Program, "", 0, 0, "abcdefghi" + QStringLiteral("e") + kMarks,
     "abcdefghi" + QStringLiteral("e") + kMarks},
    {"a program text with flags after an emoji", Way::Program, "", 0, 0,
     "abcde" + kEmoji + kFlag + kOtherFlag + kOtherFlag, "abcde" + kEmoji + kFlag + kOtherFlag + kOtherFlag},
    {"a program text with a line break", Way::Program, "", 0, 0, "abcd\nefghijk", "abcd\nefghijk", true},
};

// A line box, an editable drop-down or a multi-line box, driven as a user does.
class Box {
public:
    Box(const char* kind, QWidget* widget) : kind_(kind), widget_(widget) {
        widget_->setMinimumSize(600, 120);
        widget_->window()->show();
        widget_->activateWindow();
        widget_->setFocus();
    }
    const char* kind() const { return kind_; }
    QPlainTextEdit* lines() const { return qobject_cast<QPlainTextEdit*>(widget_); }
    QLineEdit* line() const { return lineOf(widget_); }
    QString text() const { return textOf(widget_); }

    void write(const QString& text) {
        if (lines()) lines()->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(widget_)) combo->setEditText(text);
        else line()->setText(text);
    }
    void select(int from, int to) {
        if (lines()) {
            QTextCursor at = lines()->textCursor();
            at.setPosition(from);
            at.setPosition(to, QTextCursor::KeepAnchor);
            lines()->setTextCursor(at);
        } else if (from == to) {
            line()->setCursorPosition(to);
        } else {
            line()->setSelection(from, to - from);
        }
    }
    void put(Way way, const QString& incoming) {
        switch (way) {
        case Way::Key: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, incoming);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, incoming);
            QCoreApplication::sendEvent(widget_, &press);
            QCoreApplication::sendEvent(widget_, &release);
            break;
        }
        case Way::Paste:
            QGuiApplication::clipboard()->setText(incoming);
            QTest::keyClick(widget_, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::MenuPaste: {
            QGuiApplication::clipboard()->setText(incoming);
            QWidget* target = surface();
            QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(target, &open);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu) << "no menu";
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(QStringLiteral("&Paste"))) action->trigger();
            }
            menu->close();
            break;
        }
        case Way::DeadKey: {
            QInputMethodEvent accent(QStringLiteral("^"), {});
            QCoreApplication::sendEvent(widget_, &accent);
            Q_FALLTHROUGH();
        }
        case Way::InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(incoming);
            QCoreApplication::sendEvent(widget_, &commit);
            break;
        }
        case Way::MiddleClick:
            QGuiApplication::clipboard()->setText(incoming, QClipboard::Selection);
            QTest::mouseClick(surface(), Qt::MiddleButton, Qt::NoModifier, atCursor());
            break;
        case Way::Drop: {
            QWidget* target = surface();
            const QPoint at = atCursor();
            QMimeData dragged;
            dragged.setText(incoming);
            QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &move);
            QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            break;
        }
        case Way::Program:
            write(incoming);
            break;
        }
    }
    // What the mouse meets, and the point of the cursor on it.
    QWidget* surface() const { return lines() ? lines()->viewport() : static_cast<QWidget*>(line()); }
    QPoint atCursor() const {
        return lines() ? lines()->cursorRect().center() : line()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    }
    void undo() { QTest::keyClick(widget_, Qt::Key_Z, Qt::ControlModifier); }

    // The keyboard given to the box, as a click on it does.
    void focus() {
        widget_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
        widget_->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return widget_->hasFocus(); }));
    }
    // Typed key by key to the window that has the keyboard, Enter for a line break.
    void type(QChar c) {
        if (c == u'\n') strikeKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else typeText(c);
    }
    // A standard key (Undo, Redo) as the platform binds it.
    void strike(QKeySequence::StandardKey standard) {
        const QKeyCombination key = QKeySequence::keyBindings(standard).front()[0];
        strikeKey(key.key(), key.keyboardModifiers());
    }
    bool undoAvailable() const {
        return lines() ? lines()->document()->isUndoAvailable() : line()->isUndoAvailable();
    }
    bool redoAvailable() const {
        return lines() ? lines()->document()->isRedoAvailable() : line()->isRedoAvailable();
    }
    void redo() {
        if (lines()) lines()->redo();
        else line()->redo();
    }

private:
    const char* kind_;
    QWidget* widget_;
};

// One box of each kind in one window, limited to kLimit characters.
struct Boxes {
    QWidget window;
    QLineEdit lineBox{&window};
    QComboBox dropDown{&window};
    QPlainTextEdit linesBox{&window};
    Box all[3] = {{"line box", &lineBox}, {"drop-down", &dropDown}, {"multi-line box", &linesBox}};
    Boxes() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&lineBox);
        layout->addWidget(&dropDown);
        layout->addWidget(&linesBox);
        dropDown.setEditable(true);
        forms::limitText(&lineBox, kLimit);
        forms::limitText(&dropDown, kLimit);
        forms::limitText(&linesBox, kLimit);
    }
};

}  // namespace

TEST(TextLimit, APasteIsCutFromItsEndInWholeCharacters) {
    widgetApp();
    Boxes boxes;
    for (Box& box : boxes.all) {
        for (const PasteCase& c : kPastes) {
            SCOPED_TRACE(std::string(box.kind()) + ": " + c.name);
            box.write(c.before);
            box.select(c.cursor, c.cursor);
            box.put(Way::Paste, c.pasted);
            EXPECT_EQ(box.text(), c.after);
        }
    }
}

// Written by the program (a look-up, a stored record, the numbers of the
// waybills taken in): taken whole, and a key typed after it is still held to
// the limit. leftCharacters gives what a key may keep of such a text.
TEST(TextLimit, AWrittenTextIsTakenWhole) {
    widgetApp();
    QLineEdit line;
    QPlainTextEdit lines;
    forms::limitText(&line, kLimit);
    forms::limitText(&lines, kLimit);
    const std::pair<QString, QString> cases[] = {
        {QString(9, u'x') + kEmoji + "y", QString(9, u'x') + kEmoji},
        {QString(9, u'x') + kMarked, QString(9, u'x')},
        {QString(8, u'x') + kFlag + kFlag, QString(8, u'x') + kFlag},
        {QString(12, u'ş'), QString(10, u'ş')},
    };
    for (const auto& [written, kept] : cases) {
        line.setText(written);
        EXPECT_EQ(line.text(), written);
        lines.setPlainText(written);
        EXPECT_EQ(lines.toPlainText(), written);
        EXPECT_EQ(leftCharacters(written, kLimit), kept);
    }
}

// Without a limit a box takes a paste of any length.
TEST(TextLimit, ABoxWithoutALimitTakesAllThatIsPasted) {
    widgetApp();
    QLineEdit line;
    forms::limitText(&line);
    const QString pasted = QString(50000, u'ğ') + kEmoji;
    paste(&line, pasted);
    EXPECT_TRUE(line.text() == pasted) << line.text().size();
}

// Whatever brings text into a full box, the box keeps its own text, line
// breaks included, and takes of what came in only whole characters that fit;
// one undo gives back the text before, one redo what was kept.
TEST(TextLimit, WhatComesInIsCutNeverTheBoxsOwnText) {
    widgetApp();
    Boxes boxes;
    for (Box& box : boxes.all) {
        for (const InputCase& c : kInputs) {
            if (c.linesOnly && !box.lines()) continue;
            if (c.way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection()) continue;
            SCOPED_TRACE(std::string(box.kind()) + ": " + c.name);
            box.write(c.before);
            box.select(c.from, c.to);
            box.put(c.way, c.incoming);
            EXPECT_EQ(box.text(), c.after);
            if (c.way == Way::Program) continue;
            EXPECT_LE(characterCount(box.text()), kLimit);
            box.undo();
            EXPECT_EQ(box.text(), c.before) << "after undo";
            box.redo();
            EXPECT_EQ(box.text(), c.after) << "after redo";
        }
    }
}

namespace {

// A text typed into an empty box, so that the box's undo holds the user's
// own steps, and the cursor or selection put there after it.
struct Typed {
    const char* name;
    QString text;  // '\n' typed as Enter
    int from;
    int to;
    QString incoming;
    QString after;
};

const Typed kTyped[] = {
    {"full", kFull, 4, 4, "xyz", kFull},
    {"nearly full", "abcdefgh", 4, 4, "xyz", "abcdxyefgh"},
    {"nearly full, at its end", "abcdefgh", 8, 8, "xyz", "abcdefghxy"},
    {"nearly full, over a selection", "abcdefgh", 2, 4, "wxyz", "abwxyzefgh"},
    {"full, two lines, at the first one's end", kTwoLines, 4, 4, "xyz", kTwoLines},
    {"full, two lines, a line break at the first one's end", kTwoLines, 4, 4, "\n", kTwoLines},
    {"nearly full, two lines, at the first one's end", "abcd\nefg", 4, 4, "xyz", "abcdxy\nefg"},
};

const std::pair<Way, const char*> kUndoWays[] = {
    {Way::Key, "keys"},
    {Way::Paste, "a paste"},
    {Way::MenuPaste, "a paste from the menu"},
    {Way::MiddleClick, "a middle click"},
    {Way::InputMethod, "an input method"},
    {Way::Drop, "a drop"},
};

}  // namespace

// Whatever the user puts into a full or nearly full box after typing in it,
// every undo and redo gives back a text the box held: what did not fit adds
// no undo step; what was cut is one step, undone to the text before it and
// redone to what was kept. Keys go the way the window system sends them.
TEST(TextLimit, UndoAndRedoGiveBackOnlyTextsTheBoxHeld) {
    widgetApp();
    Boxes boxes;
    for (Box& box : boxes.all) {
        for (const Typed& t : kTyped) {
            if (t.text.contains(u'\n') && !box.lines()) continue;
            for (const auto& [way, wayName] : kUndoWays) {
                if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection()) continue;
                if (t.incoming.contains(u'\n') && way != Way::Key) continue;
                // A drop and a middle click put their text where the mouse is.
                if (t.from != t.to && (way == Way::Drop || way == Way::MiddleClick)) continue;
                SCOPED_TRACE(std::string(box.kind()) + ", " + t.name + ": " + wayName);
                box.write({});
                box.focus();
                std::set<QString> held{box.text()};
                for (const QChar c : t.text) {
                    box.type(c);
                    held.insert(box.text());
                }
                ASSERT_EQ(box.text(), t.text);
                // Where one undo of the typing goes, and back.
                box.strike(QKeySequence::Undo);
                const QString typingUndone = box.text();
                box.strike(QKeySequence::Redo);
                ASSERT_EQ(box.text(), t.text);

                box.select(t.from, t.to);
                if (way == Way::Key) {
                    for (const QChar c : t.incoming) {
                        box.type(c);
                        held.insert(box.text());
                    }
                } else {
                    box.put(way, t.incoming);
                    box.focus();
                }
                EXPECT_EQ(box.text(), t.after);
                held.insert(box.text());

                box.strike(QKeySequence::Undo);
                if (t.after == t.text) {
                    EXPECT_EQ(box.text(), typingUndone) << "a refused input took an undo step";
                } else if (way == Way::Paste || way == Way::MenuPaste || t.from != t.text.size()) {
                    // Keys, an input method's text or a drop at the end of what
                    // was typed are one step with it, as in a box without a limit.
                    EXPECT_EQ(box.text(), t.text) << "after undo";
                    box.strike(QKeySequence::Redo);
                    EXPECT_EQ(box.text(), t.after) << "after redo";
                    box.strike(QKeySequence::Undo);
                }
                EXPECT_TRUE(held.count(box.text())) << "after undo: " << testing::PrintToString(box.text());
                for (int i = 0; i < 40 && box.undoAvailable(); ++i) {
                    box.strike(QKeySequence::Undo);
                    EXPECT_TRUE(held.count(box.text())) << "after undo: " << testing::PrintToString(box.text());
                }
                for (int i = 0; i < 40 && box.redoAvailable(); ++i) {
                    box.strike(QKeySequence::Redo);
                    EXPECT_TRUE(held.count(box.text())) << "after redo: " << testing::PrintToString(box.text());
                }
                EXPECT_EQ(box.text(), t.after) << "after every redo";
            }
        }
    }
}
