#include "invoice/waybill_intake.h"

#include "invoice/line_entry.h"
#include "invoice/waybill_marks.h"
#include "platform/database/turkish_text.h"

#include <map>
#include <variant>
#include <vector>

namespace belgeon {

namespace {

// Texts ordered and found as the TURKCE collation compares them.
struct TurkishLess {
    bool operator()(const QString& a, const QString& b) const { return turkishCompare(a, b) < 0; }
};

bool hasWildcard(const QString& pattern) {
    for (QChar c : pattern) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') return true;
    }
    return false;
}

QVariant value(const Text& t) { return t ? QVariant(*t) : QVariant(); }

Text optionalText(const Cursor& c, int i) {
    if (c.isNull(i)) return std::nullopt;
    return c.text(i);
}

// What a take-in copies of the products, read once for all its lines. A code
// is looked up as a pattern, as JETLIKE matches it: the first product in stored
// order whose code matches.
class ProductPrices {
public:
    struct Product {
        QString code;
        Text price, vatRate;  // FIYATI, VERGI_ORANI as stored
    };

    // The products that `codes` can match: all of them when a code has a wildcard.
    ProductPrices(Database& db, const QStringList& codes) {
        bool everyProduct = false;
        std::map<QString, bool, TurkishLess> wanted;
        for (const QString& code : codes) {
            if (hasWildcard(code)) everyProduct = true;
            wanted.emplace(code, true);
        }
        Cursor c = db.cursor(QStringLiteral(
            "SELECT STOK_KODU, FIYATI, VERGI_ORANI FROM STOK WHERE STOK_KODU IS NOT NULL ORDER BY rowid"));
        while (c.next()) {
            QString code = c.text(0);
            if (!everyProduct && wanted.find(code) == wanted.end()) continue;
            products_.push_back({std::move(code), optionalText(c, 1), optionalText(c, 2)});
            firstOfCode_.emplace(products_.back().code, int(products_.size()) - 1);
        }
    }

    const Product* first(const QString& pattern) const {
        if (!hasWildcard(pattern)) {
            // Without wildcards a pattern matches the codes equal to it, letter case aside.
            const auto it = firstOfCode_.find(pattern);
            return it == firstOfCode_.end() ? nullptr : &products_[size_t(it->second)];
        }
        for (const Product& p : products_) {
            if (jetLike(p.code, pattern)) return &p;
        }
        return nullptr;
    }

private:
    std::vector<Product> products_;
    std::map<QString, int, TurkishLess> firstOfCode_;
};

// A product's price and VAT rate read as the line strip reads them once a
// look-up has put them into its boxes: the price kept as the strip keeps a unit
// price (in the amounts' decimals), the rate as the locale writes it; a field
// without a value, and an empty rate, stay as stored.
struct KeptPrice {
    Text price, vatRate;
    Text exact;     // the price read, every decimal of it, as the locale writes it
    Decimal value;  // the price read
};

std::variant<KeptPrice, QString> keptPrice(const ProductPrices::Product& p, const NumberFormat& fmt,
                                           std::optional<int> decimals) {
    KeptPrice kept{p.price, p.vatRate, p.price, Decimal()};
    EntryReading in(fmt);
    if (p.price) {
        if (const auto price = in.read(*p.price, linebox::price(), EntryBox::Price)) {
            kept.exact = price->text;
            kept.price = decimals && !price->text.isEmpty() ? formatAmount(price->value, *decimals, fmt) : price->text;
            kept.value = price->value;
        }
    }
    if (p.vatRate && !p.vatRate->trimmed().isEmpty()) {
        if (const auto rate = in.read(*p.vatRate, linebox::vatRate(), EntryBox::VatRate)) kept.vatRate = rate->text;
    }
    if (in.refusal()) return QStringLiteral("%1 kodlu ürün: %2").arg(p.code, in.refusal()->message);
    return kept;
}

// A draft line as the take-in leaves it.
struct WorkLine {
    InvoiceDraftLineRecord record;
    bool added = false;    // new: inserted
    bool changed = false;  // merged into: written
};

}  // namespace

