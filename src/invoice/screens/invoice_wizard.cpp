/*
 * Runs a ten-page invoice wizard in a stacked widget, and next/back choose the path through it.
 * Page 3 leads to typed (4) or stored (5) customer details. Page 7 leads to typed (8) or picked
 * (9) product lines. Lines are written into a draft store through addWizardLine and shown by one
 * shared WorkTableModel in both line grids. finish checks finishRefusal, fills an InvoiceScreen
 * header from the boxes and passes it to the handOver callback. cancel deletes the draft lines
 * through tempsil before closing. Customer and product lists are read into combo boxes on load,
 * and each DbError is shown in a message box.
 */
#include "invoice/screens/invoice_wizard.h"

#include "catalog/catalog_stores.h"
#include "db/work_table_model.h"
#include "invoice/line_entry.h"
#include "invoice/wizard.h"
#include "platform/database/turkish_text.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_kit.h"
#include "platform/forms/screen_events.h"
#include "platform/forms/text_limit.h"
#include "shell/settings_store.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

namespace belgeon {

namespace {

using forms::twips;

// All three values are twips. The page stack takes the top 5700, and the button row sits below it
// at 5820.
constexpr int kWidth = 8900, kHeight = 6360, kPageHeight = 5700;
constexpr int kTopTwips = 1500;  // the window's top in the main window

// The lines of the draft as both grids show them.
QList<WorkColumn> lineColumns() {
    auto column = [](const char* field, const char* heading) {
        // Field names are plain Latin-1, while headings are decoded as UTF-8 because they contain
        // Turkish letters.
        return WorkColumn{QString::fromLatin1(field), QString::fromUtf8(heading), false, WorkColumn::Format::AsStored};
    };
    // There are nine columns, in the same order as the nine minimum widths used in
    // buildProductPage.
    return {column("urunkodu", "Ürün Kodu"), column("Ozelkod", "Özel Kod"), column("aciklama", "Ürün Adı"),
            column("miktar", "Miktar"),      column("birimi", "Birimi"),    column("br_fiyat", "Birim Fiyat"),
            column("iskonto", "İsk. (%)"),   column("VERGI_ORANI", "KDV%"), column("tutar", "Tutar")};
}

// A caption's height on the pages.
constexpr int kCaptionHeight = 300;

// A text of several lines, wrapped within its width.
QLabel* paragraph(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = forms::caption(parent, text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap and top alignment let the text fill a box several lines high.
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* b = forms::button(parent, caption, name);
    // Every wizard button has the same 375-twip height, so the caller gives only position and
    // width.
    forms::setTwipsGeometry(b, left, top, width, 375);
    // Enter on a focused button presses it.
    b->setAutoDefault(true);
    return b;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    // Options share left 480 and width 7500; only their top comes from the caller.
    forms::setTwipsGeometry(o, 480, top, 7500, 330);
    return o;
}

QComboBox* listBox(QWidget* parent, const char* name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    // NoInsert keeps typed text from being added to the list, so the lists hold only what refill
    // put there.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    if (editable) forms::limitText(c);
    c->setMaxVisibleItems(12);
    return c;
}

QString textOf(QWidget* box) {
    // On page 8 the code and name are line edits, and on page 9 they are combo boxes; any other
    // widget gives an empty string.
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
    return {};
}

void clearBox(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->clear();
    if (auto* c = qobject_cast<QComboBox*>(box)) {
        // Clearing the index alone would leave typed text in an editable combo, so the edit text
        // is cleared as well.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

// Fills a list anew; nothing chosen and no text afterwards.
void refill(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    // No item is preselected, so nothing appears chosen until the user picks one.
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(QString());
}

}  // namespace

InvoiceWizard::InvoiceWizard(HandOver handOver, QWidget* parent) : QWidget(parent), handOver_(std::move(handOver)) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Duvaze Raviz Sihirbazı"));
    // Closing the wizard destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(kWidth), twips(kHeight));

    // Both line grids use this one model, so a line added or removed on one page is seen on the
    // other.
    lines_ = new WorkTableModel(lineColumns(), this);
    connect(lines_, &WorkTableModel::failed, this, &InvoiceWizard::report);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("SSTab1"));
    pages_->setGeometry(0, 0, twips(kWidth), twips(kPageHeight));
    // The pages must exist before the enter chains and load below, because those use the boxes
    // buildPages creates.
    buildPages();

    // The buttons are 1155 twips wide and 1215 apart, leaving a 60-twip gap: 3920, 5135, 6350 and
    // 7565.
    backButton_ = button(this, "Command1", QStringLiteral("< Geri"), 3920, 5820, 1155);
    nextButton_ = button(this, "Command2", QStringLiteral("İleri >"), 5135, 5820, 1155);
    cancelButton_ = button(this, "Command3", QStringLiteral("Vazgeç"), 6350, 5820, 1155);
    finishButton_ = button(this, "Command6", QStringLiteral("Bitir"), 7565, 5820, 1155);
    connect(backButton_, &QPushButton::clicked, this, &InvoiceWizard::back);
    connect(nextButton_, &QPushButton::clicked, this, &InvoiceWizard::next);
    connect(cancelButton_, &QPushButton::clicked, this, &InvoiceWizard::cancel);
    connect(finishButton_, &QPushButton::clicked, this, &InvoiceWizard::finish);

    // Enter moves along the boxes of pages 4, 8 and 9.
    forms::enterChain({code_, title_, address1_, address2_, taxOffice_, taxNumber_, nextButton_});
    for (const ProductPage* p : {&typed_, &picked_})
        forms::enterChain({p->code, p->name, p->quantity, p->unit, p->vatRate, p->price, p->add});
    // Escape closes through closeWindow only; unlike cancel, it does not call tempsil.
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}}, forms::KeyPhase::Release);
    forms::onActivated(this, [this] { nextButton_->setFocus(Qt::OtherFocusReason); });

    // load runs last, once every widget it fills has been created.
    load();
}

