/*
 * Runs the save checks of the customer and product cards as early returns, so only the message of
 * the first rule that fails comes back.
 */
#include "catalog/card_checks.h"

#include "db/typed_number.h"
#include "platform/text/whole_characters.h"

namespace belgeon {

bool readsAsNumber(const QString& text) { return readTypedNumber(text).has_value(); }

std::optional<QString> checkCustomerCard(const QString& code, const QString& title) {
    // The quote checks run before the empty checks, and the title is checked before the code. A
    // customer with an empty title and a code containing a double quote therefore gets the code's
    // quote message, not the empty-title one.
    if (code.contains(u'"')) return QStringLiteral("Müşteri kodunda çift tırnak karakteri kullanılamaz!");
    if (title.contains(u'"')) return QStringLiteral("Müşteri adında çift tırnak karakteri kullanılamaz!");
    if (title.isEmpty()) return QStringLiteral("Müşteri adı girilmelidir!");
    if (code.isEmpty()) return QStringLiteral("Müşteri kodu girilmelidir!");
    return std::nullopt;
}

std::optional<QString> checkProductCard(const QString& code, const QString& name, const QString& price,
                                        const QString& vatRate) {
    if (code.contains(u'"')) return QStringLiteral("Ürün kodunda çift tırnak karakteri kullanılamaz!");
    if (name.contains(u'"')) return QStringLiteral("Ürün adında çift tırnak karakteri kullanılamaz!");
    if (name.isEmpty()) return QStringLiteral("Ürün adı girilmelidir!");
    if (code.isEmpty()) return QStringLiteral("Ürün kodu girilmelidir!");
    // The price and the VAT rate must both read as numbers before any length is checked, and an
    // empty text fails here.
    if (!readsAsNumber(price)) return QStringLiteral("Birim fiyatı numerik bir değer olmalı!");
    if (!readsAsNumber(vatRate)) return QStringLiteral("Vergi oranı numerik bir değer olmalı!");
    // The lengths are counted with characterCount. A code of 20 characters passes and one of 21
    // fails; for the name the limit is 100.
    if (characterCount(code) > 20) return QStringLiteral("Ürün kodu 20 karakteri geçmemeli");
    if (characterCount(name) > 100) return QStringLiteral("Ürün açıklaması 100 karakteri geçmemeli");
    return std::nullopt;
}

}  // namespace belgeon
