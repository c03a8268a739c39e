/*
 * Runs the sales invoice screen: header boxes for the customer, dates, waybills and VAT choice, a
 * strip for typing one product line, a grid of draft lines and the totals under it. Lines live in
 * the draft store under a series and number, and gridScope_ decides whether the grid shows one
 * invoice's lines or every line. Most box changes end in guncelle, which rewrites the draft lines'
 * header, or in recompute, which rebuilds the totals; quiet_, raised through forms::Hush, stops
 * those handlers while the code writes into the boxes itself. Loading, saving and deleting go
 * through InvoiceStore, and kaydedildi_, loadedKey_ and linesChangedSinceLoad_ together decide
 * when unsaved lines are asked about.
 */
#include "invoice/screens/sales_invoice_screen.h"

#include "catalog/catalog_notifier.h"
#include "catalog/catalog_stores.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/picker_opener.h"
#include "db/schema.h"
#include "platform/forms/screen_kit.h"
#include "invoice/draft_model.h"
#include "invoice/waybill_marks.h"
#include "document_screen/screens/close_rule.h"
#include "document_screen/screens/line_grid.h"
#include "platform/database/turkish_text.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace belgeon {

namespace {

using forms::caption;
using forms::lineBox;
using forms::setTwipsGeometry;
using forms::Watch;
using forms::twips;
using forms::toTwips;

// The screen's background (&H00CFAF0A).
const QColor kBackground(0x0A, 0xAF, 0xCF);

// Builds a caption in the focus colour with a filled background and hides it at once;
// showWhileFocused is what brings it up.
QLabel* hint(QWidget* parent, const QString& text, const char* name) {
    auto* l = forms::caption(parent, text, nullptr, name);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, forms::kFocusColour);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->hide();
    return l;
}

// A hint label shown only while its box has the focus, and never without its
// box (hidden while another window was in front, it had no focus to lose; a
// minimised window hides it spontaneously and keeps it).
void showWhileFocused(QWidget* box, QLabel* label) {
    // Every branch falls through to false, so the watch only looks at the box's events and takes
    // none of them away from it.
    new Watch(box, [label](QEvent* e) {
        if (e->type() == QEvent::FocusIn) {
            label->show();
            label->raise();
        } else if (e->type() == QEvent::Hide && !e->spontaneous()) {
            label->hide();
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Losing focus because the window went to the back or a popup opened keeps the hint,
            // since the box gets the focus back without a fresh FocusIn being certain.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) label->hide();
        }
        return false;
    });
}

// A key pressed in the box and let go there.
void onKeyRelease(QWidget* box, std::function<void()> action) {
    new Watch(box, [box, action = std::move(action)](QEvent* e) {
        if (e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat releases are ignored, so holding a key down runs the action once, on the
        // final release.
        if (!k->isAutoRepeat() && forms::pressedIn(box, k)) action();
        return false;
    });
}

// Widths of the grid's columns in twips; the product name (3) takes the rest.
constexpr int kColumnTwips[] = {500, 1200, 1000, 0, 800, 700, 1200, 700, 600, 1400};

}  // namespace

// A function-local static: one hooks object for every sales invoice screen, built on first use and
// handed to each InvoiceStore made by invoiceStore().
InvoiceStoreHooks& SalesInvoiceScreen::storeHooks() {
    static InvoiceStoreHooks hooks;
    return hooks;
}

// Builds the widgets, wires them, then resets. reset fills the lists, sets today's dates and
// fetches the next number, so the number box can take the focus last.
SalesInvoiceScreen::SalesInvoiceScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Satış Faturası"));
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    setAutoFillBackground(true);
    resize(twips(13140), twips(9300));

    // Each button runs the same method as its function key, except "Yeni Fatura", which runs
    // yenifatura and so empties the draft store before resetting.
    toolbar_ = forms::commandBar(
        this, {{QStringLiteral("Kaydet && Yaz [F2]"), [this] { kaydet(); }, QStyle::SP_DialogSaveButton},
               {QStringLiteral("Fatura Bul [F5]"), [this] { openInvoiceList(); }, QStyle::SP_FileDialogContentsView},
               {QStringLiteral("Fatura Sil [F3]"), [this] { faturasil(); }, QStyle::SP_TrashIcon},
               {QStringLiteral("Yeni Fatura [F4]"), [this] { yenifatura(); }, QStyle::SP_FileIcon},
               {QStringLiteral("İrs.Yükle [F6]"), [this] { openWaybillPicker(); }, QStyle::SP_ArrowDown},
               {QStringLiteral("Kapat [ESC]"), [this] { forms::closeWindow(this); }, QStyle::SP_DialogCloseButton}});
    // The toolbar takes the application palette so it does not inherit the screen's filled
    // background colour.
    toolbar_->setPalette(QApplication::palette());
    toolbar_->setAutoFillBackground(true);

    buildHeader();
    buildStrip();
    buildGrid();
    buildTotals();
    // connectBoxes wires widgets made by all four build steps and by the line strip, so it has to
    // come after them.
    connectBoxes();

    // The picker hands its choice here; a card's save refills the lists.
    handoverTokens_ << PickerHandover::registerTarget(PickerKind::Customer, callerword::salesInvoiceCustomer,
                                                      [this](const QString& code) { musteribul(code, QStringLiteral("kod")); })
                    << PickerHandover::registerTarget(PickerKind::Product, callerword::salesInvoiceProduct,
                                                      [this](const QString& code) { stokbul(code, QStringLiteral("kod")); });
    // A customer or product card saved elsewhere refills this screen's lists right away.
    connect(&catalogNotifier(), &CatalogNotifier::customersSaved, this, &SalesInvoiceScreen::musteriload);
    connect(&catalogNotifier(), &CatalogNotifier::productsSaved, this, &SalesInvoiceScreen::stokload);

    // Keys act on release. F4 calls reset alone, which leaves the draft store's lines where they
    // are, unlike the toolbar's yenifatura.
    forms::bindKeys(this,
                    {{Qt::Key_Escape, [this] { forms::closeWindow(this); }},
                     {Qt::Key_F2, [this] { kaydet(); }},
                     {Qt::Key_F3, [this] { faturasil(); }},
                     {Qt::Key_F4, [this] { reset(); }},
                     {Qt::Key_F5, [this] { openInvoiceList(); }},
                     {Qt::Key_F6, [this] { openWaybillPicker(); }}},
                    forms::KeyPhase::Release);

    reset();
    number_->setFocus();
}

SalesInvoiceScreen::~SalesInvoiceScreen() {
    // Raised before detaching, so no handler guarded by quiet_ runs against widgets that are being
    // destroyed.
    ++quiet_;
    docui::detachScreen(this, handoverTokens_);
}

