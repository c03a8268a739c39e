/*
 * Builds the Excel import screens and runs an import from them. The constructor places the file
 * box, the two row boxes, the start button and a line, then one disabled staging box per staged
 * column of the ImportDefinition, laid out by the `lines` and `row` lists. chooseFile shows the
 * expected column order and fills the file box. startImport checks the boxes in order, then calls
 * runImport inside a LongRun with a ScreenProgress, which copies staged rows into the boxes and
 * moves the bar. The subclasses pass only their definition and box places.
 */
#include "reports/screens/excel_import_screen.h"
#include "platform/forms/screen_kit.h"

#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/forms/text_limit.h"
#include "reports/excel_import.h"
#include "shell/settings_store.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace belgeon {

namespace {

// Places, in twips.
constexpr int kMargin = 120;
constexpr int kBoxLeft = 1680;
// 1680 - 120 - 60 = 1500, so a label ends 60 twips before its box.
constexpr int kLabelWidth = kBoxLeft - kMargin - 60;
constexpr int kLineHeight = 375;
constexpr int kBoxHeight = 315;
constexpr int kLineTop = 1980;
constexpr int kWide = 5400;
constexpr int kNarrow = 2400;
constexpr int kProgressHeight = 300;

const QString kFileCaption = QStringLiteral("Excel Dosyası:");
const QString kFirstRowName = QStringLiteral("Excel İlk Satır");
const QString kLastRowName = QStringLiteral("Excel Son Satır");

// A caption stands a little lower than its box's top.
constexpr int kCaptionDrop = 30;
// 315 - 30 = 285: a caption dropped by 30 ends level with its box's bottom.
constexpr int kCaptionHeight = kBoxHeight - kCaptionDrop;

// The box gets its object name and is tied to its caption.
QLineEdit* box(QWidget* parent, const QString& name, QLabel* caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    forms::labelFor(e, caption);
    return e;
}

}  // namespace

// Shows the row being read, now and then, and keeps the windows painted.
class ScreenProgress : public ImportProgress {
public:
    ScreenProgress(ExcelImportScreen& screen, forms::LongRun& run) : screen_(screen), run_(run) {}

    void rowStaged(int row, const QStringList& boxes) override {
        // Every row is remembered, so finish() can show the last one even when it was not painted.
        lastRow_ = row;
        lastBoxes_ = boxes;
        // Rows are shown only when a paint is due, not for each row read.
        if (run_.paintDue()) {
            screen_.showRow(row, boxes);
            run_.paintNow();
        }
    }
    // The written counts are not shown; this only keeps the windows painted.
    void rowsWritten(int, int) override { run_.keepPainted(); }

    // The last row read stays in the boxes.
    void finish() {
        // lastRow_ stays 0 when no row was staged, and then the boxes keep their texts.
        if (lastRow_ > 0) screen_.showRow(lastRow_, lastBoxes_);
    }

private:
    ExcelImportScreen& screen_;
    forms::LongRun& run_;
    int lastRow_ = 0;
    QStringList lastBoxes_;
};

