/*
 * Builds the layout designer window and keeps it in step with a LivePrintSettings. The constructor
 * builds the toolbar, the scrolling left column of panels, the viewport and the mail panel, then
 * wires the boxes. It then loads the live settings, subscribes to them and shows their values.
 * After that, onLiveChange sends each kind of change to showValues, paperLookedUp, dizayn_yukle or
 * closing. Geometry is worked out in centimetres by the designer helpers and turned into pixels
 * only in layOut and placeCanvas. Closing saves nothing: it unloads the live settings and shows
 * the main window again.
 */
#include "layout_designer/screens/layout_designer.h"

#include "layout_designer/screens/designer_widgets.h"
#include "platform/forms/screen_kit.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "platform/printing/printers.h"
#include "shell/screens/main_window.h"
#include "shell/screens/paper_form_chooser.h"
#include "shell/settings_store.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace belgeon {

using namespace designerui;
using designer::cmToPixels;
using designer::pixelsToCm;

namespace {

// The object names of the boxes that get the focus colour. The panels create each of these boxes
// for every kind.
const QString kFocusBoxes[] = {QStringLiteral("Text1"),  QStringLiteral("Text2"),  QStringLiteral("Text5"),
                               QStringLiteral("Text6"),  QStringLiteral("Text8"),  QStringLiteral("Text10"),
                               QStringLiteral("Text14"), QStringLiteral("Text17"), QStringLiteral("Text18")};

}  // namespace

// ---------------------------------------------------------------- building the window

LayoutDesigner::LayoutDesigner(LivePrintSettings& live, LayoutDesignerKind kind, QWidget* parent)
    : QWidget(parent), live_(live), kind_(std::move(kind)) {
    setObjectName(kind_.formName);
    setWindowTitle(kind_.title);
    setWindowFlags(Qt::Window);
    formBorder_.setClient(this);
    const QSize smallest = live_.measures().minimumWindowTwips;
    // The smallest window size comes from the live settings' measures, given in twips.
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
    // The flags panel is left out for kinds without flags. The notes panel is always there.
    if (!kind_.flags.isEmpty()) columnLayout->addWidget(buildFlagsPanel());
    columnLayout->addWidget(buildNotesPanel());
    if (!kind_.captionsScreen.isEmpty()) {
        auto* captions = forms::button(column, QStringLiteral("Etiketler"), "Command6");
        connect(captions, &QPushButton::clicked, this, [this] {
            if (MainWindow* main = MainWindow::instance()) main->openScreen(kind_.captionsScreen);
        });
        columnLayout->addWidget(captions);
    }
    columnLayout->addStretch();
    leftColumn_->setWidget(column);
    // The viewport and the mail panel must exist before layOut places them, and connectBoxes needs
    // every panel already built.
    buildViewport();
    buildMailPanel();
    connectBoxes();

    QList<QWidget*> yellow;
    for (const QString& name : kFocusBoxes) yellow << findChild<QLineEdit*>(name);
    forms::focusColour(yellow, forms::FocusSelect::All, forms::FocusLeave::KeepColour);
    // F2 saves and Escape closes. Both act on key release.
    forms::bindKeys(this, {{Qt::Key_F2, [this] { kaydet(); }}, {Qt::Key_Escape, [this] { close(); }}},
                    forms::KeyPhase::Release);

    // Starting at the minimum size means layOut places every child once before the values are
    // shown.
    resize(minimumSize());
    layOut();

    // The live settings: loaded now unless a printout loaded them already.
    updating_ = true;
    // Filling the printer list runs with updating_ set, so the combo's currentTextChanged does not
    // call setPrinter.
    const PrinterList printers = currentPrinterList();
    printerName_->addItems(printers.names);
    updating_ = false;
    // If the print server gave no answer, the user is told, but the designer still opens with
    // whatever printers were listed.
    if (!printers.answered) messages_.tell(printServerSilentText(), MsgIcon::Exclamation, windowTitle());
    live_.ensureLoaded(printers_, messages_);
    // The first values are shown directly below. After that, only changes reported to this
    // listener update the window.
    listener_ = live_.subscribe([this](LivePrintSettings::Change c) { onLiveChange(c); });
    showValues();
    paperLookedUp();
    dizayn_yukle();
    if (kind_.maximised) {
        // Placed by itself, not centred by the main window.
        setWindowState(Qt::WindowMaximized);
        // WA_Moved marks the window as already placed, so it is not centred over the main window.
        setAttribute(Qt::WA_Moved);
    }
}

LayoutDesigner::~LayoutDesigner() {
    // closeEvent zeroes listener_ after unsubscribing, so the listener is never removed twice.
    if (listener_) live_.unsubscribe(listener_);
    forms::detachChildren(this);
}

// ---------------------------------------------------------------- what the live settings tell

