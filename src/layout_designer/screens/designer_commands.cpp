/*
 * The layout designer's toolbar and e-mail panel, with the actions behind them: adding or removing
 * a scanned background, saving, resetting to the original settings, reading and writing design
 * files, mailing a design and taking a chosen paper form. Each action passes its work to the live
 * print settings (live_), usually along with printers_ and messages_. The window itself only
 * reacts to the outcome: it closes after a save, focuses the design name when that name is
 * refused, and hides the mail panel after a send.
 */
#include "layout_designer/screens/layout_designer.h"
#include "platform/forms/field_entry.h"

#include "db/program_folder.h"
#include "layout_designer/screens/designer_widgets.h"
#include "platform/forms/screen_kit.h"
#include "platform/dialogs/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace belgeon {

using namespace designerui;
using designer::cmToPixels;
using designer::pixelsToCm;

// ---------------------------------------------------------------- the toolbar and the mail panel

void LayoutDesigner::buildToolbar() {
    // The order of this list is the order of the buttons. Entries after it are looked up by the
    // object names "Button<n>" that commandBar gives them.
    QList<forms::Command> commands = {
        {QStringLiteral("Kaydet"), [this] { kaydet(); }, QStyle::SP_DialogSaveButton},
        {QStringLiteral("Arkaplan Ekle"), [this] { resimekle(); }, QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Arkaplanı Kaldır"), [this] { removeBackground(); }, QStyle::SP_DialogDiscardButton},
        {QStringLiteral("Dizayn Al"), [this] { dizayn_al(); }, QStyle::SP_DialogOpenButton},
        // "Dizaynı Ver": the button itself does nothing; its two entries act.
        {QStringLiteral("Dizaynı Ver"), nullptr, QStyle::SP_ArrowRight},
        {QStringLiteral("Orjinal Ayarlar"), [this] { sifirla(); }, QStyle::SP_BrowserReload},
    };
    // The close button exists only for kinds that ask for one, and it always comes last.
    if (kind_.closeButton)
        commands.append({QStringLiteral("Kapat"), [this] { close(); }, QStyle::SP_DialogCloseButton});
    toolbar_ = forms::commandBar(this, commands,
                                 {.names = QStringLiteral("Button"),
                                  .separatorAfterLast = false,
                                  .withIcons = Qt::ToolButtonTextBesideIcon,
                                  .iconPixels = 16});
    // Finds a toolbar action by its object name "Button<index>". findChild searches the toolbar's
    // children recursively.
    auto command = [this](int index) { return toolbar_->findChild<QAction*>(QStringLiteral("Button%1").arg(index)); };
    if (!kind_.backgroundToolTip.isEmpty()) command(3)->setToolTip(kind_.backgroundToolTip);
    // This action gets the two-entry menu built below, so that its button works through the menu.
    QAction* give = command(9);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ButtonMenu"));
    QAction* toFile = menu->addAction(QStringLiteral("Dosyaya Gönder"), this, [this] { dizayn_ver(); });
    toFile->setObjectName(QStringLiteral("ButtonMenu1"));
    // The mail panel lies over the viewport, so it is raised above the canvas. The address box
    // takes focus only for kinds that ask for it.
    QAction* byMail = menu->addAction(QStringLiteral("E-Posta ile gönder"), this, [this] {
        mailPanel_->show();
        mailPanel_->raise();
        if (kind_.mailTakesFocus) mailAddress_->setFocus();
    });
    byMail->setObjectName(QStringLiteral("ButtonMenu2"));
    give->setMenu(menu);
    // MenuButtonPopup splits the button: its arrow opens the menu, and its main part triggers the
    // action.
    if (auto* b = qobject_cast<QToolButton*>(toolbar_->widgetForAction(give)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
}

void LayoutDesigner::buildMailPanel() {
    // The panel fills its own background, so the canvas under it (layOut moves it 8 px inside the
    // viewport) does not show through. It stays hidden until the "E-Posta ile gönder" entry shows
    // it.
    mailPanel_ = forms::panel(this, "Picture8", kPanelLook);
    mailPanel_->setAutoFillBackground(true);
    auto* g = new QGridLayout(mailPanel_);
    mailAddress_ = lineBox(mailPanel_, "txtemail");
    auto* hint = forms::caption(mailPanel_, QStringLiteral("E-Posta adresini girin:"), mailAddress_);
    sendButton_ = forms::button(mailPanel_, QStringLiteral("Gönder"), "Command7");
    auto* hide = forms::button(mailPanel_, QStringLiteral("X"), "Command8");
    hide->setFixedWidth(forms::twips(400));
    g->addWidget(hint, 0, 0);
    g->addWidget(hide, 0, 1, Qt::AlignRight);
    g->addWidget(mailAddress_, 1, 0, 1, 2);
    g->addWidget(sendButton_, 2, 1);
    connect(sendButton_, &QPushButton::clicked, this, &LayoutDesigner::send_mail);
    connect(hide, &QPushButton::clicked, mailPanel_, &QWidget::hide);
    // The width is fixed at 5400 twips first, so that adjustSize then takes only the height from
    // the grid.
    mailPanel_->setFixedWidth(forms::twips(5400));
    mailPanel_->adjustSize();
    mailPanel_->hide();
}

// ---------------------------------------------------------------- background

bool LayoutDesigner::DoesExist(const QString& path) {
    // An empty path, a missing file or a directory all count as not existing.
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Cancelling the file dialog shows the kind's cancel message, if it has one. A file that
// setBackground cannot read is reported with its path, and the canvas is left as it was.
void LayoutDesigner::resimekle() {
    const QString path = dialogs().openFileName(this, kind_.backgroundTitle, QDir::homePath(),
                                                QStringLiteral("JPG Files (*.jpg *.JPG)"));
    if (path.isEmpty()) {
        if (!kind_.backgroundCancelled.isEmpty()) msgBox(this, kind_.backgroundCancelled);
        return;
    }
    if (!live_.setBackground(path)) {
        msgBox(this, QStringLiteral("Hata oluştu:\n\"%1\" bir resim dosyası olarak okunamadı.").arg(path));
        return;
    }
    // The old picture is cleared from the canvas before painting afresh.
    canvas_->clearPainting();
    paintBackground();
}

void LayoutDesigner::removeBackground() {
    // The canvas is emptied first, then the live settings drop the background.
    canvas_->clearPainting();
    live_.removeBackground();
}

// ---------------------------------------------------------------- save, reset, files

void LayoutDesigner::kaydet() {
    // On Saved, the window closes, and closeEvent unloads the live settings. On DesignNameRefused,
    // focus goes to the design name so it can be corrected. On Refused, the window is left as it
    // is.
    switch (live_.save(labels_, messages_)) {
    case LivePrintSettings::SaveOutcome::Saved: close(); break;
    case LivePrintSettings::SaveOutcome::DesignNameRefused: designName_->setFocus(); break;
    case LivePrintSettings::SaveOutcome::Refused: break;
    }
}

void LayoutDesigner::sifirla() { live_.reset(printers_, messages_); }

// A cancelled dialog returns an empty path and nothing is imported.
void LayoutDesigner::dizayn_al() {
    const QString path = dialogs().openFileName(this, QStringLiteral("Dizayn dosyasını seçin"), programFolder(),
                                                QStringLiteral("TXT Files (*.txt)"));
    if (path.isEmpty()) return;
    live_.importDesign(path, printers_, messages_);
}

void LayoutDesigner::dizayn_ver() {
    QString path = dialogs().saveFileName(this, QStringLiteral("Dizayn dosyasını kaydedin"), programFolder(),
                                          QStringLiteral("TXT Files (*.txt)"));
    if (path.isEmpty()) return;
    // For example, "fatura" becomes "fatura.txt", while "fatura.dat" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");  // the default extension
    live_.exportDesign(path, messages_);
}

void LayoutDesigner::send_mail() {
    // The send button is disabled for the whole call, so a second click cannot start a second
    // send. The panel stays open after a failed send so the address can be fixed and sent again.
    sendButton_->setEnabled(false);
    const bool sent = live_.sendDesign(mailAddress_->text(), messages_);
    sendButton_->setEnabled(true);
    if (sent) mailPanel_->hide();
}

// This is where the paper-form chooser's hand-over arrives, through the receiver that
// registerLayoutDesigner sets up.
void LayoutDesigner::takePaperForm(const QString& formName) {
    live_.setPaperForm(formName, printers_, messages_);
}

}  // namespace belgeon
