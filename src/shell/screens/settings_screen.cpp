/*
 * Builds the settings screen, fills its boxes from the ProgramSettings store and writes every edit
 * straight into the store's edited values, so the store, not the screen, holds the pending
 * changes. kaydet(), from the toolbar or F2, saves them. Closing the screen unloads the store and
 * drops anything unsaved. Screen and store are tied both ways: the store's unload hook closes the
 * screen, and the screen clears that hook before it unloads the store itself and when it is
 * destroyed.
 */
#include "shell/screens/settings_screen.h"
#include "platform/forms/screen_kit.h"

#include "db/program_folder.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/text_limit.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace belgeon {

// Pointers to the twelve text members; the index gives each box its object name, so vatRate_ is
// "Text1(0)" and specialTaxRate_ is "Text1(11)". Reordering renames the boxes. Only these twelve
// get the focus colour below; the two withholding boxes are not among them.
QLineEdit* SettingsScreen::* const SettingsScreen::valueBoxes[12] = {
    &SettingsScreen::vatRate_,        &SettingsScreen::databaseLocation_,  &SettingsScreen::currencySymbol_,
    &SettingsScreen::currencyName_,   &SettingsScreen::subunitSymbol_,     &SettingsScreen::subunitName_,
    &SettingsScreen::amountDecimals_, &SettingsScreen::roundingDigits_,    &SettingsScreen::invoiceSeries_,
    &SettingsScreen::waybillSeries_,  &SettingsScreen::specialTaxCaption_, &SettingsScreen::specialTaxRate_,
};

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Sabit Tanımlar"));
    // A free-standing window with a title, system menu, close and minimise buttons; no maximise
    // button is requested.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    for (int i = 0; i < int(std::size(valueBoxes)); ++i) {
        this->*valueBoxes[i] = forms::lineBox(this, QByteArray("Text1(" + QByteArray::number(i) + ')').constData());
    }
    auto checkBox = [this](const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(name);
        return c;
    };
    pricesIncludeVat_ = checkBox(QStringLiteral("Check5"), QStringLiteral("Her zaman KDV dahil fatura kesiyorum"));
    vatOnSpecialTax_ = checkBox(QStringLiteral("Check2"), QStringLiteral("ÖTV tutarı üzerinden KDV hesaplansın"));
    decimalQuantities_ = checkBox(QStringLiteral("Check1"), QStringLiteral("Miktarda ondalık kullan"));
    // The rounding and e-mail ticks have no text; their captions are separate labels in the grid's
    // first column.
    roundingOn_ = checkBox(QStringLiteral("Check4"), QString());
    emailAfterPrint_ = checkBox(QStringLiteral("Check3"), QString());
    withholdingNumerator_ = forms::lineBox(this, "tevkifat_pay", 2);
    withholdingDenominator_ = forms::lineBox(this, "tevkifat_payda", 2);
    browse_ = forms::button(this, QStringLiteral("Gözat"), "Command1");

    // Caps on typed length: 3 characters for each currency symbol, 1 rounding digit and 2
    // characters per series.
    forms::limitText(currencySymbol_, 3);
    forms::limitText(subunitSymbol_, 3);
    forms::limitText(roundingDigits_, 1);
    forms::limitText(invoiceSeries_, 2);
    forms::limitText(waybillSeries_, 2);
    // Boxes for short numbers and codes are kept at most 1200 twips wide.
    for (QLineEdit* small : {vatRate_, amountDecimals_, roundingDigits_, invoiceSeries_, waybillSeries_,
                             specialTaxRate_, withholdingNumerator_, withholdingDenominator_})
        small->setMaximumWidth(forms::twips(1200));

    QToolBar* toolbar = forms::commandBar(this, {{QStringLiteral("Kaydet [F2]"), [this] { kaydet(); }}},
                                          {.names = QStringLiteral("Button"), .separatorAfterLast = false});

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(forms::caption(this, QStringLiteral("Vergi Oranı (%):"), vatRate_), row, 0);
    grid->addWidget(vatRate_, row, 1);
    grid->addWidget(pricesIncludeVat_, row, 2, 1, 3);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Özel Vergi Adı:"), specialTaxCaption_), row, 0);
    grid->addWidget(specialTaxCaption_, row, 1);
    auto* rateLabel = forms::caption(this, QStringLiteral("Özel Vergi (%):"), specialTaxRate_);
    auto* specialRow = new QHBoxLayout;
    specialRow->addWidget(rateLabel);
    specialRow->addWidget(specialTaxRate_);
    specialRow->addWidget(vatOnSpecialTax_);
    specialRow->addStretch();
    grid->addLayout(specialRow, row, 2, 1, 3);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Tevkifat Oranı:"), withholdingNumerator_), row, 0);
    auto* withholdingRow = new QHBoxLayout;
    withholdingRow->addWidget(withholdingNumerator_);
    auto* slash = forms::caption(this, QStringLiteral("/"));
    withholdingRow->addWidget(slash);
    withholdingRow->addWidget(withholdingDenominator_);
    withholdingRow->addStretch();
    forms::nameBy(withholdingDenominator_, QStringLiteral("Tevkifat Oranı: /"));
    grid->addLayout(withholdingRow, row, 1);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Veritabanı Yolu:"), databaseLocation_), row, 0);
    grid->addWidget(databaseLocation_, row, 1, 1, 3);
    grid->addWidget(browse_, row, 4);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Yerel Para Birimi:"), currencySymbol_), row, 0);
    grid->addWidget(currencySymbol_, row, 1);
    grid->addWidget(currencyName_, row, 2, 1, 2);
    forms::nameBy(currencyName_, QStringLiteral("Yerel Para Birimi Adı:"));
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Ondalık Para Birimi:"), subunitSymbol_), row, 0);
    grid->addWidget(subunitSymbol_, row, 1);
    grid->addWidget(subunitName_, row, 2, 1, 2);
    forms::nameBy(subunitName_, QStringLiteral("Ondalık Para Birimi Adı:"));
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Ondalık Bas. Sayısı:"), amountDecimals_), row, 0);
    grid->addWidget(amountDecimals_, row, 1);
    grid->addWidget(decimalQuantities_, row, 2, 1, 3);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Yuvarlama Yapılsın:"), roundingOn_), row, 0);
    grid->addWidget(roundingOn_, row, 1);
    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(forms::caption(this, QStringLiteral("Yuvarlanacak Hane:"), roundingDigits_));
    digitsRow->addWidget(roundingDigits_);
    digitsRow->addStretch();
    grid->addLayout(digitsRow, row, 2, 1, 3);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("Fatura Seri No:"), invoiceSeries_), row, 0);
    grid->addWidget(invoiceSeries_, row, 1);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("İrsaliye Seri No:"), waybillSeries_), row, 0);
    grid->addWidget(waybillSeries_, row, 1);
    ++row;
    grid->addWidget(forms::caption(this, QStringLiteral("E-posta gönder:"), emailAfterPrint_), row, 0);
    grid->addWidget(emailAfterPrint_, row, 1);
    grid->addWidget(forms::caption(this, QStringLiteral("(Fatura yazdırıldıktan sonra müşteriye e-posta gönderir.)")), row,
                    2, 1, 3);
    // Column 3 takes the spare width, so the database path box and the currency name boxes widen
    // with the window while the short boxes keep their capped width.
    grid->setColumnStretch(3, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(toolbar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(grid);
    body->addStretch();
    outer->addLayout(body);
    // The floor is 8520 x 5370 twips, raised to the layout's own size hint so that no row is cut.
    setMinimumSize(QSize(forms::twips(8520), forms::twips(5370)).expandedTo(sizeHint()));

    QWidget* order[] = {pricesIncludeVat_, vatRate_, databaseLocation_, currencySymbol_, currencyName_,
                        subunitName_, subunitSymbol_, browse_, amountDecimals_, roundingDigits_, roundingOn_,
                        invoiceSeries_, waybillSeries_, decimalQuantities_, specialTaxRate_, specialTaxCaption_,
                        vatOnSpecialTax_, withholdingNumerator_, withholdingDenominator_, emailAfterPrint_};
    // Tab order follows this list, not the grid: each widget is chained to the next, from the
    // VAT-inclusive tick through to the e-mail tick.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    QList<QWidget*> colouredBoxes;
    for (QLineEdit* SettingsScreen::*b : valueBoxes) colouredBoxes << this->*b;
    forms::focusColour(colouredBoxes, forms::FocusSelect::None);
    // Keys act on release: Escape closes the screen and F2 saves, like the toolbar command.
    forms::bindKeys(this,
                    {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}, {Qt::Key_F2, [this] { kaydet(); }}},
                    forms::KeyPhase::Release);

    // The boxes are filled before the live handlers below are connected, so the initial texts and
    // ticks write nothing back into the store.
    fillFromStore();

    // Every change is the live setting at once.
    auto liveText = [this](QLineEdit* b, QString SettingsValues::*member) {
        // Each text change goes into the store's edit() values at once; filling_ keeps a refill
        // from writing the same values back.
        connect(b, &QLineEdit::textChanged, this, [this, member](const QString& t) {
            if (!filling_) ProgramSettings::instance().edit().*member = t;
        });
    };
    liveText(vatRate_, &SettingsValues::defaultVatRate);
    liveText(databaseLocation_, &SettingsValues::databaseLocation);
    liveText(currencySymbol_, &SettingsValues::currencySymbol);
    liveText(currencyName_, &SettingsValues::currencyName);
    liveText(subunitSymbol_, &SettingsValues::subunitSymbol);
    liveText(subunitName_, &SettingsValues::subunitName);
    liveText(amountDecimals_, &SettingsValues::amountDecimals);
    liveText(roundingDigits_, &SettingsValues::roundingDigits);
    liveText(invoiceSeries_, &SettingsValues::invoiceSeries);
    liveText(waybillSeries_, &SettingsValues::waybillSeries);
    liveText(specialTaxCaption_, &SettingsValues::specialTaxCaption);
    liveText(specialTaxRate_, &SettingsValues::specialTaxRate);
    liveText(withholdingNumerator_, &SettingsValues::withholdingNumerator);
    liveText(withholdingDenominator_, &SettingsValues::withholdingDenominator);
    auto liveCheck = [this](QCheckBox* c, bool SettingsValues::*member) {
        connect(c, &QCheckBox::toggled, this, [this, member](bool on) {
            if (!filling_) ProgramSettings::instance().edit().*member = on;
        });
    };
    liveCheck(pricesIncludeVat_, &SettingsValues::pricesIncludeVat);
    liveCheck(vatOnSpecialTax_, &SettingsValues::vatOnSpecialTax);
    liveCheck(decimalQuantities_, &SettingsValues::decimalQuantities);
    liveCheck(roundingOn_, &SettingsValues::roundingEnabled);
    liveCheck(emailAfterPrint_, &SettingsValues::emailAfterPrint);
    // The rounding digit box is usable only while rounding is ticked.
    connect(roundingOn_, &QCheckBox::toggled, roundingDigits_, &QWidget::setEnabled);

    // A cancelled dialog returns an empty name and leaves the path as it was. A chosen file goes
    // through setText, so the live handler stores it too.
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = dialogs().openFileName(this, QString(), programFolder(), QStringLiteral("MDB Files (*.mdb)"));
        if (!chosen.isEmpty()) databaseLocation_->setText(chosen);
    });

    // Whoever unloads the store (the repair run, the e-mail account screen)
    // closes this screen with it.
    ProgramSettings::instance().setUnloadHook([this] { forms::closeWindow(this); });
}

