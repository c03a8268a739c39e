// The boxes of the screens that ask one, each reached by keys as a user
// reaches it, in the program as a process of its own (box_roads_child) on a
// private X server under a window manager, and closed by each road nobody
// answers it on:
//   the screen's own "Kapat", pressed as an assistive technology presses it
//   (through the accessibility bus; the box keeps every other road from the
//   screen), or its frame's close where it has no "Kapat";
//   the main window's close (its frame's);
//   SIGTERM (a logout).
// The box goes unanswered: nothing more is asked but what the close itself
// asks (the screen's question about its lines, the exit question, answered
// Evet), no screen opens, the program lives on after a screen's close, it
// ends with exit code 0, and the database is as it was when the box showed,
// but for what the screen's close itself empties.
// Then boxes of two screens, one over the other, each screen closed first.
#include "invoice/screens/screen_fixture.h"
#include "platform/database/database.h"
#include "accessibility_bus.h"
#include "program_child_fixture.h"
#include "window_manager_keys.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

namespace {

constexpr int kWithinMs = 30000;

const QString kExitQuestion = QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?");
const QString kInvoiceCloseQuestion = QStringLiteral("Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz");
const QString kWaybillCloseQuestion = QStringLiteral("İrsaliye değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz");
const QString kSalesDraft = QStringLiteral("DELETE FROM temp WHERE COALESCE(sahibi, 0) = 0");

struct BoxCase {
    const char* scenario;
    QString box;
    QString window;       // the screen's title
    QString closeButton;  // its own "Kapat"; none: its frame's close
    QString form;
    QStringList closeAsks;   // what its close asks (answered Evet)
    QString closeEmpties;    // the SQL of what its close, so answered, empties
};

enum class Road { ScreenClose, MainWindowClose, Sigterm };

std::string nameOf(Road r) {
    switch (r) {
    case Road::ScreenClose: return "the screen's close";
    case Road::MainWindowClose: return "the main window's close";
    case Road::Sigterm: return "SIGTERM";
    }
    return {};
}

class BoxRoads : public ProgramChildFixture<SalesInvoiceFixture> {
protected:
    void SetUp() override {
        ProgramChildFixture::SetUp();
        addCustomers(2);
        sql(QStringLiteral("INSERT INTO STOK (STOK_KODU, STOK_ADI, FIYATI, BIRIMI, VERGI_ORANI) "
                           "VALUES ('P1', 'Kalem', '10', 'Adet', '18')"));
        sql(QStringLiteral("UPDATE IRSALIYE_AYARLAR SET serino = 'A'"));
        // An open waybill of K1 with a line of P1, and a stored invoice A 1.
        sql(QStringLiteral("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, "
                           "faturalandi, urunkodu, MIKTAR, Birimi, ACIKLAMA) "
                           "VALUES ('A', '1', 'K1', 'Müşteri 1', 'C', 0, 'P1', '2', 'Adet', 'Kalem')"));
        storeInvoice(QStringLiteral("A"), 1);
        prepared_ = tmp.file(QStringLiteral("prepared.MDB"));
        ASSERT_TRUE(QFile::copy(db, prepared_));
    }

    // Every row of every table, in a fixed order.
    static std::map<QString, QStringList> contents(const QString& path) {
        std::map<QString, QStringList> out;
        Database d = Database::open(path);
        for (const QString& table : d.tableNames()) {
            const RecordSet rs = d.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            QStringList rows;
            for (int r = 0; r < rs.rowCount(); ++r) {
                QStringList cells;
                for (const QVariant& v : rs.row(r)) cells << v.toString();
                rows << cells.join(u'|');
            }
            rows.sort();
            out[table] = rows;
        }
        return out;
    }
    static std::string differences(const std::map<QString, QStringList>& expected,
                                   const std::map<QString, QStringList>& found) {
        std::string out;
        for (const auto& [table, rows] : expected) {
            const QStringList there = found.count(table) ? found.at(table) : QStringList();
            if (rows != there)
                out += table.toStdString() + ": expected [" + rows.join(QStringLiteral("; ")).toStdString() +
                       "] found [" + there.join(QStringLiteral("; ")).toStdString() + "]\n";
        }
        return out;
    }
    // The lines since "ready" that begin with `what` ("asked: ", "shown: "), without it.
    QStringList sinceReady(QLatin1String what) const {
        const QString all = QString::fromUtf8(output);
        QStringList out;
        for (const QString& line : all.mid(all.indexOf(QStringLiteral("ready\n"))).split(u'\n'))
            if (line.startsWith(what)) out << line.mid(what.size());
        return out;
    }
    // The boxes shown since "ready".
    QStringList askedSinceReady() const { return sinceReady(QLatin1String("asked: ")); }
    // Return struck on the box saying `text` once it holds the keyboard after
    // `since` (a mark()), as a person answers it: its default button (Evet, Tamam).
    bool strikeReturnOn(const QString& text, qsizetype since) {
        return boxHoldsKeyboard(text, since, kWithinMs) &&
               xdotool({QStringLiteral("key"), QStringLiteral("Return")}) != "failed";
    }

