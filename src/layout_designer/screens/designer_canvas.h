#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

namespace belgeon {

// The paper canvas (Picture1): white, the paper's size at one centimetre per
// centimetre, the scanned form painted behind the field labels.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(QWidget* parent = nullptr);
    // The picture painted at `placeCm` (canvas cm); shown until cleared.
    void paintBackground(const QImage& picture, const QRectF& placeCm);
    void clearPainting();
    bool backgroundPainted() const { return painted_; }
    QRectF backgroundPlaceCm() const { return placeCm_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QRectF placeCm_;
    bool painted_ = false;
};

}  // namespace belgeon
