/*
 * Makes a picture of the invoice and mails it to the customer. invoicePicture sizes an image from
 * the paper's centimetres and the dots per inch, then drawInvoicePreview whitens it and draws the
 * invoice. mailInvoicePicture checks the address, asks about line rows left off the paper, writes
 * the JPEG into the program folder and only then sends it. Each step ends the chain at its first
 * failure and gives the matching PictureMail.
 */
#include "invoice_print/invoice_picture.h"

#include "catalog/catalog_stores.h"
#include "db/program_folder.h"
#include "document_print/document_print.h"
#include "layout/preview_canvas.h"
#include "platform/database/db_error.h"
#include "platform/files/file_error.h"
#include "platform/files/whole_file.h"
#include "shell/services/mail_sender.h"
#include "shell/settings_store.h"

#include <QBuffer>
#include <QDir>

#include <cmath>

namespace belgeon {

namespace {

constexpr double kCmPerInch = 2.54;

}  // namespace

LinesOnPaper drawInvoicePreview(QImage& canvas, const QSizeF& paperCm, const InvoicePrintData& data) {
    canvas.fill(Qt::white);
    return drawPreview(canvas, paperCm, documentSnapshot(data), invoiceRenderConfiguration());
}

DrawnPicture invoicePicture(const InvoicePrintData& data, const QSizeF& paperCm, double dpi) {
    const double perCm = dpi / kCmPerInch;
    // A 21 cm width at 96 dpi gives 21 * 37.795 = 793.7, rounded to 794 pixels; qMax keeps a zero
    // or negative size at one pixel.
    QImage picture(qMax(1, int(std::lround(paperCm.width() * perCm))), qMax(1, int(std::lround(paperCm.height() * perCm))),
                   QImage::Format_RGB32);
    // 96 dpi gives 37.795 * 100 = 3779.5, rounded to 3780 dots per metre, so the image's stated
    // resolution matches `dpi`.
    const int dotsPerMeter = int(std::lround(perCm * 100));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    const LinesOnPaper lines = drawInvoicePreview(picture, paperCm, data);
    return {picture, lines};
}

std::optional<QString> recipientProblem(const QString& recipient) {
    if (recipient.isEmpty()) return QStringLiteral("e-posta adresi boş bırakılmamalıdır!");
    // The only test of form is an at sign; any text holding one passes.
    if (!recipient.contains(u'@')) return QStringLiteral("e-posta adresi geçerli değil!");
    return std::nullopt;
}

std::optional<QString> writeInvoicePicture(const QImage& picture, const QString& path) {
    // The JPEG is encoded into memory first, so a failed encoding never touches the file.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG", 100)) return QStringLiteral("JPEG dönüştürülemedi");
    if (const int error = writeWholeFile(path, jpeg)) return fileErrorCause(error, FileUse::Write);
    return std::nullopt;
}

PictureMail mailInvoicePicture(const DrawnPicture& picture, const QString& recipient, MessageSink& messages,
                               const std::function<void()>& sending) {
    if (const auto problem = recipientProblem(recipient)) {
        messages.tell(*problem, MsgIcon::None, kPrintTitle);
        return PictureMail::AddressRefused;
    }
    if (picture.lines.leavesOff()) {
        switch (messages.askYesNo(pictureLeftOffQuestion(picture.lines), kPrintTitle, true)) {
        case Reply::Yes: break;
        case Reply::No: return PictureMail::Declined;  // nothing written, nothing sent
        case Reply::Unanswered: return PictureMail::Unanswered;
        }
    }
    const QString path = QDir(programFolder()).filePath(kInvoicePictureName);
    if (const auto reason = writeInvoicePicture(picture.image, path)) {
        messages.tell(QStringLiteral("Fatura resmi yazılamadı (%1): %2\nE-posta gönderilmedi.")
                          .arg(QDir::toNativeSeparators(path), *reason),
                      MsgIcon::Exclamation, kPrintTitle);
        return PictureMail::NotWritten;
    }
    // The callback runs after the file is written and before the sender is called.
    if (sending) sending();
    // The sender tells its own failure, so nothing more is said here.
    if (!eposta_yolla(recipient, QStringLiteral("Fatura Örneği"), QStringLiteral("Fatura örneğiniz ektedir."), path,
                      messages))
        return PictureMail::NotSent;
    messages.tell(QStringLiteral("E-posta başarıyla gönderildi."), MsgIcon::None, kPrintTitle);
    return PictureMail::Sent;
}

QString pictureLeftOffQuestion(const LinesOnPaper& lines) {
    return QStringLiteral("Fatura resmi eksik gidecek: bu belgenin %1 Yine de gönderilsin mi?")
        .arg(linesLeftOffText(lines));
}

QString storedCustomerAddress(const QString& code) {
    try {
        const auto customer = CustomerStore(ProgramSettings::instance().useWorkingDatabase()).findByCode(code);
        return customer && customer->eposta ? *customer->eposta : QString();
    } catch (const DbError&) {
        return {};
    }
}

}  // namespace belgeon