// ---------------------------------------------------------------- building

void SalesInvoiceScreen::buildHeader() {
    header_ = forms::panel(this, "Picture1");
    QWidget* h = header_;
    // The third argument caps the typed length, as the waybill number box's own comment shows; the
    // series takes two characters.
    series_ = lineBox(h, "Text19", 2);
    number_ = lineBox(h, "Text12");
    forms::nameBy(series_, QStringLiteral("Seri No"));
    // Each call makes an editable combo and a "Seç" button beside it; both buttons open the same
    // customer picker.
    auto customerList = [h](const char* name, const char* button) {
        QComboBox* c = forms::editableCombo(h, name, forms::kFilledList);
        QPushButton* b = forms::button(h, QStringLiteral("Seç"), button);
        b->setToolTip(QStringLiteral("Müşteri listesi"));
        return std::pair{c, b};
    };
    std::tie(customerCode_, codePick_) = customerList("Combo1", "Command1");
    std::tie(customerTitle_, titlePick_) = customerList("Combo2", "Command3");
    address1_ = forms::multiLineBox(h, "Text11", 100);
    address1Hint_ = hint(h, QStringLiteral("<-- Her adres satırı için mutlaka ENTER yapınız."), "Label35");
    address2_ = lineBox(h, "Text16", 100);
    taxOffice_ = lineBox(h, "Text2", 100);
    taxNumber_ = lineBox(h, "Text18", 50);
    invoiceDate_ = lineBox(h, "Text1", 10);
    invoiceTime_ = lineBox(h, "Text27", 10);
    waybillDate_ = lineBox(h, "Text13", 10);
    // Typed up to what the stored field takes; the numbers of the waybills taken in are never cut.
    waybillNumbers_ = lineBox(h, "Text4", textFieldSize(tables::FATURALAR, QStringLiteral("irsaliye_no")));
    vatChoice_ = new QComboBox(h);
    vatChoice_->setObjectName(QStringLiteral("Combo3"));
    withholding_ = new QCheckBox(h);
    withholding_->setObjectName(QStringLiteral("Check1"));
    specialTax_ = new QCheckBox(h);
    specialTax_->setObjectName(QStringLiteral("Check2"));

    // Three columns of caption and box, rows 370 twips apart. The boxes of a
    // column stand right of its widest caption, so that no caption is cut in
    // the font at hand; each column starts right of the one before.
    struct Field {
        const char* caption;
        QWidget* box;
        // row is an index for row(), and width and height are in twips.
        int row, width, height;
        QWidget* named;  // the box the caption names, when another
    };
    // Row i starts 90 + i × 370 twips from the top: row 3 at 1200, row 5 at 1940. The 685-twip
    // address box at row 3 ends at 1885, which is why the first column skips row 4.
    auto row = [](int i) { return 90 + i * 370; };
    // Measures every caption, keeps the widest (never less than minCaption) and sets the boxes 60
    // twips right of it. Captions sit 30 twips lower than their boxes. The result is the right
    // edge of the widest box, where the next column starts.
    auto column = [&](int left, int minCaption, const QList<Field>& fields) {
        QList<QLabel*> labels;
        int captionWidth = minCaption;
        for (const Field& f : fields) {
            // When named is set, the caption labels that box instead: "Fatura No:" stands before
            // the series box but names the number box.
            labels << caption(h, QString::fromUtf8(f.caption), f.named ? f.named : f.box);
            captionWidth = std::max(captionWidth, toTwips(labels.last()->sizeHint().width()));
        }
        const int boxLeft = left + captionWidth + 60;
        int right = boxLeft;
        for (int i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            setTwipsGeometry(labels[i], left, row(f.row) + 30, captionWidth, 255);
            setTwipsGeometry(f.box, boxLeft, row(f.row), f.width, f.height);
            right = std::max(right, boxLeft + f.width);
        }
        return right;
    };
    constexpr int boxH = 315;
    // With captions no wider than 1230 twips, the boxes start at 90 + 1230 + 60 = 1380 and the
    // 4930-twip address boxes end at 6310. The second column then starts at 6490.
    const int endA = column(90, 1230, {{"Fatura No:", series_, 0, 450, boxH, number_},
                                       {"Müşteri Kodu:", customerCode_, 1, 2400, boxH, nullptr},
                                       {"Müşteri Ünvanı:", customerTitle_, 2, 4300, boxH, nullptr},
                                       {"Adres 1:", address1_, 3, 4930, 685, nullptr},
                                       {"Adres 2:", address2_, 5, 4930, boxH, nullptr}});
    // Puts next 30 twips right of w, at w's top and height, with the given width in twips.
    auto rightOf = [](QWidget* w, QWidget* next, int width) {
        next->setGeometry(w->geometry().right() + 1 + twips(30), w->y(), twips(width), w->height());
    };
    rightOf(series_, number_, 1215);
    rightOf(customerCode_, codePick_, 600);
    rightOf(customerTitle_, titlePick_, 600);
    rightOf(address1_, address1Hint_, 3600);
    // Widens the hint to its own text when 3600 twips is too narrow for it in the font at hand.
    address1Hint_->resize(std::max(address1Hint_->width(), address1Hint_->sizeHint().width()), twips(285));
    const int endB = column(endA + 180, 1380, {{"Vergi Dairesi:", taxOffice_, 0, 1900, boxH, nullptr},
                                               {"Vergi No:", taxNumber_, 1, 1900, boxH, nullptr},
                                               {"Fatura Tarihi:", invoiceDate_, 2, 1900, boxH, nullptr},
                                               {"Fatura Saati:", invoiceTime_, 3, 1900, boxH, nullptr},
                                               {"İrsaliyeTarihi:", waybillDate_, 4, 1900, boxH, nullptr},
                                               {"İrsaliye No:", waybillNumbers_, 5, 1900, boxH, nullptr}});
    column(endB + 180, 1500, {{"KDV Dahil/Hariç:", vatChoice_, 0, 1100, boxH, nullptr},
                              {"Tevkifat Uygula:", withholding_, 1, 300, boxH, nullptr},
                              {"Özel Vergi:", specialTax_, 2, 300, boxH, nullptr}});
    // Brought to the front because it is laid over space the other header widgets may also take.
    address1Hint_->raise();
}

void SalesInvoiceScreen::buildStrip() {
    strip_ = forms::panel(this, "Picture3");
    // The product list button right of the name; the amount last.
    line_ = docui::buildLineStrip(strip_, docui::invoiceLineStrip(60, 3330, true, 2970, 11320));
}

