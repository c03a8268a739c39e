#include "platform/forms/text_limit.h"

#include "platform/text/whole_characters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>

#include <limits>

namespace belgeon::forms {

namespace {

// Qt's own limit counts UTF-16 units and cuts a paste at 32,767 of them; the
// limit here is ours, so Qt's is put out of reach.
constexpr int kNoQtLimit = std::numeric_limits<int>::max();

// Cuts the text to the limit as the line box takes it in. A validator the box
// had before is asked first.
class LimitValidator : public QValidator {
public:
    LimitValidator(QObject* parent, int characters, const QValidator* before)
        : QValidator(parent), characters_(characters), before_(before) {}

    State validate(QString& input, int& pos) const override {
        const State state = before_ ? before_->validate(input, pos) : Acceptable;
        if (state == Invalid) return state;
        const CharacterCut cut = cutToLimit(input, characters_, pos);
        if (!cut.isEmpty()) {
            input.remove(cut.from, cut.to - cut.from);
            if (pos >= cut.to) pos -= int(cut.to - cut.from);
            else if (pos > cut.from) pos = int(cut.from);
        }
        return state;
    }
    void fixup(QString& input) const override {
        if (before_) before_->fixup(input);
    }

private:
    int characters_;
    QPointer<const QValidator> before_;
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
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, characters] {
        const QString text = box->toPlainText();
        QTextCursor at = box->textCursor();
        const CharacterCut cut = cutToLimit(text, characters, at.position());
        if (cut.isEmpty()) return;
        QTextCursor over(box->document());
        over.setPosition(int(cut.from));
        over.setPosition(int(cut.to), QTextCursor::KeepAnchor);
        over.removeSelectedText();
    });
}

}  // namespace belgeon::forms
