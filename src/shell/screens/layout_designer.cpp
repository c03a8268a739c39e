/*
 * Builds the print-layout designer window and ties it to a LivePrintSettings object shared with
 * the printouts. The left column holds the settings, selection, add, flags and notes panels; each
 * box writes into the live settings as it changes, while showValues and paperLookedUp write back
 * with updating_ set so those writes are not echoed. The paper canvas sits in a grey viewport
 * moved by two scroll bars and carries one QLabel per entry of labels_, the two lists sharing
 * 1-based indexes. eventFilter turns mouse events on the labels into selection, dragging and
 * drops. The toolbar saves, imports, exports, mails or resets through the live settings, whose
 * change notices arrive at onLiveChange.
 */
#include "shell/screens/layout_designer.h"

#include "db/program_folder.h"
#include "db/stored_values.h"
#include "layout/layout_store.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "platform/forms/text_limit.h"
#include "platform/printing/printers.h"
#include "shell/screens/main_window.h"
#include "shell/screens/paper_form_chooser.h"
#include "shell/settings_store.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace belgeon {

namespace {

using designer::cmToPixels;
using designer::pixelsToCm;

// Centimetres to whole pixels, rounded half away from zero by std::lround.
int px(double cm) { return int(std::lround(cmToPixels(cm))); }

// Negative widths and heights become 0, so the rectangle is never inverted.
QRect pxRect(const QRectF& cm) {
    return QRect(px(cm.x()), px(cm.y()), std::max(0, px(cm.width())), std::max(0, px(cm.height())));
}

// Goes through a six-decimal text, e.g. 10.5 becomes "10.500000" before parsing; a text Decimal
// cannot read gives a default Decimal.
Decimal decimalOf(double v) { return Decimal::fromPlain(QString::number(v, 'f', 6)).value_or(Decimal()); }

// A position or size as the boxes show it: two decimals in the locale's notation.
QString twoDecimals(double v) { return formatAmount(decimalOf(v), 2, NumberFormat::current(), false); }

// A measure in cm as a box holds it: "," or "." as the decimal mark, whatever the
// locale, so that "10,50" of the stored settings reads 10.5 everywhere.
std::optional<double> numberIn(const QLineEdit* box) {
    // commaReading gives nothing for a text that is not a number, and callers take that as a
    // refusal.
    const auto d = commaReading(box->text());
    if (!d) return std::nullopt;
    return d->toDouble();
}

// The object name lets findChild and kFocusBoxes reach the box; forms::limitText applies its text
// limit.
QLineEdit* lineBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    forms::limitText(box);
    return box;
}

// With a buddy, forms::labelFor ties the label to that widget.
QLabel* caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    if (buddy) forms::labelFor(buddy, label);
    return label;
}

QFrame* panel(const char* name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return frame;
}

// The grid of a panel, its boxes close together.
QGridLayout* panelGrid(QFrame* panel) {
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
    return g;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The boxes that turn light yellow on focus. The constructor finds each by name, and every name
// here is a box built by buildSettingsPanel, buildSelectionPanel or buildAddPanel whatever the
// kind.
const QString kFocusBoxes[] = {QStringLiteral("Text1"),  QStringLiteral("Text2"),  QStringLiteral("Text5"),
                               QStringLiteral("Text6"),  QStringLiteral("Text8"),  QStringLiteral("Text10"),
                               QStringLiteral("Text14"), QStringLiteral("Text17"), QStringLiteral("Text18")};

}  // namespace

// ---------------------------------------------------------------- canvas and arrows

