#pragma once

// The progress list of a long run: the run appends lines as it goes; they are
// queued and shown together when the run paints (forms::LongRun::beforePaint),
// over a model whose rows all have the same height and whose texts are kept
// packed, so that a line costs the same, in time and memory, however many
// lines the list already holds.
//
//   forms::LongRun run;
//   run.beforePaint([&] { list->flush(); });
//   list->append(text, select);  // from the run's thread, whichever it is
//   ...
//   list->flush();  // at the end of the run, and before a message box

#include <QListView>
#include <QMutex>
#include <QStringList>

namespace belgeon::forms {

class ProgressList : public QListView {
public:
    explicit ProgressList(QWidget* parent = nullptr);

    // Empties the list, queued lines too.
    void clear();
    // Queues one line; `select` moves the selection to it once it shows. May
    // be called from any thread.
    void append(const QString& line, bool select = false);
    // Shows the queued lines now (on the list's own thread).
    void flush();

    // The lines shown.
    int count() const;
    QString line(int row) const;

private:
    class Lines;
    Lines* lines_;
    QMutex queueLock_;
    QStringList queued_;
    int selectInQueue_ = -1;
};

}  // namespace belgeon::forms
