#pragma once

// The invoice as a picture: drawn on a canvas as the preview shows it, written
// as the JPEG that goes to the customer by e-mail.

#include "invoice_print/invoice_print_data.h"
#include "platform/context/message_sink.h"
#include "shell/services/print_settings.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// The file the picture is mailed as, in the program folder.
inline const QString kInvoicePictureName = QStringLiteral("e-fatura.jpg");

// Clears `canvas` to white and draws the invoice of `data` on it as the
// preview does: the canvas's extent is `paperCm` (one unit is a centimetre of
// paper, whatever the canvas's pixel size), the font Arial 8 points at the
// canvas's own resolution. Gives the line rows the canvas holds.
LinesOnPaper drawInvoicePreview(QImage& canvas, const QSizeF& paperCm, const InvoicePrintData& data);

// A picture of the invoice and what of its line rows it holds.
struct DrawnPicture {
    QImage image;
    LinesOnPaper lines;
};

// The invoice drawn on a canvas of its own at the paper's real size, `dpi`
// dots to the inch.
DrawnPicture invoicePicture(const InvoicePrintData& data, const QSizeF& paperCm, double dpi = 96);

// Why the picture cannot go to `recipient` (the address used as typed): empty,
// or without an at sign; nothing when it can.
std::optional<QString> recipientProblem(const QString& recipient);

// Writes `picture` at `path` as a JPEG of full quality, whole or not at all (a
// file beside it renamed over it). The reason when it could not be written.
std::optional<QString> writeInvoicePicture(const QImage& picture, const QString& path);

enum class PictureMail {
    AddressRefused,  // empty or without an at sign: told, nothing written
    Declined,        // the picture leaves rows off and the user chose not to send it: nothing written
    Unanswered,      // that question went unanswered (its window closed, the program ends): nothing written
    NotWritten,      // the picture could not be written: told, nothing sent
    NotSent,         // the mail sender refused or failed (it has told why)
    Sent,            // sent, and said so
};

// eposta: checks the address; a picture that leaves rows off is asked about
// first (pictureLeftOffQuestion, No the default; No sends nothing); writes the
// picture as e-fatura.jpg of the program folder, calls `sending` (the screen
// shows that it sends), then sends it with the subject "Fatura Örneği". Every
// outcome but NotSent, Declined and Unanswered is told to `messages` here; an
// earlier e-fatura.jpg never goes out in place of this picture.
PictureMail mailInvoicePicture(const DrawnPicture& picture, const QString& recipient, MessageSink& messages,
                               const std::function<void()>& sending = {});
// "Fatura resmi eksik gidecek: bu belgenin N satırından K tanesi kağıda sığıyor;
// kalan M satır yazdırılmayacak. Yine de gönderilsin mi?" (linesLeftOffText).
QString pictureLeftOffQuestion(const LinesOnPaper& lines);

// The e-mail address stored for the customer `code` in the working database
// (looked up as the customer card finds a code); empty when there is none or
// the database cannot be read.
QString storedCustomerAddress(const QString& code);

}  // namespace belgeon