void SalesInvoiceScreen::buildGrid() {
    grid_ = new QTableView(this);
    model_ = new InvoiceDraftModel(this);
    // The hooks passed refresh the model's rules from the VAT choice and the decimal-quantity
    // setting at the time of the call, begin a new grid row, react to changed lines and report
    // errors.
    docui::draftLineGrid(grid_, model_,
                         {[this] { model_->setRules({vatInclusive(), settings().decimalQuantities}); },
                          [this] { beginGridRow(); }, [this] { linesChanged(); },
                          [this](const QString& error) { report(error); }});
    grid_->verticalHeader()->setMinimumWidth(twips(300));
    // After every model reset the widths are set again, each at least as wide as its header needs.
    // Column 3 (width 0) is skipped here and sized by placeTotals from the window width.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < int(std::size(kColumnTwips)); ++c) {
            if (kColumnTwips[c] > 0)
                grid_->setColumnWidth(c, std::max(twips(kColumnTwips[c]), grid_->horizontalHeader()->sectionSizeHint(c)));
        }
        placeTotals();
    });
}

void SalesInvoiceScreen::buildTotals() {
    auto total = [this](const char* name, const char* label, const char* labelName) {
        // totalBox records each caption in totalLabels_ under its box; placeTotals, reset and
        // showTotals find the captions through it.
        return docui::totalBox(this, totalLabels_, name, label, labelName, 1900);
    };
    subtotal_ = total("Text5", "Ara Toplam:", "Label13");
    discountTotal_ = total("Text15", "İskonto:", "Label19");
    expense_ = total("Text24", "Topl.Masraf:", "Label12");
    // The expense is the only total the user types; it is read back through typedExpense.
    expense_->setReadOnly(false);
    // Starts as a bare colon; reset puts the special-tax caption from the settings in front of it.
    specialTaxTotal_ = total("Text26", ":", "Label32");
    vatTotal_ = total("Text6", "Toplam KDV:", "Label14");
    withheldVat_ = total("Text8", "Tevkif Edilen KDV:", "Label26");
    collectedVat_ = total("Text23", "Tahsil Edilen KDV:", "Label31");
    grandTotal_ = total("Text7", "Genel Toplam:", "Label15");
    toCollect_ = total("Text25", "Tahsil Ed. Tutar:", "Label29");
    for (QLineEdit* e : {discountTotal_, expense_, specialTaxTotal_}) e->resize(twips(1600), twips(285));

    wordsCaption_ = caption(this, QStringLiteral("Yalnız;"), nullptr, "Label11");
    // Top 0 for now; placeTotals moves these widgets under the grid once its size is known.
    setTwipsGeometry(wordsCaption_, 120, 0, 700, 255);
    words_ = caption(this, QString(), nullptr, "Label4");
    words_->setWordWrap(true);
    words_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::nameBy(words_, QStringLiteral("Yalnız;"));
    notesButton_ = forms::button(this, QStringLiteral("Fatura Notları"), "Command5");
    setTwipsGeometry(notesButton_, 120, 0, 1500, 375);
    // reset hides it and the notes button toggles it.
    notes_ = forms::multiLineBox(this, "Text17");
    notes_->setToolTip(QStringLiteral("Her not satırı için mutlaka ENTER yapınız."));
    forms::nameBy(notes_, QStringLiteral("Fatura Notları"));
    notesHint_ = hint(this, QStringLiteral(" Her not satırı için mutlaka ENTER yapınız."), "Label36");
    setTwipsGeometry(notesHint_, 1700, 0, 3300, 285);
}