DesignerCanvas::DesignerCanvas(QWidget* parent) : QWidget(parent) {
    // The white fill stands for the paper.
    setObjectName(QStringLiteral("Picture1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// A null picture leaves painting off; the place stays in centimetres and is converted only when
// painting.
void DesignerCanvas::paintBackground(const QImage& picture, const QRectF& placeCm) {
    picture_ = picture;
    placeCm_ = placeCm;
    painted_ = !picture.isNull();
    update();
}

void DesignerCanvas::clearPainting() {
    painted_ = false;
    update();
}

// Nothing is drawn unless a picture was given and not cleared since; the image is scaled into
// placeCm_ converted to pixels.
void DesignerCanvas::paintEvent(QPaintEvent*) {
    if (!painted_ || picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(cmToPixels(placeCm_.x()), cmToPixels(placeCm_.y()), cmToPixels(placeCm_.width()),
                             cmToPixels(placeCm_.height())),
                      picture_);
}

UpDownButtons::UpDownButtons(const QString& name, Qt::Orientation orientation, const QString& what,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    const bool vertical = orientation == Qt::Vertical;
    // A vertical pair stacks its arrows; a horizontal pair puts them side by side.
    QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto arrow = [&](bool up) {
        auto* b = new QToolButton(this);
        b->setObjectName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
        b->setArrowType(vertical ? (up ? Qt::UpArrow : Qt::DownArrow) : (up ? Qt::RightArrow : Qt::LeftArrow));
        // Auto-repeat makes a held arrow emit stepped over and over.
        b->setAutoRepeat(true);
        b->setFixedSize(vertical ? QSize(18, 11) : QSize(14, 18));
        const QString way = vertical ? (up ? QStringLiteral("yukarı") : QStringLiteral("aşağı"))
                                     : (up ? QStringLiteral("sağa") : QStringLiteral("sola"));
        b->setToolTip(what + u' ' + way);
        b->setAccessibleName(what + u' ' + way);
        // stepped(true) comes from the up or right arrow, stepped(false) from the down or left
        // arrow.
        connect(b, &QToolButton::clicked, this, [this, up] { emit stepped(up); });
        return b;
    };
    // Up (or right) first in a vertical pair, left first in a horizontal one.
    if (vertical) {
        box->addWidget(arrow(true));
        box->addWidget(arrow(false));
    } else {
        box->addWidget(arrow(false));
        box->addWidget(arrow(true));
    }
}

// ---------------------------------------------------------------- building the window

LayoutDesigner::LayoutDesigner(LivePrintSettings& live, LayoutDesignerKind kind, QWidget* parent)
    : QWidget(parent), live_(live), kind_(std::move(kind)) {
    // kind_ decides the object name, the title, which setting rows appear, and whether the flags
    // panel, the captions button, the close button and the maximised state are used.
    setObjectName(kind_.formName);
    setWindowTitle(kind_.title);
    setWindowFlags(Qt::Window);
    formBorder_.setClient(this);
    // The smallest window size comes from the live settings' measures, given in twips.
    const QSize smallest = live_.measures().minimumWindowTwips;
    setMinimumSize(forms::twips(smallest.width()), forms::twips(smallest.height()));

    buildToolbar();
    leftColumn_ = new QScrollArea(this);
    leftColumn_->setObjectName(QStringLiteral("leftColumn"));
    leftColumn_->setFrameShape(QFrame::NoFrame);
    leftColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftColumn_->setWidgetResizable(true);
    auto* column = new QWidget(leftColumn_);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(4, 2, 4, 4);
    columnLayout->setSpacing(4);
    columnLayout->addWidget(buildSettingsPanel());
    columnLayout->addWidget(buildSelectionPanel());
    columnLayout->addWidget(buildAddPanel());
    // The flags panel exists only when the kind lists flags; checks_ stays empty otherwise.
    if (!kind_.flags.isEmpty()) columnLayout->addWidget(buildFlagsPanel());
    columnLayout->addWidget(buildNotesPanel());
    // The captions button opens the screen the kind names, through the main window.
    if (!kind_.captionsScreen.isEmpty()) {
        auto* captions = button(QStringLiteral("Etiketler"), "Command6", column);
        connect(captions, &QPushButton::clicked, this, [this] {
            if (MainWindow* main = MainWindow::instance()) main->openScreen(kind_.captionsScreen);
        });
        columnLayout->addWidget(captions);
    }
    columnLayout->addStretch();
    leftColumn_->setWidget(column);
    buildViewport();
    buildMailPanel();
    // Comes after every panel and the mail panel are built, since it connects their boxes.
    connectBoxes();

    QList<QWidget*> yellow;
    for (const QString& name : kFocusBoxes) yellow << findChild<QLineEdit*>(name);
    forms::focusColour(yellow, forms::FocusSelect::All, forms::FocusLeave::KeepColour);
    // F2 saves and Escape closes, both on key release.
    forms::bindKeys(this, {{Qt::Key_F2, [this] { kaydet(); }}, {Qt::Key_Escape, [this] { close(); }}},
                    forms::KeyPhase::Release);

    // The window has no layout manager; layOut places the children by hand from the minimum size
    // on.
    resize(minimumSize());
    layOut();

    // The live settings: loaded now unless a printout loaded them already.
    updating_ = true;
    combo2_->addItems(installedPrinterNames());
    updating_ = false;
    live_.ensureLoaded(printers_, messages_);
    // The subscription handle is kept in listener_ so that closeEvent or the destructor can drop
    // it.
    listener_ = live_.subscribe([this](LivePrintSettings::Change c) { onLiveChange(c); });
    showValues();
    paperLookedUp();
    // The labels come last: paperLookedUp has just lifted and shown an empty label list, and
    // dizayn_yukle builds the labels afresh from the database.
    dizayn_yukle();
    if (kind_.maximised) {
        // Placed by itself, not centred by the main window.
        setWindowState(Qt::WindowMaximized);
        setAttribute(Qt::WA_Moved);
    }
}

// Unsubscribes only if closeEvent has not done so already (it sets listener_ to 0).
LayoutDesigner::~LayoutDesigner() {
    if (listener_) live_.unsubscribe(listener_);
    forms::detachChildren(this);
}

void LayoutDesigner::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setIconSize(QSize(16, 16));
    QStyle* s = style();
    // index counts actions and separators alike, so the names run Button1, Button2, ... in toolbar
    // order, separators included.
    int index = 0;
    auto add = [&](QStyle::StandardPixmap icon, const QString& text, std::function<void()> action) {
        QAction* a = toolbar_->addAction(s->standardIcon(icon), text);
        a->setObjectName(QStringLiteral("Button%1").arg(++index));
        // A null action leaves the button with no handler of its own.
        if (action) connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    auto separator = [&] { toolbar_->addSeparator()->setObjectName(QStringLiteral("Button%1").arg(++index)); };
    add(QStyle::SP_DialogSaveButton, QStringLiteral("Kaydet"), [this] { kaydet(); });
    separator();
    QAction* picture = add(QStyle::SP_FileDialogDetailedView, QStringLiteral("Arkaplan Ekle"), [this] { resimekle(); });
    if (!kind_.backgroundToolTip.isEmpty()) picture->setToolTip(kind_.backgroundToolTip);
    separator();
    add(QStyle::SP_DialogDiscardButton, QStringLiteral("Arkaplanı Kaldır"), [this] { removeBackground(); });
    separator();
    add(QStyle::SP_DialogOpenButton, QStringLiteral("Dizayn Al"), [this] { dizayn_al(); });
    separator();
    // "Dizaynı Ver": the button itself does nothing; its two entries act.
    QAction* give = add(QStyle::SP_ArrowRight, QStringLiteral("Dizaynı Ver"), nullptr);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ButtonMenu"));
    QAction* toFile = menu->addAction(QStringLiteral("Dosyaya Gönder"), this, [this] { dizayn_ver(); });
    toFile->setObjectName(QStringLiteral("ButtonMenu1"));
    QAction* byMail = menu->addAction(QStringLiteral("E-Posta ile gönder"), this, [this] {
        mailPanel_->show();
        mailPanel_->raise();
        // Focus goes to the address box only for kinds that ask for it.
        if (kind_.mailTakesFocus) mailAddress_->setFocus();
    });
    byMail->setObjectName(QStringLiteral("ButtonMenu2"));
    give->setMenu(menu);
    if (auto* b = qobject_cast<QToolButton*>(toolbar_->widgetForAction(give)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    separator();
    add(QStyle::SP_BrowserReload, QStringLiteral("Orjinal Ayarlar"), [this] { sifirla(); });
    if (kind_.closeButton) {
        separator();
        add(QStyle::SP_DialogCloseButton, QStringLiteral("Kapat"), [this] { close(); });
    }
}

QWidget* LayoutDesigner::buildSettingsPanel() {
    QFrame* p = panel("Picture4", this);
    auto* g = panelGrid(p);
    // Both combos are editable, but Enter adds nothing to their lists: a typed text stays text
    // only.
    combo3_ = new QComboBox(p);
    combo3_->setObjectName(QStringLiteral("Combo3"));
    combo3_->setEditable(true);
    combo3_->setInsertPolicy(QComboBox::NoInsert);
    combo2_ = new QComboBox(p);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    combo2_->setEditable(true);
    combo2_->setInsertPolicy(QComboBox::NoInsert);
    text19_ = lineBox(p, "Text19");
    text7_ = lineBox(p, "Text7");
    text8_ = lineBox(p, "Text8");
    text15_ = lineBox(p, "Text15");
    text16_ = lineBox(p, "Text16");
    text9_ = lineBox(p, "Text9");
    text14_ = lineBox(p, "Text14");
    text10_ = lineBox(p, "Text10");
    for (QLineEdit* b : {text15_, text16_}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Room for a size such as "29,700" whole: the frame, the text margins and Qt's own 2 px each side.
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const QMargins margins = b->textMargins();
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("29,700")) + 2 * frame + margins.left() +
                         margins.right() + 2 * 2 + 2);
    }
    forms::nameBy(text15_, QStringLiteral("Kağıt genişliği (cm)"));
    forms::nameBy(text16_, QStringLiteral("Kağıt yüksekliği (cm)"));
    int r = 0;
    // Every box exists whatever the kind; only the settings the kind lists get a row, in its
    // order, with r counting grid rows.
    for (LayoutDesignerKind::Setting setting : kind_.settings) addSettingRow(g, r, setting, p);
    g->setColumnStretch(1, 1);
    return p;
}

void LayoutDesigner::addSettingRow(QGridLayout* g, int& r, LayoutDesignerKind::Setting setting, QWidget* p) {
    using Setting = LayoutDesignerKind::Setting;
    // Each case adds a caption and its box and advances r by one row, or by two where the caption
    // takes a row of its own.
    switch (setting) {
    case Setting::DesignName:
        g->addWidget(caption(QStringLiteral("Dizayn Adı:"), p, combo3_), r, 0);
        // Spans columns 1 to 3 so the box takes the panel's width.
        g->addWidget(combo3_, r++, 1, 1, 3);
        break;
    case Setting::Printer:
        g->addWidget(caption(QStringLiteral("Yazıcı:"), p, combo2_), r, 0);
        g->addWidget(combo2_, r++, 1, 1, 3);
        break;
    case Setting::Copies:
        g->addWidget(caption(QStringLiteral("Kopya Ad.:"), p, text19_), r, 0);
        g->addWidget(text19_, r++, 1);
        break;
    case Setting::Font: {
        auto* font = new QToolButton(p);
        font->setObjectName(QStringLiteral("Command4"));
        font->setText(QStringLiteral("..."));
        font->setAccessibleName(QStringLiteral("Yazı tipi seç"));
        connect(font, &QToolButton::clicked, this, &LayoutDesigner::chooseFont);
        g->addWidget(caption(QStringLiteral("Yazı Tipi:"), p, text7_), r, 0);
        g->addWidget(text7_, r, 1, 1, 2);
        g->addWidget(font, r++, 3);
        break;
    }
    case Setting::FontSize: {
        g->addWidget(caption(QStringLiteral("Yazı Büyk:"), p, text8_), r, 0);
        g->addWidget(text8_, r, 1);
        // The paper's size stands beside the font size, or nowhere to be seen.
        auto* sizeBox = new QWidget(p);
        sizeBox->setObjectName(QStringLiteral("paperSize"));
        auto* size = new QHBoxLayout(sizeBox);
        size->setContentsMargins(0, 0, 0, 0);
        size->setSpacing(2);
        size->addWidget(text15_);
        size->addWidget(new QLabel(QStringLiteral("x"), sizeBox));
        size->addWidget(text16_);
        sizeBox->setVisible(kind_.paperSizeShown);
        // The paper size takes columns 2 and 3 of the font size row, so r advances only here.
        g->addWidget(sizeBox, r++, 2, 1, 2);
        break;
    }
    case Setting::PaperForm: {
        auto* paper = new QToolButton(p);
        paper->setObjectName(QStringLiteral("Command5"));
        paper->setText(QStringLiteral("..."));
        paper->setAccessibleName(QStringLiteral("Kağıt formu seç"));
        // The chooser gets kind_.paperRequester; registerLayoutDesigner ties a requester name to
        // takePaperForm of the designer screen.
        connect(paper, &QToolButton::clicked, this, [this] { showPaperFormChooser(kind_.paperRequester, this); });
        g->addWidget(caption(QStringLiteral("Kağıt:"), p, text9_), r, 0);
        g->addWidget(text9_, r, 1, 1, 2);
        g->addWidget(paper, r++, 3);
        break;
    }
    case Setting::LineStart: {
        auto* arrows = new UpDownButtons(QStringLiteral("UpDown2"), Qt::Vertical, QStringLiteral("Hareket başlangıcı"), p);
        // Pair 2 steps the line start by 0.5 cm (see step).
        connect(arrows, &UpDownButtons::stepped, this, [this](bool up) { step(2, up); });
        g->addWidget(caption(QStringLiteral("Hareket Başlangıç (cm)"), p, text14_), r++, 0, 1, 4);
        g->addWidget(text14_, r, 1);
        g->addWidget(arrows, r++, 2, Qt::AlignLeft);
        break;
    }
    case Setting::LineSpacing: {
        auto* arrows =
            new UpDownButtons(QStringLiteral("UpDown1"), Qt::Vertical, QStringLiteral("Satırlar arası boşluk"), p);
        // Pair 1 steps the line spacing by 1.
        connect(arrows, &UpDownButtons::stepped, this, [this](bool up) { step(1, up); });
        g->addWidget(caption(QStringLiteral("Satırlar Arası Boşluk (cm)"), p, text10_), r++, 0, 1, 4);
        g->addWidget(text10_, r, 1);
        g->addWidget(arrows, r++, 2, Qt::AlignLeft);
        break;
    }
    }
}

QWidget* LayoutDesigner::buildSelectionPanel() {
    QFrame* p = panel("Picture2", this);
    auto* g = panelGrid(p);
    text4_ = lineBox(p, "Text4");
    text3_ = lineBox(p, "Text3");
    // Key and index are only shown; selectLabel and clearLabels change them.
    text4_->setReadOnly(true);
    text3_->setReadOnly(true);
    text3_->setMaximumWidth(forms::twips(450));
    forms::nameBy(text3_, QStringLiteral("Seçili alanın sırası"));
    // Hidden or not, text3_ exists and is written by selectLabel and clearLabels.
    text3_->setVisible(kind_.selectionIndexShown);
    text1_ = lineBox(p, "Text1");
    text2_ = lineBox(p, "Text2");
    text17_ = lineBox(p, "Text17");
    text18_ = lineBox(p, "Text18");
    int r = 0;
    auto* key = new QHBoxLayout;
    key->setSpacing(3);
    key->addWidget(caption(QStringLiteral("Seçili Alan:"), p, text4_));
    key->addWidget(text4_, 1);
    key->addWidget(text3_);
    g->addLayout(key, r++, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Pozisyon(cm):"), p), r++, 0, 1, 4);
    const struct {
        const char* text;
        QLineEdit* box;
    } boxes[] = {{"Sütun", text1_}, {"Satır", text2_}, {"Genişlik", text17_}, {"Yüksek", text18_}};
    for (int i = 0; i < 4; ++i) {
        auto* l = caption(QString::fromUtf8(boxes[i].text), p, boxes[i].box);
        l->setAlignment(Qt::AlignHCenter);
        g->addWidget(l, r, i);
        g->addWidget(boxes[i].box, r + 1, i);
    }
    r += 2;
    auto* adjust = button(QStringLiteral("Ayarla"), "Command1", p);
    connect(adjust, &QPushButton::clicked, this, &LayoutDesigner::ayarla);
    auto* remove = button(QStringLiteral("Seçili Alanı Kaldır"), "Command3", p);
    connect(remove, &QPushButton::clicked, this, &LayoutDesigner::seciliAlaniKaldir);
    g->addWidget(adjust, r, 0, 1, 2);
    g->addWidget(remove, r++, 2, 1, 2);

    // The arrows: the selected field, and every field.
    auto* arrows = new QHBoxLayout;
    arrows->setSpacing(4);
    // The pair's name UpDownN carries the number that step receives: 5 and 6 move the selected
    // field, 4 and 3 every field.
    auto arrow = [&](int n, Qt::Orientation o, const QString& what) {
        auto* a = new UpDownButtons(QStringLiteral("UpDown%1").arg(n), o, what, p);
        connect(a, &UpDownButtons::stepped, this, [this, n](bool up) { step(n, up); });
        arrows->addWidget(a);
    };
    arrows->addWidget(new QLabel(QStringLiteral("Seçili:"), p));
    arrow(5, Qt::Vertical, QStringLiteral("Seçili alanı"));
    arrow(6, Qt::Horizontal, QStringLiteral("Seçili alanı"));
    arrows->addSpacing(8);
    arrows->addWidget(new QLabel(QStringLiteral("Tümü:"), p));
    arrow(4, Qt::Vertical, QStringLiteral("Tüm alanları"));
    arrow(3, Qt::Horizontal, QStringLiteral("Tüm alanları"));
    arrows->addStretch();
    g->addLayout(arrows, r++, 0, 1, 4);
    return p;
}

QWidget* LayoutDesigner::buildAddPanel() {
    QFrame* p = panel("Picture5", this);
    auto* g = panelGrid(p);
    // Not editable, so ekle only takes a key chosen from the list that dizayn_yukle fills.
    combo1_ = new QComboBox(p);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    text5_ = lineBox(p, "Text5");
    text6_ = lineBox(p, "Text6");
    g->addWidget(caption(QStringLiteral("Alan Ekle:"), p, combo1_), 0, 0);
    g->addWidget(combo1_, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pozisyon (cm):"), p), 1, 0, 1, 4);
    g->addWidget(caption(QStringLiteral("Sütun:"), p, text5_), 2, 0);
    g->addWidget(text5_, 2, 1);
    g->addWidget(caption(QStringLiteral("Satır:"), p, text6_), 2, 2);
    g->addWidget(text6_, 2, 3);
    auto* add = button(QStringLiteral("Ekle"), "Command2", p);
    connect(add, &QPushButton::clicked, this, &LayoutDesigner::ekle);
    g->addWidget(add, 3, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

QWidget* LayoutDesigner::buildFlagsPanel() {
    QFrame* p = panel("Picture6", this);
    auto* g = panelGrid(p);
    // A long caption wraps beside its box rather than being cut.
    for (int i = 0; i < kind_.flags.size(); ++i) {
        auto* box = new QCheckBox(p);
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        // kind_.flags[i] pairs a caption with a PrintSettings member; the index i links the box to
        // that member in connectBoxes and showValues.
        auto* label = new QLabel(kind_.flags[i].first, p);
        label->setWordWrap(true);
        // The label keeps its box as a property; eventFilter reads it so that a click on the
        // caption toggles the box.
        label->setProperty("checkBox", QVariant::fromValue<QObject*>(box));
        label->installEventFilter(this);
        forms::labelFor(box, label);
        g->addWidget(box, i, 0, Qt::AlignTop);
        g->addWidget(label, i, 1);
        checks_ << box;
    }
    g->setColumnStretch(1, 1);
    return p;
}

QWidget* LayoutDesigner::buildNotesPanel() {
    QFrame* p = panel("Picture7", this);
    auto* g = panelGrid(p);
    text11_ = lineBox(p, "Text11");
    text12_ = lineBox(p, "Text12");
    text13_ = lineBox(p, "Text13");
    g->addWidget(caption(QStringLiteral("Dipnot 1:"), p, text11_), 0, 0);
    g->addWidget(text11_, 0, 1);
    g->addWidget(caption(QStringLiteral("Dipnot 2:"), p, text12_), 1, 0);
    g->addWidget(text12_, 1, 1);
    g->addWidget(caption(QStringLiteral("Genel Not:"), p, text13_), 2, 0);
    g->addWidget(text13_, 2, 1);
    return p;
}

void LayoutDesigner::buildViewport() {
    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("Picture3"));
    viewport_->setAutoFillBackground(true);
    QPalette p = viewport_->palette();
    p.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));  // the application workspace
    viewport_->setPalette(p);
    canvas_ = new DesignerCanvas(viewport_);
    // Until a paper is found, the canvas has the first size in designer::kFirstCanvasCm.
    canvas_->resize(px(designer::kFirstCanvasCm.width()), px(designer::kFirstCanvasCm.height()));
    // The outline is a child of the canvas, so its geometry is in canvas coordinates.
    dragOutline_ = new QRubberBand(QRubberBand::Rectangle, canvas_);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    hBar_->setObjectName(QStringLiteral("HScroll1"));
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("VScroll1"));
    for (QScrollBar* bar : {hBar_, vBar_}) {
        // A range of 1 to 1 means no scrolling until paperLookedUp sets ranges for a found paper.
        bar->setRange(1, 1);
        bar->setPageStep(1);
        // Either bar copies both bar values into the scroll states and moves the canvas.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            hScroll_.value = hBar_->value();
            vScroll_.value = vBar_->value();
            placeCanvas();
        });
    }
    forms::nameBy(hBar_, QStringLiteral("Yatay kaydırma"));
    forms::nameBy(vBar_, QStringLiteral("Dikey kaydırma"));
}

void LayoutDesigner::buildMailPanel() {
    // A child of the window, not of the viewport: layOut keeps it 8 px inside the viewport's
    // corner, and it starts hidden.
    mailPanel_ = panel("Picture8", this);
    mailPanel_->setAutoFillBackground(true);
    auto* g = new QGridLayout(mailPanel_);
    mailAddress_ = lineBox(mailPanel_, "txtemail");
    auto* hint = caption(QStringLiteral("E-Posta adresini girin:"), mailPanel_, mailAddress_);
    sendButton_ = button(QStringLiteral("Gönder"), "Command7", mailPanel_);
    auto* hide = button(QStringLiteral("X"), "Command8", mailPanel_);
    hide->setFixedWidth(forms::twips(400));
    g->addWidget(hint, 0, 0);
    g->addWidget(hide, 0, 1, Qt::AlignRight);
    g->addWidget(mailAddress_, 1, 0, 1, 2);
    g->addWidget(sendButton_, 2, 1);
    connect(sendButton_, &QPushButton::clicked, this, &LayoutDesigner::send_mail);
    // X only hides the panel; the typed address stays.
    connect(hide, &QPushButton::clicked, mailPanel_, &QWidget::hide);
    mailPanel_->setFixedWidth(forms::twips(5400));
    mailPanel_->adjustSize();
    mailPanel_->hide();
}

void LayoutDesigner::connectBoxes() {
    // Every box writes into the live settings as it changes.
    auto text = [this](QLineEdit* box, QString PrintSettings::*field) {
        // field points to a QString member of PrintSettings, so one lambda serves every text box;
        // updating_ stops the writes while the screen fills the boxes itself.
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            if (!updating_) live_.edit().*field = t;
        });
    };
    text(text7_, &PrintSettings::yazitipi);
    text(text8_, &PrintSettings::yaziboyutu);
    text(text10_, &PrintSettings::satirarasi);
    text(text11_, &PrintSettings::dipnot1);
    text(text12_, &PrintSettings::dipnot2);
    text(text13_, &PrintSettings::genelnot);
    // Copies are kept as typed; the save reads their leading number.
    text(text19_, &PrintSettings::kopya_adeti);
    connect(text14_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().hareketleri_ust = t;
        // lineStartChanged runs whether or not updating_ is set, so filling text14_ also realigns
        // the line columns.
        lineStartChanged();
    });
    // The paper form is looked up once a typed name is complete.
    connect(text9_, &QLineEdit::textEdited, this, [this](const QString& t) { live_.edit().form_adi = t; });
    // Looks up only when the text differs from the name last looked up or shown, so leaving an
    // unchanged box or a second Enter does nothing.
    const auto lookUpPaper = [this] {
        if (text9_->text() != lastLookedUp_) live_.setPaperForm(text9_->text(), printers_, messages_);
    };
    connect(text9_, &QLineEdit::returnPressed, this, lookUpPaper);
    // forms::onLeave runs the lookup as focus leaves the box.
    forms::onLeave(text9_, lookUpPaper);
    connect(combo2_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.setPrinter(t, printers_);
    });
    connect(combo3_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().dizaynadi = t;
    });
    // A design chosen from the list is applied whole; a typed text only changes dizaynadi.
    forms::onChosen(combo3_, [this](const QString& design) { live_.applyDesign(design, printers_, messages_); });
    for (int i = 0; i < checks_.size(); ++i) {
        connect(checks_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Writes the PrintSettings member paired with box i.
            if (!updating_) live_.edit().*(kind_.flags[i].second) = on;
        });
    }
}

