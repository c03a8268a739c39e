#pragma once

#include <QWidget>

namespace belgeon {

// Form1 "Hakkında": the program's about page, a local page (no network).
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    // The page shown, with the program's major and minor version.
    static QString aboutPage(int major, int minor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

}  // namespace belgeon
