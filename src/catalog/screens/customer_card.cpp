/*
 * Edits one customer record. A card starts in state "yeni"; entering or choosing a code or title
 * that matches loads that customer, sets the state to "eski" and locks the code. Saving updates by
 * code, or inserts after checking that the code is free. The loading_ flag makes musteribul return
 * at once while reset or musteribul themselves fill the fields. Pickers send codes back through
 * PickerHandover under the customer card's caller word. A save tells other screens through the
 * notifier, and the card starts anew once the notice is seen.
 */
#include "catalog/screens/customer_card.h"

#include "catalog/card_checks.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_notifier.h"
#include "catalog/catalog_stores.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/catalog_commands.h"
#include "platform/forms/screen_kit.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace belgeon {

using forms::editableCombo;
using forms::lineBox;
using forms::twips;

CustomerCard::CustomerCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Müşteri Tanıtım Kartı"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(8685), twips(6390));

    codeBox_ = editableCombo(this, "Combo1");
    titleBox_ = editableCombo(this, "Combo2");
    codePick_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    titlePick_ = forms::button(this, QStringLiteral("Seç"), "Command2");
    address1_ = forms::multiLineBox(this, "Text1", 100);
    address2_ = lineBox(this, "Text2", 100);
    taxOffice_ = lineBox(this, "Text3", 100);
    taxNumber_ = lineBox(this, "Text4", 50);
    phone_ = lineBox(this, "Text8", 15);
    fax_ = lineBox(this, "Text5", 15);
    email_ = lineBox(this, "Text6", 100);
    // The reset passed here is wrapped by makeCardCommands, so F4 and "Yeni" also move the
    // keyboard to the code box.
    toolbar_ = catalogui::makeCardCommands(
        this, {[this] { kaydet(); }, [this] { sil(); }, [this] { reset(); }, codeBox_});
    toolbar_->setGeometry(0, 0, width(), twips(600));

    // One column, left edges aligned.
    const int labelLeft = twips(120), left = twips(1800), rowH = twips(330);
    int top = twips(720);
    // row places a caption and its field at the running top, then moves top down by the field's
    // height plus twips(90); a zero heightTwips means a standard row. Example: the code row at
    // twips(720) moves top to about twips(720 + 330 + 90) = twips(1140), where the title row goes.
    auto row = [&](const QString& caption, QWidget* field, int widthTwips, int heightTwips = 0) {
        forms::caption(this, caption, field)->setGeometry(labelLeft, top + 2, left - labelLeft - 4, rowH);
        const int h = heightTwips ? twips(heightTwips) : rowH;
        field->setGeometry(left, top, twips(widthTwips), h);
        top += h + twips(90);
    };
    row(QStringLiteral("Müşteri Kodu:"), codeBox_, 2475);
    // The Seç buttons are placed after row() so they can read the field geometry it has just set.
    codePick_->setGeometry(codeBox_->geometry().right() + 4, codeBox_->y(), twips(600), rowH);
    row(QStringLiteral("Ünvanı:"), titleBox_, 6135);
    titlePick_->setGeometry(titleBox_->geometry().right() + 4, titleBox_->y(), twips(600), rowH);
    row(QStringLiteral("Adres 1:"), address1_, 6135, 960);
    row(QStringLiteral("Adres 2:"), address2_, 6135);
    row(QStringLiteral("Vergi Dairesi:"), taxOffice_, 2475);
    row(QStringLiteral("Vergi No:"), taxNumber_, 2475);
    row(QStringLiteral("Telefon:"), phone_, 2475);
    row(QStringLiteral("Faks No:"), fax_, 2475);
    row(QStringLiteral("E-Posta:"), email_, 6135);

    // Tab order: code, title, address 1, address 2, telephone, tax office,
    // tax number, the title's "Seç", the code's "Seç", fax, e-mail.
    QWidget* order[] = {codeBox_, titleBox_, address1_, address2_, phone_, taxOffice_,
                        taxNumber_, titlePick_, codePick_, fax_, email_};
    // Each adjacent pair is chained, so the 11 widgets give 10 setTabOrder calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    using forms::FieldEntry;
    // Only the code and title fields run a look-up; they search by "kod" and "unvan". address1_ is
    // the only field given false with no next field and no action.
    forms::setFieldEntry(codeBox_, FieldEntry{true, [this] { return titleBox_; },
                                              [this] { musteribul(codeBox_->currentText(), QStringLiteral("kod")); }});
    forms::setFieldEntry(titleBox_, FieldEntry{true, [this] { return address1_; },
                                               [this] { musteribul(titleBox_->currentText(), QStringLiteral("unvan")); }});
    forms::setFieldEntry(address1_, FieldEntry{false, {}, {}});
    forms::setFieldEntry(address2_, FieldEntry{true, [this] { return taxOffice_; }, {}});
    forms::setFieldEntry(taxOffice_, FieldEntry{true, [this] { return taxNumber_; }, {}});
    forms::setFieldEntry(taxNumber_, FieldEntry{true, [this] { return phone_; }, {}});
    forms::setFieldEntry(phone_, FieldEntry{true, [this] { return fax_; }, {}});
    forms::setFieldEntry(fax_, FieldEntry{true, [this] { return email_; }, {}});
    // afterEmail is evaluated on each use. It returns the code box while the code box is enabled,
    // and the title once a customer is loaded and the code is locked.
    forms::setFieldEntry(email_, FieldEntry{true, [this] { return afterEmail(); }, {}});

    forms::onChosen(codeBox_, [this](const QString& code) { musteribul(code, QStringLiteral("kod")); });
    forms::onChosen(titleBox_, [this](const QString& title) { musteribul(title, QStringLiteral("unvan")); });
    connect(codePick_, &QPushButton::clicked, this, &CustomerCard::openPicker);
    connect(titlePick_, &QPushButton::clicked, this, &CustomerCard::openPicker);


    // The token is kept so the destructor can unregister. A handed-over code is looked up just
    // like a typed code.
    handoverToken_ = PickerHandover::registerTarget(PickerKind::Customer, callerword::customerCard,
                                                    [this](const QString& code) { musteribul(code, QStringLiteral("kod")); });
    reset();
}

