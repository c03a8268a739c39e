/*
 * Shows a stored layout on the designer canvas as one label per field and lets the user place
 * those labels by dragging, by typing and by stepping. The label data lives in labels_, indexed
 * from 1: labels_[i - 1] pairs with labelWidgets_[i - 1], and every change to that data reaches
 * its widget only through showLabel. dizayn_yukle clears the canvas, builds the labels from the
 * stored fields and then paints the background. eventFilter turns pointer events on a label into a
 * click that selects it or a drop onto another label or onto the canvas. The panel buttons act on
 * the selected label (selection_, 0 for none) or shift every label together.
 */
#include "layout_designer/screens/designer_canvas.h"

#include "db/program_folder.h"
#include "db/stored_values.h"
#include "layout/layout_store.h"
#include "layout/placement_rules.h"
#include "layout_designer/screens/designer_widgets.h"
#include "layout_designer/screens/layout_designer.h"
#include "platform/forms/field_entry.h"
#include "shell/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>

namespace belgeon {

using namespace designerui;
using designer::cmToPixels;
using designer::pixelsToCm;

// ---------------------------------------------------------------- the paper

DesignerCanvas::DesignerCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// A null picture leaves painted_ false, so paintEvent draws nothing rather than an empty image.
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

void DesignerCanvas::paintEvent(QPaintEvent*) {
    if (!painted_ || picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the centimetre rectangle converted to pixels, so its own pixel
    // size does not decide where it lands.
    painter.drawImage(QRectF(cmToPixels(placeCm_.x()), cmToPixels(placeCm_.y()), cmToPixels(placeCm_.width()),
                             cmToPixels(placeCm_.height())),
                      picture_);
}

void LayoutDesigner::buildViewport() {
    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("Picture3"));
    viewport_->setAutoFillBackground(true);
    QPalette p = viewport_->palette();
    p.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));  // the application workspace
    viewport_->setPalette(p);
    canvas_ = new DesignerCanvas(viewport_);
    canvas_->resize(px(designer::kFirstCanvasCm.width()), px(designer::kFirstCanvasCm.height()));
    dragOutline_ = new QRubberBand(QRubberBand::Rectangle, canvas_);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    hBar_->setObjectName(QStringLiteral("HScroll1"));
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("VScroll1"));
    // Both bars share one handler that reads both values, so moving either one re-places the
    // canvas with both scroll positions current. A range of 1 to 1 gives each bar the single value
    // 1.
    for (QScrollBar* bar : {hBar_, vBar_}) {
        bar->setRange(1, 1);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            hScroll_.value = hBar_->value();
            vScroll_.value = vBar_->value();
            placeCanvas();
        });
    }
    forms::nameBy(hBar_, QStringLiteral("Yatay kaydırma"));
    forms::nameBy(vBar_, QStringLiteral("Dikey kaydırma"));
}

void LayoutDesigner::paintBackground() {
    const QImage& picture = live_.backgroundPicture();
    if (picture.isNull()) canvas_->clearPainting();
    else canvas_->paintBackground(picture, designer::backgroundPlaceCm(live_.measures(), live_.canvasScaleCm()));
}

// ---------------------------------------------------------------- labels

QLabel* LayoutDesigner::fieldLabel(int index) const {
    // Returns null for an index outside 1..size, and also for an entry whose label widget has
    // already been deleted.
    if (index < 1 || index > labelWidgets_.size()) return nullptr;
    return labelWidgets_[index - 1];
}

int LayoutDesigner::labelIndexOf(QObject* object) const {
    for (int i = 0; i < labelWidgets_.size(); ++i) {
        // The null test keeps a deleted label's empty entry from matching a null object, such as
        // an empty result from childAt. Without it, that lookup would return a real index.
        if (labelWidgets_[i] && labelWidgets_[i] == object) return i + 1;
    }
    return 0;
}

void LayoutDesigner::clearLabels() {
    for (const QPointer<QLabel>& w : labelWidgets_) {
        if (!w) continue;
        // The filter is removed before the delete, so eventFilter never sees the label's last
        // events and never looks up an index for it.
        w->removeEventFilter(this);  // a label going is no label of the canvas any more
        delete w.data();
    }
    labelWidgets_.clear();
    labels_.clear();
    // Selection goes back to 0 so that no panel button indexes the emptied labels_.
    selection_ = 0;
    selectedIndex_->clear();
}

