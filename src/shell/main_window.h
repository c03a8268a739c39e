#pragma once

#include <QMainWindow>

class QMdiArea;

namespace belgeon {

// The main window (MDIForm1): the frame in which the child screens open.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdiArea_; }

private:
    QMdiArea* mdiArea_;
};

}  // namespace belgeon
