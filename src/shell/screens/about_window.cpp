/*
 * Shows a fixed-size window with a local HTML page naming the program, its version and its
 * features. aboutPage fills the major and minor version into the page; the constructor fills the
 * whole window with a text browser that follows no links; showEvent places the window over the
 * main window the first time it is shown.
 */
#include "shell/screens/about_window.h"

#include "platform/forms/field_entry.h"
#include "shell/screens/main_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#ifndef BELGEON_VERSION_MAJOR
// Used only when the build defines no version; the page then reads "Sürüm 0.1".
#define BELGEON_VERSION_MAJOR 0
#define BELGEON_VERSION_MINOR 1
#endif

namespace belgeon {

QString AboutWindow::aboutPage(int major, int minor) {
    return QStringLiteral(
               "<html><body style='font-family: Liberation Sans, sans-serif'>"
               "<h2>Belgeon</h2>"
               "<p>Sürüm %1.%2</p>"
               "<p>Müşteri ve ürün kartları, satış faturası ve irsaliye, fatura ve irsaliye dizaynı, "
               "toplu fatura, raporlar ve EXCEL aktarımı.</p>"
               "</body></html>")
        .arg(major)
        .arg(minor);
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hakkında"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* pane = new QTextBrowser(this);
    pane->setObjectName(QStringLiteral("WebBrowser1"));
    // Links are not followed, so a click cannot take the browser away from this page.
    pane->setOpenLinks(false);
    pane->setHtml(aboutPage(BELGEON_VERSION_MAJOR, BELGEON_VERSION_MINOR));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    setFixedSize(forms::twips(6000), forms::twips(4000));
}

void AboutWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // placed_ makes the placement happen once; later shows keep the window where it is.
    if (!placed_) {
        placed_ = true;
        forms::placeOnMainWindow(this, MainWindow::instance(), 360);
    }
}

}  // namespace belgeon
