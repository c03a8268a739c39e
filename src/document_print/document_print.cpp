/*
 * Builds the parts of a drawing that every printed document shares. The base snapshot holds the
 * rows, the layout, the line spacing and the three notes under fixed names, and notesClosing gives
 * closing fields that name those same entries. It also builds the customer head fields from column
 * names. Print settings and the preview background come through the document's hooks, falling back
 * to the stored settings row or to no background.
 */
#include "document_print/document_print.h"

#include "platform/printing/page_target.h"
#include "shell/settings_store.h"

#include <memory>

namespace belgeon {

namespace {

// Names of the notes in every drawing.
namespace name {
const QString dipnot1 = QStringLiteral("dipnot1");
const QString dipnot2 = QStringLiteral("dipnot2");
const QString genelnot = QStringLiteral("genelnot");
}  // namespace name

}  // namespace

HeaderField columnField(const char* key, const char* field, Placement placement) {
    // Only key, placement and field are set; the last three members keep their defaults.
    return HeaderField{QString::fromLatin1(key), placement, QString::fromLatin1(field), {}, {}, {}};
}

ClosingField textField(const char* key, const QString& value) {
    ClosingField f;
    f.key = QString::fromLatin1(key);
    f.value = value;
    return f;
}

DocumentSnapshot baseSnapshot(const DocumentPrintData& data) {
    DocumentSnapshot s;
    s.layout = data.layout;
    s.rows = data.rows;
    s.lineSpacing = data.print.satirarasi;
    // These names must stay the ones notesClosing passes to textField, since those closing fields
    // name these entries.
    s.values = {{name::dipnot1, data.print.dipnot1},
                {name::dipnot2, data.print.dipnot2},
                {name::genelnot, data.print.genelnot}};
    return s;
}

QList<HeaderField> customerHeader() {
    return {
        columnField("MusteriKodu", "musterikodu"),
        columnField("Unvan", "ADI_SOYADI", Placement::Wrapped),
        columnField("Adres1", "adresi1", Placement::LineBreaks),
        columnField("Adres2", "adresi2"),
        columnField("VergiDairesi", "vergidairesi"),
        columnField("VergiNo", "vergino"),
    };
}

QList<ClosingField> notesClosing() {
    return {textField("Dipnot1", name::dipnot1), textField("Dipnot2", name::dipnot2),
            textField("GenelNot", name::genelnot)};
}

PrintSettings currentPrintSettings(const DocumentPrinting& printing) {
    const auto& provider = printing.hooks().printSettings;
    // A set hook always wins; the stored row is read only without one.
    if (provider) return provider();
    return PrintSettings::load(printing.document, settings().databaseLocation);
}

void paintDesignCanvas(const DocumentPrinting& printing, QImage& canvas, const QSizeF& paperCm) {
    const auto& designCanvas = printing.hooks().designCanvas;
    // An empty paper size returns early, which also avoids dividing by a zero width.
    if (!designCanvas || paperCm.isEmpty()) return;
    // Pixels per centimetre is the canvas width over the paper width: 2100 px over 21 cm gives
    // 100.
    const QImage picture = designCanvas(canvas.width() / paperCm.width());
    const std::unique_ptr<PageTarget> page = PageTarget::forCanvas(&canvas, paperCm);
    page->drawImage(picture, 0, 0, paperCm.width(), paperCm.height());
}

}  // namespace belgeon