void SalesInvoiceScreen::connectBoxes() {
    using forms::FieldEntry;
    using forms::FocusLeave;
    // Wraps a box in a getter, for the FieldEntry member that names the box that follows.
    auto to = [](QWidget* w) { return [w] { return w; }; };
    auto set = [](QWidget* w, FieldEntry e) { forms::setFieldEntry(w, std::move(e)); };
    // The leave action shared by most header boxes: rewrite the draft lines' header, unless the
    // code itself is filling the boxes.
    const auto updated = [this] {
        if (!quiet_) guncelle();
    };
    const auto text = FocusLeave::ButtonHighlight;  // text boxes and the VAT choice
    set(series_, {true, to(number_), updated, text});
    set(number_, {true, to(customerCode_), [this] { if (!quiet_) numberLeft(); }, text});
    set(customerCode_, {false, to(customerTitle_), [this] {
        if (quiet_) return;
        // Leaving the code fills the rest of the customer boxes from the card first, so guncelle
        // writes the found values.
        musteribul(customerCode_->currentText(), QStringLiteral("kod"));
        guncelle();
    }});
    set(customerTitle_, {false, to(address1_), [this] {
        if (quiet_) return;
        musteribul(customerTitle_->currentText(), QStringLiteral("unvan"));
        guncelle();
    }});
    set(address1_, {false, {}, updated, text});
    set(address2_, {true, to(taxOffice_), updated, text});
    set(taxOffice_, {true, to(taxNumber_), updated, text});
    set(taxNumber_, {true, to(invoiceDate_), updated, text});
    set(invoiceDate_, {true, to(invoiceTime_), updated, text});
    set(invoiceTime_, {true, to(waybillDate_), {}, text});
    set(waybillDate_, {true, to(waybillNumbers_), updated, text});
    set(waybillNumbers_, {true, to(vatChoice_), updated, text});
    set(vatChoice_, {true, to(line_.productName), updated, text});
    // The withholding check box takes Enter too and sends the focus on to the product name.
    forms::onEnter(withholding_, [this] { line_.productName->setFocus(Qt::TabFocusReason); });
    set(line_.productName, {true, to(line_.productCode), [this] {
        if (!quiet_) stokbul(line_.productName->currentText(), QStringLiteral("ad"));
    }});
    set(line_.productCode, {true, [this]() -> QWidget* {
        // isVisibleTo(this) asks about visibility inside the screen, so the answer holds even
        // while the screen itself is hidden.
        return line_.specialCode->isVisibleTo(this) ? static_cast<QWidget*>(line_.specialCode) : line_.quantity;
    }, {}, text});
    docui::enterAcross(line_, line_.specialCode, line_.price);
    set(line_.amount, {true, to(line_.add), [this] {
        if (quiet_) return;
        // Read, adjust, show: the strip is read whole, worked on as a value and written back under
        // a hush, so the writes start no further handlers.
        LineStrip s = readStrip();
        amountLeft(s, currentSettings());
        showStrip(s);
    }, text});
    forms::onEnter(line_.add, [this] { urunekle(); });
    set(notes_, {false, {}, updated, text});
    forms::focusColour(expense_, forms::FocusSelect::All, text);
    showWhileFocused(address1_, address1Hint_);
    showWhileFocused(notes_, notesHint_);

    // Tab order: the number box first.
    const QList<QWidget*> order = {number_,        customerCode_, codePick_,    customerTitle_, titlePick_,
                                   address1_,      address2_,     taxOffice_,   taxNumber_,     invoiceDate_,
                                   invoiceTime_,   waybillDate_,  waybillNumbers_, vatChoice_,  withholding_,
                                   specialTax_,    line_.productName,  line_.pick, line_.productCode,   line_.specialCode,
                                   line_.quantity,      line_.unit,         line_.discount,    line_.vatRate,       line_.price,
                                   line_.amount,        line_.add,      grid_,        expense_,       notesButton_,
                                   notes_,         series_};
    // Chains each widget to the one after it. The number box comes first and the series box last,
    // after the notes.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Changes that act as the user's own.
    connect(series_, &QLineEdit::textChanged, this, [this] {
        // A new series, typed or set through setSeries, replaces the number with the next free
        // number of that series.
        if (!quiet_) serino_getir();
    });
    // Reacts to every text change not made under a hush. This includes the unhushed clear in load,
    // which makes the amount follow as if the user had emptied the box.
    connect(line_.quantity, &QLineEdit::textChanged, this, [this] {
        if (quiet_) return;
        LineStrip s = readStrip();
        quantityChanged(s, currentSettings());
        showStrip(s);
    });
    // Runs on real key releases only, so values written by showStrip never trigger price or amount
    // handling, with or without quiet_.
    onKeyRelease(line_.price, [this] {
        LineStrip s = readStrip();
        priceTyped(s, currentSettings());
        showStrip(s);
    });
    onKeyRelease(line_.amount, [this] {
        LineStrip s = readStrip();
        amountTyped(s, currentSettings());
        showStrip(s);
    });
    connect(expense_, &QLineEdit::textChanged, this, [this] {
        // Until the expense reads as a number the totals stay as they are.
        if (!quiet_ && typedExpense().number) recompute(TotalsTrigger::ExpenseBox);
    });
    connect(withholding_, &QCheckBox::toggled, this, [this] {
        if (!quiet_) recompute(TotalsTrigger::WithholdingSwitch);
    });
    connect(specialTax_, &QCheckBox::toggled, this, [this] {
        if (!quiet_) recompute(TotalsTrigger::SpecialTaxSwitch);
    });
    // activated is emitted only for a choice the user makes, not for setCurrentIndex, so no quiet_
    // test is needed.
    connect(vatChoice_, &QComboBox::activated, this, [this] { guncelle(); });
    forms::onChosen(customerCode_, [this](const QString& code) { musteribul(code, QStringLiteral("kod")); });
    forms::onChosen(customerTitle_, [this](const QString& title) { musteribul(title, QStringLiteral("unvan")); });
    forms::onChosen(line_.productName, [this](const QString& name) {
        // When the name matches no product the strip is left as it was.
        if (const auto s = productFromList(readStrip(), useDatabase(), name, currentSettings()))
            showStrip(*s);
    });
    connect(codePick_, &QPushButton::clicked, this, &SalesInvoiceScreen::openCustomerPicker);
    connect(titlePick_, &QPushButton::clicked, this, &SalesInvoiceScreen::openCustomerPicker);
    connect(line_.pick, &QPushButton::clicked, this, &SalesInvoiceScreen::openProductPicker);
    connect(line_.add, &QPushButton::clicked, this, &SalesInvoiceScreen::urunekle);
    connect(notesButton_, &QPushButton::clicked, this, &SalesInvoiceScreen::toggleNotes);
}

// ---------------------------------------------------------------- layout

void SalesInvoiceScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The screen is always maximised in the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        sub && sub->isVisible() && !sub->isMaximized() && !sub->isMinimized()) {
        // Maximising is deferred to the event loop so it does not happen inside this resize. The
        // minimised test is repeated because the state may change before the timer fires.
        QTimer::singleShot(0, sub, [sub] {
            if (!sub->isMinimized()) sub->showMaximized();
        });
    }
    placeTotals();
}

void SalesInvoiceScreen::placeTotals() {
    // Only runs once both the toolbar and the grid exist, since both are placed here.
    if (!grid_ || !toolbar_) return;
    toolbar_->setGeometry(0, 0, width(), twips(800));
    // W and H are the window's outer size; a rule that gives a negative size is skipped.
    QSize outer = frameGeometry().size();
    // Inside the main window, the MDI sub-window's size is the outer size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) outer = sub->size();
    const int w = toTwips(outer.width()), h = toTwips(outer.height());
    // A 13140-twip outer width gives panels and grid 12890 twips, and column 3 gets 12890 − 9300 =
    // 3590.
    if (w - 250 >= 0) {
        grid_->setGeometry(twips(60), twips(4050), twips(w - 250), grid_->height());
        header_->setGeometry(twips(60), twips(850), twips(w - 250), twips(2325));
        strip_->setGeometry(twips(60), twips(3200), twips(w - 250), twips(825));
        if (w - 250 - 9300 >= 0) grid_->setColumnWidth(3, twips(w - 250 - 9300));
    }
    // A 9300-twip outer height gives the grid 9300 − 6650 = 2650 twips.
    if (h - 6650 >= 0) grid_->setGeometry(grid_->x(), twips(4050), grid_->width(), twips(h - 6650));
    const int gw = toTwips(grid_->width()), gh = toTwips(grid_->height());

    auto moveTo = [](QWidget* c, int left, int top) { c->move(twips(left), twips(top)); };
    // A caption ends just left of its box and grows to the left rather than being cut.
    auto captionAt = [this](QWidget* box, int left) { forms::captionLeftOf(box, totalLabels_.value(box), left); };
    // The grid starts at 4050, so a top of gh + 4100 is 50 twips below its bottom edge. The
    // right-hand boxes then step down about 300 twips each.
    const std::pair<QLineEdit*, int> right[] = {{subtotal_, 4100},    {vatTotal_, 4400},    {grandTotal_, 4700},
                                                {withheldVat_, 5060}, {collectedVat_, 5360}, {toCollect_, 5660}};
    for (const auto& [box, top] : right) {
        moveTo(box, gw - 2030, gh + top);
        captionAt(box, gw - 3560);
    }
    moveTo(discountTotal_, gw - 5655, gh + 4100);
    moveTo(expense_, gw - 5660, gh + 4460);
    moveTo(specialTaxTotal_, gw - 5660, gh + 4820);
    captionAt(discountTotal_, gw - 6945);
    captionAt(expense_, gw - 6945);
    captionAt(specialTaxTotal_, gw - 6945);
    moveTo(wordsCaption_, 120, gh + 4100);
    // The amount in words fills the space between its caption and the middle totals column, with
    // zero width when there is no room.
    words_->setGeometry(twips(840), twips(gh + 4100), std::max(0, twips(gw - 6945 - 900)), twips(600));
    moveTo(notesButton_, 120, gh + 4735);
    moveTo(notesHint_, 1700, gh + 4735);
    // The notes box keeps at least 3000 twips of width, however narrow the grid.
    notes_->setGeometry(twips(120), twips(gh + 5155), std::max(twips(3000), twips(gw - 6945 - 240)), twips(900));
}