ExcelImportScreen::ExcelImportScreen(const ImportDefinition& definition, const QList<BoxPlace>& lines,
                                     const QList<BoxPlace>& row)
    : definition_(definition) {
    setObjectName(definition.formName);
    setWindowTitle(definition.caption);
    // The definition gives the size in twips; the window cannot be resized.
    setFixedSize(forms::twips(definition.widthTwips), forms::twips(definition.heightTwips));
    // Removes the minimize and maximize buttons.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    file_ = box(this, QStringLiteral("Text1"),
                forms::caption(this, kFileCaption, kMargin, 180 + kCaptionDrop, kLabelWidth, kCaptionHeight));
    forms::setTwipsGeometry(file_, kBoxLeft, 180, 5000, kBoxHeight);
    auto* browse = forms::button(this, QStringLiteral("Gözat"), "Command1");
    // The button starts 120 twips past the file box's right edge: 1680 + 5000 + 120 = 6800.
    forms::setTwipsGeometry(browse, kBoxLeft + 5000 + 120, 150, 1200, 375);
    connect(browse, &QPushButton::clicked, this, [this] { chooseFile(); });

    firstRow_ = box(this, QStringLiteral("Text2"),
                    forms::caption(this, kFirstRowName + u':', kMargin, 600 + kCaptionDrop, kLabelWidth,
                                   kCaptionHeight));
    forms::setTwipsGeometry(firstRow_, kBoxLeft, 600, 1000, kBoxHeight);
    lastRow_ = box(this, QStringLiteral("Text3"),
                   forms::caption(this, kLastRowName + u':', kMargin, 990 + kCaptionDrop, kLabelWidth,
                                  kCaptionHeight));
    forms::setTwipsGeometry(lastRow_, kBoxLeft, 990, 1000, kBoxHeight);

    start_ = forms::button(this, QStringLiteral("Aktarmayı Başlat"), "Command2");
    forms::setTwipsGeometry(start_, kBoxLeft, 1410, 2200, 435);
    connect(start_, &QPushButton::clicked, this, [this] { startImport(); });

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A sunken rule across the full width separates the entry boxes above from the staging boxes
    // below.
    forms::setTwipsGeometry(line, 0, kLineTop, definition.widthTwips, 30);

    // The staging boxes: disabled, each with its box's maximum length.
    QHash<QString, std::pair<QLabel*, QLineEdit*>> byName;
    // Boxes are made in the definition's staged order, so staging_[i] matches the i-th text in
    // showRow.
    for (const ImportColumn& c : definition.stagedColumns()) {
        auto* l = forms::caption(this, c.label);
        QLineEdit* e = box(this, c.box, l);
        e->setEnabled(false);
        forms::limitText(e, c.maxLength);
        staging_ << e;
        // Keyed by box name, so the `lines` and `row` lists can place the labels and boxes made
        // above.
        byName.insert(c.box, {l, e});
    }
    // The first staged line stands 180 twips below the rule, at 2160.
    int top = kLineTop + 180;
    for (const BoxPlace& p : lines) {
        const auto [l, e] = byName.value(QLatin1String(p.box));
        forms::setTwipsGeometry(l, kMargin, top + 30, kLabelWidth, kBoxHeight - 30);
        forms::setTwipsGeometry(e, kBoxLeft, top, p.widthTwips, kBoxHeight);
        // Each line is 375 lower than the last: 2160, 2535, 2910 and so on.
        top += kLineHeight;
    }
    int left = kMargin;
    // Side by side under the lines: each label is 60 twips below `top` and its box 315 below.
    // Example: the invoice screen puts its first box at 120 and its second at 120 + 1500 + 120 =
    // 1740.
    for (const BoxPlace& p : row) {
        const auto [l, e] = byName.value(QLatin1String(p.box));
        forms::setTwipsGeometry(l, left, top + 60, p.widthTwips, 255);
        forms::setTwipsGeometry(e, left, top + 315, p.widthTwips, kBoxHeight);
        left += p.widthTwips + 120;
    }

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    // This range holds only until startImport sets 0 to the last row.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    forms::setTwipsGeometry(progress_, 0, definition.heightTwips - kProgressHeight, definition.widthTwips,
                            kProgressHeight);
    forms::nameBy(progress_, QStringLiteral("Aktarma ilerlemesi"));

    // Tab moves file, Gözat, first row, last row, start; the staging boxes are disabled and take
    // no focus.
    setTabOrder(file_, browse);
    setTabOrder(browse, firstRow_);
    setTabOrder(firstRow_, lastRow_);
    setTabOrder(lastRow_, start_);
}