// ---------------------------------------------------------------- what the live settings tell

void LayoutDesigner::onLiveChange(LivePrintSettings::Change change) {
    // Values repaints the background as well; Unloaded closes the window unless it is closing
    // already.
    switch (change) {
    case LivePrintSettings::Change::Values:
        showValues();
        paintBackground();
        break;
    case LivePrintSettings::Change::Paper: paperLookedUp(); break;
    case LivePrintSettings::Change::Layout: dizayn_yukle(); break;
    case LivePrintSettings::Change::Unloaded: closeFromUnload(); break;
    }
}

void LayoutDesigner::showValues() {
    // A copy, so the values stay fixed while the boxes are filled.
    const PrintSettings v = live_.values();
    updating_ = true;
    // The list is refilled from the design files before setEditText, so the stored name is what
    // stays in the box.
    fillDesignList();
    combo3_->setEditText(v.dizaynadi);
    combo2_->setEditText(v.yazici);
    text19_->setText(v.kopya_adeti);
    text7_->setText(v.yazitipi);
    text8_->setText(v.yaziboyutu);
    text9_->setText(v.form_adi);
    text10_->setText(v.satirarasi);
    text11_->setText(v.dipnot1);
    text12_->setText(v.dipnot2);
    text13_->setText(v.genelnot);
    // An empty paper size shows as "0".
    text15_->setText(v.paperWidth.isEmpty() ? QStringLiteral("0") : v.paperWidth);
    text16_->setText(v.paperHeight.isEmpty() ? QStringLiteral("0") : v.paperHeight);
    for (int i = 0; i < checks_.size(); ++i) checks_[i]->setChecked(v.*(kind_.flags[i].second));
    text14_->setText(v.hareketleri_ust);  // moves the line columns, as typing it does
    updating_ = false;
    // The form name shown counts as looked up, so leaving text9_ untouched starts no lookup.
    lastLookedUp_ = v.form_adi;
}