RowSource openWaybillsSource(const QString& path, const QString& customerCode) {
    RowSource s;
    s.fetch = [path, customerCode](qint64, int) {
        Database db = Database::open(path);
        QVariantList p;
        const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), customerCode, p);
        return db.query(
            QStringLiteral("SELECT DISTINCT Serino AS serino, irsaliye_no, trim(adi_soyadi) AS adi_soyadi2, "
                           "irsaliye_tarihi, faturalandi, musterikodu FROM irsaliyeler "
                           "WHERE %1 AND giris_cikis = 'C' COLLATE NOCASE AND COALESCE(faturalandi, 0) = 0 "
                           "ORDER BY irsaliye_no COLLATE TURKCE, serino COLLATE TURKCE")
                .arg(ofCustomer),
            p);
    };
    return s;
}

WaybillIntake irsaliye_yukle(const InvoiceDraftStore& store, const QString& series, const QString& waybillNumber,
                             WaybillIntakeState& state, const InvoiceSettings& settings, const AskMerge& askMerge) {
    WaybillIntake out;
    if (state.number.isEmpty()) {
        out.message = QStringLiteral("Fatura No giriniz!");
        return out;
    }
    const auto number = readInvoiceNumber(state.number);
    if (!number) {
        out.message = invoicetext::numberNotWhole;
        return out;
    }

    const NumberFormat& fmt = settings.format;
    auto read = [&fmt](const Text& t) { return readLeadingAmount(str(t), fmt).value_or(Decimal()); };
    const auto decimals = settings.displayDecimals();
    std::map<const ProductPrices::Product*, std::variant<KeptPrice, QString>> keptPrices;
    auto kept = [&](const ProductPrices::Product* product) -> const std::variant<KeptPrice, QString>& {
        auto it = keptPrices.find(product);
        if (it == keptPrices.end()) it = keptPrices.emplace(product, keptPrice(*product, fmt, decimals)).first;
        return it->second;
    };
    auto amountText = [&](const Decimal& v) {
        return decimals ? formatAmount(v, *decimals, fmt) : numberText(v, fmt);
    };
    // Price times quantity as an amount text: in whole ten-thousandths when
    // both read exactly as hundredths, else through the decimal type.
    auto lineAmount = [&](const Text& price, const Text& quantity) {
        if (decimals) {
            const auto p = readExactHundredths(str(price), fmt), q = readExactHundredths(str(quantity), fmt);
            qint64 product = 0;
            if (p && q && !__builtin_mul_overflow(*p, *q, &product))
                return formatScaledAmount(product, 4, *decimals, fmt);
        }
        return amountText(read(price) * read(quantity));
    };

    try {
        Database db = Database::open(store.path());
        QVariantList p;
        const QString ofSeries = turkishEquality(QStringLiteral("Serino"), series, p);
        const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), waybillNumber, p);
        const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), state.customerCode, p);
        const QString ofWaybill = QStringList{ofSeries, ofNumber, ofCustomer}.join(QStringLiteral(" AND "));
        const QList<WaybillLineRecord> rows = readRecords<WaybillLineRecord>(
            db.query(QStringLiteral("SELECT Serino, irsaliye_no, urunkodu, MIKTAR, Birimi, ACIKLAMA FROM irsaliyeler "
                                    "WHERE %1 AND giris_cikis = 'C' COLLATE NOCASE "
                                    "AND COALESCE(faturalandi, 0) = 0 ORDER BY ID")
                         .arg(ofWaybill),
                     p));
        if (rows.isEmpty()) return out;

        // The owner's draft lines, and the first line of each product code.
        const QList<InvoiceDraftLineRecord> drafts = store.lines(db, DraftScope::all());
        const WaybillPair taken{str(rows.front().serino), str(rows.front().irsaliye_no), state.customerCode};
        for (const InvoiceDraftLineRecord& r : drafts) {
            if (holdsWaybill(readWaybillRefs(value(r.irsaliyeleri)), taken)) {
                out.message = QStringLiteral("Bu irsaliye faturada zaten var!");
                return out;
            }
        }
        std::vector<WorkLine> lines;
        lines.reserve(size_t(drafts.size() + rows.size()));
        std::map<QString, size_t, TurkishLess> firstOfCode;
        for (const InvoiceDraftLineRecord& r : drafts) {
            lines.push_back({r});
            if (!str(r.urunkodu).isEmpty()) firstOfCode.emplace(str(r.urunkodu), lines.size() - 1);
        }
        QStringList codes;
        codes.reserve(rows.size());
        for (const WaybillLineRecord& row : rows) {
            if (!str(row.urunkodu).isEmpty()) codes << str(row.urunkodu);
        }
        const ProductPrices prices(db, codes);

        for (const WaybillLineRecord& row : rows) {
            const QString code = str(row.urunkodu);
            const ProductPrices::Product* stock = code.isEmpty() ? nullptr : prices.first(code);
            const KeptPrice* product = nullptr;
            if (stock) {
                const auto& k = kept(stock);
                if (const auto* refusal = std::get_if<QString>(&k)) {
                    out = WaybillIntake{};
                    out.message = *refusal;
                    return out;
                }
                product = &std::get<KeptPrice>(k);
            }
            const auto found = code.isEmpty() ? firstOfCode.end() : firstOfCode.find(code);
            bool merge = false;
            if (found != firstOfCode.end()) {
                switch (askMerge(mergeQuestion(code))) {
                case Reply::Yes: merge = true; break;
                case Reply::No: break;  // a line of its own
                case Reply::Unanswered:
                    // Nothing of the waybill is taken in: no line, no reference, no number.
                    out = WaybillIntake{};
                    out.unanswered = true;
                    return out;
                }
            }
            if (merge) {
                WorkLine& line = lines[found->second];
                const Decimal quantity = read(line.record.miktar) + read(row.MIKTAR);
                line.record.miktar = numberText(quantity, fmt);
                if (product) {
                    line.record.br_fiyat = product->price;
                    line.record.VERGI_ORANI = product->vatRate;
                    line.record.tutar = amountText(product->value * quantity);
                }
                QList<WaybillPair> holds = readWaybillRefs(value(line.record.irsaliyeleri));
                addWaybillRef(holds, taken);
                line.record.irsaliyeleri = waybillRefsText(holds);
                line.changed = true;
                ++out.merged;
                continue;
            }
            InvoiceDraftLineRecord r;
            r.faturano = *number;
            r.Serino = state.series;
            r.urunkodu = row.urunkodu;
            r.miktar = row.MIKTAR;
            r.birimi = row.Birimi;
            r.aciklama = row.ACIKLAMA;
            if (product) {
                r.br_fiyat = product->price;
                r.VERGI_ORANI = product->vatRate;
                r.tutar = lineAmount(product->exact, row.MIKTAR);
            }
            r.irsaliyeleri = waybillRefsText({taken});
            lines.push_back({r, true, true});
            if (!code.isEmpty()) firstOfCode.emplace(code, lines.size() - 1);
            ++out.added;
        }

        // Each line that holds some of the waybill's lines names it, so that the
        // invoice holds it while one of them is left.
        Database::Transaction tx(db);
        QList<QList<WaybillPair>> held;
        for (const WorkLine& line : lines) {
            held << readWaybillRefs(value(line.record.irsaliyeleri));
            if (line.added) {
                store.add(db, line.record);
            } else if (line.changed) {
                store.update(db, line.record.ID.value_or(0),
                             {{QStringLiteral("miktar"), value(line.record.miktar)},
                              {QStringLiteral("br_fiyat"), value(line.record.br_fiyat)},
                              {QStringLiteral("VERGI_ORANI"), value(line.record.VERGI_ORANI)},
                              {QStringLiteral("tutar"), value(line.record.tutar)},
                              {QStringLiteral("irsaliyeleri"), value(line.record.irsaliyeleri)}});
            }
        }
        tx.commit();

        state.waybillNumbers = waybillNumbersWith(state.waybillNumbers, taken.number);
        state.waybills = waybillsOfLines(held);
        out.taken = true;
        out.waybill = taken;
    } catch (const DbError& e) {
        out = WaybillIntake{};
        out.message = QStringLiteral("İrsaliye faturaya alınamadı; fatura satırları değişmedi.\n") + e.description();
    }
    return out;
}

}  // namespace belgeon
