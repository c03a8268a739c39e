// A screen inside the main window closed while a box it asked is open, of the
// program as a process of its own (program_child) on a private X server under
// a window manager: the screen's "Kapat [ESC]" pressed as an assistive
// technology presses it (through the accessibility bus; the box keeps every
// other road from the screen). The box goes with its screen, answered with what
// changes nothing; where it stayed it is answered all the same (Evet, Hayır).
// Either way nothing crashes: SIGTERM then ends the program with exit code 0,
// what was saved is stored once, and what a closed screen asked about is not
// done.
#include "invoice/screens/screen_fixture.h"
#include "platform/database/database.h"
#include "accessibility_bus.h"
#include "program_child_fixture.h"

#include <QStringList>

#include <csignal>
#include <functional>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

namespace {

constexpr int kWithinMs = 20000;

class ScreenClosedUnderItsBox : public ProgramChildFixture<SalesInvoiceFixture> {
public:
    qint64 count(const QString& query) { return Database::open(db).scalar(query).toLongLong(); }
};

struct Case {
    const char* scenario;
    QString window;  // the screen's title
    QString box;
    // What the database holds afterwards.
    std::function<void(ScreenClosedUnderItsBox&)> stored;
};

TEST_F(ScreenClosedUnderItsBox, EndsWholeWhicheverWayTheBoxIsAnswered) {
    addCustomers(1);
    sql(QStringLiteral("UPDATE IRSALIYE_AYARLAR SET serino = 'A'"));
    const Case cases[] = {
        {"invoice-save-closed", QStringLiteral("Satış Faturası"), QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?"),
         [](ScreenClosedUnderItsBox& t) {
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM FATURA_OZET")), 1);
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM FATURALAR")), 1);
         }},
        {"customer-delete-closed", QStringLiteral("Müşteri Tanıtım Kartı"),
         QStringLiteral("Bu kayıt silinecek, Emin misiniz?"),
         [](ScreenClosedUnderItsBox& t) {
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'K1' AND ADI_SOYADI = "
                                              "'Müşteri 1'")),
                       1);
         }},
        {"waybill-save-closed", QStringLiteral("İrsaliye"), QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?"),
         [](ScreenClosedUnderItsBox& t) {
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM irsaliyeler")), 1);
         }},
    };
    const QString dbCopy = tmp.file(QStringLiteral("before.MDB"));
    ASSERT_TRUE(QFile::copy(db, dbCopy));
    for (const Case& c : cases) {
        for (const QString answer : {QStringLiteral("Evet"), QStringLiteral("Hayır")}) {
            SCOPED_TRACE(std::string(c.scenario) + " " + answer.toStdString());
            ASSERT_TRUE(QFile::remove(db) && QFile::copy(dbCopy, db));
            AccessibilityBus bus;
            ASSERT_FALSE(bus.address().isEmpty()) << bus.errors().toStdString();
            output.clear();
            child.setProcessEnvironment(bus.environment());
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QStringLiteral(PROGRAM_CHILD), {tmp.path(), QLatin1String(c.scenario), answer});
            ASSERT_TRUE(says(QStringLiteral("ready"), 120000)) << howItEnded();
            ASSERT_TRUE(asked().contains(c.box)) << howItEnded();
            const QString pressed = bus.press(child.processId(), c.window, QStringLiteral("Kapat [ESC]"));
            EXPECT_TRUE(pressed.isEmpty()) << pressed.toStdString() << howItEnded();
            EXPECT_TRUE(says(QStringLiteral("gone: ") + c.box, kWithinMs)) << howItEnded();
            EXPECT_TRUE(endAskedBy(SIGTERM, kWithinMs)) << howItEnded();
            EXPECT_EQ(child.exitCode(), 0) << errors();
            EXPECT_FALSE(output.contains("still open: ")) << "the box stayed after its screen closed";
            c.stored(*this);
            stopChild();
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
