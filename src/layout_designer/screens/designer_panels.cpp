#include "layout_designer/screens/designer_panels.h"

#include "layout_designer/screens/designer_widgets.h"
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
    setObjectName(name);
    const bool vertical = orientation == Qt::Vertical;
    QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto arrow = [&](bool up) {
        auto* b = new QToolButton(this);
        b->setObjectName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
        b->setArrowType(vertical ? (up ? Qt::UpArrow : Qt::DownArrow) : (up ? Qt::RightArrow : Qt::LeftArrow));
        b->setAutoRepeat(true);
        b->setFixedSize(vertical ? QSize(18, 11) : QSize(14, 18));
        const QString way = vertical ? (up ? QStringLiteral("yukarı") : QStringLiteral("aşağı"))
                                     : (up ? QStringLiteral("sağa") : QStringLiteral("sola"));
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
    QFrame* p = panel("Picture4", this);
    auto* g = panelGrid(p);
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
    for (LayoutDesignerKind::Setting setting : kind_.settings) addSettingRow(g, r, setting, p);
    g->setColumnStretch(1, 1);
    return p;
}

void LayoutDesigner::addSettingRow(QGridLayout* g, int& r, LayoutDesignerKind::Setting setting, QWidget* p) {
    using Setting = LayoutDesignerKind::Setting;
    switch (setting) {
    case Setting::DesignName:
        g->addWidget(caption(QStringLiteral("Dizayn Adı:"), p, combo3_), r, 0);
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
        g->addWidget(sizeBox, r++, 2, 1, 2);
        break;
    }
    case Setting::PaperForm: {
        auto* paper = new QToolButton(p);
        paper->setObjectName(QStringLiteral("Command5"));
        paper->setText(QStringLiteral("..."));
        paper->setAccessibleName(QStringLiteral("Kağıt formu seç"));
        connect(paper, &QToolButton::clicked, this, [this] { showPaperFormChooser(kind_.paperRequester, this); });
        g->addWidget(caption(QStringLiteral("Kağıt:"), p, text9_), r, 0);
        g->addWidget(text9_, r, 1, 1, 2);
        g->addWidget(paper, r++, 3);
        break;
    }
    case Setting::LineStart: {
        auto* arrows = new UpDownButtons(QStringLiteral("UpDown2"), Qt::Vertical, QStringLiteral("Hareket başlangıcı"), p);
        connect(arrows, &UpDownButtons::stepped, this, [this](bool up) { step(2, up); });
        g->addWidget(caption(QStringLiteral("Hareket Başlangıç (cm)"), p, text14_), r++, 0, 1, 4);
        g->addWidget(text14_, r, 1);
        g->addWidget(arrows, r++, 2, Qt::AlignLeft);
        break;
    }
    case Setting::LineSpacing: {
        auto* arrows =
            new UpDownButtons(QStringLiteral("UpDown1"), Qt::Vertical, QStringLiteral("Satırlar arası boşluk"), p);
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
    text4_->setReadOnly(true);
    text3_->setReadOnly(true);
    text3_->setMaximumWidth(forms::twips(450));
    forms::nameBy(text3_, QStringLiteral("Seçili alanın sırası"));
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
        auto* label = new QLabel(kind_.flags[i].first, p);
        label->setWordWrap(true);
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

void LayoutDesigner::connectBoxes() {
    // Every box writes into the live settings as it changes.
    auto text = [this](QLineEdit* box, QString PrintSettings::*field) {
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            if (!updating_) live_.edit().*field = t;
        });
    };
    text(text7_, &PrintSettings::yazitipi);
    text(text8_, &PrintSettings::yaziboyutu);
    text(text10_, &PrintSettings::satirarasi);
    // The line spacing is a number above 0: leaving the box with any other text
    // refuses it and gives back the spacing it held before.
    auto keptSpacing = std::make_shared<QString>(lineSpacingOrDelivered(text10_->text()));
    connect(text10_, &QLineEdit::textChanged, this, [this, keptSpacing](const QString& t) {
        if (!text10_->hasFocus() && !lineSpacingRefusal(t)) *keptSpacing = t;
    });
    forms::onLeave(text10_, [this, keptSpacing] {
        if (const auto refusal = lineSpacingRefusal(text10_->text())) {
            msgBox(*refusal);
            text10_->setText(*keptSpacing);
        } else {
            *keptSpacing = text10_->text();
        }
    });
    text(text11_, &PrintSettings::dipnot1);
    text(text12_, &PrintSettings::dipnot2);
    text(text13_, &PrintSettings::genelnot);
    // Copies are kept as typed; the save reads their leading number.
    text(text19_, &PrintSettings::kopya_adeti);
    connect(text14_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().hareketleri_ust = t;
        lineStartChanged();
    });
    // The paper form is looked up once a typed name is complete.
    connect(text9_, &QLineEdit::textEdited, this, [this](const QString& t) { live_.edit().form_adi = t; });
    const auto lookUpPaper = [this] {
        if (text9_->text() != lastLookedUp_) live_.setPaperForm(text9_->text(), printers_, messages_);
    };
    connect(text9_, &QLineEdit::returnPressed, this, lookUpPaper);
    forms::onLeave(text9_, lookUpPaper);
    connect(combo2_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.setPrinter(t, printers_);
    });
    connect(combo3_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!updating_) live_.edit().dizaynadi = t;
    });
    forms::onChosen(combo3_, [this](const QString& design) { live_.applyDesign(design, printers_, messages_); });
    for (int i = 0; i < checks_.size(); ++i) {
        connect(checks_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!updating_) live_.edit().*(kind_.flags[i].second) = on;
        });
    }
}

void LayoutDesigner::chooseFont() {
    QFont font(text7_->text());
    if (const auto size = numberIn(text8_); size && *size > 0) font.setPointSizeF(*size);
    if (!dialogs().chooseFont(font, QStringLiteral("Yazı Tipi"))) return;
    text7_->setText(font.family());
    text8_->setText(numberText(decimalOf(font.pointSizeF()), NumberFormat::current()));
}

}  // namespace belgeon
