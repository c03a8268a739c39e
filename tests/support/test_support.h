#pragma once

// Shared helpers of the tests: temporary folders, a scripted dialog backend.

#include "platform/dialogs/dialogs.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace belgeon::test {

// True under a decimal-comma locale (tr_TR), false under a decimal-point one.
inline bool decimalCommaLocale() { return QLocale::system().decimalPoint() == QLatin1String(","); }

// A number text written in its Turkish form ("1.234,56") the way the current
// locale shows it: unchanged under Turkish, "1,234.56" under a decimal point.
inline QString localeForm(const char* turkishForm) {
    QString s = QString::fromUtf8(turkishForm);
    if (decimalCommaLocale()) return s;
    for (QChar& c : s) c = c == u'.' ? u',' : (c == u',' ? u'.' : c);
    return s;
}

// Whether a text shown to the user carries an SQL statement (its keywords).
inline bool showsSql(const QString& text) {
    static const QRegularExpression keyword(
        QStringLiteral("\\b(SELECT|INSERT|INTO|UPDATE|DELETE|VALUES|FROM|WHERE|CREATE|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(keyword);
}

// A temporary folder removed at the end of the test.
class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
};

// Runs the build's factory tool (BELGEON_MAKE_FACTORY, set for the tests that
// need it) on `folder`, as the build does on its program folder; its output, or
// why it failed. Sets `ok` to whether it ended with exit code 0.
inline QString runFactoryTool(const QString& folder, bool* ok) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(qEnvironmentVariable("BELGEON_MAKE_FACTORY"), {folder});
    const bool finished = p.waitForFinished(60000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString out = QString::fromLocal8Bit(p.readAll());
    return *ok ? out : out + p.errorString();
}

// Answers message boxes and choosers from a script and records every message.
class ScriptedDialogs : public DialogBackend {
public:
    ScriptedDialogs() { setDialogBackend(this); }
    ~ScriptedDialogs() override { setDialogBackend(nullptr); }

    // Answers for the next message boxes, in order (MsgResult::Unanswered as
    // nobody answers); without one, Tamam to a message and Evet to a question.
    void answer(MsgResult r) { answers_.push_back(r); }
    // Called for each message before it is answered (may act on the screen).
    std::function<void(const MessageRequest&)> onMessage;
    QString nextOpenFile, nextSaveFile, nextFolder, nextSecret;
    // The filter the last open-file dialog was given.
    QString lastOpenFilter;

    const QList<MessageRequest>& messages() const { return messages_; }
    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages_) out << m.text;
        return out;
    }
    void clear() { messages_.clear(); }

    MsgResult message(const MessageRequest& r) override {
        messages_ << r;
        if (onMessage) onMessage(r);
        if (!answers_.empty()) {
            MsgResult a = answers_.front();
            answers_.pop_front();
            return a;
        }
        switch (r.buttons) {
        case MsgButtons::YesNo: return MsgResult::Yes;
        case MsgButtons::Ok: break;
        }
        return MsgResult::Ok;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override {
        lastOpenFilter = filter;
        return nextOpenFile;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return nextSaveFile; }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return nextFolder; }
    bool chooseFont(QWidget*, QFont&, const QString&) override { return false; }
    QString askSecret(QWidget*, const QString&, const QString&) override { return nextSecret; }

    // The print dialog: answered with `printChoice` (every time, until changed),
    // cancelled while it holds nothing. `printDialogsShown` keeps what each
    // dialog showed.
    std::optional<PrintChoice> printChoice;
    QList<PrintChoice> printDialogsShown;
    bool choosePrinter(QWidget*, PrintChoice& choice) override {
        printDialogsShown << choice;
        if (!printChoice) return false;
        choice = *printChoice;
        return true;
    }

private:
    std::deque<MsgResult> answers_;
    QList<MessageRequest> messages_;
};

}  // namespace belgeon::test