void ExcelImportScreen::chooseFile() {
    // The file is asked for once the format was seen.
    if (msgBox(this, QStringLiteral("Excel dosyanız şu formatta olmalıdır;\n") + definition_.browseList) ==
        Notice::Unanswered)
        return;
    // The dialog opens in the folder of the file chosen last, or with no folder when none was
    // chosen.
    const QString folder = chosenFile_.isEmpty() ? QString() : QFileInfo(chosenFile_).absolutePath();
    const QString chosen =
        dialogs().openFileName(this, QStringLiteral("Aç"), folder, QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"));
    if (!chosen.isEmpty()) chosenFile_ = chosen;
    // Also replaces any text typed into the box since the last choice.
    file_->setText(chosenFile_);
}

void ExcelImportScreen::startImport() {
    // A second click during a run does nothing.
    if (forms::LongRun::active()) return;  // one run at a time
    // The checks in order; the first that fails names its box and gives it the focus.
    auto refuse = [this](const QString& message, QLineEdit* box) {
        // Focus moves to the named box only once the message was seen.
        if (msgBox(this, message) == Notice::Seen) box->setFocus(Qt::OtherFocusReason);
    };
    if (file_->text().isEmpty()) return refuse(QStringLiteral("Lütfen excel dosyasını seçin."), file_);
    if (firstRow_->text().isEmpty()) return refuse(definition_.firstRowMessage, firstRow_);
    if (lastRow_->text().isEmpty()) return refuse(definition_.lastRowMessage, lastRow_);
    // Emptiness is tested first, so an empty box gets the definition's own message and an
    // unreadable one gets rowNumberMessage.
    const std::optional<int> first = readRowNumber(firstRow_->text());
    if (!first) return refuse(rowNumberMessage(kFirstRowName), firstRow_);
    const std::optional<int> last = readRowNumber(lastRow_->text());
    if (!last) return refuse(rowNumberMessage(kLastRowName), lastRow_);

    ImportResult result;
    {
        // The block ends the LongRun and the ScreenProgress before the closing message is shown.
        forms::LongRun run;
        // With the range ending at the last sheet row, showRow can pass the row number straight to
        // the bar.
        progress_->setRange(0, *last);
        run.paintNow();
        const QString database = ProgramSettings::instance().useWorkingDatabase();
        ScreenProgress shown(*this, run);
        result = runImport(definition_, {file_->text(), database, *first, *last}, &shown);
        shown.finish();
    }
    // Success needs a finished run with nothing refused and at least one row stored. A finished
    // run short of that gets Exclamation; any other outcome gets Critical.
    const bool success = result.outcome == ImportResult::Outcome::Done && result.refusedCount == 0 && result.stored > 0;
    msgBox(this, importClosingMessage(definition_, result), 
           success ? MsgIcon::None
                   : (result.outcome == ImportResult::Outcome::Done ? MsgIcon::Exclamation : MsgIcon::Critical));
}

void ExcelImportScreen::showRow(int row, const QStringList& boxes) {
    // Only as many boxes as there are texts are filled; any other boxes keep what they showed.
    for (qsizetype i = 0; i < staging_.size() && i < boxes.size(); ++i) staging_[i]->setText(boxes[i]);
    progress_->setValue(row);
}

// ---------------------------------------------------------------- the three screens

CustomerImportScreen::CustomerImportScreen()
    : ExcelImportScreen(customerImport(),
                        {{"txtmusterikodu", kNarrow}, {"txtmusteriunvani", kWide}, {"txtadres1", kWide},
                         {"txtadres2", kWide}, {"txttelefon", kNarrow}, {"txtfaksno", kNarrow}, {"txteposta", kNarrow},
                         {"txtvergidairesi", kNarrow}, {"txtvergino", kNarrow}}) {}

// Products use only lines, with no side-by-side row.
ProductImportScreen::ProductImportScreen()
    : ExcelImportScreen(productImport(), {{"txturunkodu", kNarrow}, {"txturunadi", kWide}, {"txtfiyati", kNarrow},
                                          {"txtbirimi", kNarrow}, {"txtvergiorani", kNarrow}}) {}

// The invoice's header fields stand one per line, and its line-item fields sit side by side in one
// row beneath them.
InvoiceLineImportScreen::InvoiceLineImportScreen()
    : ExcelImportScreen(invoiceLineImport(),
                        {{"txtserino", kNarrow}, {"txtfaturano", kNarrow}, {"txttarih", kNarrow},
                         {"txtmusterikodu", kNarrow}, {"txtmusteriunvani", 9000}, {"txtadres1", 9000},
                         {"txtadres2", 9000}, {"txtvergidairesi", kNarrow}, {"txtvergino", kNarrow}},
                        {{"txturunkodu", 1500}, {"txturunadi", 4000}, {"txtmiktar", 1200}, {"txtfiyati", 1500},
                         {"txtbirimi", 1200}, {"txtvergiorani", 700}, {"txttutar", 1600}}) {}

}  // namespace belgeon