void LayoutDesigner::fillDesignList() {
    combo3_->clear();
    combo3_->addItems(designFileNames());
}

void LayoutDesigner::paperLookedUp() {
    const PrintSettings& v = live_.values();
    updating_ = true;
    text9_->setText(v.form_adi);
    text15_->setText(v.paperWidth.isEmpty() ? QStringLiteral("0") : v.paperWidth);
    text16_->setText(v.paperHeight.isEmpty() ? QStringLiteral("0") : v.paperHeight);
    updating_ = false;
    lastLookedUp_ = v.form_adi;
    // The canvas size and the scroll ranges change only when the last lookup found a paper;
    // otherwise they keep their earlier values.
    if (live_.lastLookupFound()) {
        const QSizeF paper = live_.paperSizeCm();
        canvas_->resize(px(paper.width()), px(paper.height()));
        designer::setScrollRange(vScroll_, paper.height(), pixelsToCm(viewport_->height()), false);
        designer::setScrollRange(hScroll_, paper.width(), pixelsToCm(viewport_->width()), true);
        // Signals are blocked so setting ranges and values does not run the bars' handler;
        // placeCanvas below moves the canvas once.
        const QSignalBlocker hb(hBar_), vb(vBar_);
        hBar_->setRange(hScroll_.minimum, hScroll_.maximum);
        hBar_->setValue(hScroll_.value);
        vBar_->setRange(vScroll_.minimum, vScroll_.maximum);
        vBar_->setValue(vScroll_.value);
    }
    placeCanvas();
    // Runs whether or not the paper was found, with the current paper height, then redraws every
    // label.
    designer::liftBelowPaper(labels_, live_.paperSizeCm().height());
    showAllLabels();
}

