/*
 * Holds the nine invoice-total captions as a fixed table and reads or writes them in row 1 of
 * AYARLAR of a given database. readTotalCaptions starts from the fallbacks and overlays the stored
 * non-empty texts. writeTotalCaptions checks that every field exists and every text fits before
 * making a single update.
 */
#include "shell/total_captions.h"

#include "db/schema.h"
#include "platform/database/database.h"
#include "platform/text/whole_characters.h"

namespace belgeon {

const QList<TotalCaption>& totalCaptions() {
    // Built once; its order is the screen order, and index i matches the i-th text in both read
    // and write.
    static const QList<TotalCaption> list = {
        {QStringLiteral("faturamatrah_etiket"), QStringLiteral("Fatura Matrahı Etiketi:"), QStringLiteral("Text9"),
         QStringLiteral("Fatura Matrahı:")},
        {QStringLiteral("iskonto_etiket"), QStringLiteral("İskonto Etiketi:"), QStringLiteral("Text1"),
         QStringLiteral("Toplam İskonto:")},
        {QStringLiteral("kdv_etiket"), QStringLiteral("KDV Etiketi:"), QStringLiteral("Text2"), QStringLiteral("K.D.V:")},
        {QStringLiteral("aratoplam_etiket"), QStringLiteral("Aratoplam Etiketi:"), QStringLiteral("Text3"),
         QStringLiteral("Aratoplam:")},
        {QStringLiteral("geneltoplam_etiket"), QStringLiteral("Genel Toplam Etiketi:"), QStringLiteral("Text4"),
         QStringLiteral("Genel Toplam:")},
        {QStringLiteral("tevkifat_etiket"), QStringLiteral("Tevkif Edilen KDV Etiketi:"), QStringLiteral("Text5"),
         QStringLiteral("Tevkif Edilen KDV:")},
        {QStringLiteral("tevkifat_tahsil_etiket"), QStringLiteral("Tahsil Edilen KDV Etiketi:"), QStringLiteral("Text6"),
         QStringLiteral("Tahsil Edilen KDV:")},
        {QStringLiteral("tahsiledilecektutar_etiket"), QStringLiteral("Tahsil Edilecek Tutar:"), QStringLiteral("Text8"),
         QStringLiteral("Tahsil Edilecek Toplam Tutar:")},
        {QStringLiteral("masraf_etiket"), QStringLiteral("Masraf Etiketi:"), QStringLiteral("Text7"),
         QStringLiteral("Alan Vergisi:")},
    };
    return list;
}

QStringList readTotalCaptions(const QString& databasePath) {
    QStringList out;
    // The fallbacks come first, so a missing row or column still yields nine texts.
    for (const TotalCaption& c : totalCaptions()) out << c.fallback;
    // An opening error is not caught here; the DbError reaches the caller.
    Database db = Database::open(databasePath);
    const RecordSet rs = db.query(QStringLiteral("select * from AYARLAR where id=1"));
    if (rs.isEmpty()) return out;
    for (int i = 0; i < totalCaptions().size(); ++i) {
        const QString& field = totalCaptions()[i].field;
        // A column missing from an older file keeps its fallback.
        if (rs.columnIndex(field) < 0) continue;
        const QString stored = rs.text(0, field);
        if (!stored.isEmpty()) out[i] = stored;
    }
    return out;
}

std::optional<QString> writeTotalCaptions(const QString& databasePath, const QStringList& texts) {
    Database db = Database::open(databasePath);
    NamedValues values;
    for (int i = 0; i < totalCaptions().size(); ++i) {
        const TotalCaption& c = totalCaptions()[i];
        // value(i) gives an empty string past the end, so a shorter list writes empty captions.
        const QString text = texts.value(i);
        const auto f = db.field(tables::AYARLAR, c.field);
        if (!f) return QStringLiteral("Ayarlar tablosunda '%1' alanı yok.").arg(c.field);
        // Only Text fields with a positive size are checked, counted in whole characters: with
        // size 20, a 21-character caption is refused and nothing is written.
        if (f->type == JetType::Text && f->size > 0 && characterCount(text) > f->size)
            return QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(c.label.chopped(1)).arg(f->size);
        values << qMakePair(c.field, QVariant(text));
    }
    // All nine columns go in one update; zero changed rows means there is no row 1.
    if (db.update(tables::AYARLAR, values, QStringLiteral("id=1")) == 0)
        return QStringLiteral("Ayarlar tablosunda 1 numaralı satır yok.");
    return std::nullopt;
}

}  // namespace belgeon
