// Texts pasted or typed into the boxes of both cards reach the database in
// whole characters: a box with a limit keeps that many characters (counted as
// the database counts them), never part of one (a surrogate pair, a letter and
// its combining mark, a flag, an emoji and its skin tone); a box without one
// keeps all that was pasted. What is stored is read back as bytes.
#include "catalog/screens/customer_card.h"
#include "catalog/screens/product_card.h"
#include "catalog/catalog_fixture.h"
#include "box_text.h"
#include "delivered_keys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <set>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// A text put into a box and the text the box stores, for a box of `limit` characters.
struct TextCase {
    const char* name;
    std::function<QString(int limit)> put;
    std::function<QString(int limit)> stored;
    bool typed = false;  // the last characters typed one key at a time, not pasted
};

QString xs(int n) { return QString(n, u'x'); }

const QString kEmoji = QStringLiteral("\U0001F600");            // two UTF-16 units
const QString kMarked = QStringLiteral("e\u0301");              // e and a combining acute accent
const QString kFlag = QStringLiteral("\U0001F1F9\U0001F1F7");  // two regional indicators
const QString kWave = QStringLiteral("\U0001F44B\U0001F3FD");  // a hand with its skin tone

const TextCase kLimitedCases[] = {
    {"an emoji at the limit", [](int l) { return xs(l - 1) + kEmoji + "son"; }, [](int l) { return xs(l - 1) + kEmoji; }},
    {"an emoji past the limit", [](int l) { return xs(l) + kEmoji; }, [](int l) { return xs(l); }},
    {"a letter and its combining mark at the limit", [](int l) { return xs(l - 2) + kMarked + "son"; },
     [](int l) { return xs(l - 2) + kMarked; }},
    {"a letter and its combining mark past the limit", [](int l) { return xs(l - 1) + kMarked; },
     [](int l) { return xs(l - 1); }},
    {"a flag at the limit", [](int l) { return xs(l - 2) + kFlag + "y"; }, [](int l) { return xs(l - 2) + kFlag; }},
    {"a flag past the limit", [](int l) { return xs(l - 1) + kFlag; }, [](int l) { return xs(l - 1); }},
    {"an emoji with its skin tone at the limit", [](int l) { return xs(l - 2) + kWave + kWave; },
     [](int l) { return xs(l - 2) + kWave; }},
    {"a long paste", [](int) { return QString(40000, u'ş') + kEmoji; }, [](int l) { return QString(l, u'ş'); }},
    {"an emoji typed at the limit", [](int l) { return xs(l - 1) + kEmoji + "s"; },
     [](int l) { return xs(l - 1) + kEmoji; }, true},
};

// Pastes the case's text into `box`; a typed case pastes the first characters
// and types the rest, each character one key press carrying it whole.
void put(QWidget* box, const TextCase& c, int limit) {
    const QString text = c.put(limit);
    if (!c.typed) {
        paste(box, text);
        return;
    }
    paste(box, xs(limit - 1));
    QWidget* target = lineOf(box) ? static_cast<QWidget*>(lineOf(box)) : box;
    const QString rest = text.mid(limit - 1);
    for (const QString& character : {rest.left(2), rest.mid(2)})
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, character, Qt::NoModifier);
}

class CardTexts : public CatalogFixture {
protected:
    // The field's stored bytes in the table's only row.
    QByteArray storedBytes(const char* table, const char* field) {
        const RecordSet rs = Database::open(dbPath).query(
            QStringLiteral("SELECT CAST(\"%1\" AS BLOB) AS b FROM %2").arg(QLatin1String(field), QLatin1String(table)));
        EXPECT_EQ(rs.rowCount(), 1) << table;
        return rs.rowCount() == 1 ? rs.value(0, 0).toByteArray() : QByteArray();
    }
    void empty(const char* table) { Database::open(dbPath).execute(QStringLiteral("DELETE FROM ") + table); }

    ScriptedDialogs dialogs;
};

struct CardBox {
    const char* box;
    const char* field;
    int limit;
};

}  // namespace

TEST_F(CardTexts, TheCustomerCardStoresWholeCharacters) {
    const CardBox boxes[] = {{"Text1", "adresi1", 100}, {"Text2", "adresi2", 100}, {"Text3", "vergidairesi", 100},
                             {"Text4", "vergino", 50},  {"Text8", "telefonu", 15}, {"Text5", "faks_no", 15},
                             {"Text6", "eposta", 100}};
    CustomerCard card;
    auto* code = card.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* title = card.findChild<QComboBox*>(QStringLiteral("Combo2"));
    for (const CardBox& b : boxes) {
        for (const TextCase& c : kLimitedCases) {
            SCOPED_TRACE(std::string(b.box) + ": " + c.name);
            empty("MUSTERI");
            card.reset();
            code->setEditText(QStringLiteral("K1"));
            title->setEditText(QStringLiteral("Ünvan"));
            put(card.findChild<QWidget*>(QLatin1String(b.box)), c, b.limit);
            dialogs.clear();
            card.kaydet();
            EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Müşteri kaydı başarıyla tamamlandı.")});
            EXPECT_EQ(storedBytes("MUSTERI", b.field), c.stored(b.limit).toUtf8());
        }
    }
    // The code and the title have no limit: a paste longer than a box's own
    // keeps all that was pasted, and the title reaches the database whole.
    const QString longText = QString(39999, u'ş') + kMarked + kEmoji;
    card.reset();
    paste(code, longText);
    EXPECT_TRUE(code->currentText() == longText) << code->currentText().size();
    empty("MUSTERI");
    card.reset();
    code->setEditText(QStringLiteral("K1"));
    paste(title, longText);
    card.kaydet();
    EXPECT_TRUE(storedBytes("MUSTERI", "ADI_SOYADI") == longText.toUtf8());
}