InvoiceWizard::~InvoiceWizard() { forms::detachChildren(this); }

QWidget* InvoiceWizard::makePage(int index, const QString& heading, const QString& text) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Picture%1").arg(index));
    auto* h = forms::caption(page, heading, 240, 180, 7900, 360);
    QFont f = h->font();
    f.setBold(true);
    // The heading is bold and 1.2 times the page font; for example, 10 pt becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    h->setFont(f);
    if (!text.isEmpty()) paragraph(page, text, 240, 660, 7900, 960);
    // The stack position is set by call order, not by index. buildPages creates pages 0 to 9 in
    // order, so the two match, and next, back and showPage rely on that.
    pages_->addWidget(page);
    return page;
}

void InvoiceWizard::choicePage(int index, const QString& heading, const QString& question, const Choice& first,
                               const Choice& second) {
    QWidget* p = makePage(index, heading, question);
    // The two options sit 420 twips apart, at tops 1680 and 2100.
    int top = 1680;
    for (const Choice* c : {&first, &second}) {
        *c->button = option(p, c->name, c->caption, top);
        top += 420;
    }
}

QLineEdit* InvoiceWizard::box(QWidget* page, const char* name, const QString& caption, int left, int top, int width,
                              int labelWidth) {
    auto* e = forms::lineBox(page, name);
    // The box starts after the label's width. For example, left 480 with labelWidth 1560 gives
    // 2040, the same left as the date editors.
    forms::setTwipsGeometry(e, left + labelWidth, top, width, 315);
    // The caption is 60 twips narrower than its slot and 30 twips lower, so its text lines up with
    // the box.
    forms::labelFor(e, forms::caption(page, caption, left, top + 30, labelWidth - 60, kCaptionHeight));
    forms::focusColour(e);
    return e;
}

