#pragma once

// Text put into the boxes of a screen as a user puts it (pasted with Ctrl+V
// from the clipboard) or as the program writes it, and what a box keeps.

#include "platform/text/whole_characters.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace belgeon::test {

// The text box of a line box or of an editable combo box.
inline QLineEdit* lineOf(QWidget* box) {
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit();
    return qobject_cast<QLineEdit*>(box);
}

inline QString textOf(QWidget* box) {
    if (auto* t = qobject_cast<QPlainTextEdit*>(box)) return t->toPlainText();
    return lineOf(box) ? lineOf(box)->text() : QString();
}

// Pastes `text` at the box's cursor with Ctrl+V, as a user does.
inline void paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QWidget* target = lineOf(box) ? static_cast<QWidget*>(lineOf(box)) : box;
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// The characters a box keeps of a long text pasted into it (Ctrl+V): its
// limit, or all 100,000 when it has none. A box the screen holds disabled or
// read-only takes the paste for the measure. The box's text and state are put back.
inline qsizetype charactersKept(QWidget* box) {
    const QString before = textOf(box);
    const bool enabled = box->isEnabled();
    QLineEdit* line = lineOf(box);
    const bool readOnly = line && line->isReadOnly();
    box->setEnabled(true);
    if (line) line->setReadOnly(false);
    QGuiApplication::clipboard()->setText(QString(100000, u'ş'));
    QString kept;
    if (auto* t = qobject_cast<QPlainTextEdit*>(box)) {
        t->clear();
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
        kept = t->toPlainText();
        t->setPlainText(before);
    } else if (QLineEdit* e = lineOf(box)) {
        e->clear();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        kept = e->text();
        e->setText(before);
    }
    if (line) line->setReadOnly(readOnly);
    box->setEnabled(enabled);
    return characterCount(kept);
}

}  // namespace belgeon::test
