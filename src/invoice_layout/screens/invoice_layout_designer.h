#pragma once

#include "layout/designer_geometry.h"
#include "platform/dialogs/dialogs.h"
#include "shell/screens/form_border.h"
#include "shell/screens/system_printers.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRubberBand;
class QScrollArea;
class QScrollBar;
class QToolBar;

namespace belgeon {

class MainWindow;

// The paper canvas (Picture1): white, the paper's size at one centimetre per
// centimetre, the scanned form painted behind the field labels.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(QWidget* parent = nullptr);
    // The picture painted at (-0.3, -0.5) cm, stretched to `paperCm`; shown until cleared.
    void paintBackground(const QImage& picture, QSizeF paperCm);
    void clearPainting();
    bool backgroundPainted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QSizeF paperCm_;
    bool painted_ = false;
};

// The two arrows of an up-down control (UpDown1 ... UpDown6): "Down" makes the
// value smaller (down, or left), "Up" larger.
class UpDownButtons : public QWidget {
    Q_OBJECT
public:
    UpDownButtons(const QString& name, Qt::Orientation orientation, const QString& what, QWidget* parent);
signals:
    void stepped(bool up);
};

// Form4 "Fatura Dizaynı": the invoice layout designer. A separate window,
// opened maximised, on which the user places the invoice fields over a picture
// of the paper form and sets the invoice print settings. Its boxes show and
// edit the live invoice print settings (LivePrintSettings::invoice()): a
// printout made while it is open reads what the boxes hold, saved or not.
// Closing it saves nothing and drops the live settings.
class InvoiceLayoutDesigner : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceLayoutDesigner(QWidget* parent = nullptr);
    ~InvoiceLayoutDesigner() override;

    // ---- the public operations
    void kaydet();        // save, then close
    void sifirla();       // factory reset, after its question
    void dizayn_al();     // import a layout file
    void dizayn_ver();    // export the stored layout
    void send_mail();     // mail the stored layout ("Gönder")
    void resimekle();     // choose a background picture
    void removeBackground();
    // The field chooser and the labels from the layout table, then the background.
    void dizayn_yukle();
    // The paper-form chooser's hand-over: the name into the paper box, looked up.
    void takePaperForm(const QString& formName);
    // True when `path` names an existing file (not a folder).
    static bool DoesExist(const QString& path);

    // ---- what tests and the screenshot look at
    const designer::Labels& labels() const { return labels_; }
    // The label of index `index` (from 1), or nullptr.
    QLabel* fieldLabel(int index) const;
    DesignerCanvas* canvas() const { return canvas_; }
    QWidget* viewport() const { return viewport_; }
    int selection() const { return selection_; }
    bool backgroundLoaded() const { return !background_.isNull(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How the screen names the invoice.
    struct Texts {
        QString outOfBounds;   // a drop outside the paper
        QString alreadyThere;  // "Ekle" with a key on the canvas
    };

    void buildToolbar();
    QWidget* buildSettingsPanel();
    QWidget* buildSelectionPanel();
    QWidget* buildAddPanel();
    QWidget* buildFlagsPanel();
    QWidget* buildNotesPanel();
    void buildViewport();
    void buildMailPanel();
    void connectBoxes();

    // What the live settings tell.
    void onLiveChange(LivePrintSettings::Change change);
    void showValues();
    void paperLookedUp();
    void fillDesignList();
    void closeFromUnload();

    // Labels on the canvas.
    void showLabel(int index);
    void showAllLabels();
    void clearLabels();
    void selectLabel(int index);
    void setBorder(int index);
    void lineStartChanged();
    std::optional<double> lineStart() const;
    void setLineStart(double value);
    void moveLineStart(const Decimal& delta);
    void dropOnCanvas(int dragged, QPointF pointCm);
    void dropOnLabel(int dragged, int target, QPointF pointerTwips);
    int labelIndexOf(QObject* object) const;
    QSizeF paperCm() const;

    // Panel buttons.
    void ayarla();
    void ekle();
    void seciliAlaniKaldir();
    void chooseFont();
    void step(int upDown, bool up);
    void placeCanvas();
    void layOut();
    void paintBackground();
    void loadStoredBackground();

    Texts texts_;
    SystemPrinters printers_;
    DialogMessageSink messages_;
    FormBorder formBorder_;
    int listener_ = 0;
    bool updating_ = false;
    bool closing_ = false;

    designer::Labels labels_;
    QList<QPointer<QLabel>> labelWidgets_;
    int selection_ = 0;
    QPointF grab_;
    int dragging_ = 0;
    QPoint pressPoint_;
    QRubberBand* dragOutline_ = nullptr;
    QImage background_;
    QString lastLookedUp_;
    designer::ScrollState hScroll_, vScroll_;

    QToolBar* toolbar_ = nullptr;
    QScrollArea* leftColumn_ = nullptr;
    QWidget* viewport_ = nullptr;
    DesignerCanvas* canvas_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    QFrame* mailPanel_ = nullptr;
    QLineEdit* mailAddress_ = nullptr;
    QPushButton* sendButton_ = nullptr;

    QComboBox *combo1_ = nullptr, *combo2_ = nullptr, *combo3_ = nullptr;
    QLineEdit *text1_ = nullptr, *text2_ = nullptr, *text3_ = nullptr, *text4_ = nullptr, *text5_ = nullptr,
              *text6_ = nullptr, *text7_ = nullptr, *text8_ = nullptr, *text9_ = nullptr, *text10_ = nullptr,
              *text11_ = nullptr, *text12_ = nullptr, *text13_ = nullptr, *text14_ = nullptr, *text15_ = nullptr,
              *text16_ = nullptr, *text17_ = nullptr, *text18_ = nullptr, *text19_ = nullptr;
    QList<QCheckBox*> checks_;  // Check1 ... Check7
};

// Registers Form4 with the main window (a separate window; the intro window's
// "Devam >>" opens it) and makes it the receiver of the paper-form chooser's
// "fatura" hand-over.
void registerInvoiceLayoutScreens(MainWindow& window);

}  // namespace belgeon
