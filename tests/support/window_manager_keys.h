#pragma once

// The program's windows as the window manager of the test's X server knows
// them, driven through xdotool: its keys and the clicks on its frames.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace belgeon::test {

// xdotool run with `args`: its output, or "failed".
inline QByteArray xdotool(const QStringList& args) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), args);
    if (!run.waitForFinished(10000) || run.exitCode() != 0) return "failed";
    return run.readAllStandardOutput().trimmed();
}

// A click on the close button of the window manager's frame around a
// maximised window: the rightmost button of its title bar, at the top right
// of the screen.
inline QByteArray clickMaximisedFramesCloseButton() {
    const QList<QByteArray> size = xdotool({QStringLiteral("getdisplaygeometry")}).split(' ');
    if (size.size() != 2 || size[0].toInt() <= 0) return "failed";
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(size[0].toInt() - 10),
                    QStringLiteral("9"), QStringLiteral("click"), QStringLiteral("1")});
}

}  // namespace belgeon::test