// ---------------------------------------------------------------- settings and stores

QString SalesInvoiceScreen::useDatabase() const { return ProgramSettings::instance().useWorkingDatabase(); }

// For a loaded or saved invoice, its issued rules are laid over today's settings; otherwise
// today's settings stand alone.
InvoiceSettings SalesInvoiceScreen::currentSettings() const {
    const InvoiceSettings today = invoiceSettings(settings(), NumberFormat::current());
    return issuedRules_ ? issuedSettings(*issuedRules_, today) : today;
}

InvoiceDraftStore SalesInvoiceScreen::draftStore() const { return InvoiceDraftStore(useDatabase()); }

InvoiceStore SalesInvoiceScreen::invoiceStore() const {
    return InvoiceStore(useDatabase(), DraftOwner::SalesInvoice, storeHooks());
}

// Index 0 is "Dahil". When the settings say prices include VAT, the result is true whatever the
// box shows.
bool SalesInvoiceScreen::vatInclusive() const { return vatChoice_->currentIndex() == 0 || settings().pricesIncludeVat; }

// Returns what became of the message, so callers can tell whether it was seen.
Notice SalesInvoiceScreen::report(const QString& message) { return reports_.report(message); }

// ---------------------------------------------------------------- reset and numbering

void SalesInvoiceScreen::reset() {
    const docui::FailureReports::Batch batch(reports_);
    {
        // Every box written inside this block stays silent; the hush ends before recompute, which
        // the hush does not stop anyway.
        const forms::Hush quiet(quiet_);
        const SettingsValues s = settings();
        // "H" marks the screen as unsaved since this reset, and an empty loadedKey_ means no
        // stored invoice is on screen.
        kaydedildi_ = QStringLiteral("H");
        loadedKey_.reset();
        issuedRules_.reset();
        linesChangedSinceLoad_ = false;
        musteriload();
        customerCode_->setEditText(QString());
        customerTitle_->setEditText(QString());
        invoiceDate_->setText(todayText());
        waybillDate_->setText(todayText());
        stokload();
        waybills_.clear();
        for (QLineEdit* e : {taxOffice_, waybillNumbers_, subtotal_, vatTotal_, grandTotal_, withheldVat_,
                             discountTotal_, address2_, taxNumber_, series_, collectedVat_, expense_, toCollect_,
                             specialTaxTotal_})
            e->clear();
        address1_->clear();
        notes_->clear();
        notes_->hide();
        invoiceTime_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        withholding_->setChecked(false);
        specialTax_->setChecked(false);
        words_->clear();
        totalLabels_.value(specialTaxTotal_)->setText(s.specialTaxCaption + QStringLiteral(":"));
        forms::labelFor(specialTaxTotal_, totalLabels_.value(specialTaxTotal_));
        line_.vatRate->setText(s.defaultVatRate.trimmed());
        series_->setText(s.invoiceSeries);
        vatChoice_->clear();
        serino_getir();
        vatChoice_->addItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
        vatChoice_->setCurrentIndex(s.pricesIncludeVat ? 0 : 1);
        // The grid shows whatever draft lines already carry the new series and number.
        gridScope_ = DraftScope::of(series_->text(), number_->text());
        showLines();
    }
    // The totals are rebuilt from the lines now in scope, after the hush has ended.
    recompute(TotalsTrigger::Lines);
    placeTotals();
}

void SalesInvoiceScreen::yenifatura() {
    // When the draft store cannot be emptied, the screen is left exactly as it was.
    if (!docui::emptied(this, [this] { draftStore().tempsil(); },
                        QStringLiteral("Yeni fatura başlatılamadı: fatura satırları silinemedi.\n")))
        return;
    // These boxes are disabled by load; reset does not enable them again.
    customerCode_->setEnabled(true);
    series_->setEnabled(true);
    number_->setEnabled(true);
    reset();
    const forms::Hush quiet(quiet_);
    line_.productName->setEditText(QString());
    // Cleared under the hush, so the quantity handler does not recompute the line being emptied.
    for (QLineEdit* e : {line_.quantity, line_.price, line_.amount}) e->clear();
}

void SalesInvoiceScreen::serino_getir() {
    try {
        // Asks the store for the next number of the series typed. When this fails, the number box
        // keeps its old text.
        const qint64 next = invoiceStore().nextNumber(series_->text());
        const forms::Hush quiet(quiet_);
        number_->setText(QString::number(next));
    } catch (const DbError& e) {
        report(QStringLiteral("Sıradaki fatura numarası alınamadı.\n") + e.description());
    }
}

// ---------------------------------------------------------------- customer and products

void SalesInvoiceScreen::musteriload() {
    QStringList codes, titles;
    try {
        const CustomerStore store(useDatabase());
        codes = store.codes();
        titles = store.titles();
    } catch (const DbError& e) {
        report(QStringLiteral("Müşteri listesi okunamadı.\n") + e.description());
        return;
    }
    const forms::Hush quiet(quiet_);
    forms::fillList(customerCode_, codes);
    forms::fillList(customerTitle_, titles);
}

void SalesInvoiceScreen::musteribul(const QString& value, const QString& searchBy) {
    std::optional<CustomerRecord> found;
    try {
        const CustomerStore store(useDatabase());
        // Only "kod" and "unvan" search; any other value finds nothing and changes no box.
        if (searchBy == QLatin1String("kod")) found = store.findByCode(value);
        else if (searchBy == QLatin1String("unvan")) found = store.findByTitle(value);
    } catch (const DbError&) {
        return;  // the look-up stays silent
    }
    if (!found) return;
    // The boxes are written under a hush, so their leave actions do not start another look-up.
    const forms::Hush quiet(quiet_);
    // A field without a value leaves its box as it was.
    if (found->KODU) customerCode_->setEditText(*found->KODU);
    if (found->ADI_SOYADI) customerTitle_->setEditText(*found->ADI_SOYADI);
    if (found->adresi1) address1_->setPlainText(*found->adresi1);
    if (found->adresi2) address2_->setText(*found->adresi2);
    if (found->vergidairesi) taxOffice_->setText(*found->vergidairesi);
    if (found->vergino) taxNumber_->setText(*found->vergino);
}