void LayoutDesigner::closeFromUnload() {
    // closing_ is set by closeEvent, so an unload notice met while or after closing does not close
    // again.
    if (!closing_) close();
}

void LayoutDesigner::closeEvent(QCloseEvent* event) {
    // Closing saves nothing: the live settings go, the main window shows again.
    if (!closing_) {
        closing_ = true;
        // Unsubscribing before unload keeps this window from hearing its own Unloaded notice.
        if (listener_) live_.unsubscribe(listener_);
        listener_ = 0;
        live_.unload();
        // The main window is shown whether or not it was hidden.
        if (MainWindow* main = MainWindow::instance()) main->show();
    }
    event->accept();
}

// ---------------------------------------------------------------- window layout

void LayoutDesigner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void LayoutDesigner::layOut() {
    // Positions come from designer::viewportGeometry in centimetres and are turned into pixels;
    // the toolbar is no taller than the viewport's top.
    const designer::ViewportGeometry g =
        designer::viewportGeometry(QSizeF(pixelsToCm(width()), pixelsToCm(height())));
    const int top = px(designer::kViewportTopCm);
    toolbar_->setGeometry(0, 0, width(), std::min(top, toolbar_->sizeHint().height()));
    const int toolbarBottom = toolbar_->geometry().bottom() + 1;
    // The left column runs from under the toolbar to the bottom, 2 px short of the viewport's left
    // edge.
    leftColumn_->setGeometry(0, toolbarBottom, px(designer::kViewportLeftCm) - 2, height() - toolbarBottom);
    viewport_->setGeometry(pxRect(g.viewport));
    vBar_->setGeometry(pxRect(g.verticalBar));
    hBar_->setGeometry(pxRect(g.horizontalBar));
    mailPanel_->move(viewport_->x() + 8, viewport_->y() + 8);
    placeCanvas();
}

