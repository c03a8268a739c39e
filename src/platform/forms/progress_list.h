#pragma once

// The progress list of a long run: the run appends lines as it goes; they are
// queued and shown in batches a few times a second, over a model whose rows
// all have the same height, so that a line costs the same however many lines
// the list already holds.
//
//   if (list->append(text, select)) QCoreApplication::processEvents(...);
//   ...
//   list->flush();  // at the end of the run, and before a message box

#include <QElapsedTimer>
#include <QListView>
#include <QStringList>

namespace belgeon::forms {

class ProgressList : public QListView {
public:
    explicit ProgressList(QWidget* parent = nullptr);

    // Empties the list, queued lines too.
    void clear();
    // Queues one line; `select` moves the selection to it once it shows.
    // Returns true when this call showed the queue (the window is due a paint).
    bool append(const QString& line, bool select = false);
    // Shows the queued lines now.
    void flush();
    // For a run that adds no line for a while: shows the queue when a batch
    // is due, and returns true then (the window is due a paint).
    bool showIfDue();

    // The lines shown.
    int count() const;
    QString line(int row) const;

private:
    class Lines;
    Lines* lines_;
    QStringList queued_;
    int selectInQueue_ = -1;
    QElapsedTimer sinceShown_;
};

}  // namespace belgeon::forms