void LayoutDesigner::onLiveChange(LivePrintSettings::Change change) {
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
    // A copy is taken, so this does not depend on the live values staying the same while the boxes
    // are filled.
    const PrintSettings v = live_.values();
    updating_ = true;
    fillDesignList();
    designName_->setEditText(v.dizaynadi);
    printerName_->setEditText(v.yazici);
    copies_->setText(v.kopya_adeti);
    fontName_->setText(v.yazitipi);
    fontSize_->setText(v.yaziboyutu);
    paperForm_->setText(v.form_adi);
    lineSpacing_->setText(v.satirarasi);
    firstFootnote_->setText(v.dipnot1);
    secondFootnote_->setText(v.dipnot2);
    generalNote_->setText(v.genelnot);
    // An empty paper size is shown as "0".
    paperWidth_->setText(v.paperWidth.isEmpty() ? QStringLiteral("0") : v.paperWidth);
    paperHeight_->setText(v.paperHeight.isEmpty() ? QStringLiteral("0") : v.paperHeight);
    for (int i = 0; i < flagBoxes_.size(); ++i) flagBoxes_[i]->setChecked(v.*(kind_.flags[i].second));
    lineStart_->setText(v.hareketleri_ust);  // moves the line columns, as typing it does
    updating_ = false;
    // Marks this form name as already looked up, so leaving the paper box without editing it does
    // not look it up again.
    lastLookedUp_ = v.form_adi;
}

void LayoutDesigner::fillDesignList() {
    designName_->clear();
    designName_->addItems(designFileNames());
}

void LayoutDesigner::paperLookedUp() {
    const PrintSettings& v = live_.values();
    updating_ = true;
    paperForm_->setText(v.form_adi);
    paperWidth_->setText(v.paperWidth.isEmpty() ? QStringLiteral("0") : v.paperWidth);
    paperHeight_->setText(v.paperHeight.isEmpty() ? QStringLiteral("0") : v.paperHeight);
    updating_ = false;
    lastLookedUp_ = v.form_adi;
    // The canvas size and the scroll ranges change only when the last lookup found a paper. Canvas
    // placement and labels are refreshed either way.
    if (live_.lastLookupFound()) {
        const QSizeF paper = live_.paperSizeCm();
        canvas_->resize(px(paper.width()), px(paper.height()));
        designer::setScrollRange(vScroll_, paper.height(), pixelsToCm(viewport_->height()), false);
        designer::setScrollRange(hScroll_, paper.width(), pixelsToCm(viewport_->width()), true);
        // The bars' signals are blocked, so setting their range and value does not run their
        // scroll handlers back into hScroll_ and vScroll_.
        const QSignalBlocker hb(hBar_), vb(vBar_);
        hBar_->setRange(hScroll_.minimum, hScroll_.maximum);
        hBar_->setValue(hScroll_.value);
        vBar_->setRange(vScroll_.minimum, vScroll_.maximum);
        vBar_->setValue(vScroll_.value);
    }
    placeCanvas();
    designer::liftBelowPaper(labels_, live_.paperSizeCm().height());
    showAllLabels();
}

void LayoutDesigner::closeFromUnload() {
    // An unload while this window is already closing does not start a second close.
    if (!closing_) close();
}

void LayoutDesigner::closeEvent(QCloseEvent* event) {
    // Closing saves nothing: the live settings go, the main window shows again.
    if (!closing_) {
        closing_ = true;
        if (listener_) live_.unsubscribe(listener_);
        listener_ = 0;
        live_.unload();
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
    const designer::ViewportGeometry g =
        designer::viewportGeometry(QSizeF(pixelsToCm(width()), pixelsToCm(height())));
    const int top = px(designer::kViewportTopCm);
    // The toolbar is at most as tall as the viewport's top edge.
    toolbar_->setGeometry(0, 0, width(), std::min(top, toolbar_->sizeHint().height()));
    const int toolbarBottom = toolbar_->geometry().bottom() + 1;
    // The left column runs from under the toolbar to the window's bottom and ends 2 px before the
    // viewport's left edge.
    leftColumn_->setGeometry(0, toolbarBottom, px(designer::kViewportLeftCm) - 2, height() - toolbarBottom);
    viewport_->setGeometry(pxRect(g.viewport));
    vBar_->setGeometry(pxRect(g.verticalBar));
    hBar_->setGeometry(pxRect(g.horizontalBar));
    // Whenever the window is laid out, the mail panel stays 8 px inside the viewport's top-left
    // corner.
    mailPanel_->move(viewport_->x() + 8, viewport_->y() + 8);
    placeCanvas();
}

void LayoutDesigner::placeCanvas() {
    // The canvas moves opposite to scrolling: each scroll value becomes an offset in cm, then
    // whole pixels.
    canvas_->move(px(designer::canvasOffsetCm(hScroll_.value)), px(designer::canvasOffsetCm(vScroll_.value)));
}

QSizeF LayoutDesigner::paperCm() const { return live_.paperSizeCm(); }

const QStringList& LayoutDesigner::lineKeys() const { return live_.configuration().lineKeys; }

// ---------------------------------------------------------------- registration

void registerLayoutDesigner(MainWindow& window, const QString& formName, const QString& requester,
                            std::function<LayoutDesigner*()> make, bool activate) {
    // The main window makes the designer through make each time the screen is needed, as a
    // separate window.
    window.registerScreen(formName, [make] { return make(); }, ScreenKind::Window, activate);
    // The QPointer turns the receiver into a no-op once the main window is gone.
    QPointer<MainWindow> w(&window);
    setPaperFormReceiver(requester, [w, formName](const QString& paper) {
        if (!w) return;
        // The paper is handed over only when the screen returned for formName is a LayoutDesigner.
        // Otherwise qobject_cast gives null.
        if (auto* designer = qobject_cast<LayoutDesigner*>(w->loadScreen(formName))) designer->takePaperForm(paper);
    });
}

}  // namespace belgeon
