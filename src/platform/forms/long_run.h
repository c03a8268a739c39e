#pragma once

// A long run inside one click (repair, backup, list export and printing, mail,
// import, bulk issue and printing): while it lasts the windows stay painted,
// no window takes input, and no second run starts.
//
//   if (forms::LongRun::active()) return;      // a command never starts a second run
//   forms::LongRun run;
//   run.beforePaint([&] { list->flush(); });    // what the run queued shows at each paint
//   for (...) { work(); run.keepPainted(); }    // cheap to call for every row
//   run.aside([&] { db.compact(); });           // a step that calls nothing back
//
// Input that the window system delivers meanwhile (keys, mouse, wheel, touch,
// closing a window) is dropped, not queued for after the run; only a modal
// window that opens during the run (a message box it asks, its own progress
// window with a cancel button) takes input; menus and their access keys
// take none. A wait cursor shows. A quit asked during a run (a logout) ends
// the program once the run is over, and so does any end asked through
// whenOver(). A run that yields to a close (a mail send) hears the close of
// the program's window: the run gives up, and the window closes once it is
// over. Nobody answers a box at an end: a box open when an end is asked
// closes (WhenEndAsked), one opening while it waits is not shown
// (endWaiting()), and the run goes on to its end. Runs may nest: the
// outermost one ends the hold, and drops what the window system still holds
// of the input made during it.

#include <QElapsedTimer>

#include <functional>
#include <vector>

class QProgressDialog;
class QWidget;

namespace belgeon::forms {

class LongRun {
public:
    LongRun();
    ~LongRun();
    LongRun(const LongRun&) = delete;
    LongRun& operator=(const LongRun&) = delete;

    // Whether a run is under way.
    static bool active();
    // Runs `end` (an end of the program) at once outside a run; during one,
    // once the whole run is over, from the event loop, in the order asked.
    static void whenOver(std::function<void()> end);
    // Whether an end asked during a run waits (from the ask until it runs),
    // or the program ends (endProgram()). Safe from any thread (a step aside
    // asks it to give up a wait).
    static bool endWaiting();
    // The program's end (a signal from the system, a logout's quit): `end`
    // runs as whenOver() runs it, and from the ask on endWaiting() stays true,
    // so that nothing new starts however late in a step the end was read:
    // no box shows, no window opens, a wait on the outside is given up.
    static void endProgram(std::function<void()> end);
    // The window whose close ends the program (the main window).
    static void setProgramWindow(QWidget* window);
    // A close of the program's window asked by the window system during this
    // run, every run of the nest yielding too, is an end asked through
    // whenOver(): endWaiting() reads true until the run is over, and the
    // window then closes through its own handling.
    void yieldToClose();

    // Paints what changed, at most every few hundredths of a second.
    void keepPainted();
    // Whether keepPainted() would paint now (to update what shows first).
    bool paintDue() const;
    // Paints now.
    void paintNow();
    // `show` runs before each paint of this run (it shows what the run queued).
    void beforePaint(std::function<void()> show);

    // Runs `work` on a thread of its own while this one keeps the windows
    // painted, and returns when it has ended; rethrows what it threw. For a
    // step that cannot call back while it works (a database's integrity check
    // or compaction, a commit, a file copy, a mail's exchange with its
    // server, a whole repair). `work` touches no window and no object this
    // thread uses meanwhile but through onWindowsThread().
    void aside(const std::function<void()>& work);
    // Whether a step runs aside now (its thread at work), in any run.
    static bool stepAside();
    // From a step aside: runs `f` on the thread of the windows (a message box,
    // a change of what the windows hold) and waits until it has run.
    static void onWindowsThread(const std::function<void()>& f);

private:
    void showQueued();

    QElapsedTimer sincePaint_;
    bool yields_ = false;
};

// While it lives, `answer` runs when an end is asked (a box that asks a person
// closes itself, so that it holds neither the run nor the end).
class WhenEndAsked {
public:
    explicit WhenEndAsked(std::function<void()> answer);
    ~WhenEndAsked();
    WhenEndAsked(const WhenEndAsked&) = delete;
    WhenEndAsked& operator=(const WhenEndAsked&) = delete;

private:
    friend class LongRun;
    std::function<void()> answer_;
};

// A long run whose screen shows no progress of its own: a progress window
// over `screen`, shown once the run lasts half a second, without a cancel button.
class LongRunWithProgress : public LongRun {
public:
    LongRunWithProgress(QWidget* screen, const QString& label);
    ~LongRunWithProgress();

    // `done` of `total` steps; keeps the windows painted.
    void step(int done, int total);

private:
    QProgressDialog* box_;
};

}  // namespace belgeon::forms