void InvoiceWizard::buildPages() {
    // 0: welcome.
    QWidget* p = makePage(0, QStringLiteral("Duvaze Raviz Sihirbazına Hoşgeldiniz."),
                          QStringLiteral("Bu sihirbaz, yeni başlayanlar için fatura kesebilmeyi en kolay seviyede "
                                         "gerçekleştirmeyi sağlar. Adımları takip ederek kolayca fatura kesebilirsiniz. "
                                         "Hazırsanız İleri tuşuna basın ve faturanızı oluşturmaya başlayın."));
    paragraph(p, QStringLiteral("Sihirbazı kullanarak, 6 adımda faturanızı çok kolay bir şekilde yazdırın."), 240, 1740,
              7900, 600);

    // 1: date and number.
    p = makePage(1, QStringLiteral("1.Adım: Fatura tarihini ve numarasını girin"));
    invoiceDate_ = new QDateEdit(p);
    invoiceDate_->setObjectName(QStringLiteral("DTPicker1"));
    forms::setTwipsGeometry(invoiceDate_, 2040, 900, 1800, 315);
    forms::labelFor(invoiceDate_, forms::caption(p, QStringLiteral("Fatura Tarihi:"), 480, 930, 1500, kCaptionHeight));
    number_ = box(p, "Text0", QStringLiteral("Fatura No:"), 480, 1380, 1800, 1560);

    // 2: waybill date and number.
    p = makePage(2, QStringLiteral("2.Adım: İrsaliye tarihini ve numarasını girin"),
                 QStringLiteral("İrsaliyeli fatura kesiyorsanız, irsaliye tarihi ve numarasını girin. İrsaliye "
                                "kullanmıyorsanız bu adımı atlayabilirsiniz."));
    waybillDate_ = new QDateEdit(p);
    waybillDate_->setObjectName(QStringLiteral("DTPicker2"));
    forms::setTwipsGeometry(waybillDate_, 2040, 1680, 1800, 315);
    forms::labelFor(waybillDate_,
                    forms::caption(p, QStringLiteral("İrsaliye Tarihi:"), 480, 1710, 1500, kCaptionHeight));
    waybillNumbers_ = box(p, "Text7", QStringLiteral("İrsaliye No:"), 480, 2160, 1800, 1560);
    // Both date editors get a calendar popup and the day.month.year format.
    for (QDateEdit* d : {invoiceDate_, waybillDate_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        forms::focusColour(d);
    }

    // 3: the customer typed or chosen.
    choicePage(3, QStringLiteral("3.Adım: Müşteri bilgilerini girin"),
               QStringLiteral("Fatura keseceğiniz müşterinin bilgilerini şimdi doldurmak mı istersiniz, yoksa "
                              "kayıtlı bir müşteri mi seçeceksiniz?"),
               {"Option1", QStringLiteral("Müşteri bilgilerini şimdi doldurmak istiyorum."), &typeCustomer_},
               {"Option2", QStringLiteral("Kayıtlı bir müşteriyi seçmek istiyorum."), &pickCustomer_});

    // 4: the customer's boxes.
    p = makePage(4, QStringLiteral("4.Adım: Müşteri bilgilerini girin"));
    code_ = box(p, "Text1", QStringLiteral("Müşteri Kodu:"), 480, 840, 1800, 1560);
    forms::caption(p, QStringLiteral("(Boş bırakabilirsiniz)"), 3960, 870, 2400, kCaptionHeight);
    title_ = box(p, "Text2", QStringLiteral("Müşteri Ünvanı:"), 480, 1260, 5400, 1560);
    address1_ = box(p, "Text3", QStringLiteral("Adres Satırı 1:"), 480, 1680, 5400, 1560);
    address2_ = box(p, "Text4", QStringLiteral("Adres Satırı 2:"), 480, 2100, 5400, 1560);
    taxOffice_ = box(p, "Text5", QStringLiteral("Vergi Dairesi:"), 480, 2520, 3000, 1560);
    taxNumber_ = box(p, "Text6", QStringLiteral("Vergi No:"), 480, 2940, 3000, 1560);

    // 5: a stored customer.
    p = makePage(5, QStringLiteral("4.Adım: Müşteri bilgilerini girelim"),
                 QStringLiteral("Daha önceden kaydettiğiniz bir müşteriyi seçin. Kayıtlı olan müşteri seçtiğinizde, "
                                "ünvan/adres/vergi bilgileri otomatik olarak doldurulur. "));
    p->findChildren<QLabel*>().last()->setObjectName(QStringLiteral("Label18"));
    customers_ = listBox(p, "Combo1", false);
    forms::setTwipsGeometry(customers_, 2040, 1680, 5400, 315);
    forms::labelFor(customers_,
                    forms::caption(p, QStringLiteral("Müşteri Seçin:"), 480, 1710, 1500, kCaptionHeight));
    forms::focusColour(customers_);
    // textActivated fires on a user's choice, not when refill resets the list, so reloading does
    // not overwrite the customer boxes.
    connect(customers_, &QComboBox::textActivated, this, &InvoiceWizard::customerChosen);

    // 6: VAT included or not.
    p = makePage(6, QStringLiteral("5.Adım: KDV tercihini yapalım"),
                 QStringLiteral("Faturanızı KDV dahil olarak mı keseceksiniz yoksa KDV hariç olarak mı? (Hariç "
                                "seçmeniz durumunda, program KDV hesabını otomatik olarak yapacaktır.)"));
    // The VAT choice is not editable; its two items are added in load.
    vatChoice_ = listBox(p, "Combo2", false);
    forms::setTwipsGeometry(vatChoice_, 480, 1680, 1800, 315);
    forms::nameBy(vatChoice_, QStringLiteral("KDV tercihi"));
    forms::focusColour(vatChoice_);

    // 7: the products typed or chosen.
    choicePage(7, QStringLiteral("6.Adım: Ürün bilgilerini girelim"),
               QStringLiteral("Fatura satırlarına ekleyeceğiniz ürünleri kendiniz yazarak mı ekleyeceksiniz yoksa "
                              "kayıtlı ürünlerden mi seçeceksiniz?"),
               {"Option3", QStringLiteral("Ürün bilgilerini elle girmek istiyorum."), &typeProduct_},
               {"Option4", QStringLiteral("Kayıtlı bir ürünü seçmek istiyorum."), &pickProduct_});

    // 8 and 9: the lines.
    buildProductPage(8, typed_);
    // Page 9 is built after page 8, so the picked product page takes stack position 9.
    buildProductPage(9, picked_);
}

void InvoiceWizard::buildProductPage(int index, ProductPage& pp) {
    QWidget* p = makePage(index, QStringLiteral("6.Adım: Ürün bilgilerini girin"));
    const bool picked = index == 9;
    const int left = 240, right = 4260;
    // Each caption is 1200 twips wide at x, and its field starts 1260 further right.
    auto place = [&](QWidget* w, const QString& caption, int x, int y, int width) {
        forms::setTwipsGeometry(w, x + 1260, y, width, 315);
        if (auto* e = qobject_cast<QLineEdit*>(w)) forms::limitText(e);
        forms::labelFor(w, forms::caption(p, caption, x, y + 30, 1200, kCaptionHeight));
        forms::focusColour(w);
    };
    // The picked page uses editable combos filled by stokload; the typed page uses plain line
    // edits.
    if (picked) {
        productCodes_ = listBox(p, "Combo3", true);
        productNames_ = listBox(p, "Combo4", true);
        place(productCodes_, QStringLiteral("Ürün Kodu:"), left, 660, 2580);
        place(productNames_, QStringLiteral("Ürün Adı:"), left, 1050, 2580);
        forms::onChosen(productCodes_, [this](const QString& code) { productCodeChosen(code); });
        forms::onChosen(productNames_, [this](const QString& name) { productNameChosen(name); });
        pp.code = productCodes_;
        pp.name = productNames_;
    } else {
        auto* code = new QLineEdit(p);
        code->setObjectName(QStringLiteral("Text8"));
        auto* name = new QLineEdit(p);
        name->setObjectName(QStringLiteral("Text9"));
        place(code, QStringLiteral("Ürün Kodu:"), left, 660, 1500);
        forms::caption(p, QStringLiteral("( Ürün kodu kullanmıyorsanız boş bırakabilirsiniz)"), 3060, 690, 5100,
                       kCaptionHeight);
        place(name, QStringLiteral("Ürün Adı:"), left, 1050, 2580);
        pp.code = code;
        pp.name = name;
    }
    auto lineBox = [&](const QString& name, const QString& caption, int x, int y, int width) {
        auto* e = new QLineEdit(p);
        e->setObjectName(name);
        place(e, caption, x, y, width);
        return e;
    };
    // The boxes on the picked page are named Text16–19, and those on the typed page Text10–13.
    pp.quantity = lineBox(QStringLiteral("Text%1").arg(picked ? 16 : 10), QStringLiteral("Miktar:"), left, 1440, 1200);
    pp.unit = lineBox(QStringLiteral("Text%1").arg(picked ? 17 : 11), QStringLiteral("Birimi:"), right, 1440, 1200);
    pp.vatRate = lineBox(QStringLiteral("Text%1").arg(picked ? 18 : 12), QStringLiteral("K.D.V %"), left, 1830, 1200);
    pp.price = lineBox(QStringLiteral("Text%1").arg(picked ? 19 : 13), QStringLiteral("Birim Fiyat:"), right, 1830, 1200);
    pp.add = button(p, picked ? "Command5" : "Command4", QStringLiteral("Ürünü Ekle"), 7340, 1830, 1320);
    // Both add buttons call urunekle, which reads whichever product page is showing.
    connect(pp.add, &QPushButton::clicked, this, &InvoiceWizard::urunekle);

    pp.grid = new QTableView(p);
    pp.grid->setObjectName(picked ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"));
    forms::setTwipsGeometry(pp.grid, 240, 2310, 8420, 3300);
    pp.grid->setModel(lines_);
    pp.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    pp.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    pp.grid->verticalHeader()->setDefaultSectionSize(twips(255));
    pp.grid->horizontalHeader()->setStretchLastSection(true);
    // Narrow columns, each wide enough for its heading.
    const int widths[] = {900, 700, 1400, 600, 600, 800, 600, 500, 800};
    // Each column is at least as wide as its heading's size hint, so no heading is cut short.
    for (int c = 0; c < int(std::size(widths)); ++c)
        pp.grid->setColumnWidth(c, std::max(twips(widths[c]), pp.grid->horizontalHeader()->sectionSizeHint(c)));
    pp.grid->setToolTip(QStringLiteral("Satır silmek için bulunduğunuz satırı seçin ve klavyeden Delete tuşuna basın"));
    forms::nameBy(pp.grid, QStringLiteral("Fatura satırları"));
    QTableView* grid = pp.grid;
    // Delete removes the current row of this grid only.
    forms::bindKeys(grid, {{Qt::Key_Delete, [this, grid] { removeSelectedLine(grid); }}});
}

// The working database is read from the settings on every call, so each store built below follows
// the current setting.
QString InvoiceWizard::useDatabase() const { return ProgramSettings::instance().useWorkingDatabase(); }

InvoiceSettings InvoiceWizard::currentSettings() const {
    return invoiceSettings(ProgramSettings::instance().values(), NumberFormat::current());
}

InvoiceDraftStore InvoiceWizard::draftStore() const { return InvoiceDraftStore(useDatabase()); }

void InvoiceWizard::report(const QString& message) { msgBox(this, message, MsgIcon::Exclamation); }

void InvoiceWizard::load() {
    showPage(0);
    // Item order matters: the index is passed to vatInclusiveMode and stored in the header, and
    // index 1, "Hariç", is the default.
    vatChoice_->addItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
    vatChoice_->setCurrentIndex(1);
    // The default VAT rate goes into both rate boxes. urunekle never clears the rate box, so the
    // rate carries over to the next line.
    const QString defaultVat = ProgramSettings::instance().values().defaultVatRate.trimmed();
    typed_.vatRate->setText(defaultVat);
    picked_.vatRate->setText(defaultVat);
    typeCustomer_->setChecked(true);
    typeProduct_->setChecked(true);
    musteriload();
    stokload();
    // Until a line is added, every draft line is shown, matching the scope finish uses in that
    // case.
    showLines(DraftScope::all());
    try {
        number_->setText(proposedInvoiceNumber(useDatabase()));
    } catch (const DbError& e) {
        // If no number can be proposed, the box stays empty and the wizard still opens.
        report(e.description());
    }
    invoiceDate_->setDate(QDate::currentDate());
    waybillDate_->setDate(QDate::currentDate());
    nextButton_->setFocus();
}

void InvoiceWizard::musteriload() {
    try {
        refill(customers_, customerTitles(useDatabase()));
    } catch (const DbError& e) {
        report(e.description());
    }
}

void InvoiceWizard::stokload() {
    try {
        const ProductLists lists = productLists(useDatabase());
        // Codes and names come from one read, so both lists reflect the same data.
        refill(productCodes_, lists.codes);
        refill(productNames_, lists.names);
    } catch (const DbError& e) {
        report(e.description());
    }
}

void InvoiceWizard::showLines(const DraftScope& scope) {
    lines_->setSource(draftStore().gridSource(scope, ProgramSettings::instance().values().defaultVatRate));
}

void InvoiceWizard::customerChosen(const QString& title) {
    try {
        const auto c = CustomerStore(useDatabase()).findByTitle(title);
        // A title with no stored customer leaves the boxes unchanged.
        if (!c) return;
        code_->setText(str(c->KODU));
        title_->setText(str(c->ADI_SOYADI));
        address1_->setText(str(c->adresi1));
        address2_->setText(str(c->adresi2));
        taxOffice_->setText(str(c->vergidairesi));
        taxNumber_->setText(str(c->vergino));
    } catch (const DbError& e) {
        report(e.description());
    }
}

void InvoiceWizard::productCodeChosen(const QString& code) {
    try {
        // The code itself, its wildcard characters taken literally.
        const auto product = ProductStore(useDatabase()).findByCodePattern(jetLikeEscape(code));
        if (!product) return;
        productNames_->setEditText(str(product->STOK_ADI));
        // Choosing a product sets the quantity to 1, and fills the unit, rate and price from the
        // store.
        picked_.quantity->setText(QStringLiteral("1"));
        picked_.unit->setText(str(product->BIRIMI));
        picked_.vatRate->setText(str(product->VERGI_ORANI));
        picked_.price->setText(str(product->FIYATI));
    } catch (const DbError& e) {
        report(e.description());
    }
}

void InvoiceWizard::productNameChosen(const QString& name) {
    try {
        const auto product = ProductStore(useDatabase()).findByName(name);
        if (!product) return;
        // Choosing by name fills the code combo's text, the reverse of productCodeChosen.
        productCodes_->setEditText(str(product->STOK_KODU));
        picked_.quantity->setText(QStringLiteral("1"));
        picked_.unit->setText(str(product->BIRIMI));
        picked_.vatRate->setText(str(product->VERGI_ORANI));
        picked_.price->setText(str(product->FIYATI));
    } catch (const DbError& e) {
        report(e.description());
    }
}

int InvoiceWizard::page() const { return pages_->currentIndex(); }

const InvoiceWizard::ProductPage& InvoiceWizard::shownProductPage() const {
    // Every page other than 9 maps to typed_; callers use this only on pages 8 and 9.
    return page() == 9 ? picked_ : typed_;
}

void InvoiceWizard::showPage(int index) {
    pages_->setCurrentIndex(index);
    const bool linesPage = index == 8 || index == 9;
    // Back is disabled only on page 0. Finish is shown, and Next disabled, only on the two line
    // pages.
    backButton_->setEnabled(index != 0);
    finishButton_->setVisible(linesPage);
    nextButton_->setEnabled(!linesPage);
    if (linesPage) shownProductPage().code->setFocus();
}

void InvoiceWizard::next() {
    int to = page() + 1;
    // From page 3, the checked option picks page 4 or 5; with neither checked, the default +1
    // gives 4. Page 4 skips to 6, while page 5 reaches 6 by +1. From 7, the checked option picks 8
    // or 9.
    if (page() == 3 && typeCustomer_->isChecked()) to = 4;
    else if (page() == 3 && pickCustomer_->isChecked()) to = 5;
    else if (page() == 4) to = 6;
    else if (page() == 7 && typeProduct_->isChecked()) to = 8;
    else if (page() == 7 && pickProduct_->isChecked()) to = 9;
    // Beyond page 9 there is no page, so Next does nothing.
    if (to > 9) return;
    showPage(to);
}

void InvoiceWizard::back() {
    const int from = page();
    if (from == 0) return;
    // Pages 5 and 6 go back to choice page 3, and pages 8 and 9 to choice page 7. For example, 4
    // goes to 3 and 7 goes to 6.
    showPage(from == 5 || from == 6 ? 3 : from == 8 || from == 9 ? 7 : from - 1);
}

void InvoiceWizard::urunekle() {
    // Lines are added only while a product page is showing.
    if (page() != 8 && page() != 9) return;
    const ProductPage& p = shownProductPage();
    const InvoiceSettings settings = currentSettings();
    const WizardLineBoxes boxes{textOf(p.code), textOf(p.name), p.quantity->text(),
                                p.unit->text(), p.vatRate->text(),  p.price->text()};
    // The line is keyed by the number box, the customer title, the series from settings and the
    // VAT mode derived from the VAT choice.
    const WizardLineContext context{number_->text(), title_->text(), ProgramSettings::instance().values().invoiceSeries,
                                    vatInclusiveMode(vatChoice_->currentIndex(), settings)};
    const LineAdded added = addWizardLine(draftStore(), boxes, context, settings);
    if (added.refusal) {
        // An unanswered notice leaves focus where it is; otherwise focus goes to the box the
        // refusal names.
        if (msgBox(this, added.refusal->message) == Notice::Unanswered) return;
        if (added.refusal->focus == EntryBox::Quantity) p.quantity->setFocus();
        if (added.refusal->focus == EntryBox::VatRate) p.vatRate->setFocus();
        if (added.refusal->focus == EntryBox::Price) p.price->setFocus();
        return;
    }
    // From now on the grids and finish use only this series and number, not every draft line.
    linesAdded_ = true;
    showLines(DraftScope::of(context.series, context.number));
    // The VAT rate box is not in this list, so it keeps its value for the next line.
    for (QWidget* b : {p.code, p.name, static_cast<QWidget*>(p.quantity), static_cast<QWidget*>(p.unit),
                       static_cast<QWidget*>(p.price)})
        clearBox(b);
    p.code->setFocus();
}

void InvoiceWizard::removeSelectedLine(QTableView* grid) {
    const QModelIndex current = grid->currentIndex();
    // With no current row, Delete does nothing.
    if (current.isValid()) lines_->removeRows(current.row(), 1);
}

void InvoiceWizard::finish() {
    const QString series = ProgramSettings::instance().values().invoiceSeries;
    // Until a line is added here every draft line counts; then those handed over.
    const DraftScope scope = linesAdded_ ? DraftScope::of(series, number_->text()) : DraftScope::all();
    try {
        // A refusal leaves the wizard open with its boxes as typed.
        if (const auto refusal = finishRefusal(draftStore(), scope, number_->text())) {
            msgBox(this, refusal->message);
            return;
        }
    } catch (const DbError& e) {
        report(e.description());
        return;
    }
    InvoiceScreen header;
    header.customerCode = code_->text();
    header.customerTitle = title_->text();
    header.address1 = address1_->text();
    header.address2 = address2_->text();
    header.taxOffice = taxOffice_->text();
    header.taxNumber = taxNumber_->text();
    // The header stores the VAT choice's index, so it depends on the item order set in load.
    header.vatInclusiveIndex = vatChoice_->currentIndex();
    header.invoiceDate = handoverDate(invoiceDate_->date());
    header.waybillNumbers = waybillNumbers_->text();
    header.waybillDate = handoverDate(waybillDate_->date());
    header.number = number_->text();
    // A handOver callback that returns false keeps the wizard open. With no callback, the wizard
    // simply closes.
    if (handOver_ && !handOver_(header)) return;
    forms::closeWindow(this);
}

void InvoiceWizard::cancel() {
    try {
        draftStore().tempsil();
    } catch (const DbError& e) {
        // The wizard closes even when the draft lines cannot be deleted; the message says so
        // first.
        report(QStringLiteral("Fatura satırları silinemedi.\n") + e.description());
    }
    forms::closeWindow(this);
}

void InvoiceWizard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // placed_ limits focus and positioning to the first show, so a user's later move is kept.
    if (placed_) return;
    placed_ = true;
    nextButton_->setFocus(Qt::OtherFocusReason);
    // In the main window: centred across it, 1500 twips from its top.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const int mainWidth = sub->window()->frameGeometry().width();
        // The window is centred horizontally. For example, a 1200-pixel main frame and a 600-pixel
        // sub-window give x = 300.
        sub->move((mainWidth - sub->frameGeometry().width()) / 2, twips(kTopTwips));
    }
}

}  // namespace belgeon
