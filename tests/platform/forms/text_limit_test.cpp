// A box's limit as the user meets it: what is pasted at the cursor is cut from
// its end, by whole characters, in a line box, a combo box and a multi-line
// box alike; what the program writes in is cut from the end.
#include "platform/forms/text_limit.h"
#include "platform/text/whole_characters.h"

#include "box_text.h"
#include "widget_app.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace belgeon;
using namespace belgeon::test;

namespace {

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

constexpr int kLimit = 10;

}  // namespace

TEST(TextLimit, APasteIsCutFromItsEndInWholeCharacters) {
    widgetApp();
    QLineEdit line;
    QComboBox combo;
    combo.setEditable(true);
    QPlainTextEdit lines;
    forms::limitText(&line, kLimit);
    forms::limitText(&combo, kLimit);
    forms::limitText(&lines, kLimit);
    for (const PasteCase& c : kPastes) {
        SCOPED_TRACE(c.name);
        line.setText(c.before);
        line.setCursorPosition(c.cursor);
        paste(&line, c.pasted);
        EXPECT_EQ(line.text(), c.after) << "line box";

        combo.setEditText(c.before);
        combo.lineEdit()->setCursorPosition(c.cursor);
        paste(&combo, c.pasted);
        EXPECT_EQ(combo.currentText(), c.after) << "combo box";

        lines.setPlainText(c.before);
        QTextCursor at = lines.textCursor();
        at.setPosition(c.cursor);
        lines.setTextCursor(at);
        paste(&lines, c.pasted);
        EXPECT_EQ(lines.toPlainText(), c.after) << "multi-line box";
    }
}

// Written by the program (a look-up, a stored record): the first characters
// that fit whole.
TEST(TextLimit, AWrittenTextKeepsItsFirstWholeCharacters) {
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
        EXPECT_EQ(line.text(), kept);
        lines.setPlainText(written);
        EXPECT_EQ(lines.toPlainText(), kept);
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
