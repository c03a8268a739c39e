/*
 * Keeps one live set of print settings for each document kind, shared by designers and printouts.
 * It loads them from the working database and the current design file, looks up paper sizes
 * through a PrinterAccess, draws the canvas, and moves layouts to and from design files. It also
 * saves and resets the layout. Messages and questions go through the caller's MessageSink, and
 * each change is announced to subscribers with a Change value. Saving writes the settings row, the
 * field labels and the design file inside one transaction, and the file is put back if the commit
 * fails.
 */
#include "shell/services/live_print_settings.h"

#include "db/program_folder.h"
#include "db/stored_values.h"
#include "layout/layout_store.h"
#include "layout/placement_rules.h"
#include "platform/files/file_error.h"
#include "platform/files/whole_file.h"
#include "shell/services/mail_sender.h"
#include "shell/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <cmath>

namespace belgeon {

namespace {

// The title of a message box that names none.
const QString kBoxTitle = QStringLiteral("Belgeon");
// Appended to every message about a design file that could not be applied.
const QString kUnchanged = QStringLiteral("Dizayndaki alanlar değiştirilmedi.");

QString sizeText(double cm) {
    // Four decimals, then the current number format; text that Decimal cannot read falls back to a
    // default Decimal.
    const auto d = Decimal::fromPlain(QString::number(cm, 'f', 4));
    return numberText(d.value_or(Decimal()), NumberFormat::current());
}


// Writes the layout as the transaction leaves it into the design file `name`
// of DIZAYNLAR, whole, then commits; when the commit fails the former file is
// put back (or the new one removed).
void commitWithDesignFile(Database& db, Database::Transaction& tx, LayoutKind kind, const QString& name) {
    const QString folder = layoutFolder();
    // The folder is made first; a non-empty reason stops the save before any file is touched.
    if (const QString why = foldersMadeOrWhy(folder); !why.isEmpty()) throw LayoutFileError(why);
    const QString path = designFilePath(name);
    // A former file that cannot be read stops the save: it could not be put back.
    QByteArray former;
    // ENOENT means there was no former file, so a failed commit removes the new file instead of
    // restoring the old one.
    const int readError = readWholeFile(path, former);
    if (readError != 0 && readError != ENOENT)
        throw LayoutFileError(fileErrorMessage(path, QStringLiteral("dizayn dosyası okunamadı"), readError, FileUse::Read));
    // The file is written before the commit, from the transaction's uncommitted layout; if writing
    // throws, commit is never reached.
    writeLayoutFile(path, layoutFileFromDatabase(db, kind));
    try {
        tx.commit();
    } catch (...) {
        int linkError = 0;
        if (readError == ENOENT)
            QFile::remove(fileAtTheEndOfLinks(path, linkError));  // the file made, never a link to it
        else
            writeWholeFile(path, former);
        // Rethrown so the caller reports the commit failure, with the design file already back as
        // it was.
        throw;
    }
}

}  // namespace

LivePrintSettings& LivePrintSettings::invoice() {
    // Function-local static: one instance per kind for the program's life, made on the first call.
    static LivePrintSettings live(PrintSettings::Document::Invoice,
                                  {QStringLiteral("Fatura Dizaynı"),
                                   QStringLiteral("Fatura dizaynı standart değerlere alınacak, Emin misiniz ?"),
                                   QStringLiteral("Fatura dizaynı dosyaya kaydedildi."),
                                   QStringLiteral("fatura_dizayn.txt"), QStringLiteral("Fatura Dizayn Dosyası"),
                                   QStringLiteral("Fatura dizayn dosyanız ektedir.")},
                                  LiveRules{});
    return live;
}

LivePrintSettings& LivePrintSettings::waybill() {
    // The waybill designer names no printer of its own choosing: its paper forms
    // are those of the current printer, and a missing one is not told.
    static LivePrintSettings live(PrintSettings::Document::Waybill,
                                  {QStringLiteral("İrsaliye Dizaynı"),
                                   QStringLiteral("İrsaliye dizaynı standart değerlere alınacak, Emin misiniz ?"),
                                   QStringLiteral("İrsaliye dizaynı dosyaya kaydedildi."),
                                   QStringLiteral("irsaliye_dizayn.txt"), QStringLiteral("İrsaliye Dizayn Dosyası"),
                                   QStringLiteral("İrsaliye dizayn dosyanız ektedir.")},
                                  LiveRules{false, false, false, RemovedField::SizeKept});
    return live;
}

LivePrintSettings::LivePrintSettings(PrintSettings::Document document, LiveTexts texts, LiveRules rules)
    : document_(document),
      layoutKind_(document == PrintSettings::Document::Invoice ? LayoutKind::Invoice : LayoutKind::Waybill),
      texts_(std::move(texts)),
      rules_(rules) {
    // values_ carries the document even before anything is loaded.
    values_.document = document;
}

// ---------------------------------------------------------------- loading

bool LivePrintSettings::ensureLoaded(PrinterAccess& printers, MessageSink& messages) {
    // load runs only while nothing is loaded; a failed load leaves loaded_ false, so the next call
    // tries again.
    return loaded_ || load(printers, messages);
}

bool LivePrintSettings::load(PrinterAccess& printers, MessageSink& messages) {
    return loadSequence(printers, messages, std::nullopt);
}

bool LivePrintSettings::loadSequence(PrinterAccess& printers, MessageSink& messages,
                                     const std::optional<QString>& design) {
    PrintSettings stored;
    bool emptyTable = false;
    try {
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        stored = PrintSettings::load(document_, db);
        emptyTable = layoutTableIsEmpty(db, layoutKind_);
        // A given design name, as reset passes the default file name, replaces the stored one
        // before the file is applied.
        if (design) stored.dizaynadi = *design;
        // The current design's positions; its header gives way to the stored settings.
        if (!stored.dizaynadi.isEmpty() && !emptyTable) {
            if (const auto problem = designNameProblem(stored.dizaynadi)) {
                messages.tell(*problem + u'\n' + kUnchanged, MsgIcon::Exclamation, kBoxTitle);
            } else {
                // A bad design name or an unreadable file is told inside this block; loading
                // continues with the stored values.
                applyFile(db, designFilePath(stored.dizaynadi), messages, nullptr);
            }
        }
    } catch (const DbError& e) {
        messages.tell(e.description(), MsgIcon::Exclamation, kBoxTitle);
        // A database error returns before values_ is touched, so the former values and loaded_
        // stay as they were.
        return false;
    }
    // The stored settings replace values_ whole, so the current paper texts are kept across the
    // load, with empty ones turned into "0". lookupPaper overwrites them when a form is found.
    const QString paperWidth = values_.paperWidth.isEmpty() ? QStringLiteral("0") : values_.paperWidth;
    const QString paperHeight = values_.paperHeight.isEmpty() ? QStringLiteral("0") : values_.paperHeight;
    values_ = stored;
    values_.paperWidth = paperWidth;
    values_.paperHeight = paperHeight;
    // The line start as stored; it changes again only after a successful save.
    storedLineStart_ = stored.hareketleri_ust;
    if (rules_.printerSelected && !values_.yazici.isEmpty()) printers.selectPrinter(values_.yazici);

    bool wasReset = false;
    if (emptyTable) {
        switch (messages.askYesNo(texts_.resetQuestion, kBoxTitle)) {
        case Reply::Yes: wasReset = resetStoredLayout(messages); break;
        case Reply::No: break;  // the layout table stays as it is
        // values_ has already been replaced by now, but loaded_ stays false and no change is
        // announced.
        case Reply::Unanswered: return false;  // nothing more is done: not loaded
        }
    }
    loaded_ = true;
    // Values are announced before the paper lookup, and Layout after the Paper announcement that
    // lookupPaper makes.
    notify(Change::Values);
    lookupPaper(printers, messages);
    notify(Change::Layout);
    // Factory defaults follow only a reset made here; they overwrite the design name, line start,
    // line spacing and paper form.
    if (wasReset) takeFactoryDefaults(printers, messages);
    return true;
}

void LivePrintSettings::unload() {
    // Only a loaded instance is cleared and announces Unloaded.
    if (!loaded_) return;
    loaded_ = false;
    // Puts back the state a new instance has, the document included.
    values_ = PrintSettings();
    values_.document = document_;
    storedLineStart_.clear();
    paperSize_ = QSizeF(0, 0);
    lastLookupFound_ = false;
    background_ = QImage();
    backgroundRead_.clear();
    notify(Change::Unloaded);
}

// ---------------------------------------------------------------- printer and paper

void LivePrintSettings::setPrinter(const QString& deviceName, PrinterAccess& printers) {
    values_.yazici = deviceName;
    // The name is always stored; the printer itself is selected only under the printerSelected
    // rule.
    if (rules_.printerSelected) printers.selectPrinter(deviceName);
}

void LivePrintSettings::setPaperForm(const QString& formName, PrinterAccess& printers, MessageSink& messages) {
    values_.form_adi = formName;
    lookupPaper(printers, messages);
}

void LivePrintSettings::lookupPaper(PrinterAccess& printers, MessageSink& messages) {
    // Cleared first so a failed lookup never leaves an earlier success standing; paperSize_ and
    // the paper texts keep their former values when nothing is found.
    lastLookupFound_ = false;
    // No name, no paper form to look for: the printer's own paper serves.
    if (!values_.form_adi.isEmpty()) {
        if (const auto size = printers.paperFormSizeCm(values_.form_adi)) {
            paperSize_ = *size;
            values_.paperWidth = sizeText(size->width());
            values_.paperHeight = sizeText(size->height());
            lastLookupFound_ = true;
        } else if (rules_.paperNotFoundTold && printers.answered()) {
            // Only where the print server answered: its silence is said where a printer is needed.
            messages.tell(QStringLiteral("\"%1\" adlı özel form tanımı bulunamadı.\nLütfen bu ad ile yeni bir özel "
                                         "form oluşturun.")
                              .arg(values_.form_adi),
                          MsgIcon::None, kBoxTitle);
        }
    }
    // Paper is announced on every lookup, even with no form name.
    notify(Change::Paper);
}

// ---------------------------------------------------------------- the background and the canvas

const QImage& LivePrintSettings::backgroundPicture() const {
    // The picture is cached by path in backgroundRead_; a changed file under the same path is not
    // read again until the path changes.
    if (backgroundRead_ != values_.arkaplan) {
        backgroundRead_ = values_.arkaplan;
        background_ = QImage();
        // A folder or a file that is no picture gives none.
        if (!values_.arkaplan.isEmpty() && QFileInfo(values_.arkaplan).isFile()) background_ = QImage(values_.arkaplan);
    }
    return background_;
}

bool LivePrintSettings::setBackground(const QString& path) {
    const QImage picture(path);
    // A refused path leaves the current background as it was.
    if (picture.isNull() || !QFileInfo(path).isFile()) return false;
    values_.arkaplan = path;
    backgroundRead_ = path;
    background_ = picture;
    return true;
}

// The cached picture goes on the next backgroundPicture call, since the path no longer matches
// backgroundRead_.
void LivePrintSettings::removeBackground() { values_.arkaplan.clear(); }

QSizeF LivePrintSettings::canvasScaleCm() const {
    // An empty paper size, as after unload or before any form is found, falls back to
    // designer::kFirstCanvasCm.
    return paperSize_.isEmpty() ? designer::kFirstCanvasCm : paperSize_;
}

QImage LivePrintSettings::canvasImage(double pixelsPerCm) const {
    const QSizeF scale = canvasScaleCm();
    // Example: 21 cm at 37.8 pixels per cm is 793.8, rounded to 794 pixels.
    QImage image(QSize(int(std::lround(scale.width() * pixelsPerCm)), int(std::lround(scale.height() * pixelsPerCm))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    if (const QImage& picture = backgroundPicture(); !picture.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF place = designer::backgroundPlaceCm(measures(), scale);
        // The place is computed in cm from the measures and the scale, then scaled to pixels.
        painter.drawImage(QRectF(place.topLeft() * pixelsPerCm, place.size() * pixelsPerCm), picture);
    }
    return image;
}

// ---------------------------------------------------------------- layout files

bool LivePrintSettings::applyFile(Database& db, const QString& path, MessageSink& messages, LayoutFile* file) {
    try {
        // The file's layout goes into the database through dosyadan_dizayn_al; the file read is
        // handed back through `file` when it is not null.
        const LayoutFile read = dosyadan_dizayn_al(db, layoutKind_, path);
        if (file) *file = read;
        return true;
    } catch (const LayoutFileError& e) {
        // Each failure is told here with kUnchanged added, and the call returns false.
        messages.tell(e.message() + u'\n' + kUnchanged, MsgIcon::Exclamation, kBoxTitle);
    } catch (const DbError& e) {
        messages.tell(e.description() + u'\n' + kUnchanged, MsgIcon::Exclamation, kBoxTitle);
    }
    return false;
}

bool LivePrintSettings::applyFile(const QString& path, MessageSink& messages, LayoutFile* file) {
    try {
        // Opening the working database can throw too; that error is told the same way.
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        return applyFile(db, path, messages, file);
    } catch (const DbError& e) {
        messages.tell(e.description() + u'\n' + kUnchanged, MsgIcon::Exclamation, kBoxTitle);
    }
    return false;
}

bool LivePrintSettings::applyDesign(const QString& fileName, PrinterAccess& printers, MessageSink& messages) {
    if (!ensureLoaded(printers, messages)) return false;
    // The name is checked before its emptiness; an empty name returns false with no message unless
    // designNameProblem reports it.
    if (const auto problem = designNameProblem(fileName)) {
        messages.tell(*problem + u'\n' + kUnchanged, MsgIcon::Exclamation, kBoxTitle);
        return false;
    }
    if (fileName.isEmpty()) return false;
    LayoutFile file;
    if (!applyFile(designFilePath(fileName), messages, &file)) return false;
    // The paper is looked up again only when the file's header changed the form name.
    const QString formerPaper = values_.form_adi;
    values_.takeLayoutHeader(file);
    // The chosen file becomes the design name, unlike importDesign, which keeps the current name.
    values_.dizaynadi = fileName;
    notify(Change::Values);
    if (values_.form_adi != formerPaper) lookupPaper(printers, messages);
    notify(Change::Layout);
    return true;
}

bool LivePrintSettings::importDesign(const QString& path, PrinterAccess& printers, MessageSink& messages) {
    if (!ensureLoaded(printers, messages)) return false;
    LayoutFile file;
    // Any path is read, not only a file of the layout folder.
    if (!applyFile(path, messages, &file)) return false;
    const QString formerPaper = values_.form_adi;
    values_.takeLayoutHeader(file);
    notify(Change::Values);
    if (values_.form_adi != formerPaper) lookupPaper(printers, messages);
    notify(Change::Layout);
    messages.tell(QStringLiteral("Dizayn başarıyla alındı."), MsgIcon::None, kBoxTitle);
    return true;
}

bool LivePrintSettings::writeStoredLayout(const QString& path, MessageSink& messages) {
    try {
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        // Writes the layout as the database holds it, not the unsaved edits in values_.
        writeLayoutFile(path, layoutFileFromDatabase(db, layoutKind_));
        return true;
    } catch (const LayoutFileError& e) {
        messages.tell(e.message(), MsgIcon::Exclamation, kBoxTitle);
    } catch (const DbError& e) {
        messages.tell(e.description(), MsgIcon::Exclamation, kBoxTitle);
    }
    return false;
}

bool LivePrintSettings::exportDesign(const QString& path, MessageSink& messages) {
    if (!writeStoredLayout(path, messages)) return false;
    messages.tell(texts_.exported, MsgIcon::None, kBoxTitle);
    return true;
}

bool LivePrintSettings::sendDesign(const QString& recipient, MessageSink& messages) {
    // The copy in the program folder is overwritten on each send and is not removed here.
    const QString copy = QDir(programFolder()).filePath(texts_.mailFileName);
    if (!writeStoredLayout(copy, messages)) return false;
    if (!eposta_yolla(recipient, texts_.mailSubject, texts_.mailBody, copy, messages)) return false;
    messages.tell(QStringLiteral("E-posta başarıyla gönderildi."), MsgIcon::None, kBoxTitle);
    return true;
}

// ---------------------------------------------------------------- save and reset

LivePrintSettings::SaveOutcome LivePrintSettings::save(const designer::Labels& labels, MessageSink& messages) {
    // Each check below tells its message and stops at the first failure.
    auto refuse = [&](const QString& text) {
        messages.tell(text, MsgIcon::None, kBoxTitle);
        return SaveOutcome::Refused;
    };
    const PrintSettings& v = values_;
    if (v.dizaynadi.isEmpty()) {
        refuse(QStringLiteral("Dizayn adı boş bırakılamaz!"));
        // Design name problems return DesignNameRefused so the caller can tell them apart from
        // other refusals; refuse's own result is dropped here.
        return SaveOutcome::DesignNameRefused;
    }
    if (const auto problem = designNameProblem(v.dizaynadi)) {
        refuse(*problem);
        return SaveOutcome::DesignNameRefused;
    }
    if (rules_.printerRequired && v.yazici.trimmed().isEmpty()) return refuse(QStringLiteral("Yazıcı seçmelisiniz!"));
    if (v.yazitipi.trimmed().isEmpty()) return refuse(QStringLiteral("Yazı fontunu seçmelisiniz!"));
    if (v.yaziboyutu.trimmed().isEmpty()) return refuse(QStringLiteral("Yazı boyutunu seçmelisiniz!"));
    // The line start must read as a number; its double value is passed to storeFieldLabels.
    const auto lineStart = commaReading(v.hareketleri_ust);
    if (!lineStart) {
        return refuse(QStringLiteral("Hareket başlangıcı (cm) bir sayı olmalıdır: \"%1\"").arg(v.hareketleri_ust));
    }
    if (const auto problem = v.saveProblem()) return refuse(*problem);

    const QString problemTitle = QStringLiteral("Ayarlar kaydedilemedi.");
    try {
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        Database::Transaction tx(db);
        // The update must hit exactly one row; zero rows are thrown as a DbError, so nothing is
        // committed.
        if (db.update(configuration().settingsTable, v.storedValues(), QStringLiteral("id = 1")) != 1) {
            throw DbError(DbError::Sql,
                          QStringLiteral("%1 tablosunda ayar satırı (id 1) yok.").arg(configuration().settingsTable));
        }
        storeFieldLabels(db, layoutKind_, labels, lineStart->toDouble(), rules_.removedField);
        commitWithDesignFile(db, tx, layoutKind_, v.dizaynadi);
    } catch (const LayoutFileError& e) {
        return refuse(problemTitle + u'\n' + e.message());
    } catch (const DbError& e) {
        return refuse(problemTitle + u'\n' + e.description());
    }
    // Updated only after the commit has succeeded.
    storedLineStart_ = v.hareketleri_ust;
    // Unlike the other messages, the success message carries the kind's own title.
    messages.tell(QStringLiteral("Ayarlar başarıyla kaydedildi."), MsgIcon::None, texts_.title);
    return SaveOutcome::Saved;
}

bool LivePrintSettings::resetStoredLayout(MessageSink& messages) {
    try {
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        Database::Transaction tx(db);
        // The table reset and the default design file go into the same transaction as the commit.
        resetLayoutTable(db, layoutKind_);
        commitWithDesignFile(db, tx, layoutKind_, configuration().defaultFileName);
    } catch (const LayoutFileError& e) {
        messages.tell(e.message(), MsgIcon::Exclamation, kBoxTitle);
        return false;
    } catch (const DbError& e) {
        messages.tell(e.description(), MsgIcon::Exclamation, kBoxTitle);
        return false;
    }
    return true;
}

void LivePrintSettings::takeFactoryDefaults(PrinterAccess& printers, MessageSink& messages) {
    values_.dizaynadi = configuration().defaultFileName;
    // As the factory settings hold them; the designer reads either decimal mark.
    values_.hareketleri_ust = QStringLiteral("10,50");
    values_.satirarasi = deliveredLineSpacing();
    values_.form_adi = QStringLiteral("A4");
    notify(Change::Values);
    lookupPaper(printers, messages);
}

bool LivePrintSettings::reset(PrinterAccess& printers, MessageSink& messages) {
    switch (messages.askYesNo(texts_.resetQuestion, kBoxTitle)) {
    case Reply::Yes: break;
    case Reply::No:
    // Both a No and an unanswered question cancel with nothing changed.
    case Reply::Unanswered: return false;
    }
    if (!resetStoredLayout(messages)) return false;
    // Reloads with the default design name in place of the stored one; the factory defaults then
    // overwrite the values read.
    if (!loadSequence(printers, messages, configuration().defaultFileName)) return false;
    takeFactoryDefaults(printers, messages);
    return true;
}

// ---------------------------------------------------------------- subscribers

int LivePrintSettings::subscribe(Listener listener) {
    // Ids only grow from nextListener_, so an id is not given out twice.
    const int id = nextListener_++;
    listeners_.append({id, std::move(listener)});
    return id;
}

void LivePrintSettings::unsubscribe(int id) {
    // An unknown id removes nothing.
    listeners_.removeIf([id](const std::pair<int, Listener>& l) { return l.first == id; });
}

void LivePrintSettings::notify(Change change) {
    // Because the list is copied, a listener removed during the round is still told in that round;
    // empty listeners are skipped.
    const auto listeners = listeners_;  // a listener may unsubscribe while it is told
    for (const auto& [id, listener] : listeners) {
        if (listener) listener(change);
    }
}

}  // namespace belgeon