CustomerCard::~CustomerCard() {
    forms::detachChildren(this);
    PickerHandover::unregisterTarget(handoverToken_);
}

QWidget* CustomerCard::afterEmail() { return codeBox_->isEnabled() ? static_cast<QWidget*>(codeBox_) : titleBox_; }

void CustomerCard::reset() {
    // loading_ stays true throughout, so any look-up triggered by clearing or refilling the fields
    // returns at once.
    loading_ = true;
    codeBox_->setEnabled(true);
    // A hidden card is not placed; placeCard runs only when reset is called on a visible card.
    if (isVisible() && catalogHooks().placeCard) catalogHooks().placeCard(this);
    kartDurumu_ = QStringLiteral("yeni");
    codeBox_->clear();
    titleBox_->clear();
    codeBox_->setEditText(QString());
    titleBox_->setEditText(QString());
    address1_->setPlainText(QString());
    for (QLineEdit* e : {address2_, taxOffice_, taxNumber_, fax_, email_, phone_}) e->clear();
    try {
        // The combos get the first five customers by code as suggestions. Code and title are added
        // in the same order, so index i in both boxes is the same customer.
        for (const CustomerRecord& c : CustomerStore(useCatalogDatabase()).firstFiveByCode()) {
            codeBox_->addItem(str(c.KODU));
            titleBox_->addItem(str(c.ADI_SOYADI));
        }
        // The selection and edit text are cleared again after adding, because adding an item to an
        // empty editable combo makes it current and shows its text.
        codeBox_->setCurrentIndex(-1);
        titleBox_->setCurrentIndex(-1);
        codeBox_->setEditText(QString());
        titleBox_->setEditText(QString());
    } catch (const DbError& e) {
        msgBox(this, e.description(), MsgIcon::Exclamation);
    }
    loading_ = false;
}