    // Starts the program on a fresh copy of the prepared database, brought to the box of `c`.
    bool startAt(const BoxCase& c, const AccessibilityBus& bus) {
        QFile::remove(db);
        if (!QFile::copy(prepared_, db)) return false;
        output.clear();
        return startUntilReady(c.scenario, bus.environment());
    }

    // The box of `c` closed by `road`, and what then holds.
    void closeBy(const BoxCase& c, Road road) {
        AccessibilityBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << bus.errors().toStdString();
        ASSERT_TRUE(startAt(c, bus)) << howItEnded();
        ASSERT_TRUE(asked().last().startsWith(c.box)) << howItEnded();
        const QString boxText = asked().last();
        // The database as the box found it, and as the road is to leave it.
        const QString atTheBox = tmp.file(QStringLiteral("at-the-box.MDB"));
        QFile::remove(atTheBox);
        ASSERT_TRUE(QFile::copy(db, atTheBox));
        QStringList followUps;
        if (road != Road::Sigterm) {
            followUps = c.closeAsks;
            if (!c.closeEmpties.isEmpty()) Database::open(atTheBox).execute(c.closeEmpties);
        }
        if (road == Road::MainWindowClose) followUps << kExitQuestion;
        const auto expected = contents(atTheBox);

        // Each question is asked after the close, the next after the one before it is answered.
        qsizetype since = mark();
        std::unique_ptr<QProcess> press;
        switch (road) {
        case Road::ScreenClose:
            if (!c.closeButton.isEmpty()) press = bus.startPress(child.processId(), c.window, c.closeButton);
            else child.write(("close " + c.form + "\n").toUtf8());
            break;
        case Road::MainWindowClose: child.write("close-main\n"); break;
        case Road::Sigterm: ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0); break;
        }
        for (const QString& question : followUps) {
            const qsizetype struck = mark();
            ASSERT_TRUE(strikeReturnOn(question, since)) << howItEnded();
            since = struck;
        }
        if (press) {
            const QString pressed = AccessibilityBus::pressed(*press);
            ASSERT_TRUE(pressed.isEmpty()) << pressed.toStdString() << howItEnded();
        }
        if (road == Road::ScreenClose) {
            EXPECT_TRUE(says(QStringLiteral("closed: ") + c.form, kWithinMs)) << howItEnded();
            EXPECT_TRUE(says(QStringLiteral("gone: ") + boxText, kWithinMs)) << howItEnded();
            child.write("ping\n");
            EXPECT_TRUE(says(QStringLiteral("pong"), kWithinMs)) << "the program does not live on" << howItEnded();
            ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
        }
        EXPECT_TRUE(child.waitForFinished(kWithinMs)) << howItEnded();
        output += child.readAllStandardOutput();
        const std::string errorText = errors();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << howItEnded() << errorText;
        EXPECT_EQ(child.exitCode(), 0) << howItEnded() << errorText;
        EXPECT_EQ(errorText.find("AddressSanitizer"), std::string::npos) << errorText;
        EXPECT_EQ(askedSinceReady(), followUps) << output.toStdString();
        EXPECT_EQ(sinceReady(QLatin1String("shown: ")), QStringList()) << output.toStdString();
        const std::string differ = differences(expected, contents(db));
        EXPECT_TRUE(differ.empty()) << differ;
    }

    // Writes a line to the program.
    void tell(const QString& line) { child.write((line + u'\n').toUtf8()); }
    // The program takes events: it answers a ping.
    bool lives() {
        tell(QStringLiteral("ping"));
        return says(QStringLiteral("pong"), kWithinMs);
    }

    QString prepared_;
};

