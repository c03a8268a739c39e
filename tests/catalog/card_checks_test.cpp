/*
 * Runs checkCustomerCard and checkProductCard over tables of inputs. Each input is paired with the
 * one message expected back, or with nullptr when the card may be saved. msg turns an empty
 * optional into a marker text, so a pass and a refusal compare as plain strings in a single
 * EXPECT_EQ. Each row's inputs are streamed on failure to tell the rows apart.
 */
#include "catalog/card_checks.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace belgeon;

namespace {

struct CustomerCase {
    const char* code;
    const char* title;
    const char* message;  // nullptr: may be saved
};

struct ProductCase {
    QString code, name, price, vat;
    const char* message;
};

// An empty optional means no check objected; mapping it to the marker lets a nullptr in the
// expected column match a pass.
QString msg(const std::optional<QString>& m) { return m.value_or(QStringLiteral("<kaydedilir>")); }

}  // namespace

// The checks in their order: each case fails several checks at once where it
// can, so that only the first one's message may show.
TEST(CardChecks, CustomerChecksRunInTheirOrder) {
    const CustomerCase cases[] = {
        {"A\"1", "", "Müşteri kodunda çift tırnak karakteri kullanılamaz!"},
        {"A1", "X\"Y", "Müşteri adında çift tırnak karakteri kullanılamaz!"},
        {"", "X\"Y", "Müşteri adında çift tırnak karakteri kullanılamaz!"},
        {"", "", "Müşteri adı girilmelidir!"},
        {"", "Işık Ltd.", "Müşteri kodu girilmelidir!"},
        {" ", " ", nullptr},  // blanks count as content
        {"O'NEIL", "O'Neil & Oğulları %100", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = checkCustomerCard(QString::fromUtf8(c.code), QString::fromUtf8(c.title));
        EXPECT_EQ(msg(got), c.message ? QString::fromUtf8(c.message) : QStringLiteral("<kaydedilir>"))
            << c.code << " / " << c.title;
    }
}

TEST(CardChecks, ProductChecksRunInTheirOrder) {
    // The marks come from the system locale at run time, so the numeric cases read the same way
    // under whatever locale the tests run in.
    const QString dec = QLocale::system().decimalPoint(), grp = QLocale::system().groupSeparator();
    // c20 and n100 sit exactly at the limits the messages name, while c21 and n101 are one
    // character past them. Rows that pair an over-long code with a bad price still get the price
    // message, which shows the length checks run after the numeric ones.
    const QString c20(20, u'Ş'), c21(21, u'Ş'), n100(100, u'ı'), n101(101, u'ı');
    const ProductCase cases[] = {
        {"K\"1", "", "", "", "Ürün kodunda çift tırnak karakteri kullanılamaz!"},
        {"K1", "A\"B", "", "", "Ürün adında çift tırnak karakteri kullanılamaz!"},
        {"", "", "x", "x", "Ürün adı girilmelidir!"},
        {"", "Ad", "x", "x", "Ürün kodu girilmelidir!"},
        {c21, "Ad", "", "18", "Birim fiyatı numerik bir değer olmalı!"},
        {c21, "Ad", "on iki", "18", "Birim fiyatı numerik bir değer olmalı!"},
        {c21, n101, "12" + dec + "5", "", "Vergi oranı numerik bir değer olmalı!"},
        {c21, n101, "12", "%18", "Vergi oranı numerik bir değer olmalı!"},
        // Read whole, as every document screen reads them later.
        {c21, "Ad", "1" + grp + "2" + grp + "3", "18", "Birim fiyatı numerik bir değer olmalı!"},
        {c21, n101, "12", "12" + dec + "5" + dec + "6", "Vergi oranı numerik bir değer olmalı!"},
        {c21, n101, "12", "18", "Ürün kodu 20 karakteri geçmemeli"},
        {c20, n101, "12", "18", "Ürün açıklaması 100 karakteri geçmemeli"},
        {c20, n100, "1" + dec + "5", "8", nullptr},
        {"O'1", "Ayakkabı 'özel'", "0", "0", nullptr},
    };
    // Each row is checked on its own, so a failing row reports its inputs and the loop goes on to
    // the rest.
    for (const auto& c : cases) {
        const auto got = checkProductCard(c.code, c.name, c.price, c.vat);
        EXPECT_EQ(msg(got), c.message ? QString::fromUtf8(c.message) : QStringLiteral("<kaydedilir>"))
            << c.code.toStdString() << " / " << c.price.toStdString() << " / " << c.vat.toStdString();
    }
}
