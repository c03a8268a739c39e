#pragma once

// The program from its start to its end.

#include <functional>

class QApplication;

namespace belgeon {

class MainWindow;

// Starts the program on `app` (its names, the Turkish texts of Qt, the
// application context, the program's keys, the main window with every screen,
// the working database's lock), shows the main window, runs `started` (a test
// plays the user there) and the event loop; returns the program's exit code.
//
// SIGTERM, SIGHUP and SIGINT end it as the system asks: during a long run once
// the whole run is over, otherwise at once; either way without a question
// (nobody is there to answer it) and without any screen's closing, so the
// working lines of the document screens stay for the next start, as after a
// power cut.
int runProgram(QApplication& app, const std::function<void(MainWindow&)>& started = {});

}  // namespace belgeon