void SalesInvoiceScreen::stokload() {
    const forms::Hush quiet(quiet_);
    if (const auto error = docui::loadProductNames(line_.productName, useDatabase())) report(*error);
}

void SalesInvoiceScreen::stokbul(const QString& value, const QString& searchBy) {
    // searchBy is handed on as given; when the look-up finds nothing the strip is unchanged.
    if (const auto s = productLookUp(readStrip(), useDatabase(), value, searchBy, currentSettings()))
        showStrip(*s);
}

void SalesInvoiceScreen::openCustomerPicker() {
    catalogui::openPicker(PickerKind::Customer, callerword::salesInvoiceCustomer);
}

void SalesInvoiceScreen::openProductPicker() {
    catalogui::openPicker(PickerKind::Product, callerword::salesInvoiceProduct);
}

// ---------------------------------------------------------------- the line strip and the grid

LineStrip SalesInvoiceScreen::readStrip() const { return line_.read(); }

void SalesInvoiceScreen::showStrip(const LineStrip& s) {
    const forms::Hush quiet(quiet_);
    line_.show(s);
}

void SalesInvoiceScreen::clearLineStrip() {
    LineStrip s = readStrip();
    s.clearAfterAdd();
    // Written through showStrip, so the emptied boxes start no handlers.
    showStrip(s);
    focusLater(line_.productName);
}

void SalesInvoiceScreen::urunekle() {
    // Built from the boxes as they stand; vatInclusive decides how the typed price is read.
    const LineEntryContext context{series_->text(), number_->text(), customerTitle_->currentText(), vatInclusive()};
    const LineAdded r = belgeon::urunekle(draftStore(), readStrip(), context, currentSettings(),
                                          [this](const QString& q) { return ask(this, q); });
    // Nobody answered the merge question (the screen closed, the program ends): nothing was added.
    if (r.unanswered) return;
    if (r.refusal) {
        // The focus goes to the refused box only when the message was actually seen, not when the
        // box was dismissed by the screen closing.
        if (msgBox(this, r.refusal->message) == Notice::Seen) focusEntryBox(r.refusal->focus);
        return;
    }
    // A merged line may belong to any number: the grid then shows every line.
    gridScope_ = r.merged ? DraftScope::all() : DraftScope::of(series_->text(), number_->text());
    showLines();
    linesChanged();
    showStrip(r.next);
    focusLater(line_.productName);
}

void SalesInvoiceScreen::focusEntryBox(EntryBox box) {
    // Number and customer title are header boxes; every other EntryBox belongs to the strip, and
    // when boxFor has no box for it the focus stays put.
    if (box == EntryBox::Number) focusLater(number_);
    else if (box == EntryBox::CustomerTitle) focusLater(customerTitle_);
    else if (QWidget* b = line_.boxFor(box)) focusLater(b);
}

void SalesInvoiceScreen::focusLater(QWidget* box) { forms::focusLater(this, box); }

// The default VAT rate is read from the settings on each call, so new rows get the rate of that
// moment.
void SalesInvoiceScreen::showLines() { model_->show(draftStore(), gridScope_, settings().defaultVatRate); }

void SalesInvoiceScreen::reloadLines() {
    gridScope_ = DraftScope::of(series_->text(), number_->text());
    showLines();
    linesChanged();
}

void SalesInvoiceScreen::linesChanged() {
    // Any change counts. unsavedLines and closeEvent then treat a loaded invoice as changed until
    // the next save or load.
    linesChangedSinceLoad_ = true;
    hesapla();
}

void SalesInvoiceScreen::beginGridRow() {
    // A row already being entered is never doubled.
    if (model_->hasPendingRow()) return;
    // kayitliFatura_ is "E" once an invoice has been loaded.
    if (const auto warning = gridRowWarning(number_->text(), kayitliFatura_ == QLatin1String("E"),
                                            customerTitle_->currentText())) {
        // The row is begun once the warning was seen.
        if (msgBox(this, *warning) == Notice::Unanswered) return;
    }
    showLines();  // a new row takes the default VAT rate of this moment
    const int row = model_->rowCount();
    // When the model refuses the row, neither the current cell nor the focus moves.
    if (!model_->insertRows(row, 1)) return;
    grid_->setCurrentIndex(model_->index(row, 1));
    grid_->setFocus();
}

// ---------------------------------------------------------------- header boxes

void SalesInvoiceScreen::guncelle() {
    // With a number that is not a valid invoice number, the draft lines are left alone and the
    // number box is enabled and focused for correcting.
    if (!readInvoiceNumber(number_->text())) {
        number_->setEnabled(true);
        focusLater(number_);
        return;
    }
    try {
        // Gives the draft lines the series and number the boxes show now.
        draftStore().guncelle(series_->text(), number_->text());
    } catch (const DbError& e) {
        report(QStringLiteral("Fatura satırları güncellenemedi.\n") + e.description());
    }
}

void SalesInvoiceScreen::numberLeft() {
    const QString number = number_->text();
    if (!readInvoiceNumber(number)) {
        if (msgBox(this, invoicetext::numberNotWhole) == Notice::Seen) focusLater(number_);
        return;
    }
    // Example: the grid holds the lines of number 15, the user types 16, and 16 is stored.
    // Answering No puts 15 back, so the number matches the lines shown.
    if (load(series_->text(), number) == LoadOutcome::Declined && gridScope_.lines == DraftScope::Lines::OfInvoice) {
        // The number goes back to that of the lines on screen.
        const forms::Hush quiet(quiet_);
        number_->setText(QString::number(gridScope_.key.number));
        focusLater(number_);
    }
}

// Not hushed: the series handler runs and replaces the number with the next free one, so setNumber
// has to come after it.
void SalesInvoiceScreen::setSeries(const QString& series) { series_->setText(series); }

void SalesInvoiceScreen::setNumber(const QString& number) {
    const forms::Hush quiet(quiet_);
    number_->setText(number);
}

// The boxes are written silently, then guncelle runs once so the draft lines take the whole header
// together.
void SalesInvoiceScreen::takeHeader(const InvoiceScreen& h) {
    {
        const forms::Hush quiet(quiet_);
        customerBoxes().show(h);
        vatChoice_->setCurrentIndex(h.vatInclusiveIndex);
        invoiceDate_->setText(h.invoiceDate);
        waybillNumbers_->setText(h.waybillNumbers);
        waybillDate_->setText(h.waybillDate);
        number_->setText(h.number);
    }
    guncelle();
}

void SalesInvoiceScreen::addWaybill(const WaybillPair& waybill) {
    addWaybillRef(waybills_, waybill);
    // The new number is added to the text already in the box.
    waybillNumbers_->setText(waybillNumbersWith(waybillNumbers_->text(), waybill.number));
}

