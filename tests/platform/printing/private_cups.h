#pragma once

// A private CUPS scheduler for a test process: its own configuration, spool,
// socket and logs in a temporary folder; CUPS_SERVER points at its socket for
// this process only. The machine's own scheduler and queues are never touched.
// Start it before the first use of the print system in the process (the CUPS
// library keeps the server it first saw).

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

namespace belgeon::test {

class PrivateCups {
public:
    // The driver file of the PDF printer, with one more named size "Fatura"
    // (595 x 425 points) whose printable area leaves 18 pt left, 13 pt right,
    // 12 pt top and 12 pt bottom.
    static constexpr double kFaturaWidthPt = 595, kFaturaHeightPt = 425;
    static constexpr double kFaturaLeftPt = 18, kFaturaTopPt = 12, kFaturaBottomPt = 12;

    PrivateCups() : dir_(QStringLiteral("/tmp/belgeon-cups-XXXXXX")) {
        // Started by root, the scheduler drops to user lp (it runs no job as root):
        // the folders are handed to group lp. Started by anyone else, it runs as
        // that user on folders the user owns.
        QByteArray user, group, systemGroup;
        gid_t lpGroup = 0;
        if (geteuid() == 0) {
            const ::group* lp = getgrnam("lp");
            if (!lp) {
                error_ = QStringLiteral("no group lp");
                return;
            }
            lpGroup = lp->gr_gid;
            user = group = "lp";
            systemGroup = "root";
        } else {
            const passwd* me = getpwuid(geteuid());
            const ::group* mine = getgrgid(getegid());
            if (!me || !mine) {
                error_ = QStringLiteral("the user or group of this process has no name");
                return;
            }
            user = me->pw_name;
            group = systemGroup = mine->gr_name;
        }
        root_ = dir_.path();
        for (const char* sub : {"root/ppd", "spool/tmp", "cache", "state", "log", "out"})
            QDir(root_).mkpath(sub);
        writeFile(root_ + "/root/cupsd.conf",
                  "Listen " + socket().toUtf8() +
                      "\nLogLevel warn\nAccessLogLevel all\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        const QByteArray r = root_.toUtf8();
        writeFile(root_ + "/root/cups-files.conf",
                  "ServerRoot " + r + "/root\nRequestRoot " + r + "/spool\nTempDir " + r +
                      "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nAccessLog " + r +
                      "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                      "/log/page_log\nUser " + user + "\nGroup " + group + "\nSystemGroup " + systemGroup +
                      "\nFileDevice Yes\n");
        writeFile(ppdPath(), faturaPpd());
        if (geteuid() == 0) chownTree(root_, lpGroup);

        hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
        previousServer_ = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", socket().toUtf8());
        cupsd_.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        cupsd_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root_ + "/root/cupsd.conf",
                             QStringLiteral("-s"), root_ + "/root/cups-files.conf"});
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start();
        if (!cupsd_.waitForStarted(10000)) {
            error_ = QStringLiteral("cupsd did not start");
            return;
        }
        for (int i = 0; i < 200; ++i) {
            if (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("scheduler is running"))
                return;
            if (cupsd_.state() != QProcess::Running) break;
            QThread::msleep(50);
        }
        error_ = QStringLiteral("cupsd is not answering: ") + QString::fromUtf8(cupsd_.readAll()) + log();
    }

