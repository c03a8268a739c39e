/*
 * Finds one customer or product and turns its record into box texts, each clipped to a character
 * count. The finders catch database failures and, like an unknown search kind or an invalid
 * product pattern, answer nullopt, but the three list readers do not catch them and pass them to
 * the caller.
 */
#include "waybill/waybill_lookups.h"

#include "catalog/catalog_stores.h"
#include "platform/database/turkish_text.h"
#include "platform/text/whole_characters.h"
#include "waybill/waybill_store.h"

namespace belgeon {

namespace {

// The code and title are kept whole; the first address goes through shownLines before being cut to
// 100 characters, and the tax number is cut to 50.
WaybillCustomerBoxes customerBoxes(const CustomerRecord& c) {
    return {str(c.KODU),
            str(c.ADI_SOYADI),
            leftCharacters(shownLines(str(c.adresi1)), 100),
            leftCharacters(str(c.adresi2), 100),
            leftCharacters(str(c.vergidairesi), 100),
            leftCharacters(str(c.vergino), 50)};
}

WaybillProductBoxes productBoxes(const ProductRecord& p) {
    return {leftCharacters(str(p.STOK_KODU), 50), str(p.STOK_ADI), leftCharacters(str(p.BIRIMI), 10)};
}

}  // namespace

std::optional<WaybillCustomerBoxes> WaybillLookups::musteribul(const QString& value, const QString& searchBy) const {
    try {
        const CustomerStore store(path_);
        std::optional<CustomerRecord> found;
        // A searchBy other than "kod" or "unvan" searches nothing and gives nullopt.
        if (searchBy == QLatin1String("kod")) found = store.findByCode(value);
        else if (searchBy == QLatin1String("unvan")) found = store.findByTitle(value);
        if (found) return customerBoxes(*found);
    } catch (const DbError&) {
    }
    return std::nullopt;
}

std::optional<WaybillProductBoxes> WaybillLookups::stokbul(const QString& value, const QString& searchBy) const {
    // An invalid pattern is refused before the database is opened, with no message.
    if (!jetPatternValid(value)) return std::nullopt;
    try {
        const ProductStore store(path_);
        std::optional<ProductRecord> found;
        if (searchBy == QLatin1String("kod")) found = store.findByCodePattern(value);
        else if (searchBy == QLatin1String("ad")) found = store.findByNamePattern(value);
        if (found) return productBoxes(*found);
    } catch (const DbError&) {
    }
    return std::nullopt;
}

std::optional<WaybillProductBoxes> WaybillLookups::productChosen(const QString& name) const {
    try {
        if (const auto found = ProductStore(path_).findByName(name)) {
            WaybillProductBoxes boxes = productBoxes(*found);
            // The name box keeps the text it was given, not the name in the found record.
            boxes.name = name;
            return boxes;
        }
    } catch (const DbError&) {
    }
    return std::nullopt;
}

// No try here: a DbError from these list readers reaches the caller.
QStringList WaybillLookups::customerCodes() const { return CustomerStore(path_).codes(); }
QStringList WaybillLookups::customerTitles() const { return CustomerStore(path_).titles(); }
QStringList WaybillLookups::productNames() const { return ProductStore(path_).names(); }

}  // namespace belgeon
