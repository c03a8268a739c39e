#include "document_print/screens/document_print_dialog.h"
#include "platform/forms/screen_kit.h"

#include "document_print/screens/document_print_job.h"

#include "platform/context/app_context.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "shell/screens/main_window.h"
#include "shell/services/layout_choice.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

namespace belgeon {

DocumentPrintDialog::DocumentPrintDialog(const DocumentPrinting& printing, MainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), printing_(printing), mainWindow_(mainWindow) {
    setObjectName(printing_.dialogForm);
    setWindowTitle(QStringLiteral("Yazdır"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(forms::twips(3810), forms::twips(1740));

    auto* label = forms::caption(this, QStringLiteral("Dizayn Dosyası:"), nullptr, "Label16");
    forms::setTwipsGeometry(label, 120, 90, 3555, 255);
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("Combo1"));
    forms::setTwipsGeometry(list_, 120, 330, 3555, 315);
    forms::labelFor(list_, label);
    printButton_ = forms::button(this, QStringLiteral("Yazdır"), "Command9");
    forms::setTwipsGeometry(printButton_, 120, 930, 1125, 405);
    auto* previewButton = forms::button(this, QStringLiteral("Önizleme"), "Command1");
    forms::setTwipsGeometry(previewButton, 1350, 930, 1125, 405);
    auto* cancelButton = forms::button(this, QStringLiteral("İptal"), "Command2");
    forms::setTwipsGeometry(cancelButton, 2580, 930, 1125, 405);
    printButton_->setDefault(true);

    connect(list_, &QComboBox::activated, this, &DocumentPrintDialog::choose);
    connect(printButton_, &QPushButton::clicked, this, &DocumentPrintDialog::print);
    connect(previewButton, &QPushButton::clicked, this, &DocumentPrintDialog::preview);
    connect(cancelButton, &QPushButton::clicked, this, [this] { forms::closeWindow(this); });
    forms::onActivated(this, [this] { printButton_->setFocus(Qt::ActiveWindowFocusReason); });

    // The load: the layout files, the stored current one chosen and applied.
    // A name that is missing or names no file leaves nothing chosen; preview
    // and printout then take the print settings as they stand.
    list_->addItems(layoutFileChoices());
    QString stored;
    try {
        stored = storedLayoutFileName(printing_.layoutKind());
    } catch (const DbError&) {
    }
    const int at = stored.isEmpty() ? -1 : list_->findText(stored, Qt::MatchFixedString);
    list_->setCurrentIndex(-1);
    if (at >= 0) choose(at);
}

void DocumentPrintDialog::choose(int index) {
    const QString name = list_->itemText(index);
    DialogMessageSink messages(this);
    const auto& apply = printing_.hooks().applyLayoutFile;
    // Only a file that was applied becomes the current layout file.
    if (apply && apply(name, messages)) {
        chosen_ = index;
        try {
            storeLayoutFileName(printing_.layoutKind(), name);
        } catch (const DbError& e) {
            messages.tell(e.description(), MsgIcon::Exclamation, kPrintTitle);
        }
    }
    list_->setCurrentIndex(chosen_);
}

void DocumentPrintDialog::preview() {
    if (mainWindow_) mainWindow_->showMinimized();
    // Before the preview loads: its load and its drawing read the kind.
    appContext().previewDocumentKind = printing_.kind;
    if (mainWindow_ && mainWindow_->openScreen(printing_.previewForm)) handOverToPreview();
    forms::closeWindow(this);
}

void DocumentPrintDialog::handOverToPreview() {
    // The preview draws and prints with the print settings as this dialog leaves
    // them (the layout file chosen here); they are dropped when it closes.
    handedOver_ = true;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(mainWindow_, &MainWindow::screenClosed, mainWindow_,
                          [connection, &printing = printing_](const QString& closed) {
                              if (closed != printing.previewForm) return;
                              QObject::disconnect(*connection);
                              if (const auto& unload = printing.hooks().unloadPrintSettings) unload();
                          });
}

void DocumentPrintDialog::print() {
    DialogMessageSink messages(this);
    DocumentPrintJob(printing_, messages).yazdir();
    forms::closeWindow(this);
}

bool DocumentPrintDialog::event(QEvent* event) {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (event->type() == QEvent::ParentChange && sub) {
        // "Yazdır" takes the focus each time the dialog becomes the active child.
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (now & Qt::WindowActive) printButton_->setFocus(Qt::ActiveWindowFocusReason);
        });
    }
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        // Centred across the main window, its bottom edge at the main window's middle.
        if (mainWindow_) {
            const QWidget* frame = sub ? static_cast<QWidget*>(sub) : this;
            forms::placeOnMainWindow(this, mainWindow_, forms::toTwips(frame->frameGeometry().height()) / 2);
        }
    }
    return QWidget::event(event);
}

void DocumentPrintDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter prints, unless another button has the focus: then that one.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            printButton_->click();
        return;
    case Qt::Key_Escape:
        // No button answers Esc.
        event->accept();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void DocumentPrintDialog::closeEvent(QCloseEvent* event) {
    const auto& unload = printing_.hooks().unloadPrintSettings;
    if (!handedOver_ && unload) unload();
    event->accept();
}

}  // namespace belgeon
