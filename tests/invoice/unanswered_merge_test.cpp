// The merge question of a line added on the sales invoice and of the lines of
// a waybill taken in: Evet adds the quantity to the first draft line of the
// code, Hayır adds a line of its own, and a question nobody answered (its
// screen closed, the program ends) changes nothing at all: no line, no
// quantity, no waybill reference, no waybill number. Checked on generated
// drafts, waybills and answers against that model, and on the named rows.
#include "invoice/line_entry.h"
#include "invoice/waybill_intake.h"

#include "waybill_fixture.h"

#include <rapidcheck/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace belgeon;
using namespace belgeon::test;

namespace {

const QString kCodes[] = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QString()};

QString replyText(Reply r) {
    switch (r) {
    case Reply::Yes: return QStringLiteral("Evet");
    case Reply::No: return QStringLiteral("Hayır");
    case Reply::Unanswered: return QStringLiteral("unanswered");
    }
    return {};
}

rc::Gen<Reply> aReply() { return rc::gen::element(Reply::Yes, Reply::No, Reply::Unanswered); }

class UnansweredMerge : public WaybillFixture {
protected:
    // Every draft line as "code quantity waybills", in stored order.
    QStringList draftState() {
        QStringList out;
        auto t = [](const Text& v) { return v && !v->isEmpty() ? *v : QStringLiteral("∅"); };
        for (const InvoiceDraftLineRecord& l : draft()) out << t(l.urunkodu) + u' ' + t(l.miktar) + u' ' + t(l.irsaliyeleri);
        return out;
    }
    LineStrip strip(const QString& code, int quantity) {
        LineStrip s;
        s.productCode = code;
        s.productName = QStringLiteral("Ürün ") + code;
        s.quantity = QString::number(quantity);
        s.amount = QString::number(quantity * 10);
        s.vatRate = QStringLiteral("18");
        s.unit = QStringLiteral("Adet");
        return s;
    }
    // A line added on the sales invoice, the question answered `reply`.
    LineAdded add(const QString& code, int quantity, Reply reply, int* asked) {
        return urunekle(InvoiceDraftStore(path), strip(code, quantity), {"A", "7", "Müşteri"}, settings,
                        [&](const QString&) {
                            ++*asked;
                            return reply;
                        });
    }
};

