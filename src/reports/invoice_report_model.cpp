#include "reports/invoice_report_model.h"

#include "db/stored_values.h"

namespace belgeon {

namespace {

const QString kHeadings[InvoiceReportModel::kColumns] = {
    QStringLiteral("Seri No"),      QStringLiteral("Fatura No"),          QStringLiteral("Fatura Tarihi"),
    QStringLiteral("Müşteri Kodu"), QStringLiteral("Müşteri Adı/Ünvanı"), QStringLiteral("Ara Toplam"),
    QStringLiteral("İskonto"),      QStringLiteral("K.d.v"),              QStringLiteral("Ozl.Vergi"),
    QStringLiteral("Genel Toplam")};

constexpr int kFirstAmount = 5;

}  // namespace

InvoiceReportModel::InvoiceReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void InvoiceReportModel::setRows(std::vector<InvoiceSummaryRecord> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString InvoiceReportModel::text(int row, int column) const {
    if (row < 0 || size_t(row) >= rows_.size()) return {};
    const InvoiceSummaryRecord& r = rows_[size_t(row)];
    switch (column) {
    case 0: return str(r.serino);
    case 1: return r.faturano ? QString::number(*r.faturano) : QString();
    case 2: return r.fatura_tarihi2 ? formatTypedDate(*r.fatura_tarihi2) : QString();
    case 3: return str(r.musteri_kodu);
    case 4: return str(r.musteri_adi);
    case 5: return str(r.aratoplam);
    case 6: return str(r.iskonto);
    case 7: return str(r.kdv);
    case 8: return str(r.ozelvergi);
    case 9: return str(r.geneltoplam);
    default: return {};
    }
}

int InvoiceReportModel::rowCount(const QModelIndex& parent) const {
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
