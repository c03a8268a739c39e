#pragma once

// A long run inside one click (repair, backup, import, bulk work): while it
// lasts the windows stay painted and no window takes input.
//
//   forms::LongRun run;
//   for (...) { work(); run.keepPainted(); }
//
// Input that the window system delivers meanwhile (keys, mouse, wheel, touch,
// closing a window) is dropped, not queued for after the run; a wait cursor
// shows. Runs may nest: the outermost one ends the hold.

#include <QElapsedTimer>

namespace belgeon::forms {

class LongRun {
public:
    LongRun();
    ~LongRun();
    LongRun(const LongRun&) = delete;
    LongRun& operator=(const LongRun&) = delete;

    // Paints what changed, at most every few hundredths of a second (cheap to
    // call for every row of a run).
    void keepPainted();
    // Whether keepPainted() would paint now (to update what shows first).
    bool paintDue() const;
    // Paints now.
    void paintNow();

    // Whether a long run is under way.
    static bool active();

private:
    QElapsedTimer sincePaint_;
};

}  // namespace belgeon::forms
