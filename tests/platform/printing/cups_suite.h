#pragma once

// A test suite whose tests share one private print scheduler.

#include "platform/context/app_context.h"
#include "platform/printing/private_cups.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace belgeon::test {

// `Base` is the suite's own fixture base. A suite's SetUpTestSuite calls
// startScheduler (before the print system is first used) with the queues it
// needs; every test then starts with a running scheduler and a fresh application
// context: no printer chosen.
template <class Base = ::testing::Test>
class CupsSuite : public Base {
protected:
    static void startScheduler(const std::function<void(PrivateCups&)>& addQueues) {
        cups = new PrivateCups;
        if (cups->ok()) addQueues(*cups);
    }
    // The queue "Fatura" (the "Fatura" paper, each job kept as a PDF) as the default printer.
    static void startSchedulerWithFaturaQueue() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.setDefault(QStringLiteral("Fatura"));
        });
    }
    static void TearDownTestSuite() {
        delete cups;
        cups = nullptr;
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
    AppContext context;
    AppContextScope contextInUse{context};
};

}  // namespace belgeon::test
