#pragma once

#include <QString>
#include <QStringList>

namespace belgeon {

// The two configurations of the layout engine.
enum class LayoutKind { Invoice, Waybill };

// What a layout of one kind is made of: the tables it lives in, the header of
// its layout file (text settings, then yes/no settings) and the keys of the
// fields that can be placed on the form.
struct LayoutConfiguration {
    QString settingsTable;    // AYARLAR or IRSALIYE_AYARLAR
    QString layoutTable;      // DIZAYN or IRSALIYE_DIZAYN
    QString factoryTable;     // DIZAYN_DEFAULT or IRSALIYE_DIZAYN_DEFAULT
    QString defaultFileName;  // DIZAYN.TXT or IRSALIYE_DIZAYN.TXT
    QString documentWord;     // "fatura" or "irsaliye", as the messages name the document
    QStringList textFields;   // 8 header texts
    QStringList flagFields;   // 6 flags (invoice) or none (waybill)
    QStringList keys;         // field keys in factory order: 41 (invoice) or 21 (waybill)
    QStringList lineKeys;     // the keys that are line columns (one value per line): 11 or 4
    // Header lines of the layout file: 14 (invoice) or 8 (waybill).
    int headerCount() const { return int(textFields.size() + flagFields.size()); }
};

const LayoutConfiguration& layoutConfiguration(LayoutKind kind);

// The name a message gives the field of a key ("FaturaNotlari": "Fatura
// Notları", "BirimFiyat": "Birim Fiyat"), the one source of the fields'
// readable names; a key it does not know is its own name.
QString fieldName(const QString& key);

}  // namespace belgeon
