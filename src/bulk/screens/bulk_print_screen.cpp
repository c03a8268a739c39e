/*
 * Lays out the bulk printing form at fixed twip positions and hands the texts of its three boxes
 * to a BulkPrintJob when Yazdır is clicked. The constructor builds the boxes row by row.
 * setRequest and request move a BulkPrintRequest into and out of the boxes. Each run gets a new
 * dialog message sink that lives only for that run.
 */
#include "bulk/screens/bulk_print_screen.h"
#include "platform/forms/screen_kit.h"

#include "bulk/screens/bulk_print_job.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/text_limit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace belgeon {

BulkPrintScreen::BulkPrintScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form31"));
    setWindowTitle(QStringLiteral("Toplu Fatura Yazdırma"));
    setFixedSize(forms::twips(4215), forms::twips(2235));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Row {
        const char* label;
        const char* name;
        int maxLength;
    };
    // Each row sits 450 twips below the one before it, and each label is placed 45 twips lower
    // than its box so the texts line up. For example, the second box has its top at 150 + 450 =
    // 600 and its label at 645. The third value is the box's maximum length.
    const Row rows[] = {
        {"Fatura Seri No:", "Text1", 2},
        {"İlk Fatura No:", "Text2", 100},
        {"Son Fatura No:", "Text3", 50},
    };
    QLineEdit* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = forms::lineBox(this, rows[i].name, rows[i].maxLength);
        forms::setTwipsGeometry(boxes[i], 1740, 150 + i * 450, 2295, 315);
        auto* label = forms::caption(this, QString::fromUtf8(rows[i].label), boxes[i],
                                     QByteArray("Label" + QByteArray::number(i + 1)).constData());
        forms::setTwipsGeometry(label, 180, 195 + i * 450, 1455, 255);
    }
    series_ = boxes[0];
    first_ = boxes[1];
    last_ = boxes[2];

    print_ = forms::button(this, QStringLiteral("Yazdır"), "Command1");
    forms::setTwipsGeometry(print_, 1740, 1530, 2295, 435);
    // The lambda calls the overriding yazdir, so a click runs exactly what a BulkPrintRequestTaker
    // caller would run.
    connect(print_, &QPushButton::clicked, this, [this] { yazdir(); });

    // Tab moves down the boxes from top to bottom and then to the button, the same order in which
    // they are laid out.
    setTabOrder(series_, first_);
    setTabOrder(first_, last_);
    setTabOrder(last_, print_);
}

void BulkPrintScreen::setRequest(const BulkPrintRequest& request) {
    series_->setText(request.series);
    first_->setText(request.firstNumber);
    last_->setText(request.lastNumber);
}

BulkPrintRequest BulkPrintScreen::request() const { return {series_->text(), first_->text(), last_->text()}; }

void BulkPrintScreen::yazdir() {
    // The sink is a local of this call. The temporary job uses it and this screen as the asker of
    // its print dialog, and the job's outcome is discarded.
    DialogMessageSink messages(this);
    BulkPrintJob(messages, this).yazdir(request());
}

}  // namespace belgeon
