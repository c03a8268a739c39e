/*
 * Shows a fixed-size information dialog about designing the invoice layout and hands the user on
 * to the layout designer screen. Both the "Devam >>" button and closing the dialog call
 * openDesigner, which looks up the main window and the designer's registration at the moment of
 * the call. So the designer opens only when both are present.
 */
#include "shell/screens/layout_intro_window.h"
#include "platform/forms/screen_kit.h"

#include "shell/screens/main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace belgeon {

namespace {
const QString kDesigner = QStringLiteral("Form4");

void openDesigner() {
    // Does nothing when there is no main window or the designer is not registered. Otherwise the
    // main window opens the designer by its form name.
    if (MainWindow* main = MainWindow::instance(); main && main->hasScreen(kDesigner)) main->openScreen(kDesigner);
}
}  // namespace

LayoutIntroWindow::LayoutIntroWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Fatura Dizaynı - Bilgi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* text = forms::caption(
        frame, QStringLiteral("Fatura dizaynını kendiniz kolaylıkla yapabilirsiniz. Her türlü fatura boyutuna ve her "
                       "türlü yazıcıya uygundur. Dizayn ekranındaki renkli kutuları tıkladıktan sonra fare "
                       "yardımıyla her yöne ayarlayabilirsiniz. Ayrıca, \"Arka Plan Ekle\" seçeneği ile "
                       "faturanızın taranmış JPG formatlı resmini arkaplana alarak dizaynı daha kolay "
                       "yapabilirsiniz."),
        nullptr, "Label1");
    text->setWordWrap(true);
    QFont f = text->font();
    f.setPointSize(12);
    text->setFont(f);
    text->setMinimumWidth(420);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(text);

    auto* next = forms::button(this, QStringLiteral("Devam >>"), "Command1");
    MainWindow* main = MainWindow::instance();
    // This is checked once, at construction. A designer registered after this point leaves the
    // button disabled.
    next->setEnabled(main && main->hasScreen(kDesigner));
    connect(next, &QPushButton::clicked, this, [this] {
        openDesigner();
        close();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    layout->addLayout(buttons);
    // The fixed size comes from the size hint after layout. The wrapped 12-point text, at least
    // 420 pixels wide, therefore decides the dialog's height.
    setFixedSize(sizeHint());
}

void LayoutIntroWindow::closeEvent(QCloseEvent* event) {
    // However the window closes, the designer opens (a shown designer stays one window).
    openDesigner();
    // The close always goes ahead. The designer has already been asked to open before this window
    // goes.
    event->accept();
}

}  // namespace belgeon