void CustomerCard::musteribul(const QString& value, const QString& searchBy) {
    if (loading_) return;
    std::optional<CustomerRecord> found;
    try {
        CustomerStore store(useCatalogDatabase());
        if (searchBy == QLatin1String("kod")) found = store.findByCode(value);
        else if (searchBy == QLatin1String("unvan")) found = store.findByTitle(value);
    } catch (const DbError&) {
        // Neither a database error nor a missing customer changes the card.
        return;  // the look-up stays silent
    }
    if (!found) return;
    loading_ = true;
    codeBox_->setEditText(str(found->KODU));
    // Locking the code keeps the key that kaydet passes to updateByCode equal to the loaded
    // customer's code.
    codeBox_->setEnabled(false);
    titleBox_->setEditText(str(found->ADI_SOYADI));
    address1_->setPlainText(str(found->adresi1));
    address2_->setText(str(found->adresi2));
    taxOffice_->setText(str(found->vergidairesi));
    taxNumber_->setText(str(found->vergino));
    fax_->setText(str(found->faks_no));
    email_->setText(str(found->eposta));
    phone_->setText(str(found->telefonu));
    kartDurumu_ = QStringLiteral("eski");
    loading_ = false;
}

void CustomerCard::kaydet() {
    const QString code = codeBox_->currentText();
    const QString title = titleBox_->currentText();
    if (auto message = checkCustomerCard(code, title)) {
        msgBox(this, *message);
        return;
    }
    CustomerRecord r;
    r.ADI_SOYADI = title;
    r.adresi1 = address1_->toPlainText();
    r.adresi2 = address2_->text();
    r.vergidairesi = taxOffice_->text();
    r.vergino = taxNumber_->text();
    r.KODU = code;
    r.telefonu = phone_->text();
    r.faks_no = fax_->text();
    r.eposta = email_->text();
    try {
        CustomerStore store(useCatalogDatabase());
        // Any state other than "yeni" is saved as an update keyed by the code box text.
        if (kartDurumu_ != QLatin1String("yeni")) {
            // A false update means no row has that code. The card drops back to "yeni" with the
            // code unlocked, so the next save inserts.
            if (!store.updateByCode(code, r)) {
                // Removed meanwhile by another window: keep what was typed.
                kartDurumu_ = QStringLiteral("yeni");
                codeBox_->setEnabled(true);
                msgBox(this, cardtext::customerGone, MsgIcon::Exclamation);
                return;
            }
        } else {
            // A new card with a code already in use is refused before insert, so it cannot collide
            // with another customer.
            if (store.codeExists(code)) {
                msgBox(this, cardtext::customerCodeUsed, MsgIcon::Critical);
                return;
            }
            store.insert(r);
        }
    } catch (const DbError& e) {
        msgBox(this, cardtext::saveFailed.arg(e.description()), MsgIcon::Critical);
        return;
    }
    // customersSaved is emitted even when the notice goes unanswered, so open pickers still
    // requery. The card resets only when the notice was seen.
    const Notice saved = msgBox(this, cardtext::customerSaved, MsgIcon::Information);
    emit catalogNotifier().customersSaved();
    if (saved == Notice::Seen) catalogui::startNewRecord([this] { reset(); }, codeBox_);
}

void CustomerCard::sil() {
    // Only a loaded customer, in state "eski", can be deleted.
    if (kartDurumu_ != QLatin1String("eski")) {
        msgBox(this, cardtext::nothingToDelete);
        return;
    }
    // The code asked about is the one deleted.
    const QString code = codeBox_->currentText();
    // An unanswered question counts as No.
    switch (ask(this, cardtext::customerDeleteQuestion)) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered: return;
    }
    Notice told = Notice::Seen;
    try {
        // A false result means the row was already gone. The card still resets after that notice,
        // unless the notice goes unanswered.
        if (!CustomerStore(useCatalogDatabase()).removeByCode(code))
            told = msgBox(this, cardtext::deleteGone, MsgIcon::Exclamation);
    } catch (const DbError& e) {
        // A database error leaves the card loaded as it was.
        msgBox(this, cardtext::deleteFailed.arg(e.description()), MsgIcon::Critical);
        return;
    }
    if (told == Notice::Seen) reset();
}

void CustomerCard::openPicker() {
    // The caller word is set before opening, so the picker's choice returns to the customer card.
    // Both Seç buttons open the same picker, and the code handed back is looked up by code.
    appContext().customerPickerCaller = callerword::customerCard;
    if (catalogHooks().openCustomerPicker) catalogHooks().openCustomerPicker();
}

}  // namespace belgeon