// A line whose product is on the invoice: each answer in turn.
TEST_F(UnansweredMerge, ALineAddedAsAnswered) {
    struct Row {
        Reply reply;
        QStringList draft;  // after the add
    };
    const Row rows[] = {
        {Reply::Yes, {"P1 3 ∅"}},
        {Reply::No, {"P1 1 ∅", "P1 2 ∅"}},
        {Reply::Unanswered, {"P1 1 ∅"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(replyText(row.reply).toStdString());
        Database::open(path).execute(QStringLiteral("DELETE FROM temp"));
        int asked = 0;
        ASSERT_FALSE(add("P1", 1, Reply::Yes, &asked).refusal);
        EXPECT_EQ(asked, 0);
        const LineAdded r = add("P1", 2, row.reply, &asked);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(r.refusal);
        EXPECT_EQ(r.unanswered, replyText(row.reply) == QStringLiteral("unanswered"));
        EXPECT_EQ(draftState(), row.draft);
    }
}

// Lines added one after another with any answers: the draft is what the model says.
RC_GTEST_FIXTURE_PROP(UnansweredMerge, LinesAddedFollowTheModel, ()) {
    struct Line {
        QString code;
        int quantity;
    };
    std::vector<Line> model;
    const int adds = *rc::gen::inRange(1, 8);
    for (int i = 0; i < adds; ++i) {
        const QString code = *rc::gen::elementOf(std::vector<QString>(std::begin(kCodes), std::end(kCodes)));
        const int quantity = *rc::gen::inRange(1, 10);
        const Reply reply = *aReply();
        RC_LOG() << code.toStdString() << " x" << quantity << " " << replyText(reply).toStdString() << '\n';
        int asked = 0;
        const QStringList before = draftState();
        const LineAdded r = add(code, quantity, reply, &asked);
        RC_ASSERT(!r.refusal);
        auto first = std::find_if(model.begin(), model.end(), [&](const Line& l) { return !code.isEmpty() && l.code == code; });
        RC_ASSERT(asked == (first != model.end() ? 1 : 0));
        if (first == model.end()) {
            model.push_back({code, quantity});
        } else {
            switch (reply) {
            case Reply::Yes: first->quantity += quantity; break;
            case Reply::No: model.push_back({code, quantity}); break;
            case Reply::Unanswered:
                RC_ASSERT(r.unanswered);
                RC_ASSERT(draftState() == before);
                continue;
            }
        }
        RC_ASSERT(!r.unanswered);
        QStringList expected;
        for (const Line& l : model)
            expected << (l.code.isEmpty() ? QStringLiteral("∅") : l.code) + u' ' + QString::number(l.quantity) +
                            QStringLiteral(" ∅");
        RC_ASSERT(draftState() == expected);
    }
}

// A waybill taken in while the draft holds lines of its products: the
// question of each line whose code the draft has (the waybill's own lines
// added just before included), answered in turn; the first one nobody answers
// leaves the draft, the waybill numbers and the waybills as they were.
RC_GTEST_FIXTURE_PROP(UnansweredMerge, AWaybillTakenInFollowsTheModel, ()) {
    const std::vector<QString> codes(std::begin(kCodes), std::end(kCodes));
    const auto drafted = *rc::gen::container<std::vector<QString>>(size_t(*rc::gen::inRange(0, 4)),
                                                                   rc::gen::elementOf(codes));
    const auto waybill = *rc::gen::container<std::vector<QString>>(size_t(*rc::gen::inRange(1, 6)),
                                                                   rc::gen::elementOf(codes));
    const auto replies = *rc::gen::container<std::vector<Reply>>(waybill.size(), aReply());
    for (const QString& code : drafted) {
        int asked = 0;
        RC_ASSERT(!add(code, 1, Reply::No, &asked).refusal);
    }
    for (const QString& code : waybill) addWaybill({"W", "5", "M'1", code, "2"});

    // The model: the questions asked, in order, and how the draft ends.
    std::map<QString, bool> hasCode;
    for (const QString& c : drafted)
        if (!c.isEmpty()) hasCode[c] = true;
    size_t questions = 0;
    int added = 0, merged = 0;
    bool unanswered = false;
    for (const QString& c : waybill) {
        if (!c.isEmpty() && hasCode.count(c)) {
            bool merges = false;
            switch (replies[questions++]) {
            case Reply::Yes: merges = true; break;
            case Reply::No: break;
            case Reply::Unanswered: unanswered = true; break;
            }
            if (unanswered) break;
            if (merges) {
                ++merged;
                continue;
            }
        }
        ++added;
        if (!c.isEmpty()) hasCode[c] = true;
    }

    RC_CLASSIFY(unanswered, "a question left unanswered");
    RC_CLASSIFY(questions > 0 && !unanswered, "every question answered");
    const QStringList before = draftState();
    WaybillIntakeState state{"M'1", "A", "7", "3", {}};
    size_t asked = 0;
    const WaybillIntake r = irsaliye_yukle(InvoiceDraftStore(path), "W", "5", state, settings,
                                           [&](const QString&) { return replies[asked++]; });
    RC_ASSERT(asked == questions);
    RC_ASSERT(r.message.isEmpty());
    RC_ASSERT(r.unanswered == unanswered);
    if (unanswered) {
        RC_ASSERT(!r.taken);
        RC_ASSERT(draftState() == before);
        RC_ASSERT(state.waybillNumbers == QStringLiteral("3"));
        RC_ASSERT(state.waybills.isEmpty());
    } else {
        RC_ASSERT(r.taken);
        RC_ASSERT(r.added == added);
        RC_ASSERT(r.merged == merged);
        RC_ASSERT(draft().size() == before.size() + added);
        RC_ASSERT(state.waybillNumbers == QStringLiteral("3,5"));
    }
}

}  // namespace