    ~PrivateCups() {
        if (cupsd_.state() == QProcess::Running) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000)) cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
        if (hadServer_) qputenv("CUPS_SERVER", previousServer_);
        else qunsetenv("CUPS_SERVER");
    }

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString folder() const { return root_; }
    QString socket() const { return root_ + QStringLiteral("/cups.sock"); }
    QString ppdPath() const { return root_ + QStringLiteral("/fatura.ppd"); }
    // Where a printer added with addFilePrinter writes its jobs (PostScript).
    QString outputPath(const QString& printer) const { return root_ + "/out/" + printer + ".ps"; }

    // A queue with the extended driver file whose jobs go nowhere: its paper sizes
    // are what counts.
    bool addSilentPrinter(const QString& name) { return addPrinter(name, QStringLiteral("file:///dev/null")); }
    // A queue with the same driver whose output lands in outputPath(name).
    bool addFilePrinter(const QString& name) { return addPrinter(name, "file://" + outputPath(name)); }
    // A queue with the same driver that keeps each job as the PDF the print system
    // made of it, in pdfOutputPath(name): pdftotext reads its words and places.
    // `a4Area` replaces the A4 printable area of the driver ("0 0 595 842": the
    // whole sheet), as "left bottom right top" in points.
    bool addPdfFilePrinter(const QString& name, const QByteArray& a4Area = {}) {
        return addPdfFilePrinterOn(name, "A4", a4Area, false);
    }
    // The same with `paper` (a size of the driver: "A4", "A5") as its default
    // paper, its printable area replaced by `area` where that is given.
    bool addPdfFilePrinterOn(const QString& name, const QByteArray& paper, const QByteArray& area,
                             bool paperIsDefault = true) {
        const QString ppd = root_ + "/" + name + "-pdf.ppd";
        writeFile(ppd, faturaPpd(paper, area, paperIsDefault) + "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n");
        return lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                        "file://" + pdfOutputPath(name), QStringLiteral("-P"), ppd});
    }
    QString pdfOutputPath(const QString& printer) const { return root_ + "/out/" + printer + ".pdf"; }
    bool removePrinter(const QString& name) { return lpadmin({QStringLiteral("-x"), name}); }
    bool setDefault(const QString& name) { return lpadmin({QStringLiteral("-d"), name}); }
    QString schedulerDefault() { return run(QStringLiteral("lpstat"), {QStringLiteral("-d")}); }

    // Waits until the queue has no pending job (bounded; a stuck job fails the test that waits).
    bool waitUntilIdle(const QString& printer) {
        for (int i = 0; i < 1200; ++i) {
            if (run(QStringLiteral("lpstat"), {QStringLiteral("-o"), printer}).trimmed().isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The requests the scheduler has answered so far, one a line of its access log.
    QStringList requests() const {
        QFile f(root_ + "/log/access_log");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The requests answered before now, each of them logged (a request's line
    // is written after its answer): a listing of jobs of its own, which the
    // program never asks for, marks where the log stands, and such listings
    // are not counted.
    QStringList answeredRequests() const {
        static const QString mark = QStringLiteral("Get-Jobs");
        const qsizetype marks = requests().filter(mark).size();
        run(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        QStringList lines = requests();
        for (int i = 0; i < 400 && lines.filter(mark).size() <= marks; ++i) {
            QThread::msleep(25);
            lines = requests();
        }
        QStringList answered;
        qsizetype last = lines.size();
        while (last > 0 && !lines[last - 1].contains(mark)) --last;
        for (qsizetype k = 0; k + 1 < last; ++k)
            if (!lines[k].contains(mark)) answered << lines[k];
        return answered;
    }

    QString log() const {
        QFile f(root_ + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs a print system tool; the administration tools (lpadmin, cupsaccept,
    // cupsreject) are found in /usr/sbin also when an ordinary user's PATH lacks it.
    static QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
        QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin")});
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(path.isEmpty() ? program : path, args);
        const bool finished = p.waitForFinished(60000);
        if (exitCode) *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAll()) + (finished ? QString() : p.errorString());
    }

private:
    bool addPrinter(const QString& name, const QString& uri) {
        return lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                        QStringLiteral("-P"), ppdPath()});
    }
    bool lpadmin(const QStringList& args) {
        int code = -1;
        const QString out = run(QStringLiteral("lpadmin"), args, &code);
        if (code != 0) error_ = "lpadmin " + args.join(u' ') + ": " + out;
        return code == 0;
    }
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(data);
    }
    static void chownTree(const QString& path, gid_t gid) {
        if (::chown(path.toLocal8Bit().constData(), 0, gid) == 0) {
            ::chmod(path.toLocal8Bit().constData(), QFileInfo(path).isDir() ? 0775 : 0664);
        }
        if (!QFileInfo(path).isDir()) return;
        for (const QFileInfo& child : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            chownTree(child.filePath(), gid);
    }
    // The cups-pdf driver file with "Fatura" added beside A4 in every size table;
    // `area` replaces the printable area of `paper`, which `paperIsDefault` makes the default.
    static QByteArray faturaPpd(const QByteArray& paper = "A4", const QByteArray& area = {},
                                bool paperIsDefault = false) {
        QFile f(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        static const QByteArrayList defaults = {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"};
        QByteArray out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray defaultKey = line.startsWith("*Default") ? line.mid(8, line.indexOf(':') - 8) : QByteArray();
            if (!area.isEmpty() && line.startsWith("*ImageableArea " + paper + "/" + paper + ":"))
                out += "*ImageableArea " + paper + "/" + paper + ": \"" + area + "\"\n";
            else if (paperIsDefault && defaults.contains(defaultKey))
                out += "*Default" + defaultKey + ": " + paper + "\n";
            else
                out += line + '\n';
            if (line.startsWith("*PageSize A4/A4:"))
                out += "*PageSize Fatura/Fatura: \"<</PageSize[595 425]/ImagingBBox null>>setpagedevice\"\n";
            else if (line.startsWith("*PageRegion A4/A4:"))
                out +=
                    "*PageRegion Fatura/Fatura: \"<</PageSize[595 425]/ImagingBBox null>>setpagedevice\"\n";
            else if (line.startsWith("*ImageableArea A4/A4:"))
                out += "*ImageableArea Fatura/Fatura: \"18 12 582 413\"\n";
            else if (line.startsWith("*PaperDimension A4/A4:"))
                out += "*PaperDimension Fatura/Fatura: \"595 425\"\n";
        }
        return out;
    }

    QTemporaryDir dir_;
    QString root_;
    QProcess cupsd_;
    QString error_;
    bool hadServer_ = false;  // the server named before this one, put back at its end
    QByteArray previousServer_;
};

}  // namespace belgeon::test
