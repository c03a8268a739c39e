#include "maintenance/summary_rebuild.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/layout_file.h"
#include "platform/database/turkish_text.h"

#include <QDate>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <memory>
#include <vector>

namespace belgeon {

namespace {

// The columns the rebuild reads from the invoice lines, in select order.
enum Column { Serino, Faturano, Tarih, Adi, Kodu, AlisSatis, Tutar, Kdv, Iskonto, Tevkifatli, ColumnCount };
const char* const kColumns[ColumnCount] = {"serino",     "faturano",   "fatura_tarihi", "adi_soyadi",
                                           "musterikodu", "alis_satis", "tutar",         "kdv_tutari",
                                           "iskonto",     "tevkifatli"};

bool isTrue(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") ||
               t == QLatin1String("1");
    }
    return v.toLongLong() != 0;
}

// A running sum of amounts, exact: whole units of 10^-scale while they fit in
// 64 bits, the decimal type for the rest (amounts with more decimals, sums
// beyond 64 bits).
class ExactSum {
public:
    explicit ExactSum(int scale) : scale_(scale) {}
    void addUnits(qint64 units) {
        qint64 sum = 0;
        if (__builtin_add_overflow(units_, units, &sum)) add(Decimal(units) / pow10());
        else units_ = sum;
    }
    void add(const Decimal& value) { rest() += value; }
    Decimal value() const {
        const Decimal whole = Decimal(units_) / pow10();
        return rest_ ? *rest_ + whole : whole;
    }
    QString formatted(int decimals, const NumberFormat& fmt) const {
        return rest_ ? formatAmount(value(), decimals, fmt) : formatScaledAmount(units_, scale_, decimals, fmt);
    }
    bool whole() const { return !rest_; }
    qint64 units() const { return units_; }

private:
    Decimal& rest() {
        if (!rest_) rest_ = std::make_unique<Decimal>();
        return *rest_;
    }
    Decimal pow10() const {
        Decimal p(1);
        for (int i = 0; i < scale_; ++i) p = p * Decimal(10);
        return p;
    }
    int scale_;
    qint64 units_ = 0;
    std::unique_ptr<Decimal> rest_;
};

struct Invoice {
    QString serino;
    qint64 faturano = 0;
    QVariant tarih, adi, kodu, alisSatis;
    ExactSum subtotal{2}, vat{2}, discount{6};  // discount: amount x percent in millionths
    bool withholding = false;
    QStringList warnings;  // unreadable amounts, told after the invoice's progress line
};

}  // namespace

