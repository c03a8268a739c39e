#include "maintenance/summary_rebuild.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/totals_engine.h"
#include "layout/layout_file.h"
#include "platform/database/turkish_text.h"
#include "platform/text/whole_characters.h"

#include <QDate>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <vector>

namespace belgeon {

namespace {

// The columns the rebuild reads from the invoice lines, in select order.
enum Column {
    Serino, Faturano, Tarih, Adi, Kodu, AlisSatis, Tutar, VergiOrani, Iskonto, Tevkifatli, Ozelvergili, Masraf,
    OzelvergiTutar, ColumnCount
};
const char* const kColumns[ColumnCount] = {"serino",      "faturano",       "fatura_tarihi",  "adi_soyadi",
                                           "musterikodu", "alis_satis",     "tutar",          "vergi_orani",
                                           "iskonto",     "tevkifatli",     "ozelvergili",    "masraf",
                                           "ozelvergi_tutar"};

bool isTrue(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") ||
               t == QLatin1String("1");
    }
    return v.toLongLong() != 0;
}

// One invoice: its header from its first line, its lines until it is totalled,
// then the totals of its summary row.
struct Invoice {
    QString serino;
    qint64 faturano = 0;
    QVariant tarih, adi, kodu, alisSatis;
    StoredTotalsHeader header;
    QList<TotalsLine> lines;
    bool totalled = false;
    QVariant subtotal, discount, vat, specialTax, grand;
    QStringList warnings;  // unreadable amounts, told after the invoice's progress line
};

}  // namespace

