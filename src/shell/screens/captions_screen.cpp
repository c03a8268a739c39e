/*
 * Edits the captions printed before the invoice totals: one box per entry of totalCaptions(),
 * filled first with the entry's fallback text and then with the texts stored in the working
 * database. kaydet collects the box texts in screen order and hands them to writeTotalCaptions.
 * The screen closes only when no problem comes back; a problem text or a database error is shown
 * and the screen stays open.
 */
#include "shell/screens/captions_screen.h"
#include "platform/forms/screen_kit.h"

#include "platform/database/database.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/text_limit.h"
#include "shell/settings_store.h"
#include "shell/total_captions.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace belgeon {

TotalCaptionsScreen::TotalCaptionsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Etiket Ayarları"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const TotalCaption& c : totalCaptions()) {
        // The box's object name comes from the caption table, converted to Latin-1.
        auto* box = forms::lineBox(this, c.box.toLatin1().constData());
        box->setText(c.fallback);
        box->setMinimumWidth(forms::twips(3000));
        auto* label = forms::caption(this, c.label, box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        boxes_ << box;
        ++row;
    }
    auto* save = forms::button(this, QStringLiteral("Kaydet"), "Command1");
    grid->addWidget(save, row, 1, Qt::AlignRight);
    connect(save, &QPushButton::clicked, this, &TotalCaptionsScreen::kaydet);

    // Tab order runs through the boxes top to bottom and ends on Kaydet.
    QList<QWidget*> order(boxes_.begin(), boxes_.end());
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    setTabOrder(order.last(), save);
    // Light yellow on entry with the text selected; the colour stays.
    forms::focusColour(order, forms::FocusSelect::All, forms::FocusLeave::KeepColour);

    try {
        const QStringList stored = readTotalCaptions(ProgramSettings::instance().useWorkingDatabase());
        // stored.value(i) gives an empty string past the end of the stored list, so a short list
        // blanks the remaining boxes instead of leaving their fallbacks.
        for (int i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(stored.value(i));
    } catch (const DbError&) {
        // The boxes keep their texts; the save reports the database.
    }
    // Fixed to the size the grid asks for once every row is in.
    setFixedSize(sizeHint());
}

void TotalCaptionsScreen::kaydet() {
    QStringList texts;
    for (QLineEdit* b : boxes_) texts << b->text();
    std::optional<QString> problem;
    try {
        // writeTotalCaptions returns a problem text or nothing; a thrown DbError becomes the same
        // kind of text, so both are shown alike.
        problem = writeTotalCaptions(ProgramSettings::instance().useWorkingDatabase(), texts);
    } catch (const DbError& e) {
        problem = e.description();
    }
    if (problem) {
        msgBox(this, *problem, MsgIcon::Exclamation, QStringLiteral("Etiket Ayarları"));
        return;
    }
    close();
}

}  // namespace belgeon
