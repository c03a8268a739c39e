#include "shell/screens/settings_screen.h"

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

namespace {

QLabel* caption(const QString& text, QWidget* parent, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    if (buddy) forms::labelFor(buddy, l);
    return l;
}

}  // namespace

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Sabit Tanımlar"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    for (int i = 0; i < 12; ++i) {
        text1_[i] = new QLineEdit(this);
        text1_[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        forms::limitText(text1_[i]);
    }
    auto checkBox = [this](const QString& name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(name);
        return c;
    };
    check5_ = checkBox(QStringLiteral("Check5"), QStringLiteral("Her zaman KDV dahil fatura kesiyorum"));
    check2_ = checkBox(QStringLiteral("Check2"), QStringLiteral("ÖTV tutarı üzerinden KDV hesaplansın"));
    check1_ = checkBox(QStringLiteral("Check1"), QStringLiteral("Miktarda ondalık kullan"));
    check4_ = checkBox(QStringLiteral("Check4"), QString());
    check3_ = checkBox(QStringLiteral("Check3"), QString());
    withholdingNumerator_ = new QLineEdit(this);
    withholdingNumerator_->setObjectName(QStringLiteral("tevkifat_pay"));
    withholdingDenominator_ = new QLineEdit(this);
    withholdingDenominator_->setObjectName(QStringLiteral("tevkifat_payda"));
    browse_ = new QPushButton(QStringLiteral("Gözat"), this);
    browse_->setObjectName(QStringLiteral("Command1"));

    forms::limitText(box(2), 3);
    forms::limitText(box(4), 3);
    forms::limitText(box(7), 1);
    forms::limitText(box(8), 2);
    forms::limitText(box(9), 2);
    forms::limitText(withholdingNumerator_, 2);
    forms::limitText(withholdingDenominator_, 2);
    for (QLineEdit* small : {box(0), box(6), box(7), box(8), box(9), box(11), withholdingNumerator_,
                             withholdingDenominator_})
        small->setMaximumWidth(forms::twips(1200));

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* saveButton = toolbar->addAction(QStringLiteral("Kaydet [F2]"));
    saveButton->setObjectName(QStringLiteral("Button1"));
    connect(saveButton, &QAction::triggered, this, &SettingsScreen::kaydet);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(caption(QStringLiteral("Vergi Oranı (%):"), this, box(0)), row, 0);
    grid->addWidget(box(0), row, 1);
    grid->addWidget(check5_, row, 2, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("Özel Vergi Adı:"), this, box(10)), row, 0);
    grid->addWidget(box(10), row, 1);
    auto* rateLabel = caption(QStringLiteral("Özel Vergi (%):"), this, box(11));
    auto* specialRow = new QHBoxLayout;
    specialRow->addWidget(rateLabel);
    specialRow->addWidget(box(11));
    specialRow->addWidget(check2_);
    specialRow->addStretch();
    grid->addLayout(specialRow, row, 2, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("Tevkifat Oranı:"), this, withholdingNumerator_), row, 0);
    auto* withholdingRow = new QHBoxLayout;
    withholdingRow->addWidget(withholdingNumerator_);
    auto* slash = new QLabel(QStringLiteral("/"), this);
    withholdingRow->addWidget(slash);
    withholdingRow->addWidget(withholdingDenominator_);
    withholdingRow->addStretch();
    forms::nameBy(withholdingDenominator_, QStringLiteral("Tevkifat Oranı: /"));
    grid->addLayout(withholdingRow, row, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("Veritabanı Yolu:"), this, box(1)), row, 0);
    grid->addWidget(box(1), row, 1, 1, 3);
    grid->addWidget(browse_, row, 4);
    ++row;
    grid->addWidget(caption(QStringLiteral("Yerel Para Birimi:"), this, box(2)), row, 0);
    grid->addWidget(box(2), row, 1);
    grid->addWidget(box(3), row, 2, 1, 2);
    forms::nameBy(box(3), QStringLiteral("Yerel Para Birimi Adı:"));
    ++row;
    grid->addWidget(caption(QStringLiteral("Ondalık Para Birimi:"), this, box(4)), row, 0);
    grid->addWidget(box(4), row, 1);
    grid->addWidget(box(5), row, 2, 1, 2);
    forms::nameBy(box(5), QStringLiteral("Ondalık Para Birimi Adı:"));
    ++row;
    grid->addWidget(caption(QStringLiteral("Ondalık Bas. Sayısı:"), this, box(6)), row, 0);
    grid->addWidget(box(6), row, 1);
    grid->addWidget(check1_, row, 2, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("Yuvarlama Yapılsın:"), this, check4_), row, 0);
    grid->addWidget(check4_, row, 1);
    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(caption(QStringLiteral("Yuvarlanacak Hane:"), this, box(7)));
    digitsRow->addWidget(box(7));
    digitsRow->addStretch();
    grid->addLayout(digitsRow, row, 2, 1, 3);
    ++row;
    grid->addWidget(caption(QStringLiteral("Fatura Seri No:"), this, box(8)), row, 0);
    grid->addWidget(box(8), row, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("İrsaliye Seri No:"), this, box(9)), row, 0);
    grid->addWidget(box(9), row, 1);
    ++row;
    grid->addWidget(caption(QStringLiteral("E-posta gönder:"), this, check3_), row, 0);
    grid->addWidget(check3_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Fatura yazdırıldıktan sonra müşteriye e-posta gönderir.)"), this), row,
                    2, 1, 3);
    grid->setColumnStretch(3, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(toolbar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(grid);
    body->addStretch();
    outer->addLayout(body);
    setMinimumSize(QSize(forms::twips(8520), forms::twips(5370)).expandedTo(sizeHint()));

    QWidget* order[] = {check5_, box(0), box(1), box(2), box(3), box(5), box(4), browse_, box(6), box(7), check4_,
                        box(8), box(9), check1_, box(11), box(10), check2_, withholdingNumerator_,
                        withholdingDenominator_, check3_};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    QList<QWidget*> text1Boxes;
    for (QLineEdit* b : text1_) text1Boxes << b;
    forms::focusColour(text1Boxes, forms::FocusSelect::None);
    forms::bindKeys(this,
                    {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}, {Qt::Key_F2, [this] { kaydet(); }}},
                    forms::KeyPhase::Release);

    fillFromStore();

    // Every change is the live setting at once.
    auto liveText = [this](QLineEdit* b, QString SettingsValues::*member) {
        connect(b, &QLineEdit::textChanged, this, [this, member](const QString& t) {
            if (!filling_) ProgramSettings::instance().edit().*member = t;
        });
    };
    liveText(box(0), &SettingsValues::defaultVatRate);
    liveText(box(1), &SettingsValues::databaseLocation);
    liveText(box(2), &SettingsValues::currencySymbol);
    liveText(box(3), &SettingsValues::currencyName);
    liveText(box(4), &SettingsValues::subunitSymbol);
    liveText(box(5), &SettingsValues::subunitName);
    liveText(box(6), &SettingsValues::amountDecimals);
    liveText(box(7), &SettingsValues::roundingDigits);
    liveText(box(8), &SettingsValues::invoiceSeries);
    liveText(box(9), &SettingsValues::waybillSeries);
    liveText(box(10), &SettingsValues::specialTaxCaption);
    liveText(box(11), &SettingsValues::specialTaxRate);
    liveText(withholdingNumerator_, &SettingsValues::withholdingNumerator);
    liveText(withholdingDenominator_, &SettingsValues::withholdingDenominator);
    auto liveCheck = [this](QCheckBox* c, bool SettingsValues::*member) {
        connect(c, &QCheckBox::toggled, this, [this, member](bool on) {
            if (!filling_) ProgramSettings::instance().edit().*member = on;
        });
    };
    liveCheck(check5_, &SettingsValues::pricesIncludeVat);
    liveCheck(check2_, &SettingsValues::vatOnSpecialTax);
    liveCheck(check1_, &SettingsValues::decimalQuantities);
    liveCheck(check4_, &SettingsValues::roundingEnabled);
    liveCheck(check3_, &SettingsValues::emailAfterPrint);
    connect(check4_, &QCheckBox::toggled, box(7), &QWidget::setEnabled);

    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = dialogs().openFileName(QString(), programFolder(), QStringLiteral("MDB Files (*.mdb)"));
        if (!chosen.isEmpty()) box(1)->setText(chosen);
    });

    // Whoever unloads the store (the repair run, the e-mail account screen)
    // closes this screen with it.
    ProgramSettings::instance().setUnloadHook([this] { forms::closeWindow(this); });
}

