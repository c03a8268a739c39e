#pragma once

#include <QWidget>

namespace belgeon {

// Form6 "Fatura Dizaynı - Bilgi": a few words on designing the invoice layout.
// Closing it in any way opens the invoice layout designer (Form4) when that
// screen is registered; "Devam >>" is disabled while it is not.
class LayoutIntroWindow : public QWidget {
    Q_OBJECT
public:
    explicit LayoutIntroWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace belgeon
