/*
 * Turns an errno value or a std::error_code into a Turkish reason for a failed file operation,
 * with the system's own text in brackets after it. The int overload maps through the switch in
 * cause, the error_code overload hands generic and system codes on to the int overload, and
 * fileErrorMessage puts the native path and the failed action in front of the reason.
 */
#include "platform/files/file_error.h"

#include <QDir>

#include <cerrno>

namespace belgeon {

namespace {

// Several errno values share one text. A refused access depends on use: Read and Write get their
// own texts, while Any breaks out to the general one. Any value not listed falls to the default
// text.
QString cause(int error, FileUse use) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("diskte yer kalmadı");
    case EFBIG: return QStringLiteral("dosya bu disk için ya da izin verilen boyut için çok büyük");
    case EACCES:
    case EPERM:
        switch (use) {
        case FileUse::Read: return QStringLiteral("okuma izni yok");
        case FileUse::Write: return QStringLiteral("yazma izni yok");
        case FileUse::Any: break;
        }
        return QStringLiteral("erişim izni yok");
    case EROFS: return QStringLiteral("disk salt okunur");
    case ENOENT: return QStringLiteral("dosya ya da klasör yok");
    case ENOTDIR: return QStringLiteral("yolun bir parçası klasör değil");
    case EISDIR: return QStringLiteral("bu bir klasör, dosya değil");
    case EEXIST: return QStringLiteral("aynı adla bir dosya ya da klasör zaten var");
    case ENOTEMPTY: return QStringLiteral("klasör boş değil");
    case ENAMETOOLONG: return QStringLiteral("dosya adı çok uzun");
    case ELOOP: return QStringLiteral("yol kendi içine dönen bağlantılarla dolu");
    case EIO: return QStringLiteral("disk okunamadı ya da yazılamadı (donanım ya da bağlantı hatası)");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("dosya başka bir işlem tarafından kullanılıyor");
    case EMFILE:
    case ENFILE: return QStringLiteral("aynı anda açık dosya sayısı sınıra ulaştı");
    case ENOMEM: return QStringLiteral("bellek yetmedi");
    case EXDEV: return QStringLiteral("dosya başka bir diske taşınamaz");
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN: return QStringLiteral("disk ya da ağ klasörü artık bağlı değil");
    default: return QStringLiteral("dosya işlemi yapılamadı");
    }
}

}  // namespace

QString fileErrorCause(int error, FileUse use) {
    // No errno was recorded, so no bracketed system text follows.
    if (error == 0) return QStringLiteral("nedeni bilinmiyor");
    return QStringLiteral("%1 (%2)").arg(cause(error, use),
                                          QString::fromStdString(std::generic_category().message(error)));
}

QString fileErrorCause(const std::error_code& error, FileUse use) {
    // An empty error_code means no cause was told, the same as errno 0.
    if (!error) return fileErrorCause(0, use);
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return fileErrorCause(error.value(), use);
    // Other categories have values that are not errno numbers, so only their own message is shown.
    return QStringLiteral("dosya işlemi yapılamadı (%1)").arg(QString::fromStdString(error.message()));
}

QString fileErrorMessage(const QString& path, const QString& what, int error, FileUse use) {
    // The path is shown with the platform's separators, then the action and the reason.
    return QStringLiteral("'%1' %2: %3").arg(QDir::toNativeSeparators(path), what, fileErrorCause(error, use));
}

}  // namespace belgeon
