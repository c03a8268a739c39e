/*
 * Builds the panels of the layout designer's left column: the settings, the selected field, adding
 * a field, the print flags and the notes. It also builds the UpDownButtons arrow pairs and wires
 * every box to the live print settings. The build methods only create widgets, store them in
 * members and place them. connectBoxes must run after all of them, because it connects those
 * members. Each write-back checks updating_, so showValues and paperLookedUp can fill the boxes
 * without echoing into the settings. Every arrow pair emits stepped(up), and that is routed to
 * step(n, up) with the pair's own number.
 */
#include "layout_designer/screens/designer_panels.h"

#include "layout_designer/screens/designer_widgets.h"
#include "platform/forms/screen_kit.h"
#include "layout/placement_rules.h"
#include "layout_designer/screens/layout_designer.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "shell/screens/paper_form_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace belgeon {

using namespace designerui;
using designer::cmToPixels;
using designer::pixelsToCm;

// ---------------------------------------------------------------- the arrows

UpDownButtons::UpDownButtons(const QString& name, Qt::Orientation orientation, const QString& what,
                             QWidget* parent)
    : QWidget(parent) {
    // The object name (UpDown1 … UpDown6) is how the pair is told apart from its siblings.
    setObjectName(name);
    const bool vertical = orientation == Qt::Vertical;
    QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto arrow = [&](bool up) {
        auto* b = new QToolButton(this);
        b->setObjectName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
        // In a horizontal pair, "up" is the right arrow and "down" is the left one.
        b->setArrowType(vertical ? (up ? Qt::UpArrow : Qt::DownArrow) : (up ? Qt::RightArrow : Qt::LeftArrow));
        // While an arrow is held down, auto-repeat emits clicked again and again, so each repeat
        // is one more step.
        b->setAutoRepeat(true);
        b->setFixedSize(vertical ? QSize(18, 11) : QSize(14, 18));
        const QString way = vertical ? (up ? QStringLiteral("yukarı") : QStringLiteral("aşağı"))
                                     : (up ? QStringLiteral("sağa") : QStringLiteral("sola"));
        // The tooltip and the accessible name are the same, for example "Tüm alanları yukarı" or
        // "Seçili alanı sola".
        b->setToolTip(what + u' ' + way);
        b->setAccessibleName(what + u' ' + way);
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

// ---------------------------------------------------------------- the settings panels

QWidget* LayoutDesigner::buildSettingsPanel() {
    // Every setting's widgets are created whatever the kind lists, so connectBoxes, showValues and
    // kFocusBoxes always find them. Only the rows in kind_.settings are placed, in that list's
    // order.
    QFrame* p = forms::panel(this, "Picture4", kPanelLook);
    auto* g = panelGrid(p);
    designName_ = new QComboBox(p);
    designName_->setObjectName(QStringLiteral("Combo3"));
    designName_->setEditable(true);
    // Typed text is never added as an item. The edit text is read through editTextChanged or
    // currentTextChanged instead.
    designName_->setInsertPolicy(QComboBox::NoInsert);
    printerName_ = new QComboBox(p);
    printerName_->setObjectName(QStringLiteral("Combo2"));
    printerName_->setEditable(true);
    printerName_->setInsertPolicy(QComboBox::NoInsert);
    copies_ = lineBox(p, "Text19");
    fontName_ = lineBox(p, "Text7");
    fontSize_ = lineBox(p, "Text8");
    paperWidth_ = lineBox(p, "Text15");
    paperHeight_ = lineBox(p, "Text16");
    paperForm_ = lineBox(p, "Text9");
    lineStart_ = lineBox(p, "Text14");
    lineSpacing_ = lineBox(p, "Text10");
    // The paper size is shown only. paperLookedUp and showValues fill it, and "0" stands in for an
    // empty size.
    for (QLineEdit* b : {paperWidth_, paperHeight_}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Room for a size such as "29,700" whole: the frame, the text margins and Qt's own 2 px each side.
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const QMargins margins = b->textMargins();
        // For example, with an advance of 40 px, a frame of 1 px and zero margins, the width is 40
        // + 2 + 0 + 4 + 2 = 48 px.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("29,700")) + 2 * frame + margins.left() +
                         margins.right() + 2 * 2 + 2);
    }
    forms::nameBy(paperWidth_, QStringLiteral("Kağıt genişliği (cm)"));
    forms::nameBy(paperHeight_, QStringLiteral("Kağıt yüksekliği (cm)"));
    int r = 0;
    // Each row advances r by the rows it used.
    for (LayoutDesignerKind::Setting setting : kind_.settings) addSettingRow(g, r, setting, p);
    // Column 1 takes the extra width, so the boxes grow while the captions and buttons keep their
    // size.
    g->setColumnStretch(1, 1);
    return p;
}

// Places one setting at row r and moves r past it. Most settings take one row: a caption in column
// 0 and the box in columns 1 to 3. Line start and line spacing take two rows: a caption across the
// whole width, then the box and its arrows.
void LayoutDesigner::addSettingRow(QGridLayout* g, int& r, LayoutDesignerKind::Setting setting, QWidget* p) {
    using Setting = LayoutDesignerKind::Setting;
    switch (setting) {
    case Setting::DesignName:
        g->addWidget(forms::caption(p, QStringLiteral("Dizayn Adı:"), designName_), r, 0);
        g->addWidget(designName_, r++, 1, 1, 3);
        break;
    case Setting::Printer:
        g->addWidget(forms::caption(p, QStringLiteral("Yazıcı:"), printerName_), r, 0);
        g->addWidget(printerName_, r++, 1, 1, 3);
        break;
    case Setting::Copies:
        g->addWidget(forms::caption(p, QStringLiteral("Kopya Ad.:"), copies_), r, 0);
        g->addWidget(copies_, r++, 1);
        break;
    // The "..." button beside the font name opens chooseFont.
    case Setting::Font: {
        auto* font = new QToolButton(p);
        font->setObjectName(QStringLiteral("Command4"));
        font->setText(QStringLiteral("..."));
        font->setAccessibleName(QStringLiteral("Yazı tipi seç"));
        connect(font, &QToolButton::clicked, this, &LayoutDesigner::chooseFont);
        g->addWidget(forms::caption(p, QStringLiteral("Yazı Tipi:"), fontName_), r, 0);
        g->addWidget(fontName_, r, 1, 1, 2);
        g->addWidget(font, r++, 3);
        break;
    }
    case Setting::FontSize: {
        g->addWidget(forms::caption(p, QStringLiteral("Yazı Büyk:"), fontSize_), r, 0);
        g->addWidget(fontSize_, r, 1);
        // The paper's size stands beside the font size, or nowhere to be seen.
        auto* sizeBox = new QWidget(p);
        sizeBox->setObjectName(QStringLiteral("paperSize"));
        auto* size = new QHBoxLayout(sizeBox);
        size->setContentsMargins(0, 0, 0, 0);
        size->setSpacing(2);
        size->addWidget(paperWidth_);
        size->addWidget(forms::caption(sizeBox, QStringLiteral("x")));
        size->addWidget(paperHeight_);
        // The size box is placed either way, but it is shown only for kinds with paperSizeShown.
        sizeBox->setVisible(kind_.paperSizeShown);
        g->addWidget(sizeBox, r++, 2, 1, 2);
        break;
    }
    case Setting::PaperForm: {
        auto* paper = new QToolButton(p);
        paper->setObjectName(QStringLiteral("Command5"));
        paper->setText(QStringLiteral("..."));
        paper->setAccessibleName(QStringLiteral("Kağıt formu seç"));
        // The chooser is opened with kind_.paperRequester. Its choice comes back through the
        // receiver that registerLayoutDesigner set up under the same requester, and ends in
        // takePaperForm.
        connect(paper, &QToolButton::clicked, this, [this] { showPaperFormChooser(kind_.paperRequester, this); });
        g->addWidget(forms::caption(p, QStringLiteral("Kağıt:"), paperForm_), r, 0);
        g->addWidget(paperForm_, r, 1, 1, 2);
        g->addWidget(paper, r++, 3);
        break;
    }
    case Setting::LineStart: {
        auto* arrows = new UpDownButtons(QStringLiteral("UpDown2"), Qt::Vertical, QStringLiteral("Hareket başlangıcı"), p);
        // Line start is stepped as arrow pair 2, and line spacing (below) as pair 1, matching the
        // UpDown numbers.
        connect(arrows, &UpDownButtons::stepped, this, [this](bool up) { step(2, up); });
        g->addWidget(forms::caption(p, QStringLiteral("Hareket Başlangıç (cm)"), lineStart_), r++, 0, 1, 4);
        g->addWidget(lineStart_, r, 1);
        g->addWidget(arrows, r++, 2, Qt::AlignLeft);
        break;
    }
    case Setting::LineSpacing: {
        auto* arrows =
            new UpDownButtons(QStringLiteral("UpDown1"), Qt::Vertical, QStringLiteral("Satırlar arası boşluk"), p);
        connect(arrows, &UpDownButtons::stepped, this, [this](bool up) { step(1, up); });
        g->addWidget(forms::caption(p, QStringLiteral("Satırlar Arası Boşluk (cm)"), lineSpacing_), r++, 0, 1, 4);
        g->addWidget(lineSpacing_, r, 1);
        g->addWidget(arrows, r++, 2, Qt::AlignLeft);
        break;
    }
    }
}

// The selected field's name and order are read-only because they come from the canvas selection.
// Its four position and size boxes can be typed in, and "Ayarla" applies them. The arrows move
// either the selected field or every field.
QWidget* LayoutDesigner::buildSelectionPanel() {
    QFrame* p = forms::panel(this, "Picture2", kPanelLook);
    auto* g = panelGrid(p);
    selectedKey_ = lineBox(p, "Text4");
    selectedIndex_ = lineBox(p, "Text3");
    selectedKey_->setReadOnly(true);
    selectedIndex_->setReadOnly(true);
    selectedIndex_->setMaximumWidth(forms::twips(450));
    forms::nameBy(selectedIndex_, QStringLiteral("Seçili alanın sırası"));
    // Whether the order box is shown depends on the kind.
    selectedIndex_->setVisible(kind_.selectionIndexShown);
    selectedLeft_ = lineBox(p, "Text1");
    selectedTop_ = lineBox(p, "Text2");
    selectedWidth_ = lineBox(p, "Text17");
    selectedHeight_ = lineBox(p, "Text18");
    int r = 0;
    auto* key = new QHBoxLayout;
    key->setSpacing(3);
    key->addWidget(forms::caption(p, QStringLiteral("Seçili Alan:"), selectedKey_));
    key->addWidget(selectedKey_, 1);
    key->addWidget(selectedIndex_);
    g->addLayout(key, r++, 0, 1, 4);
    g->addWidget(forms::caption(p, QStringLiteral("Pozisyon(cm):")), r++, 0, 1, 4);
    const struct {
        const char* text;
        QLineEdit* box;
    } boxes[] = {
        {"Sütun", selectedLeft_}, {"Satır", selectedTop_}, {"Genişlik", selectedWidth_}, {"Yüksek", selectedHeight_}};
    // The captions go on row r and their boxes on row r+1, one column each, in the order left,
    // top, width, height.
    for (int i = 0; i < 4; ++i) {
        // The caption texts are UTF-8 literals with Turkish letters, so they are read with
        // fromUtf8.
        auto* l = forms::caption(p, QString::fromUtf8(boxes[i].text), boxes[i].box);
        l->setAlignment(Qt::AlignHCenter);
        g->addWidget(l, r, i);
        g->addWidget(boxes[i].box, r + 1, i);
    }
    r += 2;
    auto* adjust = forms::button(p, QStringLiteral("Ayarla"), "Command1");
    connect(adjust, &QPushButton::clicked, this, &LayoutDesigner::ayarla);
    auto* remove = forms::button(p, QStringLiteral("Seçili Alanı Kaldır"), "Command3");
    connect(remove, &QPushButton::clicked, this, &LayoutDesigner::seciliAlaniKaldir);
    g->addWidget(adjust, r, 0, 1, 2);
    g->addWidget(remove, r++, 2, 1, 2);

    // The arrows: the selected field, and every field.
    auto* arrows = new QHBoxLayout;
    arrows->setSpacing(4);
    // n names the pair UpDown<n> and is passed to step, so each pair steps its own measure.
    auto arrow = [&](int n, Qt::Orientation o, const QString& what) {
        auto* a = new UpDownButtons(QStringLiteral("UpDown%1").arg(n), o, what, p);
        connect(a, &UpDownButtons::stepped, this, [this, n](bool up) { step(n, up); });
        arrows->addWidget(a);
    };
    arrows->addWidget(forms::caption(p, QStringLiteral("Seçili:")));
    // The selected field uses pairs 5 (vertical) and 6 (horizontal). All fields use pairs 4
    // (vertical) and 3 (horizontal).
    arrow(5, Qt::Vertical, QStringLiteral("Seçili alanı"));
    arrow(6, Qt::Horizontal, QStringLiteral("Seçili alanı"));
    arrows->addSpacing(8);
    arrows->addWidget(forms::caption(p, QStringLiteral("Tümü:")));
    arrow(4, Qt::Vertical, QStringLiteral("Tüm alanları"));
    arrow(3, Qt::Horizontal, QStringLiteral("Tüm alanları"));
    arrows->addStretch();
    g->addLayout(arrows, r++, 0, 1, 4);
    return p;
}

// The key is chosen from the combo and the position is typed in cm. "Ekle" hands them to ekle.
QWidget* LayoutDesigner::buildAddPanel() {
    QFrame* p = forms::panel(this, "Picture5", kPanelLook);
    auto* g = panelGrid(p);
    newFieldKey_ = new QComboBox(p);
    newFieldKey_->setObjectName(QStringLiteral("Combo1"));
    newFieldLeft_ = lineBox(p, "Text5");
    newFieldTop_ = lineBox(p, "Text6");
    g->addWidget(forms::caption(p, QStringLiteral("Alan Ekle:"), newFieldKey_), 0, 0);
    g->addWidget(newFieldKey_, 0, 1, 1, 3);
    g->addWidget(forms::caption(p, QStringLiteral("Pozisyon (cm):")), 1, 0, 1, 4);
    g->addWidget(forms::caption(p, QStringLiteral("Sütun:"), newFieldLeft_), 2, 0);
    g->addWidget(newFieldLeft_, 2, 1);
    g->addWidget(forms::caption(p, QStringLiteral("Satır:"), newFieldTop_), 2, 2);
    g->addWidget(newFieldTop_, 2, 3);
    auto* add = forms::button(p, QStringLiteral("Ekle"), "Command2");
    connect(add, &QPushButton::clicked, this, &LayoutDesigner::ekle);
    g->addWidget(add, 3, 2, 1, 2);
    // Columns 1 and 3 hold the two position boxes, so they share the extra width equally.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

// One check box is made per entry of kind_.flags, named Check1, Check2 and so on. flagBoxes_[i]
// belongs to kind_.flags[i], and connectBoxes and showValues both rely on that index.
QWidget* LayoutDesigner::buildFlagsPanel() {
    QFrame* p = forms::panel(this, "Picture6", kPanelLook);
    auto* g = panelGrid(p);
    // A long caption wraps beside its box rather than being cut.
    for (int i = 0; i < kind_.flags.size(); ++i) {
        auto* box = new QCheckBox(p);
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        auto* label = forms::caption(p, kind_.flags[i].first);
        label->setWordWrap(true);
        // The label keeps a pointer to its box, so the designer's event filter, installed on the
        // label next, can find the box from the label.
        label->setProperty("checkBox", QVariant::fromValue<QObject*>(box));
        label->installEventFilter(this);
        forms::labelFor(box, label);
        // AlignTop keeps the box level with the first line when its caption wraps.
        g->addWidget(box, i, 0, Qt::AlignTop);
        g->addWidget(label, i, 1);
        flagBoxes_ << box;
    }
    g->setColumnStretch(1, 1);
    return p;
}

// Three free-text notes: two footnotes and a general note. connectBoxes writes them to the live
// settings.
QWidget* LayoutDesigner::buildNotesPanel() {
    QFrame* p = forms::panel(this, "Picture7", kPanelLook);
    auto* g = panelGrid(p);
    firstFootnote_ = lineBox(p, "Text11");
    secondFootnote_ = lineBox(p, "Text12");
    generalNote_ = lineBox(p, "Text13");
    g->addWidget(forms::caption(p, QStringLiteral("Dipnot 1:"), firstFootnote_), 0, 0);
    g->addWidget(firstFootnote_, 0, 1);
    g->addWidget(forms::caption(p, QStringLiteral("Dipnot 2:"), secondFootnote_), 1, 0);
    g->addWidget(secondFootnote_, 1, 1);
    g->addWidget(forms::caption(p, QStringLiteral("Genel Not:"), generalNote_), 2, 0);
    g->addWidget(generalNote_, 2, 1);
    return p;
}

// Boxes written through text() store their text unchanged. Nothing is written while updating_ is
// set, which is while the window itself fills the boxes.
void LayoutDesigner::connectBoxes() {
    // Every box writes into the live settings as it changes.
    auto text = [this](QLineEdit* box, QString PrintSettings::*field) {
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            if (!updating_) live_.edit().*field = t;
        });
    };
    text(fontName_, &PrintSettings::yazitipi);
    text(fontSize_, &PrintSettings::yaziboyutu);
    text(lineSpacing_, &PrintSettings::satirarasi);
    // The line spacing is a number above 0: leaving the box with any other text
    // refuses it and gives back the spacing it held before.
    auto keptSpacing = std::make_shared<QString>(lineSpacingOrDelivered(lineSpacing_->text()));
    connect(lineSpacing_, &QLineEdit::textChanged, this, [this, keptSpacing](const QString& t) {
        // Text set by the program (while the box has no focus) is remembered when it is valid.
        // Typed text is judged only when focus leaves the box.
        if (!lineSpacing_->hasFocus() && !lineSpacingRefusal(t)) *keptSpacing = t;
    });
    forms::onLeave(lineSpacing_, [this, keptSpacing] {
        if (const auto refusal = lineSpacingRefusal(lineSpacing_->text())) {
            // Unanswered, the designer has closed (its live settings with it) or the program ends.
            if (msgBox(this, *refusal) == Notice::Seen) lineSpacing_->setText(*keptSpacing);
        } else {
            *keptSpacing = lineSpacing_->text();
        }
    });
    text(firstFootnote_, &PrintSettings::dipnot1);
    text(secondFootnote_, &PrintSettings::dipnot2);
    text(generalNote_, &PrintSettings::genelnot);
    // Copies are kept as typed; the save reads their leading number.
    text(copies_, &PrintSettings::kopya_adeti);
    // lineStartChanged runs even while updating_ is set, so a value shown by showValues also moves
    // the line columns.
    connect(lineStart_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().hareketleri_ust = t;
        lineStartChanged();
    });
    // The paper form is looked up once a typed name is complete.
    connect(paperForm_, &QLineEdit::textEdited, this, [this](const QString& t) { live_.edit().form_adi = t; });
    // A name equal to lastLookedUp_, the one last shown by showValues or paperLookedUp, is not
    // looked up again. That way Return followed by leaving the box does not look up the same
    // unchanged name twice.
    const auto lookUpPaper = [this] {
        if (paperForm_->text() != lastLookedUp_) live_.setPaperForm(paperForm_->text(), printers_, messages_);
    };
    connect(paperForm_, &QLineEdit::returnPressed, this, lookUpPaper);
    forms::onLeave(paperForm_, lookUpPaper);
    // A printer change goes through setPrinter with the printer list, not through a plain field
    // write.
    connect(printerName_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.setPrinter(t, printers_);
    });
    connect(designName_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().dizaynadi = t;
    });
    // Choosing a design from the list applies the whole design, unlike typing a name, which only
    // stores it.
    forms::onChosen(designName_, [this](const QString& design) { live_.applyDesign(design, printers_, messages_); });
    for (int i = 0; i < flagBoxes_.size(); ++i) {
        connect(flagBoxes_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!updating_) live_.edit().*(kind_.flags[i].second) = on;
        });
    }
}

// The dialog starts from the current font name. The size is used only when it reads as a number
// above 0, so "10,5" gives 10.5 pt and "0" or "abc" is ignored. If the dialog is cancelled, both
// boxes stay as they are. If it is accepted, the new family and size reach the live settings
// through the boxes' textChanged handlers.
void LayoutDesigner::chooseFont() {
    QFont font(fontName_->text());
    if (const auto size = numberIn(fontSize_); size && *size > 0) font.setPointSizeF(*size);
    if (!dialogs().chooseFont(this, font, QStringLiteral("Yazı Tipi"))) return;
    fontName_->setText(font.family());
    fontSize_->setText(numberText(decimalOf(font.pointSizeF()), NumberFormat::current()));
}

}  // namespace belgeon