const BoxCase kCases[] = {
    // The merge question: "Hayır" would add the line.
    {"invoice-merge", QStringLiteral("P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"),
     QStringLiteral("Satış Faturası"), QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {kInvoiceCloseQuestion},
     kSalesDraft},
    // The same question of F6's take-in: "Hayır" would add the waybill's line with its reference.
    {"invoice-intake", QStringLiteral("P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"),
     QStringLiteral("Satış Faturası"), QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {kInvoiceCloseQuestion},
     kSalesDraft},
    {"invoice-save", QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?"), QStringLiteral("Satış Faturası"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {}, {}},
    // Printing asked for after the save, and its lines not taken back: no print screen follows.
    {"invoice-reload", QStringLiteral("Faturanın satırları ekrana geri alınamadı."), QStringLiteral("Satış Faturası"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {}, {}},
    {"invoice-number", QStringLiteral("Fatura numarası alfabetik karakter içeremez!"), QStringLiteral("Satış Faturası"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {}, {}},
    // A stored invoice loaded: its lines go when the screen closes.
    {"invoice-delete", QStringLiteral("Fatura kalıcı olarak silinecek, onaylıyor musunuz?"),
     QStringLiteral("Satış Faturası"), QStringLiteral("Kapat [ESC]"), QStringLiteral("Form3"), {kInvoiceCloseQuestion},
     kSalesDraft},
    {"invoice-list-number", QStringLiteral("Fatura numarası alfabetik karakter içeremez!"),
     QStringLiteral("Fatura Listesi"), {}, QStringLiteral("Form10"), {}, {}},
    {"wizard-line", QStringLiteral("Müşteri adı giriniz!"), QStringLiteral("Duvaze Raviz Sihirbazı"), QStringLiteral("Vazgeç"),
     QStringLiteral("Form13"), {}, {}},
    {"customer-delete", QStringLiteral("Bu kayıt silinecek, Emin misiniz?"), QStringLiteral("Müşteri Tanıtım Kartı"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form2"), {}, {}},
    {"customer-nothing", QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!"),
     QStringLiteral("Müşteri Tanıtım Kartı"), QStringLiteral("Kapat [ESC]"), QStringLiteral("Form2"), {}, {}},
    {"product-delete", QStringLiteral("Ürün kartı silinecek,Emin misiniz?"), QStringLiteral("Ürün Tanıtım Kartı"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form8"), {}, {}},
    {"waybill-save", QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?"), QStringLiteral("İrsaliye"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form27"), {}, {}},
    // "Evet" would drop the lines typed for the stored waybill's.
    {"waybill-load", QStringLiteral("İrsaliye satırları kaydedilmedi. Kayıtlı irsaliye açılırsa"),
     QStringLiteral("İrsaliye"), QStringLiteral("Kapat [ESC]"), QStringLiteral("Form27"), {kWaybillCloseQuestion},
     QStringLiteral("DELETE FROM temp_irsaliye_cikis")},
    {"bulk-first", QStringLiteral("Müşteri başlangıç kodunu giriniz!"), QStringLiteral("Toplu Duvaze Raviz"),
     QStringLiteral("Kapat"), QStringLiteral("Form30"), {}, {}},
    {"bulk-print", QStringLiteral("Toplu fatura basımı başlayacak. İşlem durdurulamaz."),
     QStringLiteral("Toplu Fatura Yazdırma"), {}, QStringLiteral("Form31"), {}, {}},
    {"settings-saved", QStringLiteral("Ayarlar Kaydedildi"), QStringLiteral("Sabit Tanımlar"), {},
     QStringLiteral("Form11"), {}, {}},
    {"mail-saved", QStringLiteral("E-posta ayarları başarıyla kaydedildi."), QStringLiteral("E-Posta Ayarları"), {},
     QStringLiteral("Form68"), {}, {}},
    {"backup-no-folder", QStringLiteral("Yedekleme yapılacak yeri seçmelisiniz"), QStringLiteral("Yedekleme"), {},
     QStringLiteral("Form14"), {}, {}},
    {"import-no-file", QStringLiteral("Lütfen excel dosyasını seçin."), {}, {}, QStringLiteral("Form16"), {}, {}},
    {"list-print", QStringLiteral("Yazdırmak için bir yazıcı bulunamadı."), QStringLiteral("Müşteri Listesi"),
     QStringLiteral("Kapat [ESC]"), QStringLiteral("Form21"), {}, {}},
    {"designer-add", QStringLiteral("Eklenecek alan adını ve pozisyonunu belirtmelisiniz!"),
     QStringLiteral("Fatura Dizaynı"), QStringLiteral("Kapat"), QStringLiteral("Form4"), {}, {}},
};

}  // namespace

TEST_F(BoxRoads, EveryBoxClosedWithItsScreen) {
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.scenario);
        closeBy(c, Road::ScreenClose);
        stopChild();
    }
}

TEST_F(BoxRoads, EveryBoxClosedWithTheMainWindow) {
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.scenario);
        closeBy(c, Road::MainWindowClose);
        stopChild();
    }
}

// Boxes of two screens at once: the bulk invoicing's "Müşteri başlangıç kodunu
// giriniz!", and over it the customer card's "Silmek için henüz eski bir kayıt
// seçmediniz!" (the card opened and its "Sil [F3]" clicked while the first box
// is open). Either screen closed first through the accessibility bus: its box
// goes, the other one is answered with Return, each returns in its own order
// into its own screen, and the program lives and ends with exit code 0.
TEST_F(BoxRoads, BoxesOfTwoScreensEitherScreenClosedFirst) {
    const QString outerBox = QStringLiteral("Müşteri başlangıç kodunu giriniz!");
    const QString innerBox = QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!");
    struct Order {
        const char* name;
        QString window, button, form;  // the screen closed first
        QString gone, left;            // its box, and the box left open
    };
    const Order orders[] = {
        // The bulk screen's deletion ran inside the card's box; its box then returned into it.
        {"the outer box's screen first", QStringLiteral("Toplu Duvaze Raviz"), QStringLiteral("Kapat"),
         QStringLiteral("Form30"), outerBox, innerBox},
        {"the inner box's screen first", QStringLiteral("Müşteri Tanıtım Kartı"), QStringLiteral("Kapat [ESC]"),
         QStringLiteral("Form2"), innerBox, outerBox},
    };
    const BoxCase& bulk = *std::find_if(std::begin(kCases), std::end(kCases),
                                        [](const BoxCase& c) { return QLatin1String(c.scenario) == "bulk-first"; });
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        AccessibilityBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << bus.errors().toStdString();
        ASSERT_TRUE(startAt(bulk, bus)) << howItEnded();
        const auto before = contents(db);
        tell(QStringLiteral("open musteri"));
        const qsizetype innerAsked = mark();
        tell(QStringLiteral("act Form2 Sil [F3]"));
        ASSERT_TRUE(says(QStringLiteral("asked: ") + innerBox, kWithinMs)) << howItEnded();
        const qsizetype closing = mark();
        const QString pressed = bus.press(child.processId(), o.window, o.button);
        ASSERT_TRUE(pressed.isEmpty()) << pressed.toStdString() << howItEnded();
        EXPECT_TRUE(says(QStringLiteral("closed: ") + o.form, kWithinMs)) << howItEnded();
        EXPECT_TRUE(says(QStringLiteral("gone: ") + o.gone, kWithinMs)) << howItEnded();
        EXPECT_TRUE(lives()) << howItEnded();
        // The inner box holds the keyboard from its showing on; the outer one,
        // which held it before the inner box showed, holds it again only once
        // the inner box has gone.
        EXPECT_TRUE(strikeReturnOn(o.left, o.left == innerBox ? innerAsked : closing)) << howItEnded();
        EXPECT_TRUE(says(QStringLiteral("gone: ") + o.left, kWithinMs)) << howItEnded();
        EXPECT_TRUE(lives()) << "the program does not live on" << howItEnded();
        EXPECT_TRUE(endAskedBy(SIGTERM, kWithinMs)) << howItEnded();
        const std::string errorText = errors();
        EXPECT_EQ(child.exitCode(), 0) << errorText;
        EXPECT_EQ(errorText.find("AddressSanitizer"), std::string::npos) << errorText;
        EXPECT_EQ(askedSinceReady(), (QStringList{innerBox})) << output.toStdString();
        const std::string differ = differences(before, contents(db));
        EXPECT_TRUE(differ.empty()) << differ;
        stopChild();
        if (HasFatalFailure()) return;
    }
}

TEST_F(BoxRoads, EveryBoxAtSigterm) {
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.scenario);
        closeBy(c, Road::Sigterm);
        stopChild();
    }
}
