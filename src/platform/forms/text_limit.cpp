#include "platform/forms/text_limit.h"

#include "platform/text/whole_characters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace belgeon::forms {

namespace {

// Qt's own limit counts UTF-16 units and cuts a paste at 32,767 of them; the
// limit here is ours, so Qt's is put out of reach.
constexpr int kNoQtLimit = std::numeric_limits<int>::max();

qsizetype commonPrefix(QStringView a, QStringView b) {
    qsizetype n = 0;
    const qsizetype most = std::min(a.size(), b.size());
    while (n < most && a[n] == b[n]) ++n;
    if (n > 0 && n < b.size() && b[n].isLowSurrogate() && b[n - 1].isHighSurrogate()) --n;
    return n;
}

// Where `now` holds what was put into `before`, the cursor at its end when the
// text after the cursor is what followed before.
std::pair<qsizetype, qsizetype> insertedPart(QStringView before, QStringView now, qsizetype cursor) {
    cursor = std::clamp<qsizetype>(cursor, 0, now.size());
    const QStringView after = now.mid(cursor);
    if (before.endsWith(after)) return {commonPrefix(before.chopped(after.size()), now.first(cursor)), cursor};
    const qsizetype start = commonPrefix(before, now);
    qsizetype same = 0;
    while (same < std::min(before.size(), now.size()) - start &&
           before[before.size() - 1 - same] == now[now.size() - 1 - same])
        ++same;
    qsizetype end = now.size() - same;
    if (end > start && end < now.size() && now[end].isLowSurrogate() && now[end - 1].isHighSurrogate()) ++end;
    return {start, end};
}

// Cuts the text to the limit as the line box takes it in, from what was put
// into the text it last took. A validator the box had before is asked first.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* box, int characters, const QValidator* before)
        : QValidator(box), characters_(characters), before_(before), accepted_(box->text()) {}

    State validate(QString& input, int& pos) const override {
        const State state = before_ ? before_->validate(input, pos) : Acceptable;
        if (state == Invalid) return state;
        const auto [from, to] = insertedPart(accepted_, input, pos);
        const CharacterCut cut = cutToLimit(input, characters_, from, to);
        if (!cut.isEmpty()) {
            input.remove(cut.from, cut.to - cut.from);
            if (pos >= cut.to) pos -= int(cut.to - cut.from);
            else if (pos > cut.from) pos = int(cut.from);
        }
        accepted_ = input;
        return state;
    }
    void fixup(QString& input) const override {
        if (before_) before_->fixup(input);
    }

private:
    int characters_;
    QPointer<const QValidator> before_;
    mutable QString accepted_;
};

}  // namespace

void limitText(QLineEdit* box, int characters) {
    box->setMaxLength(kNoQtLimit);
    if (characters > 0) box->setValidator(new LimitValidator(box, characters, box->validator()));
}

void limitText(QComboBox* box, int characters) {
    if (QLineEdit* line = box->lineEdit()) limitText(line, characters);
}

void limitText(QPlainTextEdit* box, int characters) {
    if (characters <= 0) return;
    // What the document's last change put in, in the box's text positions.
    auto inserted = std::make_shared<std::pair<int, int>>(0, 0);
    QObject::connect(box->document(), &QTextDocument::contentsChange, box,
                     [inserted](int position, int, int added) { *inserted = {position, position + added}; });
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, characters, inserted] {
        const auto [from, to] = std::exchange(*inserted, {0, 0});
        const QString text = box->toPlainText();
        const CharacterCut cut = cutToLimit(text, characters, from, to);
        if (cut.isEmpty()) return;
        QTextCursor over(box->document());
        over.setPosition(int(cut.from));
        over.setPosition(int(cut.to), QTextCursor::KeepAnchor);
        over.removeSelectedText();
    });
}

}  // namespace belgeon::forms
