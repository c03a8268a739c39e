/*
 * Shows InvoiceReportRows as a read-only Qt table of ten columns. Display and tooltip roles both
 * go through text(), and setRows replaces every row at once.
 */
#include "reports/invoice_report_model.h"

#include "db/stored_values.h"

namespace belgeon {

namespace {

// Header texts, indexed by column.
const QString kHeadings[InvoiceReportModel::kColumns] = {
    QStringLiteral("Seri No"),      QStringLiteral("Fatura No"),          QStringLiteral("Fatura Tarihi"),
    QStringLiteral("Müşteri Kodu"), QStringLiteral("Müşteri Adı/Ünvanı"), QStringLiteral("Ara Toplam"),
    QStringLiteral("İskonto"),      QStringLiteral("K.d.v"),              QStringLiteral("Ozl.Vergi"),
    QStringLiteral("Genel Toplam")};

// Columns 5 to 9, Ara Toplam to Genel Toplam, are the amounts and are right-aligned.
constexpr int kFirstAmount = 5;

}  // namespace

InvoiceReportModel::InvoiceReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void InvoiceReportModel::setRows(InvoiceReportRows rows) {
    // Replacing the rows between beginResetModel and endResetModel makes attached views drop their
    // indexes and reread everything.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString InvoiceReportModel::text(int row, int column) const {
    if (row < 0 || size_t(row) >= rows_.size()) return {};
    using F = InvoiceReportRows::Field;
    // Indexed by column; the entry for column 2 is never used, since that column is shown from the
    // row's date.
    static constexpr F shown[kColumns] = {F::Serino,      F::Faturano,  F::FaturaTarihi2, F::MusteriKodu,
                                          F::MusteriAdi,  F::Aratoplam, F::Iskonto,       F::Kdv,
                                          F::Ozelvergi,   F::Geneltoplam};
    if (column < 0 || column >= kColumns) return {};
    if (column == 2) {
        const Day d = rows_.date(size_t(row));
        // A row with no date shows empty text.
        return d ? formatTypedDate(*d) : QString();
    }
    return rows_.text(size_t(row), shown[column]);
}

int InvoiceReportModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children: a valid parent has none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int InvoiceReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant InvoiceReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= kFirstAmount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant InvoiceReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    return kHeadings[section];
}

}  // namespace belgeon
