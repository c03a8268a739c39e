#pragma once

// The layout designer window, one for both documents: the user places the
// document's fields as coloured labels over a picture of the paper form and
// sets its print settings. Its boxes show and edit the document's live print
// settings: a printout made while it is open reads what the boxes hold, saved
// or not. Closing it saves nothing and drops the live settings. What tells the
// invoice designer from the waybill designer is data: the live settings it is
// given and its LayoutDesignerKind.

#include "layout/designer_geometry.h"
#include "layout_designer/screens/designer_canvas.h"
#include "platform/dialogs/dialogs.h"
#include "shell/screens/form_border.h"
#include "shell/screens/system_printers.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRubberBand;
class QScrollArea;
class QScrollBar;
class QToolBar;

namespace belgeon {

// A kind of designer window: what tells one from the other, besides its live settings.
struct LayoutDesignerKind {
    // The rows of the settings panel.
    enum class Setting { DesignName, Printer, Copies, Font, FontSize, PaperForm, LineStart, LineSpacing };
    // A print flag: its check box caption and the setting it holds.
    using Flag = std::pair<QString, bool PrintSettings::*>;

    QString formName;             // the window's established name
    QString title;                // its caption
    bool maximised = false;       // opens maximised; else at its smallest size
    QString paperRequester;       // the paper-form chooser's word for this designer
    QString outOfBounds;          // said for a drop outside the paper
    QString alreadyThere;         // asked for "Ekle" with a key on the canvas
    QString backgroundTitle;      // the picture dialog's title
    QString backgroundToolTip;    // of "Arkaplan Ekle"
    QString backgroundCancelled;  // said when the picture dialog is cancelled; empty: nothing
    QList<Setting> settings;      // the settings panel, top to bottom
    bool paperSizeShown = true;   // the paper's width x height beside the font size
    bool selectionIndexShown = true;  // the selected field's index beside its key
    QList<Flag> flags;            // the print flags panel, top to bottom; empty: no panel
    QString captionsScreen;       // "Etiketler" opens it; empty: no such button
    bool closeButton = true;      // the toolbar's "Kapat"
    bool mailTakesFocus = true;   // "E-Posta ile gönder" puts the focus into the address box
};

class MainWindow;

class LayoutDesigner : public QWidget {
    Q_OBJECT
public:
    LayoutDesigner(LivePrintSettings& live, LayoutDesignerKind kind, QWidget* parent = nullptr);
    ~LayoutDesigner() override;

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
    LivePrintSettings& liveSettings() const { return live_; }
    const designer::Labels& labels() const { return labels_; }
    // The label of index `index` (from 1), or nullptr.
    QLabel* fieldLabel(int index) const;
    DesignerCanvas* canvas() const { return canvas_; }
    QWidget* viewport() const { return viewport_; }
    int selection() const { return selection_; }
    bool backgroundLoaded() const { return !live_.backgroundPicture().isNull(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window (layout_designer.cpp): what the live settings tell, its layout.
    void onLiveChange(LivePrintSettings::Change change);
    void showValues();
    void paperLookedUp();
    void fillDesignList();
    void closeFromUnload();
    void layOut();
    void placeCanvas();
    QSizeF paperCm() const;
    const QStringList& lineKeys() const;

    // The settings panels (designer_panels.cpp).
    QWidget* buildSettingsPanel();
    void addSettingRow(QGridLayout* grid, int& row, LayoutDesignerKind::Setting setting, QWidget* panel);
    QWidget* buildSelectionPanel();
    QWidget* buildAddPanel();
    QWidget* buildFlagsPanel();
    QWidget* buildNotesPanel();
    void connectBoxes();
    void chooseFont();

    // The canvas, its labels, their dragging and placing (designer_canvas.cpp).
    void buildViewport();
    void paintBackground();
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
    void ayarla();
    void ekle();
    void seciliAlaniKaldir();
    void step(int upDown, bool up);

    // The toolbar and the mail panel (designer_commands.cpp).
    void buildToolbar();
    void buildMailPanel();

    LivePrintSettings& live_;
    LayoutDesignerKind kind_;
    SystemPrinters printers_;
    DialogMessageSink messages_{this};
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

    // The print settings.
    QComboBox* designName_ = nullptr;
    QComboBox* printerName_ = nullptr;
    QLineEdit* copies_ = nullptr;
    QLineEdit* fontName_ = nullptr;
    QLineEdit* fontSize_ = nullptr;
    QLineEdit* paperForm_ = nullptr;
    QLineEdit* paperWidth_ = nullptr;   // shown only
    QLineEdit* paperHeight_ = nullptr;  // shown only
    QLineEdit* lineStart_ = nullptr;
    QLineEdit* lineSpacing_ = nullptr;
    QLineEdit* firstFootnote_ = nullptr;
    QLineEdit* secondFootnote_ = nullptr;
    QLineEdit* generalNote_ = nullptr;
    QList<QCheckBox*> flagBoxes_;  // one per kind_.flags, in its order
    // The selected field.
    QLineEdit* selectedKey_ = nullptr;
    QLineEdit* selectedIndex_ = nullptr;
    QLineEdit* selectedLeft_ = nullptr;
    QLineEdit* selectedTop_ = nullptr;
    QLineEdit* selectedWidth_ = nullptr;
    QLineEdit* selectedHeight_ = nullptr;
    // The field to add and where.
    QComboBox* newFieldKey_ = nullptr;
    QLineEdit* newFieldLeft_ = nullptr;
    QLineEdit* newFieldTop_ = nullptr;
};

// Registers a designer window with the main window (a separate window made by
// `make`) and makes it the receiver of the paper-form chooser's hand-over for
// `requester`, loading it first when needed.
void registerLayoutDesigner(MainWindow& window, const QString& formName, const QString& requester,
                            std::function<LayoutDesigner*()> make, bool activate);

}  // namespace belgeon