void LayoutDesigner::placeCanvas() {
    // The canvas offset follows the two scroll values, each turned into centimetres by
    // canvasOffsetCm.
    canvas_->move(px(designer::canvasOffsetCm(hScroll_.value)), px(designer::canvasOffsetCm(vScroll_.value)));
}

QSizeF LayoutDesigner::paperCm() const { return live_.paperSizeCm(); }

const QStringList& LayoutDesigner::lineKeys() const { return live_.configuration().lineKeys; }

// ---------------------------------------------------------------- background

bool LayoutDesigner::DoesExist(const QString& path) {
    // An empty path and a directory both count as missing.
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

void LayoutDesigner::paintBackground() {
    // The place comes from the measures and the canvas scale; a null picture clears the canvas
    // instead.
    const QImage& picture = live_.backgroundPicture();
    if (picture.isNull()) canvas_->clearPainting();
    else canvas_->paintBackground(picture, designer::backgroundPlaceCm(live_.measures(), live_.canvasScaleCm()));
}

void LayoutDesigner::resimekle() {
    const QString path = dialogs().openFileName(kind_.backgroundTitle, QDir::homePath(),
                                                QStringLiteral("JPG Files (*.jpg *.JPG)"));
    if (path.isEmpty()) {
        // A cancelled choice is told only for kinds that have a message for it.
        if (!kind_.backgroundCancelled.isEmpty()) msgBox(kind_.backgroundCancelled);
        return;
    }
    if (!live_.setBackground(path)) {
        msgBox(QStringLiteral("Hata oluştu:\n\"%1\" bir resim dosyası olarak okunamadı.").arg(path));
        return;
    }
    // The old painting is cleared before the new picture is painted.
    canvas_->clearPainting();
    paintBackground();
}

void LayoutDesigner::removeBackground() {
    // The canvas is cleared at once; live_.removeBackground handles the stored picture.
    canvas_->clearPainting();
    live_.removeBackground();
}

// ---------------------------------------------------------------- labels

QLabel* LayoutDesigner::fieldLabel(int index) const {
    // Indexes are 1-based; 0, negatives and indexes past the last widget give null.
    if (index < 1 || index > labelWidgets_.size()) return nullptr;
    return labelWidgets_[index - 1];
}

int LayoutDesigner::labelIndexOf(QObject* object) const {
    for (int i = 0; i < labelWidgets_.size(); ++i) {
        // A QPointer whose label is gone never matches; 0 means the object is no field label.
        if (labelWidgets_[i] && labelWidgets_[i] == object) return i + 1;
    }
    return 0;
}

void LayoutDesigner::clearLabels() {
    for (const QPointer<QLabel>& w : labelWidgets_) {
        if (!w) continue;
        w->removeEventFilter(this);  // a label going is no label of the canvas any more
        // The label is deleted here, not left to its parent canvas.
        delete w.data();
    }
    labelWidgets_.clear();
    labels_.clear();
    // Selection and shown index are reset because their labels are gone.
    selection_ = 0;
    text3_->clear();
}

void LayoutDesigner::showLabel(int index) {
    const designer::FieldLabel& l = labels_[index - 1];
    // A missing widget is made on first show and appended, so an index may be at most one past the
    // widget count; callers go in rising order.
    QLabel* w = fieldLabel(index);
    if (!w) {
        w = new QLabel(canvas_);
        // Every label widget has the object name Label0; the index property tells them apart.
        w->setObjectName(QStringLiteral("Label0"));
        w->setProperty("index", index);
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setAutoFillBackground(true);
        QFont f = w->font();
        f.setPointSize(7);
        w->setFont(f);
        w->installEventFilter(this);
        labelWidgets_ << w;
    }
    w->setText(l.key);
    w->setToolTip(l.toolTip);
    // At least 1 px each way, so a field of zero size stays on the canvas.
    w->setGeometry(px(l.left), px(l.top), std::max(1, px(l.width)), std::max(1, px(l.height)));
    QPalette p = w->palette();
    // Background from l.rgb; the text is always black.
    p.setColor(QPalette::Window, QColor::fromRgb(QRgb(l.rgb)));
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    // Only a label with border set gets a frame; setBorder keeps that to one label at most.
    w->setFrameStyle(l.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // A removed field keeps its widget, hidden.
    w->setVisible(l.visible);
}

void LayoutDesigner::showAllLabels() {
    for (int i = 1; i <= labels_.size(); ++i) showLabel(i);
}

void LayoutDesigner::dizayn_yukle() {
    // Everything is rebuilt: painting off, old labels deleted, selection cleared.
    canvas_->clearPainting();
    clearLabels();
    QStringList keys;
    QList<LayoutFieldRecord> placed;
    try {
        Database db = Database::open(ProgramSettings::instance().useWorkingDatabase());
        keys = fieldKeys(db, live_.kind());
        placed = placedFields(db, live_.kind());
    } catch (const DbError&) {
        // The load has told what keeps the database from use; the canvas stays empty.
    }
    combo1_->clear();
    combo1_->addItems(keys);
    // No key is preselected, so ekle refuses until one is chosen.
    combo1_->setCurrentIndex(-1);
    // The stored line start read with "," or "."; an unreadable one counts as 0.
    const auto storedStart = commaReading(live_.storedLineStart());
    labels_ = designer::buildLabels(placed, storedStart ? storedStart->toDouble() : 0);
    for (int i = 1; i <= labels_.size(); ++i) {
        showLabel(i);
        // Raised in turn, so later labels lie on top of earlier ones.
        fieldLabel(i)->raise();
    }
    paintBackground();
}

void LayoutDesigner::selectLabel(int index) {
    const designer::FieldLabel& l = labels_[index - 1];
    selection_ = index;
    // The selection boxes take the label's key, index and measures, the measures in two decimals.
    text4_->setText(l.key);
    text3_->setText(QString::number(index));
    text1_->setText(twoDecimals(l.left));
    text2_->setText(twoDecimals(l.top));
    text17_->setText(twoDecimals(l.width));
    text18_->setText(twoDecimals(l.height));
    fieldLabel(index)->raise();
}

void LayoutDesigner::setBorder(int index) {
    // Only labels whose border changes are redrawn; the target is raised even when its border was
    // on already.
    for (int i = 1; i <= labels_.size(); ++i) {
        const bool on = i == index;
        if (labels_[i - 1].border == on) continue;
        labels_[i - 1].border = on;
        showLabel(i);
    }
    fieldLabel(index)->raise();
}

std::optional<double> LayoutDesigner::lineStart() const { return numberIn(text14_); }

// Setting the text fires textChanged, which stores it and realigns the line columns.
void LayoutDesigner::setLineStart(double value) { text14_->setText(twoDecimals(value)); }

void LayoutDesigner::moveLineStart(const Decimal& delta) {
    // An unreadable line start stays as it is; the new text fires lineStartChanged like any edit.
    if (const auto v = commaReading(text14_->text())) text14_->setText(numberText(*v + delta, NumberFormat::current()));
}

void LayoutDesigner::lineStartChanged() {
    // A line start that is not a number moves nothing.
    const auto start = lineStart();
    if (!start) return;
    // Line columns are the labels whose keys the configuration lists as line keys; all of them
    // move to the new start.
    designer::alignLineColumns(labels_, *start, lineKeys());
    showAllLabels();
}

void LayoutDesigner::dropOnCanvas(int dragged, QPointF pointCm) {
    // No point means the drop falls outside the paper.
    const auto p = designer::canvasDropPoint(pointCm, paperCm());
    if (!p) {
        msgBox(kind_.outOfBounds);
        return;
    }
    designer::FieldLabel& l = labels_[dragged - 1];
    // grab_ is where the pointer held the label, so the corner lands that far up and left of the
    // drop: a drop at (5.0, 3.0) cm with grab (0.4, 0.2) puts it at (4.6, 2.8).
    l.left = p->x() - grab_.x();
    l.top = p->y() - grab_.y();
    // The tool tip records the drop point, not the new top-left.
    l.toolTip = twoDecimals(p->x()) + u',' + twoDecimals(p->y());
    showLabel(dragged);
    // Dropping a line column moves the line start, and with it every other line column.
    if (designer::isLineColumn(lineKeys(), l.key)) setLineStart(l.top);
    // The position boxes show the drop point as well.
    text1_->setText(twoDecimals(p->x()));
    text2_->setText(twoDecimals(p->y()));
}

void LayoutDesigner::dropOnLabel(int dragged, int target, QPointF pointerTwips) {
    const QPointF targetTopLeft(labels_[target - 1].left, labels_[target - 1].top);
    // The target is selected before the move, so the boxes show the target, and it ends up with
    // the border.
    selectLabel(target);
    // Works from the target's corner, the pointer inside the target and grab_; no result means the
    // place falls outside the paper.
    const auto topLeft = designer::labelDropTopLeft(targetTopLeft, pointerTwips, grab_, paperCm());
    if (!topLeft) {
        msgBox(kind_.outOfBounds);
        return;
    }
    designer::FieldLabel& l = labels_[dragged - 1];
    l.left = topLeft->x();
    l.top = topLeft->y();
    showLabel(dragged);
    if (designer::isLineColumn(lineKeys(), l.key)) setLineStart(l.top);
    setBorder(target);
}

bool LayoutDesigner::eventFilter(QObject* watched, QEvent* event) {
    // A flag's caption ticks its box as the box itself does.
    if (auto* box = qobject_cast<QCheckBox*>(watched->property("checkBox").value<QObject*>())) {
        if (event->type() == QEvent::MouseButtonRelease) box->toggle();
        // false lets the caption see the event as well.
        return false;
    }
    const int index = labelIndexOf(watched);
    // Objects that are no field label go to the default filter.
    if (index == 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    default: return QWidget::eventFilter(watched, event);  // a tool tip, a paint: not the pointer's
    }
    const auto* me = static_cast<QMouseEvent*>(event);
    QLabel* label = fieldLabel(index);
    // Pointer positions are taken in the window, from the label's own.
    auto inWindow = [&] { return label->mapTo(this, me->position().toPoint()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Other buttons are swallowed and start no drag.
        if (me->button() != Qt::LeftButton) return true;
        dragging_ = index;
        pressPoint_ = inWindow();
        // The grab offset comes from the pointer inside the label, turned from pixels into twips
        // before grabOffset.
        grab_ = designer::grabOffset(me->position() * designer::kTwipsPerPixel);
        return true;
    case QEvent::MouseMove:
        // Only the outline follows the pointer; the label moves at release.
        if (dragging_ == index) {
            const QPoint at = canvas_->mapFrom(this, inWindow());
            // The outline has the label's size, its corner at the pointer less the grab offset.
            dragOutline_->setGeometry(QRect(at - QPoint(px(grab_.x()), px(grab_.y())), label->size()));
            dragOutline_->show();
            dragOutline_->raise();
        }
        return true;
    case QEvent::MouseButtonRelease: {
        if (me->button() != Qt::LeftButton || dragging_ != index) return true;
        dragging_ = 0;
        dragOutline_->hide();
        const QPoint at = inWindow();
        if (at == pressPoint_) {  // a click: the label is selected where it stands
            selectLabel(index);
            setBorder(index);
            return true;
        }
        // The drop goes to what lies under the pointer: a label, the canvas, or nothing.
        QWidget* under = childAt(at);
        if (const int target = labelIndexOf(under)) {
            // The pointer is given in the target label's own coordinates, scaled to twips.
            dropOnLabel(index, target, QPointF(fieldLabel(target)->mapFrom(this, at)) * designer::kTwipsPerPixel);
        } else if (under == canvas_) {
            const QPoint onCanvas = canvas_->mapFrom(this, at);
            dropOnCanvas(index, QPointF(pixelsToCm(onCanvas.x()), pixelsToCm(onCanvas.y())));
        }
        return true;
    }
    default: return true;  // a double click
    }
}

// ---------------------------------------------------------------- panel buttons

void LayoutDesigner::ayarla() {
    // Needs a selected label, and all four boxes must read as numbers before any value is applied.
    if (selection_ == 0) return;
    const auto left = numberIn(text1_), top = numberIn(text2_), width = numberIn(text17_), height = numberIn(text18_);
    if (!left || !top || !width || !height) {
        msgBox(QStringLiteral("Sütun, satır, genişlik ve yükseklik birer sayı olmalıdır!"));
        return;
    }
    designer::FieldLabel& l = labels_[selection_ - 1];
    l.left = *left;
    l.top = *top;
    l.width = *width;
    l.height = *height;
    showLabel(selection_);
}

void LayoutDesigner::ekle() {
    // Index -1 means nothing is chosen.
    const QString key = combo1_->currentIndex() < 0 ? QString() : combo1_->currentText();
    if (key.isEmpty() || text5_->text().isEmpty() || text6_->text().isEmpty()) {
        msgBox(QStringLiteral("Eklenecek alan adını ve pozisyonunu belirtmelisiniz!"));
        return;
    }
    const auto x = numberIn(text5_), y = numberIn(text6_);
    if (!x || !y) {
        msgBox(QStringLiteral("Sütun ve satır birer sayı olmalıdır!"));
        return;
    }
    // findLabel gives the 1-based index of a label with this key, or 0; an existing field is only
    // moved, after a yes, and keeps its size.
    if (const int existing = designer::findLabel(labels_, key)) {
        if (msgBox(kind_.alreadyThere, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes) {
            labels_[existing - 1].left = *x;
            labels_[existing - 1].top = *y;
            showLabel(existing);
        }
        return;
    }
    designer::FieldLabel l;
    l.key = key;
    l.toolTip = key;
    l.left = *x;
    l.top = *y;
    // A new label takes its width from the kind's measures and a fixed height and colour; its tool
    // tip starts as the key.
    l.width = live_.measures().addedLabelWidth;
    l.height = designer::kAddedLabelHeight;
    l.rgb = designer::kAddedLabelColour;
    labels_ << l;
    showLabel(int(labels_.size()));
    fieldLabel(int(labels_.size()))->raise();
    // The add boxes are emptied for the next field.
    combo1_->setCurrentIndex(-1);
    text5_->clear();
    text6_->clear();
}

void LayoutDesigner::seciliAlaniKaldir() {
    if (selection_ == 0) return;
    if (msgBox(QStringLiteral("Seçili alan, form dizaynından kaldırılacak, emin misiniz?"), MsgButtons::YesNo,
               MsgIcon::Question) != MsgResult::Yes)
        return;
    // The label stays in labels_, keyless and hidden, so the indexes of the others do not shift.
    labels_[selection_ - 1].key.clear();
    labels_[selection_ - 1].visible = false;
    showLabel(selection_);
}

void LayoutDesigner::chooseFont() {
    QFont font(text7_->text());
    // An unreadable or non-positive size leaves the font's own size in the dialog.
    if (const auto size = numberIn(text8_); size && *size > 0) font.setPointSizeF(*size);
    // Cancelling the dialog changes nothing.
    if (!dialogs().chooseFont(font, QStringLiteral("Yazı Tipi"))) return;
    text7_->setText(font.family());
    // The size is written back through decimalOf in the current number format.
    text8_->setText(numberText(decimalOf(font.pointSizeF()), NumberFormat::current()));
}

void LayoutDesigner::step(int upDown, bool up) {
    // Up counts as +1, down as -1.
    const double sign = up ? 1 : -1;
    switch (upDown) {
    case 1:
    case 2: {  // the value itself: line spacing by 1, line start by 0.5
        QLineEdit* box = upDown == 1 ? text10_ : text14_;
        const auto v = commaReading(box->text());
        if (!v) return;
        // E.g. a line start of 2.0 with up becomes 2.0 + 0.5 = 2.5; a line spacing of 1 with down
        // becomes 0.
        box->setText(numberText(*v + (upDown == 1 ? Decimal(1) : Decimal(5) / 10) * Decimal(int(sign)), NumberFormat::current()));
        return;
    }
    // Every label 0.1 cm right for up, left for down; showAllLabels below redraws them.
    case 3: designer::shiftLabels(labels_, 0.1 * sign, 0); break;
    case 4: {  // down moves every label down and the line start with them
        // Up lowers every top by 0.1 cm and moves the line start by -0.1 with them.
        designer::shiftLabels(labels_, 0, -0.1 * sign);
        showAllLabels();
        moveLineStart(Decimal(-int(sign)) / 10);
        return;
    }
    case 5:
    case 6: {
        if (selection_ == 0) return;
        designer::FieldLabel& l = labels_[selection_ - 1];
        // The horizontal pair moves left; the vertical pair moves top, except for a line column,
        // whose move goes through the line start so every line column follows.
        if (upDown == 6) {
            l.left += 0.1 * sign;
        } else if (designer::isLineColumn(lineKeys(), l.key)) {
            moveLineStart(Decimal(-int(sign)) / 10);
            return;
        } else {
            l.top -= 0.1 * sign;
        }
        showLabel(selection_);
        return;
    }
    default: return;
    }
    showAllLabels();
}

// ---------------------------------------------------------------- save, reset, files

void LayoutDesigner::kaydet() {
    // Saved closes the window; a refused design name puts focus back on the name box; any other
    // refusal leaves the window open.
    switch (live_.save(labels_, messages_)) {
    case LivePrintSettings::SaveOutcome::Saved: close(); break;
    case LivePrintSettings::SaveOutcome::DesignNameRefused: combo3_->setFocus(); break;
    case LivePrintSettings::SaveOutcome::Refused: break;
    }
}

// The reset goes to the live settings; this window changes only through onLiveChange.
void LayoutDesigner::sifirla() { live_.reset(printers_, messages_); }

void LayoutDesigner::dizayn_al() {
    const QString path = dialogs().openFileName(QStringLiteral("Dizayn dosyasını seçin"), programFolder(),
                                                QStringLiteral("TXT Files (*.txt)"));
    // A cancelled dialog imports nothing.
    if (path.isEmpty()) return;
    live_.importDesign(path, printers_, messages_);
}

void LayoutDesigner::dizayn_ver() {
    QString path = dialogs().saveFileName(QStringLiteral("Dizayn dosyasını kaydedin"), programFolder(),
                                          QStringLiteral("TXT Files (*.txt)"));
    if (path.isEmpty()) return;
    // E.g. "dizayn" becomes "dizayn.txt", while "dizayn.bak" stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");  // the default extension
    live_.exportDesign(path, messages_);
}

void LayoutDesigner::send_mail() {
    // The button is off while sendDesign runs, so it cannot be pressed twice; the panel hides only
    // after a successful send, keeping the address for another try.
    sendButton_->setEnabled(false);
    const bool sent = live_.sendDesign(mailAddress_->text(), messages_);
    sendButton_->setEnabled(true);
    if (sent) mailPanel_->hide();
}

void LayoutDesigner::takePaperForm(const QString& formName) {
    // Receives the paper form chooser's answer through the receiver set in registerLayoutDesigner.
    live_.setPaperForm(formName, printers_, messages_);
}

// ---------------------------------------------------------------- registration

void registerLayoutDesigner(MainWindow& window, const QString& formName, const QString& requester,
                            std::function<LayoutDesigner*()> make, bool activate) {
    // The main window makes the designer on demand through make.
    window.registerScreen(formName, [make] { return make(); }, ScreenKind::Window, activate);
    // A QPointer, so a receiver called after the main window is gone does nothing.
    QPointer<MainWindow> w(&window);
    setPaperFormReceiver(requester, [w, formName](const QString& paper) {
        if (!w) return;
        // A screen that is not a LayoutDesigner is ignored.
        if (auto* designer = qobject_cast<LayoutDesigner*>(w->loadScreen(formName))) designer->takePaperForm(paper);
    });
}

}  // namespace belgeon