bool ozet_tablosu_olustur(Database db, const RebuildSettings& settings, const MaintenanceSink& sink) {
    const InvoiceSettings& totalsSettings = settings.invoice;
    const NumberFormat& fmt = totalsSettings.format;
    bool ok = true;
    int skippedLines = 0;
    try {
        const QString lines = db.tableName(tables::FATURALAR);
        const QString summary = db.tableName(tables::FATURA_OZET);
        if (lines.isEmpty() || summary.isEmpty()) {
            throw DbError(DbError::NoSuchTable,
                          QStringLiteral("'%1' tablosu yok.").arg(lines.isEmpty() ? tables::FATURALAR : tables::FATURA_OZET));
        }
        QStringList select;
        for (const char* c : kColumns) {
            select << (db.field(lines, QLatin1String(c)) ? QStringLiteral("\"%1\"").arg(QLatin1String(c))
                                                         : QStringLiteral("NULL"));
        }
        // Then the money rules each invoice was issued with, from ColumnCount on
        // (but those of the amount in words, which the summary has not).
        for (int i = 0; i < invoiceRuleFields().size(); ++i) {
            const QString& f = invoiceRuleFields()[i];
            select << (db.field(lines, f) && !wordsOnlyRule(i) ? QStringLiteral("\"%1\"").arg(f) : QStringLiteral("NULL"));
        }
        QStringList summaryFields;
        for (const FieldDef& f : db.fields(summary)) summaryFields << f.name.toLower();

        Database::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(summary));
        sink.add(QStringLiteral("Fatura özet tablosu oluşturulmaya başladı..."));

        // A text the totals count as 0 although it is not empty is told.
        auto warnUnread = [&](Invoice& inv, const QString& text) {
            if (!hasLeadingAmount(text, fmt) && !text.trimmed().isEmpty()) {
                inv.warnings << QStringLiteral("Uyarı: %1 %2 numaralı faturada okunamayan tutar \"%3\" 0 sayıldı.")
                                    .arg(inv.serino)
                                    .arg(inv.faturano)
                                    .arg(text);
            }
        };
        auto addLine = [&](Invoice& inv, const Cursor& c) {
            TotalsLine line{c.text(Tutar), c.text(VergiOrani), std::nullopt};
            warnUnread(inv, line.amount);
            if (!c.isNull(Iskonto)) {
                line.discount = c.text(Iskonto);
                warnUnread(inv, *line.discount);
            }
            inv.lines << std::move(line);
        };
        // The invoice's totals by the invoice's own engine, as issued; its lines go.
        auto total = [&](Invoice& inv) {
            if (inv.totalled) return;
            inv.totalled = true;
            // Without display decimals (the invoice's own, or else today's) no total is written.
            if (!issuedSettings(inv.header.rules, totalsSettings).displayDecimals()) {
                inv.lines = {};
                return;
            }
            const TotalsResult t = storedInvoiceTotals(inv.header, std::move(inv.lines), totalsSettings, true);
            inv.lines = {};
            const TotalsBoxes& b = t.boxes;
            inv.subtotal = b.subtotal;
            inv.discount = b.discount;
            inv.vat = b.vat;
            inv.specialTax = inv.header.specialTax ? QVariant(b.specialTax) : QVariant();
            inv.grand = inv.header.withholding ? b.toCollect : b.grandTotal;
        };
        auto write = [&](const Invoice& inv) {
            QVariant code = inv.kodu;
            if (!code.isNull()) code = leftCharacters(code.toString(), 50).trimmed();
            const NamedValues all = {
                {QStringLiteral("serino"), inv.serino},
                {QStringLiteral("faturano"), inv.faturano},
                {QStringLiteral("fatura_tarihi"), inv.tarih},
                {QStringLiteral("fatura_tarihi2"), summaryDateValue(inv.tarih.toString())},
                {QStringLiteral("musteri_kodu"), code},
                {QStringLiteral("musteri_adi"), inv.adi},
                {QStringLiteral("aratoplam"), inv.subtotal},
                {QStringLiteral("iskonto"), inv.discount},
                {QStringLiteral("kdv"), inv.vat},
                {QStringLiteral("ozelvergi"), inv.specialTax},
                {QStringLiteral("geneltoplam"), inv.grand},
                {QStringLiteral("alis_satis"), inv.alisSatis},
            };
            NamedValues values;
            for (const auto& v : all) {
                if (summaryFields.contains(v.first)) values << v;  // a missing field is skipped
            }
            try {
                db.insert(summary, values);
            } catch (const DbError& e) {
                if (e.number() == DbError::Io || e.number() == DbError::ReadOnly || e.number() == DbError::Locked)
                    throw;
                sink.add(QStringLiteral("Uyarı: %1 %2 numaralı faturanın özet satırı yazılamadı (%3).")
                             .arg(inv.serino)
                             .arg(inv.faturano)
                             .arg(e.description()));
            }
        };
        auto begin = [&](std::vector<Invoice>& invoices, const Cursor& c, const QString& serino, qint64 faturano) {
            Invoice& inv = invoices.emplace_back();
            inv.serino = serino;
            inv.faturano = faturano;
            inv.tarih = c.value(Tarih);
            inv.adi = c.value(Adi);
            inv.kodu = c.value(Kodu);
            inv.alisSatis = c.value(AlisSatis);
            inv.header.withholding = isTrue(c.value(Tevkifatli));
            inv.header.specialTax = isTrue(c.value(Ozelvergili));
            inv.header.expense = c.text(Masraf);
            inv.header.specialTaxAmount = c.text(OzelvergiTutar);
            inv.header.rules = storedRules([&](int i) { return c.value(ColumnCount + i); });
            return &inv;
        };

        // The invoices in summary order: by series under the Turkish collation
        // ("a" and "A" are one series, its first line's spelling kept), then
        // number; each invoice's lines in their stored order, the first giving
        // its header. Whole numbers (as the column holds them) are grouped in
        // one pass in stored order, each invoice totalled once its lines end,
        // and the invoices sorted after; any other number, or an invoice whose
        // lines are not stored together, makes the lines come sorted by SQL and
        // grouped as they come.
        std::vector<Invoice> invoices;
        bool onePass = true;
        {
            QHash<QString, int> seriesIndex;  // Turkish key -> index into `series`
            QStringList series;               // one spelling of each series, to sort them by
            std::vector<int> invoiceSeries;   // each invoice's index into `series`
            QHash<QPair<int, qint64>, size_t> index;
            Invoice* current = nullptr;
            Cursor c = db.cursor(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(select.join(u','), lines));
            while (c.next()) {
                if (c.isNull(Serino) || c.isNull(Faturano)) {
                    ++skippedLines;
                    continue;
                }
                if (c.value(Faturano).typeId() != QMetaType::LongLong) {
                    onePass = false;
                    break;
                }
                const QString serino = c.text(Serino);
                const qint64 faturano = c.integer(Faturano);
                const QString key = turkishKey(serino);
                auto s = seriesIndex.constFind(key);
                if (s == seriesIndex.constEnd()) {
                    s = seriesIndex.insert(key, int(series.size()));
                    series << serino;
                }
                auto at = index.constFind({*s, faturano});
                if (at == index.constEnd()) {
                    if (current) total(*current);
                    at = index.insert({*s, faturano}, invoices.size());
                    current = begin(invoices, c, serino, faturano);
                    invoiceSeries.push_back(*s);
                } else if (current != &invoices[*at]) {
                    onePass = false;  // a line of an invoice already totalled
                    break;
                }
                addLine(*current, c);
            }
            if (onePass && current) total(*current);
            if (onePass) {
                std::vector<int> bySeries(size_t(series.size()));
                for (int i = 0; i < series.size(); ++i) bySeries[size_t(i)] = i;
                std::sort(bySeries.begin(), bySeries.end(),
                          [&](int a, int b) { return turkishCompare(series[a], series[b]) < 0; });
                std::vector<int> rank(bySeries.size());
                for (size_t i = 0; i < bySeries.size(); ++i) rank[size_t(bySeries[i])] = int(i);
                std::vector<size_t> sorted(invoices.size());
                for (size_t i = 0; i < invoices.size(); ++i) sorted[i] = i;
                std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
                    const int ra = rank[size_t(invoiceSeries[a])], rb = rank[size_t(invoiceSeries[b])];
                    return ra != rb ? ra < rb : invoices[a].faturano < invoices[b].faturano;
                });
                std::vector<Invoice> inOrder;
                inOrder.reserve(invoices.size());
                for (size_t i : sorted) inOrder.push_back(std::move(invoices[i]));
                invoices = std::move(inOrder);
            }
        }
        if (!onePass) {
            invoices.clear();
            skippedLines = 0;
            Cursor c = db.cursor(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1 COLLATE TURKCE, 2, rowid")
                                     .arg(select.join(u','), lines));
            Invoice* current = nullptr;
            while (c.next()) {
                if (c.isNull(Serino) || c.isNull(Faturano)) {
                    ++skippedLines;
                    continue;
                }
                const QString serino = c.text(Serino);
                const qint64 faturano = c.integer(Faturano);
                if (!current || !turkishEquals(current->serino, serino) || current->faturano != faturano) {
                    if (current) total(*current);
                    current = begin(invoices, c, serino, faturano);
                }
                addLine(*current, c);
            }
            if (current) total(*current);
        }
        for (const Invoice& inv : invoices) {
            sink.add(QStringLiteral("İşlenen fatura no: %1").arg(inv.faturano));
            for (const QString& w : inv.warnings) sink.add(w);
            write(inv);
        }
        tx.commit();
    } catch (const DbError& e) {
        ok = false;
        sink.add(QStringLiteral("Fatura özet tablosu oluşturulamadı, önceki özet satırları korundu: %1")
                     .arg(e.description()));
    }
    if (skippedLines > 0) {
        sink.add(QStringLiteral("Uyarı: seri ya da fatura numarası boş %1 fatura satırı özete alınmadı.")
                     .arg(skippedLines));
    }
    { Database closing = std::move(db); }
    sink.invalidateSettings();
    if (ok) sink.add(QStringLiteral("Fatura özet tablosu oluşturuldu."));
    return ok;
}

}  // namespace belgeon
