/*
 * Keeps a registry of paper-form receivers, keyed by requester word, and one modeless chooser
 * dialog that lists the current printer's paper-form lines. showPaperFormChooser records the
 * requester in the application context, then creates the dialog or refreshes the open one. When
 * "Formu Seç" is pressed, the selected line is turned into a form name and handed to the receiver
 * of the requester stored at that moment. The dialog then closes and, because WA_DeleteOnClose is
 * set, is destroyed.
 */
#include "shell/screens/paper_form_chooser.h"
#include "platform/forms/screen_kit.h"

#include <QCollator>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "platform/context/app_context.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printing/paper_forms.h"

namespace belgeon {

namespace {

// The map is a function-local static, built on first call. insert() replaces an earlier receiver
// of the same requester.
QMap<QString, PaperFormReceiver>& formReceivers() {
    static QMap<QString, PaperFormReceiver> map;
    return map;
}

// Converts twips to pixels at 15 twips per pixel, truncating: tw(6915) is 461 and tw(345) is 23.
constexpr int tw(int twips) { return twips / 15; }

// On Linux a named paper size comes from the printer's driver file (PPD).
const QString kHint = QStringLiteral(
    "Kendi fatura boyutunuza özel yeni bir kağıt boyutu tanımlamak için yazıcınızın sürücü dosyasına (PPD) "
    "*PageSize, *PageRegion, *ImageableArea ve *PaperDimension satırlarıyla Form Adı ve En/Boy değerlerinizi "
    "ekleyin ve yazıcıyı bu dosyayla yeniden tanımlayın (CUPS yönetim sayfası http://localhost:631 ya da "
    "lpadmin -p YAZICI -P DOSYA.ppd). Daha sonra bu programda ayarlara yeniden girip, listeden "
    "oluşturduğunuz "
    "formu seçin.");

}  // namespace

void setPaperFormReceiver(const QString& requester, PaperFormReceiver receiver) {
    if (receiver)
        formReceivers().insert(requester, std::move(receiver));
    else
        formReceivers().remove(requester);
}

PaperFormChooser::PaperFormChooser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Form Seçin"));
    setModal(false);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(tw(120), tw(120), tw(6915), tw(3915));
    formList_ = new QListWidget(frame1);
    formList_->setObjectName(QStringLiteral("List1"));
    formList_->setGeometry(tw(180), tw(330), tw(5295), tw(3375));
    formList_->setAccessibleName(QStringLiteral("Form Seçin"));

    chooseButton_ = forms::button(this, QStringLiteral("Formu Seç"), "Command2");
    chooseButton_->setGeometry(tw(5700), tw(480), tw(1185), tw(345));
    chooseButton_->setMinimumWidth(chooseButton_->sizeHint().width());
    // The button keeps its laid-out width of 79 px unless its text needs more.
    chooseButton_->resize(std::max(tw(1185), chooseButton_->sizeHint().width()), tw(345));
    connect(chooseButton_, &QPushButton::clicked, this, &PaperFormChooser::chooseForm);
    chooseButton_->raise();

    auto* frame2 = new QGroupBox(QStringLiteral("Bilgi"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    hint_ = forms::caption(frame2, kHint, nullptr, "Label1");
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The frame grows with its text rather than cutting it.
    const int labelHeight = std::max(tw(855), hint_->heightForWidth(tw(6615)));
    hint_->setGeometry(tw(180), tw(300), tw(6615), labelHeight);
    // With the label at its minimum of 57 px, the frame is max(81, 20 + 57 + 4) = 81 px and the
    // dialog max(362, 272 + 81 + 9) = 362 px high, so the minimum sizes fit exactly. Taller
    // wrapped text pushes both down.
    const int frame2Height = std::max(tw(1215), tw(300) + labelHeight + tw(60));
    frame2->setGeometry(tw(120), tw(4080), tw(6915), frame2Height);
    setFixedSize(tw(7170), std::max(tw(5430), tw(4080) + frame2Height + tw(135)));

    fillList();
}

void PaperFormChooser::fillList() {
    formList_->clear();
    QStringList lines = currentPrinterPaperFormLines();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Lines are ordered case-insensitively and locale-aware; stable_sort keeps lines that compare
    // equal in the order the printer gave them.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    formList_->addItems(lines);
}

void PaperFormChooser::chooseForm() {
    QListWidgetItem* item = formList_->currentItem();
    // An item can be current without being selected, so both are checked before anything is handed
    // over.
    if (!item || !item->isSelected()) {
        msgBox(this, QStringLiteral("Select a printer from the ListBox before using this option."), 
               MsgIcon::Exclamation);
        return;
    }
    const QString name = paperFormNameOfLine(item->text());
    // The requester is read now, not when the dialog was opened, so a later showPaperFormChooser
    // call from another designer redirects a chooser that is already open. A requester with no
    // receiver still closes the dialog.
    const auto it = formReceivers().constFind(appContext().paperFormRequester);
    if (it != formReceivers().constEnd() && *it) (*it)(name);
    close();
}

PaperFormChooser* showPaperFormChooser(const QString& requester, QWidget* owner) {
    // There is one chooser for the program. The QPointer turns null once a closed dialog is
    // deleted, so the next call builds a fresh one; `owner` only counts when a chooser is built.
    static QPointer<PaperFormChooser> chooser;
    appContext().paperFormRequester = requester;
    if (!chooser) {
        chooser = new PaperFormChooser(owner);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // A new chooser filled its list in its constructor; a reused one refills it, since the
        // current printer may have changed.
        chooser->fillList();
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

}  // namespace belgeon
