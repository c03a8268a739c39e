#pragma once

#include "platform/context/answers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace belgeon::docui {

// What a screen tells the user of a failure: at once, or, while a batch (the
// screen's load) runs, its first failure once the outermost batch is over.
class FailureReports {
public:
    // Told in boxes asked by `screen`.
    explicit FailureReports(QWidget* screen) : screen_(screen) {}
    class Batch {
    public:
        explicit Batch(FailureReports& r) : r_(r) { ++r_.depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FailureReports& r_;
    };
    // Unanswered when its box, told at once, closed unanswered; a failure
    // kept for the batch's end is not told yet (Seen).
    Notice report(const QString& message);

private:
    QPointer<QWidget> screen_;
    int depth_ = 0;
    std::optional<QString> first_;
};

}  // namespace belgeon::docui