// ---------------------------------------------------------------- totals

void SalesInvoiceScreen::hesapla() { recompute(TotalsTrigger::Lines); }

void SalesInvoiceScreen::recompute(TotalsTrigger trigger) {
    const InvoiceScreen screen = invoiceScreen();
    const InvoiceSettings s = currentSettings();
    // recomputeTotals works from the lines in gridScope_ and the boxes as they are now; trigger
    // tells it which change started it.
    const RecomputeResult r = recomputeTotals(draftStore(), gridScope_, screen, s, trigger);
    showTotals(r.totals);
    // A zero decimal count leaves the grid's amount format as it was.
    if (r.totals.gridDecimals) model_->setAmountFormat(r.totals.gridDecimals, s.format);
    // The lines now carry the number on screen: the grid follows them.
    const auto key = screen.key();
    // Example: the grid shows invoice 15's lines and the number box now reads 16. Once the lines
    // carry 16 (lineVat not empty, no error), the scope moves to 16 so they stay in view.
    if (r.error.isEmpty() && !r.totals.lineVat.isEmpty() && key && gridScope_.lines == DraftScope::Lines::OfInvoice &&
        (key->number != gridScope_.key.number || !turkishEquals(key->series, gridScope_.key.series))) {
        gridScope_ = DraftScope::of(*key);
        showLines();
    }
}

void SalesInvoiceScreen::showTotals(const TotalsResult& t) {
    const forms::Hush quiet(quiet_);
    totalsDisplay().show(t.boxes);
    // The tax base has no box, so it is kept here for invoiceScreen to put back.
    taxBase_ = t.boxes.taxBase;
    // The withholding boxes appear and disappear together with their captions.
    for (QLineEdit* e : {withheldVat_, collectedVat_, toCollect_}) {
        e->setVisible(t.withholdingShown);
        totalLabels_.value(e)->setVisible(t.withholdingShown);
    }
    specialTaxTotal_->setVisible(t.specialTaxShown);
    totalLabels_.value(specialTaxTotal_)->setVisible(t.specialTaxShown);
}

BoxReading SalesInvoiceScreen::typedExpense() const {
    return readNumberBox(expense_->text(), {QStringLiteral("Topl.Masraf"), NumberRange::Any, true},
                         currentSettings().format);
}

docui::CustomerBoxes SalesInvoiceScreen::customerBoxes() const {
    return {customerCode_, customerTitle_, address1_, address2_, taxOffice_, taxNumber_};
}

docui::TotalsDisplay SalesInvoiceScreen::totalsDisplay() const {
    return {subtotal_, discountTotal_, specialTaxTotal_, vatTotal_, withheldVat_, collectedVat_, grandTotal_, toCollect_,
            words_};
}

InvoiceScreen SalesInvoiceScreen::invoiceScreen() const {
    InvoiceScreen s;
    s.series = series_->text();
    s.number = number_->text();
    customerBoxes().read(s);
    s.invoiceDate = invoiceDate_->text();
    s.invoiceTime = invoiceTime_->text();
    s.waybillDate = waybillDate_->text();
    s.waybillNumbers = waybillNumbers_->text();
    s.vatInclusiveIndex = vatChoice_->currentIndex();
    s.withholding = withholding_->isChecked();
    s.specialTax = specialTax_->isChecked();
    const BoxReading expense = typedExpense();
    // A readable expense is stored as parsed text; an unreadable one is passed on as typed.
    s.expense = expense.number ? expense.number->text : expense_->text();
    s.totals = totalsDisplay().read();
    s.totals.taxBase = taxBase_;
    s.notes = notes_->toPlainText();
    s.waybills = waybills_;
    return s;
}

// ---------------------------------------------------------------- save, load, delete

void SalesInvoiceScreen::tempsil() {
    try {
        // Failures are ignored; the grid is refreshed from the store either way.
        draftStore().tempsil();
    } catch (const DbError&) {
    }
    showLines();
}

bool SalesInvoiceScreen::unsavedLines() const {
    // Lines count as unsaved when there are some, nothing has been saved since the reset, and
    // either no invoice was loaded or the lines changed after loading.
    return model_->rowCount() > 0 && kaydedildi_ == QLatin1String("H") && (!loadedKey_ || linesChangedSinceLoad_);
}

bool SalesInvoiceScreen::faturabul(const QString& series, const QString& number) {
    return load(series, number) == LoadOutcome::Loaded;
}

// Failed for an unreadable number or a store error, Declined or Unanswered for the question,
// Loaded when found, NotStored otherwise.
SalesInvoiceScreen::LoadOutcome SalesInvoiceScreen::load(const QString& series, const QString& number) {
    const auto n = readInvoiceNumber(number);
    if (!n) return LoadOutcome::Failed;
    const InvoiceStore store = invoiceStore();
    std::optional<LoadedInvoice> loaded;
    try {
        // Unsaved lines on screen go only when the user says so.
        if (unsavedLines() && store.isStored({series, *n})) {
            switch (ask(this, QStringLiteral("Ekrandaki faturanın satırları kaydedilmedi. %1 seri %2 numaralı fatura "
                                             "açılırsa bu satırlar silinecek.\nFatura açılsın mı?")
                                  .arg(series)
                                  .arg(*n))) {
            case Reply::Yes: break;
            case Reply::No: return LoadOutcome::Declined;
            case Reply::Unanswered: return LoadOutcome::Unanswered;
            }
        }
        // Today's settings stand in for the rules an invoice stored before them lacks.
        loaded = store.load(series, number, invoiceSettings(settings(), NumberFormat::current()));
    } catch (const DbError& e) {
        report(QStringLiteral("Fatura açılamadı.\n") + e.description());
        return LoadOutcome::Failed;
    }
    if (loaded) {
        const forms::Hush quiet(quiet_);
        const InvoiceScreen& s = loaded->screen;
        // From here currentSettings uses the rules the invoice was issued with.
        issuedRules_ = rulesOf(loaded->issued);
        waybills_ = s.waybills;
        line_.pick->setEnabled(true);
        kayitliFatura_ = QStringLiteral("E");
        series_->setText(s.series);
        number_->setText(s.number);
        // Disabled boxes mark a loaded invoice: faturasil deletes only while the number box is
        // disabled.
        series_->setEnabled(false);
        number_->setEnabled(false);
        customerBoxes().show(s);
        vatChoice_->setCurrentIndex(s.vatInclusiveIndex);
        invoiceDate_->setText(s.invoiceDate);
        waybillNumbers_->setText(s.waybillNumbers);
        waybillDate_->setText(s.waybillDate);
        notes_->setPlainText(s.notes);
        expense_->setText(s.expense);
        withholding_->setChecked(s.withholding);
        specialTax_->setChecked(s.specialTax);
        // The grid shows every draft line, not only those of this number.
        gridScope_ = DraftScope::all();
        showLines();
        loadedKey_ = InvoiceKey{s.series, *n};
        // The loaded lines count as unchanged until something in the grid or the strip changes
        // them.
        linesChangedSinceLoad_ = false;
        focusLater(line_.productName);
        showTotals(loaded->totals);
        if (loaded->totals.gridDecimals) model_->setAmountFormat(loaded->totals.gridDecimals, currentSettings().format);
    } else {
        // A number not stored leaves the boxes as typed and only refreshes the totals.
        hesapla();
    }
    {
        const forms::Hush quiet(quiet_);
        line_.productName->setEditText(QString());
    }
    // Cleared without the hush, so the quantity handler runs on the empty box.
    line_.quantity->clear();  // the amount follows, as when the user empties it
    line_.price->clear();
    // Waybill numbers of more than one series are left alone by the save and the delete.
    if (loaded && !loaded->waybillNotice.isEmpty()) msgBox(this, loaded->waybillNotice, MsgIcon::Information);
    return loaded ? LoadOutcome::Loaded : LoadOutcome::NotStored;
}

