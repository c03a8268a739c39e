/*
 * A product card lays out code and name combo boxes, price, unit and rate boxes and a toolbar of
 * card commands. It tracks its state in kartDurumu_, which is "yeni" for an unsaved record or
 * "eski" for a loaded one, and eskiKod_, the code last loaded. stokbul loads a product from the
 * catalog store and switches to "eski". kaydet checks the fields and the code, then inserts a new
 * row or updates the row of eskiKod_. sil removes that row, and reset returns to "yeni" with the
 * combo lists refilled. loading_ makes stokbul return at once while reset or stokbul fills the
 * boxes itself.
 */
#include "catalog/screens/product_card.h"

#include "catalog/card_checks.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_notifier.h"
#include "catalog/catalog_stores.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/catalog_commands.h"
#include "platform/forms/screen_kit.h"
#include "db/typed_number.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace belgeon {

using forms::editableCombo;
using forms::lineBox;
using forms::twips;

ProductCard::ProductCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Ürün Tanıtım Kartı"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(6915), twips(3690));

    codeBox_ = editableCombo(this, "Combo1");
    nameBox_ = editableCombo(this, "Combo2");
    codePick_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    namePick_ = forms::button(this, QStringLiteral("Seç"), "Command2");
    price_ = lineBox(this, "Text1", 20);
    unit_ = lineBox(this, "Text2", 10);
    vatRate_ = lineBox(this, "Text3", 3);
    // The toolbar and the F2/F3/F4/Esc keys route to kaydet, sil, reset followed by focus in
    // codeBox_, and closing the card.
    toolbar_ = catalogui::makeCardCommands(
        this, {[this] { kaydet(); }, [this] { sil(); }, [this] { reset(); }, codeBox_});
    toolbar_->setGeometry(0, 0, width(), twips(600));

    const int labelLeft = twips(120), left = twips(1900), rowH = twips(330);
    int top = twips(720);
    // Each row puts its caption from labelLeft to just before left and moves top down by the row
    // height plus 90 twips, so rows start at 720, 1140, 1560… twips.
    auto row = [&](const QString& caption, QWidget* field, int widthTwips) {
        forms::caption(this, caption, field)->setGeometry(labelLeft, top + 2, left - labelLeft - 4, rowH);
        field->setGeometry(left, top, twips(widthTwips), rowH);
        top += rowH + twips(90);
    };
    row(QStringLiteral("Ürün Kodu:"), codeBox_, 1815);
    // This has to follow row(), because the button is placed from the geometry that row() has just
    // given the combo box.
    codePick_->setGeometry(codeBox_->geometry().right() + 4, codeBox_->y(), twips(600), rowH);
    row(QStringLiteral("Ürün Açıklaması:"), nameBox_, 4155);
    namePick_->setGeometry(nameBox_->geometry().right() + 4, nameBox_->y(), twips(600), rowH);
    row(QStringLiteral("Fiyatı:"), price_, 1815);
    row(QStringLiteral("Birimi:"), unit_, 1815);
    row(QStringLiteral("Vergi Oranı %:"), vatRate_, 555);

    QWidget* order[] = {codeBox_, nameBox_, price_, unit_, vatRate_, namePick_, codePick_};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    using forms::FieldEntry;
    // Combo boxes keep their text unselected on focus, while the three number-and-unit boxes
    // select all. Enter walks code, name, price, unit and rate, then wraps to code. Leaving the
    // code box looks up its text as a code pattern.
    forms::setFieldEntry(codeBox_, FieldEntry{false, [this] { return nameBox_; },
                                              [this] { stokbul(codeBox_->currentText(), QStringLiteral("kod")); }});
    forms::setFieldEntry(nameBox_, FieldEntry{false, [this] { return price_; }, {}});
    forms::setFieldEntry(price_, FieldEntry{true, [this] { return unit_; }, {}});
    forms::setFieldEntry(unit_, FieldEntry{true, [this] { return vatRate_; }, {}});
    forms::setFieldEntry(vatRate_, FieldEntry{true, [this] { return codeBox_; }, {}});

    forms::onChosen(codeBox_, [this](const QString& code) { stokbul(code, QStringLiteral("kod")); });
    // Both buttons open the same product picker. Its choice comes back through the handover target
    // registered below and is always looked up by code.
    connect(codePick_, &QPushButton::clicked, this, &ProductCard::openPicker);
    connect(namePick_, &QPushButton::clicked, this, &ProductCard::openPicker);

    // The token is kept so that the destructor can unregister this card, so the picker never hands
    // a code to a destroyed card.
    handoverToken_ = PickerHandover::registerTarget(PickerKind::Product, callerword::productCard,
                                                    [this](const QString& code) { stokbul(code, QStringLiteral("kod")); });
    reset();
}

ProductCard::~ProductCard() {
    forms::detachChildren(this);
    PickerHandover::unregisterTarget(handoverToken_);
}

