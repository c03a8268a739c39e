#pragma once

// The end of a document's printout as its copies make it: the jobs sent, the
// end steps run, what was said.

#include "platform/context/message_sink.h"
#include "document_print/screens/document_print_job.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace belgeon::test {

// `jobs` copies sent with their end steps and nothing said; none: held back,
// said once (naming the copies), the document left on its screen. The messages are cleared.
inline void expectPrintOutcome(const PrintOutcome& outcome, int jobs, const QStringList& steps,
                               const QStringList& endSteps, CollectedMessages& messages, const QString& copies) {
    SCOPED_TRACE(copies.toStdString());
    EXPECT_EQ(outcome.copiesPrinted, jobs);
    if (jobs > 0) {
        EXPECT_EQ(steps, endSteps);
        EXPECT_TRUE(messages.messages.isEmpty());
    } else {
        EXPECT_TRUE(outcome.heldBack);
        EXPECT_TRUE(steps.isEmpty());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("kopya adedi %1.").arg(copies)))
            << messages.messages[0].text.toStdString();
    }
    messages.messages.clear();
}

}  // namespace belgeon::test