// The store must not keep a hook that calls into a destroyed screen, so the hook is cleared here
// as well as on close.
SettingsScreen::~SettingsScreen() { ProgramSettings::instance().setUnloadHook(nullptr); }

// Copies the store's current values into every box and tick while filling_ is set, so the change
// handlers do not echo them back.
void SettingsScreen::fillFromStore() {
    filling_ = true;
    const SettingsValues& v = ProgramSettings::instance().values();
    withholdingNumerator_->setText(v.withholdingNumerator);
    withholdingDenominator_->setText(v.withholdingDenominator);
    vatRate_->setText(v.defaultVatRate);
    databaseLocation_->setText(v.databaseLocation);
    currencySymbol_->setText(v.currencySymbol);
    currencyName_->setText(v.currencyName);
    subunitSymbol_->setText(v.subunitSymbol);
    subunitName_->setText(v.subunitName);
    amountDecimals_->setText(v.amountDecimals);
    roundingDigits_->setText(v.roundingDigits);
    invoiceSeries_->setText(v.invoiceSeries);
    waybillSeries_->setText(v.waybillSeries);
    specialTaxCaption_->setText(v.specialTaxCaption);
    specialTaxRate_->setText(v.specialTaxRate);
    pricesIncludeVat_->setChecked(v.pricesIncludeVat);
    roundingOn_->setChecked(v.roundingEnabled);
    decimalQuantities_->setChecked(v.decimalQuantities);
    vatOnSpecialTax_->setChecked(v.vatOnSpecialTax);
    emailAfterPrint_->setChecked(v.emailAfterPrint);
    // Set directly because setChecked emits no toggled signal when the tick does not change.
    // During construction, the toggled-to-setEnabled connection also does not exist yet.
    roundingDigits_->setEnabled(v.roundingEnabled);
    filling_ = false;
}

void SettingsScreen::kaydet() {
    // save() returns a refusal text when it will not save; the text is shown and the screen stays
    // open with its edits.
    if (auto refusal = ProgramSettings::instance().save()) {
        msgBox(this, *refusal, MsgIcon::Exclamation, QStringLiteral("Sabit Tanımlar"));
        return;
    }
    // The screen closes once the message was seen (unanswered, it has closed already, or the program ends).
    if (msgBox(this, QStringLiteral("Ayarlar Kaydedildi")) == Notice::Seen) forms::closeWindow(this);
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen is placed over the main window on its first show only; later shows keep it
    // wherever it was moved.
    if (!placed_) {
        placed_ = true;
        forms::placeOnMainWindow(this, MainWindow::instance(), 360);
    }
}

void SettingsScreen::closeEvent(QCloseEvent* event) {
    // Closing unloads the store: unsaved edits are gone, the next reader reloads.
    ProgramSettings::instance().setUnloadHook(nullptr);
    // The hook was cleared just before, since unloading runs it and it would close this screen
    // again from inside its own close.
    ProgramSettings::instance().unload();
    // The close is never refused, whatever was left unsaved.
    event->accept();
}

}  // namespace belgeon