void ProductCard::reset() {
    loading_ = true;
    // placeCard runs only when the card is shown, so the reset at construction does not place it.
    if (isVisible() && catalogHooks().placeCard) catalogHooks().placeCard(this);
    kartDurumu_ = QStringLiteral("yeni");
    codeBox_->clear();
    nameBox_->clear();
    codeBox_->setEditText(QString());
    nameBox_->setEditText(QString());
    price_->clear();
    unit_->clear();
    vatRate_->clear();
    if (catalogHooks().defaultVatRate) vatRate_->setText(catalogHooks().defaultVatRate());
    try {
        // The two lists are filled in parallel from the same five products. The index is then set
        // to -1 and the edit text cleared, so a fresh card shows no chosen product.
        for (const ProductRecord& p : ProductStore(useCatalogDatabase()).firstFive()) {
            codeBox_->addItem(str(p.STOK_KODU));
            nameBox_->addItem(str(p.STOK_ADI));
        }
        codeBox_->setCurrentIndex(-1);
        nameBox_->setCurrentIndex(-1);
        codeBox_->setEditText(QString());
        nameBox_->setEditText(QString());
    } catch (const DbError& e) {
        // The error is only shown, and loading_ is still cleared below because the catch does not
        // return.
        msgBox(this, e.description(), MsgIcon::Exclamation);
    }
    loading_ = false;
}

void ProductCard::stokbul(const QString& value, const QString& searchBy) {
    if (loading_) return;
    std::optional<ProductRecord> found;
    try {
        ProductStore store(useCatalogDatabase());
        // Any other searchBy leaves found empty, which changes nothing.
        if (searchBy == QLatin1String("kod")) found = store.findByCodePattern(value);
        else if (searchBy == QLatin1String("ad")) found = store.findByNamePattern(value);
    } catch (const DbError&) {
        return;  // the look-up stays silent
    }
    if (!found) return;
    loading_ = true;
    codeBox_->setEditText(str(found->STOK_KODU));
    nameBox_->setEditText(str(found->STOK_ADI));
    price_->setText(str(found->FIYATI));
    unit_->setText(str(found->BIRIMI));
    vatRate_->setText(str(found->VERGI_ORANI));
    // Save and delete target eskiKod_, so editing the code box afterwards renames the loaded
    // product on save rather than creating a new one.
    eskiKod_ = str(found->STOK_KODU);
    kartDurumu_ = QStringLiteral("eski");
    loading_ = false;
}

void ProductCard::kaydet() {
    const QString code = codeBox_->currentText();
    const QString name = nameBox_->currentText();
    if (auto message = checkProductCard(code, name, price_->text(), vatRate_->text())) {
        msgBox(this, *message);
        return;
    }
    const bool isNew = kartDurumu_ == QLatin1String("yeni");
    ProductRecord r;
    r.STOK_KODU = code;
    r.STOK_ADI = name;
    // Price and rate are kept as the locale writes the number read (both read: checked above).
    r.FIYATI = readTypedNumber(price_->text())->text;
    r.BIRIMI = unit_->text();
    r.VERGI_ORANI = readTypedNumber(vatRate_->text())->text;
    try {
        ProductStore store(useCatalogDatabase());
        // A code belongs to one product: a new card, or a loaded product whose
        // code was changed, may not take the code of another product.
        if (store.codeTaken(code, isNew ? std::nullopt : std::optional<QString>(eskiKod_))) {
            msgBox(this, cardtext::productCodeUsed, MsgIcon::Critical);
            return;
        }
        if (isNew) {
            store.insert(r);
        } else if (!store.updateByCode(eskiKod_, r)) {
            kartDurumu_ = QStringLiteral("yeni");
            msgBox(this, cardtext::productGone, MsgIcon::Exclamation);
            return;
        }
    } catch (const DbError& e) {
        msgBox(this, cardtext::saveFailed.arg(e.description()), MsgIcon::Critical);
        return;
    }
    // The saved notice is sent whatever the reply. A new record starts only when the message was
    // seen, not when it was left unanswered.
    const Notice saved = msgBox(this, cardtext::productSaved, MsgIcon::Information);
    emit catalogNotifier().productsSaved();
    if (saved == Notice::Seen) catalogui::startNewRecord([this] { reset(); }, codeBox_);
}

void ProductCard::sil() {
    // Only a loaded product ("eski") can be deleted.
    if (kartDurumu_ != QLatin1String("eski")) {
        msgBox(this, cardtext::nothingToDelete);
        return;
    }
    // Only an explicit Yes goes on. No or no answer leaves the card unchanged.
    switch (ask(this, cardtext::productDeleteQuestion)) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered: return;
    }
    Notice told = Notice::Seen;
    try {
        // A false result means the row was already gone. The card is still reset when that message
        // is seen, but a database error leaves it as it was.
        if (!ProductStore(useCatalogDatabase()).removeByCode(eskiKod_))
            told = msgBox(this, cardtext::deleteGone, MsgIcon::Exclamation);
    } catch (const DbError& e) {
        msgBox(this, cardtext::deleteFailed.arg(e.description()), MsgIcon::Critical);
        return;
    }
    if (told == Notice::Seen) reset();
}

void ProductCard::openPicker() {
    // Sets the picker caller to this card's word so that the choice returns to the handover target
    // of this card.
    appContext().productPickerCaller = callerword::productCard;
    if (catalogHooks().openProductPicker) catalogHooks().openProductPicker();
}

}  // namespace belgeon