TEST_F(CardTexts, TheProductCardStoresWholeCharacters) {
    ProductCard card;
    auto* code = card.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* name = card.findChild<QComboBox*>(QStringLiteral("Combo2"));
    auto* price = card.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto fill = [&](const QString& c, const QString& n) {
        empty("STOK");
        card.reset();
        code->setEditText(c);
        name->setEditText(n);
        price->setText(QStringLiteral("10"));
    };
    for (const TextCase& c : kLimitedCases) {
        SCOPED_TRACE(c.name);
        fill(QStringLiteral("P1"), QStringLiteral("Ürün"));
        auto* unit = card.findChild<QLineEdit*>(QStringLiteral("Text2"));
        unit->clear();
        put(unit, c, 10);
        dialogs.clear();
        card.kaydet();
        EXPECT_TRUE(dialogs.texts().join(u'\n').contains(QStringLiteral("başarıyla"))) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(storedBytes("STOK", "BIRIMI"), c.stored(10).toUtf8());
    }
    // The save counts the code's 20 and the name's 100 in characters.
    const struct {
        QString code, name;
        const char* says;  // nothing: saved
    } checks[] = {
        {kEmoji.repeated(20), kFlag.repeated(50), nullptr},
        {kMarked.repeated(10), kWave.repeated(50), nullptr},
        {kEmoji.repeated(21), QStringLiteral("Ürün"), "Ürün kodu 20 karakteri geçmemeli"},
        {QStringLiteral("P1"), kFlag.repeated(50) + "x", "Ürün açıklaması 100 karakteri geçmemeli"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.says ? c.says : "saved");
        fill(QString(), QString());
        paste(code, c.code);
        paste(name, c.name);
        dialogs.clear();
        card.kaydet();
        ASSERT_EQ(dialogs.messages().size(), 1);
        if (c.says) {
            EXPECT_EQ(dialogs.texts()[0], QString::fromUtf8(c.says));
            EXPECT_EQ(Database::open(dbPath).scalar(QStringLiteral("SELECT count(*) FROM STOK")).toInt(), 0);
        } else {
            EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("başarıyla"))) << dialogs.texts()[0].toStdString();
            EXPECT_EQ(storedBytes("STOK", "STOK_KODU"), c.code.toUtf8());
            EXPECT_EQ(storedBytes("STOK", "STOK_ADI"), c.name.toUtf8());
        }
    }
}

// The address box full or nearly full of two typed lines, the cursor at the end
// of the first, keys typed there and then undone twice: what F2 stores is a
// text the box held, its line break kept, nothing refused in it.
TEST_F(CardTexts, UndoInAFullAddressStoresATextTheBoxHeld) {
    struct Case {
        const char* name;
        int length;  // of the two lines and the break between them
        QString typed;
        // The two undos leave the line break in the box (in the full box the
        // refused key left nothing to undo: they take the second line, then the break).
        bool breakLeft;
    };
    const Case cases[] = {{"full", 100, "q", false}, {"nearly full", 98, "xyz", true}};
    const QKeyCombination undo = QKeySequence::keyBindings(QKeySequence::Undo).front()[0];
    const QString first = QStringLiteral("Cumhuriyet Mah. Atatürk Bulvarı No:5");
    CustomerCard card;
    card.show();
    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    auto* address = card.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty("MUSTERI");
        card.reset();
        card.findChild<QComboBox*>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("K1"));
        card.findChild<QComboBox*>(QStringLiteral("Combo2"))->setEditText(QStringLiteral("Ünvan"));
        address->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return address->hasFocus(); }));
        QString second = QStringLiteral("Sokak Ğüş ");
        second += QString(c.length - first.size() - 1 - second.size(), u'x');
        std::set<QString> held{address->toPlainText()};
        auto type = [&](const QString& text) {
            for (const QChar ch : text) {
                if (ch == u'\n') strikeKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                else typeText(ch);
                held.insert(address->toPlainText());
            }
        };
        type(first + u'\n' + second);
        ASSERT_EQ(address->toPlainText(), first + u'\n' + second);
        strikeKey(Qt::Key_Home, Qt::ControlModifier);
        strikeKey(Qt::Key_End);
        type(c.typed);
        strikeKey(undo.key(), undo.keyboardModifiers());
        strikeKey(undo.key(), undo.keyboardModifiers());
        const QString shown = address->toPlainText();
        if (c.breakLeft) ASSERT_TRUE(shown.startsWith(first + u'\n')) << shown.toStdString();
        dialogs.clear();
        strikeKey(Qt::Key_F2);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Müşteri kaydı başarıyla tamamlandı.")});
        const QString stored = QString::fromUtf8(storedBytes("MUSTERI", "adresi1"));
        EXPECT_TRUE(held.count(stored)) << stored.toStdString();
        EXPECT_EQ(stored, shown);  // the line break the box holds, kept
    }
}
