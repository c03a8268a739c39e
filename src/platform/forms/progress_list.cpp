/*
 * Feeds a list view from a queue: append fills the queue under queueLock_, and flush swaps the
 * whole queue out under the lock, then adds it to the Lines model in one row insertion outside the
 * lock. Lines keeps every line's UTF-8 bytes back to back in one array, with the byte offset where
 * each line ends, and decodes a row only when the view asks for it.
 */
#include "platform/forms/progress_list.h"

#include <QAbstractListModel>

#include <utility>
#include <vector>

namespace belgeon::forms {

// The lines as UTF-8, one after the other, and where each ends.
class ProgressList::Lines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(ends_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return line(index.row());
        return {};
    }
    void add(const QStringList& more) {
        if (more.isEmpty()) return;
        // One insertion for the whole batch: with 3 rows and 2 new lines, it announces rows 3 to
        // 4.
        beginInsertRows({}, rowCount(), rowCount() + int(more.size()) - 1);
        for (const QString& l : more) {
            text_ += l.toUtf8();
            ends_.push_back(text_.size());
        }
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        text_.clear();
        ends_.clear();
        ends_.shrink_to_fit();
        endResetModel();
    }
    QString line(int row) const {
        if (row < 0 || row >= rowCount()) return {};
        // With lines "ab" and "çd", text_ holds 5 bytes and ends_ is {2, 5}, so row 1 begins at
        // byte 2 and spans 3 bytes.
        const qsizetype begin = row == 0 ? 0 : ends_[size_t(row) - 1];
        return QString::fromUtf8(text_.constData() + begin, ends_[size_t(row)] - begin);
    }

private:
    QByteArray text_;
    std::vector<qsizetype> ends_;
};

ProgressList::ProgressList(QWidget* parent) : QListView(parent), lines_(new Lines(this)) {
    setModel(lines_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ProgressList::clear() {
    {
        const QMutexLocker locked(&queueLock_);
        queued_.clear();
        selectInQueue_ = -1;
    }
    lines_->clear();
}

void ProgressList::append(const QString& line, bool select) {
    const QMutexLocker locked(&queueLock_);
    // This is the index the line is about to take in the queue, and a later selected line
    // overrides an earlier one.
    if (select) selectInQueue_ = int(queued_.size());
    queued_ << line;
}

void ProgressList::flush() {
    QStringList shown;
    int select = -1;
    {
        const QMutexLocker locked(&queueLock_);
        shown.swap(queued_);
        // Leaves the queue empty with no line to select, so each queued line is shown once.
        std::swap(select, selectInQueue_);
    }
    if (shown.isEmpty()) return;
    const int first = count();
    lines_->add(shown);
    if (select >= 0) setCurrentIndex(lines_->index(first + select));
}

int ProgressList::count() const { return lines_->rowCount(); }

QString ProgressList::line(int row) const { return lines_->line(row); }

}  // namespace belgeon::forms
