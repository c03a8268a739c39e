#include "maintenance/summary_rebuild.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/layout_file.h"
#include "platform/database/turkish_text.h"

#include <QDate>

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

struct Invoice {
    QString serino;
    qint64 faturano = 0;
    QVariant tarih, adi, kodu, alisSatis;
    Decimal subtotal, vat, discount, grand;
    bool withholding = false;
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
        auto amount = [&](const Invoice& inv, const QString& text) {
            const auto v = readLeadingAmount(text, fmt);
            if (!v && !text.trimmed().isEmpty()) {
                sink.add(QStringLiteral("Uyarı: %1 %2 numaralı faturada okunamayan tutar \"%3\" 0 sayıldı.")
                             .arg(inv.serino)
                             .arg(inv.faturano)
                             .arg(text));
            }
            return v.value_or(Decimal());
        };
        auto formatted = [&](const Decimal& v) -> QVariant {
            if (!settings.decimals) return {};
            return formatAmount(v, *settings.decimals, fmt);
        };
        auto write = [&](const Invoice& inv) {
            Decimal grand = inv.grand;
            if (inv.withholding && !denominator.isZero()) grand -= inv.vat / denominator * numerator;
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
                {QStringLiteral("geneltoplam"), formatted(grand)},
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

        // One ordered pass: the lines of each series and number together, in
        // their stored order, so the first line of an invoice gives its header.
        // Series compare by the Turkish collation: "a" and "A" are one series.
        Cursor c = db.cursor(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1 COLLATE TURKCE, 2, rowid")
                                 .arg(select.join(u','), lines));
        std::optional<Invoice> current;
        while (c.next()) {
            if (c.isNull(Serino) || c.isNull(Faturano)) {
                ++skippedLines;
                continue;
            }
            const QString serino = c.text(Serino);
            const qint64 faturano = c.integer(Faturano);
            if (!current || !turkishEquals(current->serino, serino) || current->faturano != faturano) {
                if (current) write(*current);
                current.emplace();
                current->serino = serino;
                current->faturano = faturano;
                current->tarih = c.value(Tarih);
                current->adi = c.value(Adi);
                current->kodu = c.value(Kodu);
                current->alisSatis = c.value(AlisSatis);
                sink.add(QStringLiteral("İşlenen fatura no: %1").arg(faturano));
            }
            Invoice& inv = *current;
            const QString tutar = c.text(Tutar);
            if (!c.isNull(Tutar) && !tutar.isEmpty()) {
                const Decimal t = amount(inv, tutar);
                inv.subtotal += t;
                if (!c.isNull(Kdv)) inv.vat += amount(inv, c.text(Kdv));
                inv.grand = inv.subtotal + inv.vat;
                if (!c.isNull(Iskonto)) inv.discount += t * amount(inv, c.text(Iskonto)) / Decimal(100);
            }
            if (isTrue(c.value(Tevkifatli))) inv.withholding = true;
        }
        if (current) write(*current);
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