bool ozet_tablosu_olustur(Database db, const RebuildSettings& settings, const MaintenanceSink& sink) {
    const NumberFormat fmt = NumberFormat::current();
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
        QStringList summaryFields;
        for (const FieldDef& f : db.fields(summary)) summaryFields << f.name.toLower();

        Database::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(summary));
        sink.add(QStringLiteral("Fatura özet tablosu oluşturulmaya başladı..."));

        const Decimal numerator = leadingDecimal(settings.withholdingNumerator);
        const Decimal denominator = leadingDecimal(settings.withholdingDenominator);
        // An amount as the invoice reads it: whole hundredths when that is
        // exact, else its leading number; an unreadable one counts 0 and is told.
        auto amount = [&](Invoice& inv, const QString& text) -> std::optional<Decimal> {
            const auto v = readLeadingAmount(text, fmt);
            if (!v && !text.trimmed().isEmpty()) {
                inv.warnings << QStringLiteral("Uyarı: %1 %2 numaralı faturada okunamayan tutar \"%3\" 0 sayıldı.")
                                    .arg(inv.serino)
                                    .arg(inv.faturano)
                                    .arg(text);
            }
            return v;
        };
        auto addLine = [&](Invoice& inv, const Cursor& c) {
            const QString tutar = c.text(Tutar);
            if (!c.isNull(Tutar) && !tutar.isEmpty()) {
                const std::optional<qint64> t = readExactHundredths(tutar, fmt);
                std::optional<Decimal> exactT;
                if (t) inv.subtotal.addUnits(*t);
                else inv.subtotal.add(exactT.emplace(amount(inv, tutar).value_or(Decimal())));
                if (!c.isNull(Kdv)) {
                    const QString kdv = c.text(Kdv);
                    if (const auto v = readExactHundredths(kdv, fmt)) inv.vat.addUnits(*v);
                    else if (const auto d = amount(inv, kdv)) inv.vat.add(*d);
                }
                if (!c.isNull(Iskonto)) {
                    const QString iskonto = c.text(Iskonto);
                    const std::optional<qint64> p = readExactHundredths(iskonto, fmt);
                    qint64 product = 0;
                    if (t && p && !__builtin_mul_overflow(*t, *p, &product)) {
                        inv.discount.addUnits(product);
                    } else {
                        const Decimal percent = p ? Decimal(*p) / Decimal(100) : amount(inv, iskonto).value_or(Decimal());
                        inv.discount.add((t ? Decimal(*t) / Decimal(100) : *exactT) * percent / Decimal(100));
                    }
                }
            }
            if (isTrue(c.value(Tevkifatli))) inv.withholding = true;
        };
        auto formatted = [&](const ExactSum& v) -> QVariant {
            if (!settings.decimals) return {};
            return v.formatted(*settings.decimals, fmt);
        };
        auto write = [&](const Invoice& inv) {
            QVariant grand;
            if (settings.decimals) {
                qint64 units = 0;
                if (!inv.withholding && inv.subtotal.whole() && inv.vat.whole() &&
                    !__builtin_add_overflow(inv.subtotal.units(), inv.vat.units(), &units)) {
                    grand = formatScaledAmount(units, 2, *settings.decimals, fmt);
                } else {
                    Decimal g = inv.subtotal.value() + inv.vat.value();
                    if (inv.withholding && !denominator.isZero()) g -= inv.vat.value() / denominator * numerator;
                    grand = formatAmount(g, *settings.decimals, fmt);
                }
            }
            QVariant code = inv.kodu;
            if (!code.isNull()) code = code.toString().left(50).trimmed();
            const NamedValues all = {
                {QStringLiteral("serino"), inv.serino},
                {QStringLiteral("faturano"), inv.faturano},
                {QStringLiteral("fatura_tarihi"), inv.tarih},
                {QStringLiteral("fatura_tarihi2"), summaryDateValue(inv.tarih.toString())},
                {QStringLiteral("musteri_kodu"), code},
                {QStringLiteral("musteri_adi"), inv.adi},
                {QStringLiteral("aratoplam"), formatted(inv.subtotal)},
                {QStringLiteral("iskonto"), formatted(inv.discount)},
                {QStringLiteral("kdv"), formatted(inv.vat)},
                {QStringLiteral("geneltoplam"), grand},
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
            return &inv;
        };

        // The invoices in summary order: by series under the Turkish collation
        // ("a" and "A" are one series, its first line's spelling kept), then
        // number; each invoice's lines in their stored order, the first giving
        // its header. Whole numbers (as the column holds them) are grouped in
        // one pass in stored order and the invoices sorted after; any other
        // number makes the lines come sorted by SQL and grouped as they come.
        std::vector<Invoice> invoices;
        bool wholeNumbers = true;
        {
            QHash<QString, int> seriesIndex;  // Turkish key -> index into `series`
            QStringList series;               // one spelling of each series, to sort them by
            std::vector<int> invoiceSeries;   // each invoice's index into `series`
            QHash<QPair<int, qint64>, size_t> index;
            Cursor c = db.cursor(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(select.join(u','), lines));
            while (c.next()) {
                if (c.isNull(Serino) || c.isNull(Faturano)) {
                    ++skippedLines;
                    continue;
                }
                if (c.value(Faturano).typeId() != QMetaType::LongLong) {
                    wholeNumbers = false;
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
                    at = index.insert({*s, faturano}, invoices.size());
                    begin(invoices, c, serino, faturano);
                    invoiceSeries.push_back(*s);
                }
                addLine(invoices[*at], c);
            }
            if (wholeNumbers) {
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
        if (!wholeNumbers) {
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
                if (!current || !turkishEquals(current->serino, serino) || current->faturano != faturano)
                    current = begin(invoices, c, serino, faturano);
                addLine(*current, c);
            }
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