SettingsScreen::~SettingsScreen() { ProgramSettings::instance().setUnloadHook(nullptr); }

void SettingsScreen::fillFromStore() {
    filling_ = true;
    const SettingsValues& v = ProgramSettings::instance().values();
    withholdingNumerator_->setText(v.withholdingNumerator);
    withholdingDenominator_->setText(v.withholdingDenominator);
    box(0)->setText(v.defaultVatRate);
    box(1)->setText(v.databaseLocation);
    box(2)->setText(v.currencySymbol);
    box(3)->setText(v.currencyName);
    box(4)->setText(v.subunitSymbol);
    box(5)->setText(v.subunitName);
    box(6)->setText(v.amountDecimals);
    box(7)->setText(v.roundingDigits);
    box(8)->setText(v.invoiceSeries);
    box(9)->setText(v.waybillSeries);
    box(10)->setText(v.specialTaxCaption);
    box(11)->setText(v.specialTaxRate);
    check5_->setChecked(v.pricesIncludeVat);
    check4_->setChecked(v.roundingEnabled);
    check1_->setChecked(v.decimalQuantities);
    check2_->setChecked(v.vatOnSpecialTax);
    check3_->setChecked(v.emailAfterPrint);
    box(7)->setEnabled(v.roundingEnabled);
    filling_ = false;
}

void SettingsScreen::kaydet() {
    if (auto refusal = ProgramSettings::instance().save()) {
        msgBox(*refusal, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Sabit Tanımlar"));
        return;
    }
    msgBox(QStringLiteral("Ayarlar Kaydedildi"));
    forms::closeWindow(this);
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        forms::placeOnMainWindow(this, MainWindow::instance(), 360);
    }
}

void SettingsScreen::closeEvent(QCloseEvent* event) {
    // Closing unloads the store: unsaved edits are gone, the next reader reloads.
    ProgramSettings::instance().setUnloadHook(nullptr);
    ProgramSettings::instance().unload();
    event->accept();
}

}  // namespace belgeon
