#include "maintenance/summary_rebuild.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/totals_engine.h"
#include "layout/layout_file.h"
#include "platform/database/turkish_text.h"
#include "platform/text/whole_characters.h"

#include <QDate>

#include <optional>
#include <vector>

namespace belgeon {

namespace {

// The columns the rebuild reads from the invoice lines, in select order; then
// the line's rowid, then the money rules the invoice was issued with.
enum Column {
    Serino, Faturano, Tarih, Adi, Kodu, AlisSatis, Tutar, VergiOrani, Iskonto, Tevkifatli, Ozelvergili, Masraf,
    OzelvergiTutar, ColumnCount, RowId = ColumnCount, RulesFrom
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

// SQLite's order of one column's values (nulls, numbers, texts, blobs), as
// an index holds them: <0, 0, >0.
int storedOrder(const QVariant& a, const QVariant& b) {
    auto rank = [](const QVariant& v) {
        if (v.isNull()) return 0;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        default:
            return 3;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb || ra == 0) return ra - rb;
    if (ra == 1) {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y;
    }
    const QByteArray x = ra == 2 ? a.toString().toUtf8() : a.toByteArray();
    const QByteArray y = rb == 2 ? b.toString().toUtf8() : b.toByteArray();
    return x < y ? -1 : x > y;
}

// The lines of one series in summary order, its spellings under the Turkish
// collation ("a" and "A") merged: by number as the column holds it, then in
// stored order. Each spelling's lines come from the index on series and number
// in that order, so nothing is sorted and only the current line of each is held.
class SeriesLines {
public:
    SeriesLines(Database& db, const QString& sql, const QVariantList& spellings) {
        for (const QVariant& s : spellings) {
            cursors_.emplace_back(db.cursor(sql, {s}));
            if (!cursors_.back()->next()) cursors_.back().reset();
        }
    }
    // The line with the least number and row, or nothing at the end.
    const Cursor* next() {
        if (current_ && !(*current_)->next()) current_->reset();
        current_ = nullptr;
        for (std::optional<Cursor>& c : cursors_) {
            if (!c) continue;
            if (!current_) {
                current_ = &c;
                continue;
            }
            const Cursor& least = **current_;
            const int order = storedOrder(c->value(Faturano), least.value(Faturano));
            if (order < 0 || (order == 0 && c->integer(RowId) < least.integer(RowId))) current_ = &c;
        }
        return current_ ? &**current_ : nullptr;
    }

private:
    std::vector<std::optional<Cursor>> cursors_;
    std::optional<Cursor>* current_ = nullptr;
};

// One invoice: its header from its first line, its lines until it is totalled.
struct Invoice {
    QString serino;
    qint64 faturano = 0;
    QVariant tarih, adi, kodu, alisSatis;
    StoredTotalsHeader header;
    QList<TotalsLine> lines;
    QStringList warnings;  // unreadable amounts, told after the invoice's progress line
};

}  // namespace

bool ozet_tablosu_olustur(Database db, const RebuildSettings& settings, const MaintenanceSink& sink) {
    const InvoiceSettings& totalsSettings = settings.invoice;
    const NumberFormat& fmt = totalsSettings.format;
    bool ok = true;
    qint64 skippedLines = 0;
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
        select << QStringLiteral("rowid");
        // The money rules (but those of the amount in words, which the summary has not).
        for (int i = 0; i < invoiceRuleFields().size(); ++i) {
            const QString& f = invoiceRuleFields()[i];
            select << (db.field(lines, f) && !wordsOnlyRule(i) ? QStringLiteral("\"%1\"").arg(f) : QStringLiteral("NULL"));
        }
        QStringList summaryFields;
        for (const FieldDef& f : db.fields(summary)) summaryFields << f.name.toLower();

        Database::Transaction tx(db);
        // The summary rows of invoices whose lines lack the marker of their sums
        // tell the sums they were issued with: kept aside before they go.
        const bool marked = db.field(lines, QStringLiteral("kdv_oranda_yuvarla")).has_value();
        const bool issuedAside =
            !db.scalar(QStringLiteral("SELECT 1 FROM \"%1\"%2 LIMIT 1")
                           .arg(lines, marked ? QStringLiteral(" WHERE kdv_oranda_yuvarla IS NULL") : QString()))
                 .isNull();
        if (issuedAside) {
            db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.ozet_once"));
            // The first stored row of each invoice, read once in stored order.
            db.execute(QStringLiteral("CREATE TEMP TABLE ozet_once (serino TEXT, faturano INTEGER, aratoplam TEXT, kdv TEXT, "
                                      "geneltoplam TEXT, UNIQUE (serino, faturano))"));
            db.execute(QStringLiteral("INSERT OR IGNORE INTO ozet_once SELECT serino, faturano, aratoplam, kdv, "
                                      "geneltoplam FROM \"%1\" ORDER BY rowid")
                           .arg(summary));
        }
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
        auto begin = [&](Invoice& inv, const Cursor& c) {
            inv = Invoice{};
            inv.serino = c.text(Serino);
            inv.faturano = c.integer(Faturano);
            inv.tarih = c.value(Tarih);
            inv.adi = c.value(Adi);
            inv.kodu = c.value(Kodu);
            inv.alisSatis = c.value(AlisSatis);
            inv.header.withholding = isTrue(c.value(Tevkifatli));
            inv.header.specialTax = isTrue(c.value(Ozelvergili));
            inv.header.expense = c.text(Masraf);
            inv.header.specialTaxAmount = c.text(OzelvergiTutar);
            inv.header.rules = storedRules([&](int i) { return c.value(RulesFrom + i); });
        };
        // Invoices follow one another with the same rules and dates: the last
        // rules' display decimals and the last date's reading are kept.
        std::optional<InvoiceRules> lastRules;
        bool lastRulesShow = false;
        bool lastDateRead = false;
        QString lastDateText;
        QVariant lastDate;
        // The invoice's totals by the invoice's own engine, as issued, into its summary row.
        auto write = [&](Invoice& inv) {
            sink.add(QStringLiteral("İşlenen fatura no: ") + QString::number(inv.faturano));
            for (const QString& w : inv.warnings) sink.add(w);
            QVariant subtotal, discount, vat, specialTax, grand;
            std::optional<TotalsResult> settled;  // the totals that settled the rules, where they did
            if (!inv.header.rules.vatRoundedByRate && issuedAside) {
                const RecordSet once = db.query(
                    QStringLiteral("SELECT aratoplam, kdv, geneltoplam FROM ozet_once WHERE serino = ? AND faturano = ? LIMIT 1"),
                    {inv.serino, inv.faturano});
                if (!once.isEmpty()) {
                    inv.header.issuedFigures = std::array<QString, 3>{once.text(0, QStringLiteral("aratoplam")),
                                                                      once.text(0, QStringLiteral("kdv")),
                                                                      once.text(0, QStringLiteral("geneltoplam"))};
                }
                inv.header.rules = settledRules(inv.header, inv.lines, totalsSettings, &settled);
            }
            if (!lastRules || !(*lastRules == inv.header.rules)) {
                lastRules = inv.header.rules;
                lastRulesShow = issuedSettings(inv.header.rules, totalsSettings).displayDecimals().has_value();
            }
            // Without display decimals (the invoice's own, or else today's) no total is written.
            if (lastRulesShow) {
                const TotalsResult t =
                    settled ? std::move(*settled) : storedInvoiceTotals(inv.header, std::move(inv.lines), totalsSettings, true);
                const TotalsBoxes& b = t.boxes;
                subtotal = b.subtotal;
                discount = b.discount;
                vat = b.vat;
                specialTax = inv.header.specialTax ? QVariant(b.specialTax) : QVariant();
                grand = inv.header.withholding ? b.toCollect : b.grandTotal;
            }
            const QString dateText = inv.tarih.toString();
            if (!lastDateRead || dateText != lastDateText) {
                lastDateRead = true;
                lastDateText = dateText;
                lastDate = summaryDateValue(dateText);
            }
            QVariant code = inv.kodu;
            if (!code.isNull()) code = leftCharacters(code.toString(), 50).trimmed();
            const NamedValues all = {
                {QStringLiteral("serino"), inv.serino},
                {QStringLiteral("faturano"), inv.faturano},
                {QStringLiteral("fatura_tarihi"), inv.tarih},
                {QStringLiteral("fatura_tarihi2"), lastDate},
                {QStringLiteral("musteri_kodu"), code},
                {QStringLiteral("musteri_adi"), inv.adi},
                {QStringLiteral("aratoplam"), subtotal},
                {QStringLiteral("iskonto"), discount},
                {QStringLiteral("kdv"), vat},
                {QStringLiteral("ozelvergi"), specialTax},
                {QStringLiteral("geneltoplam"), grand},
                {QStringLiteral("alis_satis"), inv.alisSatis},
            };
            NamedValues values;
            values.reserve(all.size());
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

        // The invoices in summary order: by series under the Turkish collation
        // ("a" and "A" are one series, each invoice named by its own first
        // line), then number as the column holds it; each invoice's lines in
        // their stored order, the first giving its header. One invoice is held
        // at a time: its lines end where the number changes.
        const bool numbered = db.field(lines, QStringLiteral("serino")) && db.field(lines, QStringLiteral("faturano"));
        skippedLines = db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                                     .arg(lines, numbered ? QStringLiteral(" WHERE serino IS NULL") : QString()))
                           .toLongLong();
        const QString seriesLines =
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE serino = ? ORDER BY faturano, rowid").arg(select.join(u','), lines);
        // Each spelling of a series once (a walk down the index), in Turkish order.
        std::optional<Cursor> series;
        if (numbered) {
            series.emplace(db.cursor(
                QStringLiteral("WITH RECURSIVE s(v) AS (SELECT min(serino) FROM \"%1\" WHERE serino IS NOT NULL UNION ALL "
                               "SELECT (SELECT min(serino) FROM \"%1\" WHERE serino > s.v) FROM s WHERE s.v IS NOT NULL) "
                               "SELECT v FROM s WHERE v IS NOT NULL ORDER BY v COLLATE TURKCE")
                    .arg(lines)));
        }
        bool more = series && series->next();
        Invoice inv;
        while (more) {
            QVariantList spellings{series->value(0)};
            while ((more = series->next()) && turkishEquals(series->text(0), spellings.first().toString()))
                spellings << series->value(0);
            SeriesLines stream(db, seriesLines, spellings);
            bool open = false;
            while (const Cursor* c = stream.next()) {
                if (c->isNull(Faturano)) {
                    ++skippedLines;
                    continue;
                }
                if (!open || c->integer(Faturano) != inv.faturano) {
                    if (open) write(inv);
                    begin(inv, *c);
                    open = true;
                }
                addLine(inv, *c);
            }
            if (open) write(inv);
        }
        if (issuedAside) db.execute(QStringLiteral("DROP TABLE temp.ozet_once"));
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
