#pragma once

#include "shell/screens/form_border.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace belgeon {

class WorkingDatabaseLock;

// How a registered screen appears when it is shown.
enum class ScreenKind {
    Child,           // a child window in the main window's MDI area
    MaximisedChild,  // a child window shown maximised (documents, lists, report)
    Window,          // a separate top-level window without owner (designers, intro)
};

// The main window (MDIForm1): the frame with the menus in which the child
// screens open, and the registry through which every screen is opened.
//
// Screens are single instances: loadScreen() creates one hidden on first use,
// openScreen() also shows it (and gives it the focus when `activate` was
// registered). Closing a screen destroys it (Qt::WA_DeleteOnClose is set on it);
// the next open creates it anew. A menu item whose screen is not registered
// is present but disabled.
//
// A screen opened with the focus stands in front of every other child, the
// maximised document screens included (they stay maximised behind it). Once a
// screen closes, the child it was opened from is the active one again, with the
// focus on the field it was opened from, however the focus was moved meanwhile
// (a question, a print dialog, another document). Once no child is open the
// caption is the program's name alone.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main window of the program (the last one constructed), or nullptr.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return mdiArea_; }

    // ---- screens
    using ScreenFactory = std::function<QWidget*()>;
    // Registers the factory of the screen named `formName` ("Form20"). The
    // factory returns a new widget without parent; its objectName should be
    // `formName`. `activate`: openScreen() gives it the focus. Menu items of
    // that screen become enabled. Registering again replaces the factory.
    void registerScreen(const QString& formName, ScreenFactory factory, ScreenKind kind = ScreenKind::Child,
                        bool activate = true);
    bool hasScreen(const QString& formName) const;
    // Creates the screen hidden when it is not loaded; returns it (nullptr when
    // not registered). A loaded screen is returned as it is.
    QWidget* loadScreen(const QString& formName);
    // Loads, shows and (when registered so) activates the screen; nullptr
    // while an end of the program waits (forms::LongRun::endWaiting()).
    QWidget* openScreen(const QString& formName);
    // The loaded screen, or nullptr.
    QWidget* screen(const QString& formName) const;
    // Closes the screen through its own close handling; false when it refused.
    bool unloadScreen(const QString& formName);

    // ---- what other screens use
    // Outer size (frame included) in pixels and in twips, for centring.
    QSize outerSize() const { return frameGeometry().size(); }
    QSize outerSizeTwips() const;
    // The top menu "&İşlemler", switched off by the backup while it copies.
    void setOperationsMenuEnabled(bool enabled);
    bool operationsMenuEnabled() const;
    // Window state for the previews: showMinimized() / showMaximized() and
    // activateWindow() of QMainWindow serve as they are; show() brings it back.

    // Menu items and menus by their names ("musteri", "faturalama").
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // The smallest restored size, in twips: 13290 x 9500.
    static constexpr int kMinWidthTwips = 13290;
    static constexpr int kMinHeightTwips = 9500;

signals:
    // The user confirmed the exit; everything is unloaded (main() quits on it).
    void programEnding();
    // The screen `formName` accepted its close and is unloaded.
    void screenClosed(const QString& formName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Entry {
        ScreenFactory factory;
        ScreenKind kind = ScreenKind::Child;
        bool activate = true;
        QPointer<QWidget> widget;
        QPointer<QWidget> openedFrom;  // the focus when it was last opened
        QPointer<QMdiSubWindow> openerWindow;  // the child it was last opened from
    };

    void buildMenus();
    void addItem(QMenu* menu, const QString& name, const QString& caption, const QString& formName);
    QMdiSubWindow* subWindowOf(QWidget* w) const;
    bool closeChildWindows();
    // The screen `formName` accepted its close: the child it was opened from
    // becomes the active one again, and windows opened from it go back there too.
    void screenClosing(const QString& formName, QWidget* closing);
    // Makes `back` the active child and, unless the focus already stands in it
    // or in another window, gives the focus to `field` (or back to where `back`
    // had it).
    void giveFocusBack(QWidget* closing, QMdiSubWindow* back, QWidget* field);
    // The program's name alone once no child is open.
    void captionWithoutChild();

    QMdiArea* mdiArea_;
    QHash<QString, Entry> screens_;
    QHash<QString, QList<QAction*>> itemsOfScreen_;
    FormBorder formBorder_;
};

// The start-up step: loads the settings store, copies the working database path
// into `databasePath` and, when the first settings row of that database has no
// printer (`yazici` Null or empty), stores `defaultPrinter` there when it names
// one of `installedPrinters`. Errors end it silently. Returns the path.
QString veritabani_onar(const QString& defaultPrinter, const QStringList& installedPrinters);
// The same with the system's default printer and printer list, which are read
// aside and stored when the print server has answered; nothing waits on it.
QString veritabani_onar();

// The start-up around veritabani_onar: takes the lock of the working database
// with `lock` (which follows the database for the run) and says once, through a message box, what
// keeps that database from use: in use by another copy of the program, missing,
// damaged or locked, not brought up to date (its cause and remedy) or its number
// writing undecidable. Returns false when another copy holds the database: it has
// said so, nothing was written, and the program ends. Otherwise the program
// opens, with the problem named, and veritabani_onar runs when the database opens.
bool startUp(WorkingDatabaseLock& lock, const QString& defaultPrinter, const QStringList& installedPrinters);
// The same with the system's default printer and printer list, read aside as
// veritabani_onar() reads them: the window never waits on the print server.
bool startUp(WorkingDatabaseLock& lock);

}  // namespace belgeon
