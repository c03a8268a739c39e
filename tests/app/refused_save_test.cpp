// A save refused while the focus stands in a box that looks something up when
// it is left, in the main window on a real X server under a window manager:
// the message box takes the focus, and nothing is looked up for it. Every box
// keeps what was typed, no record is loaded, the card stays as it was, the
// stored row is unchanged, and the box goes on with the next key.
#include "keyboard_fixture.h"

#include <functional>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class RefusedSave : public Keyboard {
protected:
    // What the database holds of the record the typed number or code names.
    QString stored(const QString& query) {
        QStringList out;
        const RecordSet rs = Database::open(db).query(query);
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList row;
            for (const QVariant& v : rs.row(r)) row << v.toString();
            out << row.join(u'|');
        }
        return out.join(u'\n');
    }
};

TEST_F(RefusedSave, KeepsTheScreenAsTyped) {
    addCustomer("C004", "Eski Müşteri");
    addProduct("P003", "Eski Ürün", "5");
    storeInvoice("A", 7);
    sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, urunkodu, MIKTAR) "
        "VALUES ('A', '5', 'C004', 'Kayıtlı Müşteri', 'C', 'P1', '1')");
    struct Case {
        const char* menuItem;
        const char* form;
        QList<std::pair<const char*, const char*>> typed;  // in this order; the last box keeps the focus
        QStringList untouched;                             // boxes a loaded record would fill
        const char* message;
        const char* storedQuery;
    };
    const Case cases[] = {
        {"musteri", "Form2", {{"Combo2", "Yeni Bir"}, {"Combo1", "C004"}}, {"Text1", "Text3"},
         "Bu müşteri kodu daha önceden kullanılmış!", "SELECT * FROM MUSTERI ORDER BY ID"},
        {"stok", "Form8", {{"Combo2", "Yeni Ürün"}, {"Text1", "abc"}, {"Combo1", "P003"}}, {"Text2"},
         "Birim fiyatı numerik bir değer olmalı!", "SELECT * FROM STOK ORDER BY rowid"},
        {"satfat", "Form3", {{"Combo2", "Yeni Müşteri"}, {"Text12", "7"}}, {"Text11", "Text2"}, nullptr,
         "SELECT * FROM FATURA_OZET ORDER BY rowid"},
        {"satfat", "Form3", {{"Combo1", "K1"}}, {"Combo2", "Text11", "Text2"}, nullptr,
         "SELECT * FROM MUSTERI ORDER BY ID"},
        {"irsaliye", "Form27", {{"Combo2", "Yeni Müşteri"}, {"Text12", "5"}}, {"Combo1", "Text2"},
         "İrsaliye kaydı için bir satır eklemediniz!", "SELECT * FROM irsaliyeler ORDER BY ID"},
        {"irsaliye", "Form27", {{"Combo1", "K1"}}, {"Combo2", "Text2"}, "Müşteri adı giriniz!",
         "SELECT * FROM MUSTERI ORDER BY ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.typed.last().first);
        // The other document open first.
        const bool invoice = QLatin1String(c.form) == QLatin1String("Form3");
        ASSERT_TRUE(openFromMenuItem(invoice ? "irsaliye" : "satfat", invoice ? "Form27" : "Form3"));
        QPointer<QWidget> screen = openFromMenuItem(c.menuItem, c.form);
        ASSERT_TRUE(screen);
        QMap<QString, QString> before;
        for (const QString& name : c.untouched) before[name] = textOf(control<QWidget>(screen, qPrintable(name)));
        for (const auto& [name, text] : c.typed) typeInto(control<QWidget>(screen, name), QString::fromUtf8(text));
        const QString storedBefore = stored(QString::fromUtf8(c.storedQuery));
        QWidget* last = control<QWidget>(screen, c.typed.last().first);
        {
            RealDialogs real(dialogs);
            FrontPresser enter(Qt::Key_Return);
            strikeKey(Qt::Key_F2);
            waitFor([&] { return enter.presses() > 0 && !QApplication::activeModalWidget(); });
            releaseKey(Qt::Key_Return);
            ASSERT_EQ(enter.messages().size(), 1) << qPrintable(enter.messages().join(" | "));
            if (c.message) EXPECT_EQ(enter.messages().first(), QString::fromUtf8(c.message));
        }
        ASSERT_TRUE(screen);
        for (const auto& [name, text] : c.typed)
            EXPECT_EQ(textOf(control<QWidget>(screen, name)), QString::fromUtf8(text)) << name;
        for (const QString& name : c.untouched)
            EXPECT_EQ(textOf(control<QWidget>(screen, qPrintable(name))), before[name]) << qPrintable(name);
        EXPECT_TRUE(last->isEnabled());
        EXPECT_EQ(stored(QString::fromUtf8(c.storedQuery)), storedBefore);
        // The focus is back in the box, and the next key goes on with what was typed.
        if (waitFor([&] { return focused() == last || last->isAncestorOf(focused()); })) {
            typeText(QStringLiteral("9"));
            EXPECT_EQ(textOf(last), QString::fromUtf8(c.typed.last().second) + u'9');
        } else {
            ADD_FAILURE() << "focus: " << qPrintable(nameOf(focused()));
        }
        closeEverything();
    }
}

}  // namespace
