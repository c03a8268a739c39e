#pragma once

// A test suite whose tests share one private print scheduler.

#include "platform/context/app_context.h"
#include "platform/printing/private_cups.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <memory>

namespace belgeon::test {

// The queue "Fatura" (the "Fatura" paper, each job kept as a PDF) as the default printer.
inline void addFaturaQueue(PrivateCups& c) {
    c.addPdfFilePrinter(QStringLiteral("Fatura"));
    c.setDefault(QStringLiteral("Fatura"));
}

// One scheduler for every suite of a test program, made before the first test
// and ended after the last (the print library keeps the first server it sees,
// so a program whose suites each started their own would reach only the
// first). A program registers it once, at namespace scope:
//   const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups(addQueues));
// and its suites take it with CupsSuite::useSharedScheduler.
class SharedCups : public ::testing::Environment {
public:
    explicit SharedCups(std::function<void(PrivateCups&)> addQueues) : addQueues_(std::move(addQueues)) {
        instance_ = this;
    }
    void SetUp() override {
        cups_ = std::make_unique<PrivateCups>();
        if (cups_->ok()) addQueues_(*cups_);
    }
    void TearDown() override { cups_.reset(); }
    static PrivateCups* scheduler() { return instance_ ? instance_->cups_.get() : nullptr; }

private:
    std::function<void(PrivateCups&)> addQueues_;
    std::unique_ptr<PrivateCups> cups_;
    static inline SharedCups* instance_ = nullptr;
};

// `Base` is the suite's own fixture base. A suite's SetUpTestSuite calls
// startScheduler (before the print system is first used) with the queues it
// needs, or useSharedScheduler; every test then starts with a running scheduler
// and a fresh application context: no printer chosen.
template <class Base = ::testing::Test>
class CupsSuite : public Base {
protected:
    static void startScheduler(const std::function<void(PrivateCups&)>& addQueues) {
        cups = new PrivateCups;
        if (cups->ok()) addQueues(*cups);
    }
    // The queue "Fatura" as the default printer (addFaturaQueue).
    static void startSchedulerWithFaturaQueue() { startScheduler(addFaturaQueue); }
    // The program's SharedCups for this suite, which it outlives.
    static void useSharedScheduler() {
        cups = SharedCups::scheduler();
        ownsScheduler = false;
    }
    static void TearDownTestSuite() {
        if (ownsScheduler) delete cups;
        cups = nullptr;
        ownsScheduler = true;
    }
    void SetUp() override {
        ASSERT_TRUE(cups->ok()) << cups->error().toStdString();
        Base::SetUp();
    }
    // The jobs the queue has completed so far, once it has none pending.
    static int completedJobs(const QString& queue) {
        EXPECT_TRUE(cups->waitUntilIdle(queue)) << cups->log().toStdString();
        const QString out = PrivateCups::run(QStringLiteral("lpstat"), {"-W", "completed", "-o", queue});
        return int(out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression("^" + queue + "-\\d+")).size());
    }

    static inline PrivateCups* cups = nullptr;
    static inline bool ownsScheduler = true;
    AppContext context;
    AppContextScope contextInUse{context};
};

}  // namespace belgeon::test
