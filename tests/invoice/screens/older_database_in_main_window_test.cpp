// The sales invoice screen in the main window on a database of the build
// before that could not take the fields this build's saves need: its
// invoices open as they are, lines are typed, and only a save that needs the
// fields is refused, with the sentence said once.
#include "main_window_fixture.h"

#include "file_faults.h"
#include "platform/database/database_lock.h"

#include <QFile>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class OlderDatabase : public InvoiceInMainWindow {
protected:
    // The working database: a copy of the program's, made as the build before
    // made it, in `folder`; the settings name it.
    QString olderCopy(const QString& folder) {
        {
            Database d = Database::open(db);
            for (const NeededField& n : fieldsNeededAtStart()) d.dropField(n.table, n.field.name);
        }
        const QString copy = QDir(folder).filePath(QStringLiteral("ESKI.MDB"));
        EXPECT_TRUE(QFile::copy(db, copy));
        setting(QStringLiteral("veritabani = ?"), {copy});
        return copy;
    }
    // The start: the working database opened, what stands in its way said.
    void start() {
        dialogs.clear();
        ASSERT_TRUE(startUp(lock, QString(), {}));
    }
    int storedLinesOf(const QString& path, int number) {
        return Database::openOther(path)
            .scalar(QStringLiteral("SELECT count(*) FROM FATURALAR WHERE FATURANO = ?"), {number})
            .toInt();
    }

    WorkingDatabaseLock lock;
};

}  // namespace

// A full disk at start; room again since: the invoice opens, a line is added,
// F2 is refused once with the sentence of the start, and nothing changes.
TEST_F(OlderDatabase, OnAFullDiskItsInvoicesOpenAndOnlyTheSaveNeedingItsFieldsIsRefused) {
    storeInvoice("A", 7, {"10", "20"});
    const SmallDisk disk(QFileInfo(db).size() + 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString older = olderCopy(disk.path());
    const QString filler = disk.file(QStringLiteral("dolu"));
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    start();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString said = dialogs.texts()[0];
    EXPECT_TRUE(said.startsWith(QStringLiteral("Veritabanı bu sürüme güncellenemedi: ") + older)) << said.toStdString();
    QFile::remove(filler);

    ASSERT_TRUE(openFromMenu());
    dialogs.clear();
    type("Text12", "7");
    key(Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(), QStringList()) << "the invoice opens";
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(text("Combo2"), "Kayıtlı Müşteri");

    addLine("Kalem", "P1", "1", "", "18", "5");
    EXPECT_EQ(dialogs.texts(), QStringList()) << "a typed line needs no field the file lacks";
    EXPECT_EQ(gridRows(), 3);

    key(Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.texts()[0].count(said), 1) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(storedLinesOf(older, 7), 2);
    Database::allowWrites(older);
}

// Read-only: a line typed needs no field the file lacks; it is refused once,
// saying the file is read-only, not with the sentence of the fields.
TEST_F(OlderDatabase, ReadOnlyALineTypedIsRefusedOnceSayingSo) {
    const QString older = olderCopy(tmp.path());
    PermissionsApply permissions;
    ASSERT_TRUE(permissions.ok());
    ASSERT_TRUE(QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    start();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString said = dialogs.texts()[0];
    EXPECT_TRUE(said.contains(QStringLiteral("salt okunur")));

    ASSERT_TRUE(openFromMenu());
    combo("Combo2")->setEditText("Müşteri");
    dialogs.clear();
    addLine("Kalem", "P1", "1", "", "18", "5");
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("salt okunur"))) << dialogs.texts()[0].toStdString();
    EXPECT_FALSE(dialogs.texts()[0].contains(said)) << dialogs.texts()[0].toStdString();
    Database::allowWrites(older);
}
