#include "invoice_print/screens/invoice_print_dialog.h"

#include "invoice_print/invoice_print_hooks.h"
#include "invoice_print/layout_choice.h"
#include "invoice_print/screens/invoice_print_job.h"
#include "platform/context/app_context.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "shell/screens/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace belgeon {

InvoicePrintDialog::InvoicePrintDialog(MainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form43"));
    setWindowTitle(QStringLiteral("Yazdır"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(forms::twips(3810), forms::twips(1740));

    auto* label = new QLabel(QStringLiteral("Dizayn Dosyası:"), this);
    label->setObjectName(QStringLiteral("Label16"));
    forms::setTwipsGeometry(label, 120, 90, 3555, 255);
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("Combo1"));
    forms::setTwipsGeometry(list_, 120, 330, 3555, 315);
    forms::labelFor(list_, label);
    printButton_ = new QPushButton(QStringLiteral("Yazdır"), this);
    printButton_->setObjectName(QStringLiteral("Command9"));
    forms::setTwipsGeometry(printButton_, 120, 930, 1125, 405);
    auto* previewButton = new QPushButton(QStringLiteral("Önizleme"), this);
    previewButton->setObjectName(QStringLiteral("Command1"));
    forms::setTwipsGeometry(previewButton, 1350, 930, 1125, 405);
    auto* cancelButton = new QPushButton(QStringLiteral("İptal"), this);
    cancelButton->setObjectName(QStringLiteral("Command2"));
    forms::setTwipsGeometry(cancelButton, 2580, 930, 1125, 405);
    printButton_->setDefault(true);

    connect(list_, &QComboBox::activated, this, &InvoicePrintDialog::choose);
    connect(printButton_, &QPushButton::clicked, this, &InvoicePrintDialog::print);
    connect(previewButton, &QPushButton::clicked, this, &InvoicePrintDialog::preview);
    connect(cancelButton, &QPushButton::clicked, this, [this] { forms::closeWindow(this); });

    // The load: the layout files, the stored current one chosen and applied.
    // A name that is missing or names no file leaves nothing chosen; preview
    // and printout then take the print settings as they stand.
    list_->addItems(layoutFileChoices());
    QString stored;
    try {
        stored = storedLayoutFileName();
    } catch (const DbError&) {
    }
    const int at = stored.isEmpty() ? -1 : list_->findText(stored, Qt::MatchFixedString);
    list_->setCurrentIndex(-1);
    if (at >= 0) choose(at);
}

void InvoicePrintDialog::choose(int index) {
    const QString name = list_->itemText(index);
    DialogMessageSink messages;
    const auto& apply = invoicePrintHooks().applyLayoutFile;
    // Only a file that was applied becomes the current layout file.
    if (apply && apply(name, messages)) {
        chosen_ = index;
        try {
            storeLayoutFileName(name);
        } catch (const DbError& e) {
            messages.tell(e.description(), MsgIcon::Exclamation, kInvoicePrintTitle);
        }
    }
    list_->setCurrentIndex(chosen_);
}

void InvoicePrintDialog::preview() {
    if (mainWindow_) mainWindow_->showMinimized();
    // Before the preview loads: its load and its drawing read the kind.
    appContext().previewDocumentKind = QStringLiteral("fatura");
    if (mainWindow_) mainWindow_->openScreen(QStringLiteral("Form7"));
    forms::closeWindow(this);
}

void InvoicePrintDialog::print() {
    DialogMessageSink messages;
    InvoicePrintJob(messages).yazdir();
    forms::closeWindow(this);
}

bool InvoicePrintDialog::event(QEvent* event) {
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
    if (event->type() == QEvent::WindowActivate) printButton_->setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}

void InvoicePrintDialog::keyPressEvent(QKeyEvent* event) {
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

void InvoicePrintDialog::closeEvent(QCloseEvent* event) {
    if (const auto& unload = invoicePrintHooks().unloadPrintSettings) unload();
    event->accept();
}

}  // namespace belgeon
