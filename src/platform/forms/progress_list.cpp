#include "platform/forms/progress_list.h"

#include <QAbstractListModel>

namespace belgeon::forms {

namespace {
constexpr qint64 kShowEveryMs = 100;
}  // namespace

class ProgressList::Lines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return rows_[index.row()];
        return {};
    }
    void add(const QStringList& more) {
        if (more.isEmpty()) return;
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
        rows_ += more;
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    const QStringList& rows() const { return rows_; }

private:
    QStringList rows_;
};

ProgressList::ProgressList(QWidget* parent) : QListView(parent), lines_(new Lines(this)) {
    setModel(lines_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ProgressList::clear() {
    queued_.clear();
    selectInQueue_ = -1;
    lines_->clear();
    sinceShown_.invalidate();
}

bool ProgressList::append(const QString& line, bool select) {
    if (select) selectInQueue_ = int(queued_.size());
    queued_ << line;
    // The first line shows at once, the rest a few times a second.
    if (sinceShown_.isValid() && sinceShown_.elapsed() < kShowEveryMs) return false;
    flush();
    return true;
}

bool ProgressList::showIfDue() {
    if (sinceShown_.isValid() && sinceShown_.elapsed() < kShowEveryMs) return false;
    flush();
    return true;
}

void ProgressList::flush() {
    sinceShown_.start();
    if (queued_.isEmpty()) return;
    const int first = count();
    lines_->add(queued_);
    if (selectInQueue_ >= 0) setCurrentIndex(lines_->index(first + selectInQueue_));
    queued_.clear();
    selectInQueue_ = -1;
}

int ProgressList::count() const { return lines_->rowCount(); }

QString ProgressList::line(int row) const { return lines_->rows().value(row); }

}  // namespace belgeon::forms