void SalesInvoiceScreen::kaydet() {
    // An expense that does not read as a number stops the save before anything is written.
    if (const BoxReading expense = typedExpense(); !expense.number) {
        if (msgBox(this, expense.refusal) == Notice::Seen) focusLater(expense_);
        return;
    }
    // The lines take the header as the boxes show it, so that the lines stored
    // are those on screen.
    hesapla();
    const InvoiceScreen screen = invoiceScreen();
    // A new invoice is issued with the settings of now; a loaded one keeps its own.
    const InvoiceRules rules = rulesOf(currentSettings());
    // loadedKey_ tells the store which stored invoice this one replaces; it is empty for a new
    // one.
    const StoreOutcome r = invoiceStore().save(screen, loadedKey_, rules);
    if (!r.done) {
        msgBox(this, r.message);
        return;
    }
    kaydedildi_ = QStringLiteral("E");
    const InvoiceKey key = *screen.key();
    loadedKey_ = key;
    // The invoice now holds its waybills as stored.
    waybills_ = r.waybills;
    {
        const forms::Hush quiet(quiet_);
        waybillNumbers_->setText(r.waybillNumbers);
    }
    // After the save the screen behaves like a loaded invoice: same rules, and its lines unchanged
    // since.
    issuedRules_ = rules;
    linesChangedSinceLoad_ = false;
    showLines();
    askToPrint(key);
}

void SalesInvoiceScreen::askToPrint(const InvoiceKey& saved) {
    MainWindow* window = MainWindow::instance();
    bool print = false;
    switch (ask(this, QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?"))) {
    case Reply::Yes: print = true; break;
    case Reply::No: break;
    // Unanswered ends here without reset, so the boxes stay as they are.
    case Reply::Unanswered: return;  // the invoice stays stored, nothing more is done here
    }
    // Without printing, or without the main window or its Form43 screen, the screen starts a new
    // invoice.
    if (!print || !window || !window->hasScreen(QStringLiteral("Form43"))) {
        reset();
        return;
    }
    // The invoice stays on screen with its lines, so that a later save stores what the grid shows.
    try {
        // Only the failure matters here; the result is not kept.
        invoiceStore().load(saved.series, QString::number(saved.number), currentSettings());
    } catch (const DbError& e) {
        switch (report(QStringLiteral("Faturanın satırları ekrana geri alınamadı.\n") + e.description())) {
        case Notice::Seen: break;
        case Notice::Unanswered: return;  // the screen closed under the box: no print screen
        }
    }
    // The grid narrows to the saved invoice and the totals are rebuilt before the print screen
    // opens.
    gridScope_ = DraftScope::of(saved);
    showLines();
    hesapla();
    window->openScreen(QStringLiteral("Form43"));
}

void SalesInvoiceScreen::faturasil() {
    // load is the only place that disables the number box, so an invoice saved here but not opened
    // through load cannot be deleted yet.
    if (number_->isEnabled()) {
        msgBox(this, QStringLiteral("Silmek için önceden kayıt yapılmış bir faturayı seçmelisiniz!"));
        return;
    }
    switch (ask(this, QStringLiteral("Fatura kalıcı olarak silinecek, onaylıyor musunuz?"), MsgIcon::None,
                QStringLiteral("Dikkat!"))) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered: return;
    }
    const auto key = invoiceScreen().key();
    // Without a readable key nothing is deleted and no message appears.
    if (!key) return;
    const StoreOutcome r = invoiceStore().remove(*key);
    if (!r.done) {
        msgBox(this, r.message, MsgIcon::Exclamation);
        return;
    }
    reset();
    // reset does not touch the enabled state, so the boxes that load disabled are enabled again
    // here.
    series_->setEnabled(true);
    number_->setEnabled(true);
}

// ---------------------------------------------------------------- other windows

void SalesInvoiceScreen::openInvoiceList() {
    if (MainWindow* w = MainWindow::instance()) w->openScreen(QStringLiteral("Form10"));
}

void SalesInvoiceScreen::openWaybillPicker() {
    // The waybill screen opens only once a customer code has been typed or chosen, and only when
    // the main window has it.
    if (customerCode_->currentText().isEmpty()) {
        msgBox(this, QStringLiteral("Önce müşteri seçmelisiniz!"));
        return;
    }
    MainWindow* w = MainWindow::instance();
    if (w && w->hasScreen(QStringLiteral("Form29"))) w->openScreen(QStringLiteral("Form29"));
}

void SalesInvoiceScreen::toggleNotes() { notes_->setVisible(notes_->isHidden()); }

void SalesInvoiceScreen::closeEvent(QCloseEvent* event) {
    // Lines of an invoice not saved since its reset, or any line added, changed
    // or deleted since the last load or save.
    const docui::LinesAtClose lines{model_->rowCount(), kaydedildi_ != QLatin1String("H"),
                                    loadedKey_ && linesChangedSinceLoad_};
    // When closing is refused or the draft lines cannot be emptied, mayClose has already dealt
    // with the event and the screen stays open.
    if (!docui::mayClose(this, event, lines, QStringLiteral("Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"),
                         [this] { draftStore().tempsil(); },
                         QStringLiteral("Fatura satırları silinemedi; ekran açık kalıyor.\n")))
        return;
    // No box acts on being left while the screen goes.
    ++quiet_;
    event->accept();
}

}  // namespace belgeon
