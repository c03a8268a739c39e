#pragma once

// The customer and product look-ups of the waybill screen: what they put into
// its boxes, each box keeping at most its limit of characters, a field without
// a value giving an empty box.

#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// The six customer boxes of the waybill header.
struct WaybillCustomerBoxes {
    QString code;       // Combo1
    QString title;      // Combo2
    QString address1;   // Text11, at most 100 characters; lines separated by "\n"
    QString address2;   // Text16, at most 100
    QString taxOffice;  // Text2, at most 100
    QString taxNumber;  // Text18, at most 50
    bool operator==(const WaybillCustomerBoxes&) const = default;
};

// The product boxes of the line strip (the quantity box is emptied beside them).
struct WaybillProductBoxes {
    QString code;  // Text20, at most 50
    QString name;  // Combo4
    QString unit;  // Text3, at most 10
    bool operator==(const WaybillProductBoxes&) const = default;
};

// Each call opens the database at the path. The look-ups are silent: a
// database that cannot be read finds nothing. The lists throw DbError.
class WaybillLookups {
public:
    explicit WaybillLookups(QString path) : path_(std::move(path)) {}

    // `musteribul`: the first customer whose code ("kod") or title ("unvan")
    // equals `value`, letter case ignored by Turkish rules; any other
    // `searchBy` finds nothing.
    std::optional<WaybillCustomerBoxes> musteribul(const QString& value, const QString& searchBy) const;
    // `stokbul`: the first product whose code ("kod") or name ("ad") matches
    // the pattern `value` ('*', '?', '#', '[..]' as wildcards; a pattern the
    // old engine could not read finds nothing).
    std::optional<WaybillProductBoxes> stokbul(const QString& value, const QString& searchBy) const;
    // A name chosen from the product name list: the first product with exactly
    // this name; its name box keeps `name`.
    std::optional<WaybillProductBoxes> productChosen(const QString& name) const;

    // The lists of `musteriload` and `stokload`: codes, titles, product names.
    QStringList customerCodes() const;
    QStringList customerTitles() const;
    QStringList productNames() const;

private:
    QString path_;
};

}  // namespace belgeon