void LayoutDesigner::showLabel(int index) {
    // Precondition: index lies in 1..labels_.size(). A missing widget is appended, so labels must
    // be shown in index order. With 3 labels and 2 widgets, showLabel(3) appends the third widget,
    // which then sits at position 3.
    const designer::FieldLabel& l = labels_[index - 1];
    QLabel* w = fieldLabel(index);
    if (!w) {
        w = new QLabel(canvas_);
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
    // Each side is at least one pixel, so a field stored with width or height 0 still shows as a
    // visible, grabbable label.
    w->setGeometry(px(l.left), px(l.top), std::max(1, px(l.width)), std::max(1, px(l.height)));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(QRgb(l.rgb)));
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setFrameStyle(l.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    w->setVisible(l.visible);
}

void LayoutDesigner::showAllLabels() {
    for (int i = 1; i <= labels_.size(); ++i) showLabel(i);
}

void LayoutDesigner::dizayn_yukle() {
    // The painting and the old labels go first, so a failed load leaves an empty canvas rather
    // than the previous layout.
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
    newFieldKey_->clear();
    newFieldKey_->addItems(keys);
    newFieldKey_->setCurrentIndex(-1);
    // A stored line start that does not read as a number counts as 0 when the labels are built.
    const auto storedStart = commaReading(live_.storedLineStart());
    labels_ = designer::buildLabels(placed, storedStart ? storedStart->toDouble() : 0);
    for (int i = 1; i <= labels_.size(); ++i) {
        showLabel(i);
        // Each label is raised in turn, so a later field lies above an earlier one where they
        // overlap.
        fieldLabel(i)->raise();
    }
    paintBackground();
}

void LayoutDesigner::selectLabel(int index) {
    const designer::FieldLabel& l = labels_[index - 1];
    selection_ = index;
    selectedKey_->setText(l.key);
    selectedIndex_->setText(QString::number(index));
    // The panel shows the label's own top-left, to two decimals, ready for ayarla to read back.
    selectedLeft_->setText(twoDecimals(l.left));
    selectedTop_->setText(twoDecimals(l.top));
    selectedWidth_->setText(twoDecimals(l.width));
    selectedHeight_->setText(twoDecimals(l.height));
    fieldLabel(index)->raise();
}

void LayoutDesigner::setBorder(int index) {
    for (int i = 1; i <= labels_.size(); ++i) {
        const bool on = i == index;
        // Only the labels whose border actually changes are shown again. The chosen index ends up
        // as the only label with a border.
        if (labels_[i - 1].border == on) continue;
        labels_[i - 1].border = on;
        showLabel(i);
    }
    fieldLabel(index)->raise();
}

std::optional<double> LayoutDesigner::lineStart() const { return numberIn(lineStart_); }

void LayoutDesigner::setLineStart(double value) { lineStart_->setText(twoDecimals(value)); }

void LayoutDesigner::moveLineStart(const Decimal& delta) {
    if (const auto next = steppedBy(lineStart_, delta)) lineStart_->setText(*next);
}

void LayoutDesigner::lineStartChanged() {
    // A line start that is not a number moves nothing.
    const auto start = lineStart();
    if (!start) return;
    // The start reads as a number at this point. Every line-column label is aligned to it and then
    // all labels are redrawn.
    designer::alignLineColumns(labels_, *start, lineKeys());
    showAllLabels();
}

void LayoutDesigner::dropOnCanvas(int dragged, QPointF pointCm) {
    const auto p = designer::canvasDropPoint(pointCm, paperCm());
    // canvasDropPoint gives nothing for a point off the paper. The user is told and the label
    // keeps its place.
    if (!p) {
        msgBox(this, kind_.outOfBounds);
        return;
    }
    designer::FieldLabel& l = labels_[dragged - 1];
    // Subtracting the grab offset keeps the spot of the label that was pressed under the pointer,
    // rather than moving the label's corner there.
    l.left = p->x() - grab_.x();
    l.top = p->y() - grab_.y();
    l.toolTip = twoDecimals(p->x()) + u',' + twoDecimals(p->y());
    showLabel(dragged);
    // A dropped line column carries the line start box along with its new top.
    if (designer::isLineColumn(lineKeys(), l.key)) setLineStart(l.top);
    // The panel shows the drop point itself, not the label's new top-left.
    selectedLeft_->setText(twoDecimals(p->x()));
    selectedTop_->setText(twoDecimals(p->y()));
}

void LayoutDesigner::dropOnLabel(int dragged, int target, QPointF pointerTwips) {
    const QPointF targetTopLeft(labels_[target - 1].left, labels_[target - 1].top);
    // The target is selected before the drop point is tested, so it stays selected even when the
    // drop is refused.
    selectLabel(target);
    const auto topLeft = designer::labelDropTopLeft(targetTopLeft, pointerTwips, grab_, paperCm());
    if (!topLeft) {
        msgBox(this, kind_.outOfBounds);
        return;
    }
    designer::FieldLabel& l = labels_[dragged - 1];
    l.left = topLeft->x();
    l.top = topLeft->y();
    showLabel(dragged);
    if (designer::isLineColumn(lineKeys(), l.key)) setLineStart(l.top);
    // The border moves to the target label, marking it as the one dropped on.
    setBorder(target);
}

bool LayoutDesigner::eventFilter(QObject* watched, QEvent* event) {
    // A flag's caption ticks its box as the box itself does.
    if (auto* box = qobject_cast<QCheckBox*>(watched->property("checkBox").value<QObject*>())) {
        // Returning false lets the caption handle the event as well, so the box is toggled once
        // per release.
        if (event->type() == QEvent::MouseButtonRelease) box->toggle();
        return false;
    }
    const int index = labelIndexOf(watched);
    if (index == 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    // Events other than the pointer's go to the base filter, so labels still paint and show their
    // tool tips.
    default: return QWidget::eventFilter(watched, event);  // a tool tip, a paint: not the pointer's
    }
    const auto* me = static_cast<QMouseEvent*>(event);
    QLabel* label = fieldLabel(index);
    // Pointer positions are taken in the window, from the label's own.
    auto inWindow = [&] { return label->mapTo(this, me->position().toPoint()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton) return true;
        dragging_ = index;
        pressPoint_ = inWindow();
        // The grab offset is taken from the press point inside the label, in pixels converted to
        // twips. Drops subtract it later.
        grab_ = designer::grabOffset(me->position() * designer::kTwipsPerPixel);
        // Pointer events are consumed here, so a label never handles a press or a drag itself.
        return true;
    case QEvent::MouseMove:
        if (dragging_ == index) {
            const QPoint at = canvas_->mapFrom(this, inWindow());
            // The outline follows the pointer less the grab offset, at the label's size, in canvas
            // coordinates.
            dragOutline_->setGeometry(QRect(at - QPoint(px(grab_.x()), px(grab_.y())), label->size()));
            dragOutline_->show();
            dragOutline_->raise();
        }
        return true;
    case QEvent::MouseButtonRelease: {
        if (me->button() != Qt::LeftButton || dragging_ != index) return true;
        dragging_ = 0;
        // The outline is hidden before childAt runs, so the outline itself is never what is found
        // under the pointer.
        dragOutline_->hide();
        const QPoint at = inWindow();
        // A release at the exact press point counts as a click. Any movement at all counts as a
        // drop.
        if (at == pressPoint_) {  // a click: the label is selected where it stands
            selectLabel(index);
            setBorder(index);
            return true;
        }
        // The drop goes to what lies under the pointer: a label, the canvas, or nothing.
        QWidget* under = childAt(at);
        if (const int target = labelIndexOf(under)) {
            // The pointer is converted into the target label's own coordinates and then into twips
            // for labelDropTopLeft.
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
    if (selection_ == 0) return;
    const auto left = numberIn(selectedLeft_), top = numberIn(selectedTop_);
    const auto width = numberIn(selectedWidth_), height = numberIn(selectedHeight_);
    // All four boxes must read as numbers. Otherwise nothing changes and the user is told.
    if (!left || !top || !width || !height) {
        msgBox(this, QStringLiteral("Sütun, satır, genişlik ve yükseklik birer sayı olmalıdır!"));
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
    // A current index below 0 means no key is chosen, even if the combo box shows text.
    const QString key = newFieldKey_->currentIndex() < 0 ? QString() : newFieldKey_->currentText();
    if (key.isEmpty() || newFieldLeft_->text().isEmpty() || newFieldTop_->text().isEmpty()) {
        msgBox(this, QStringLiteral("Eklenecek alan adını ve pozisyonunu belirtmelisiniz!"));
        return;
    }
    const auto x = numberIn(newFieldLeft_), y = numberIn(newFieldTop_);
    if (!x || !y) {
        msgBox(this, QStringLiteral("Sütun ve satır birer sayı olmalıdır!"));
        return;
    }
    // A key that is already placed is only moved, after a Yes, and keeps its size. No second label
    // is added for it.
    if (const int existing = designer::findLabel(labels_, key)) {
        switch (ask(this, kind_.alreadyThere, MsgIcon::Question)) {
        case Reply::Yes:
            labels_[existing - 1].left = *x;
            labels_[existing - 1].top = *y;
            showLabel(existing);
            break;
        case Reply::No:
        case Reply::Unanswered: break;
        }
        return;
    }
    designer::FieldLabel l;
    l.key = key;
    l.toolTip = key;
    l.left = *x;
    l.top = *y;
    l.width = live_.measures().addedLabelWidth;
    l.height = designer::kAddedLabelHeight;
    l.rgb = designer::kAddedLabelColour;
    labels_ << l;
    // The new label is the last entry, so showLabel appends its widget at the matching position.
    showLabel(int(labels_.size()));
    fieldLabel(int(labels_.size()))->raise();
    // The entry boxes are emptied after the add, ready for the next field.
    newFieldKey_->setCurrentIndex(-1);
    newFieldLeft_->clear();
    newFieldTop_->clear();
}

void LayoutDesigner::seciliAlaniKaldir() {
    if (selection_ == 0) return;
    switch (ask(this, QStringLiteral("Seçili alan, form dizaynından kaldırılacak, emin misiniz?"), MsgIcon::Question)) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered: return;
    }
    // The entry stays in labels_ with an empty key and hidden, so the indexes of the other labels
    // do not shift.
    labels_[selection_ - 1].key.clear();
    labels_[selection_ - 1].visible = false;
    showLabel(selection_);
}

void LayoutDesigner::step(int upDown, bool up) {
    // up gives sign 1 and down gives -1, and each case scales its step by that sign.
    const double sign = up ? 1 : -1;
    switch (upDown) {
    case 1:
    case 2: {  // the value itself: line spacing by 1, line start by 0.5
        QLineEdit* box = upDown == 1 ? lineSpacing_ : lineStart_;
        // Decimal(5) / 10 is 0.5, so the line start steps by 0.5 and the spacing by 1. A box that
        // does not read as a number is left alone.
        const auto next = steppedBy(box, (upDown == 1 ? Decimal(1) : Decimal(5) / 10) * Decimal(int(sign)));
        if (!next) return;
        if (upDown == 1 && lineSpacingRefusal(*next)) return;  // the spacing stays above 0
        box->setText(*next);
        return;
    }
    // Moves every label 0.1 cm right for up, or left for down. The break leads to showAllLabels.
    case 3: designer::shiftLabels(labels_, 0.1 * sign, 0); break;
    case 4: {  // down moves every label down and the line start with them
        // For up, the labels shift by -0.1 and the line start moves by -0.1 with them, so the rows
        // keep their place relative to the labels.
        designer::shiftLabels(labels_, 0, -0.1 * sign);
        showAllLabels();
        moveLineStart(Decimal(-int(sign)) / 10);
        return;
    }
    case 5:
    case 6: {
        if (selection_ == 0) return;
        designer::FieldLabel& l = labels_[selection_ - 1];
        // Case 6 moves the selected label across and case 5 moves it up or down. Up lowers top by
        // 0.1, so a top of 3.00 becomes 2.90.
        if (upDown == 6) {
            l.left += 0.1 * sign;
        } else if (designer::isLineColumn(lineKeys(), l.key)) {
            // A line column moves the line start instead of its own top, and stops here before
            // showLabel.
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

}  // namespace belgeon
