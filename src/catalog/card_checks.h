#pragma once

#include <QString>

#include <optional>

namespace belgeon {

// The save checks of the cards, in the order they run. Each returns the
// message of the first check that fails, or nothing when the input may be
// saved. Texts are tested as typed (blanks count, nothing is trimmed).

std::optional<QString> checkCustomerCard(const QString& code, const QString& title);

std::optional<QString> checkProductCard(const QString& code, const QString& name, const QString& price,
                                        const QString& vatRate);

// Whether a typed text reads whole as a number in the user's locale, as the
// document screens read it (empty: no).
bool readsAsNumber(const QString& text);

// Messages shared by the cards and their screens.
namespace cardtext {
inline const QString customerSaved = QStringLiteral("Müşteri kaydı başarıyla tamamlandı.");
inline const QString customerCodeUsed = QStringLiteral("Bu müşteri kodu daha önceden kullanılmış!");
inline const QString customerDeleteQuestion = QStringLiteral("Bu kayıt silinecek, Emin misiniz?");
inline const QString productSaved = QStringLiteral("Ürün kaydı başarıyla tamamlandı");
inline const QString productCodeUsed = QStringLiteral("Bu ürün kodu daha önceden kullanılmış!");
inline const QString productDeleteQuestion = QStringLiteral("Ürün kartı silinecek,Emin misiniz?");
inline const QString nothingToDelete = QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!");
inline const QString customerGone =
    QStringLiteral("Bu müşteri kaydı artık veritabanında yok; başka bir pencereden silinmiş olabilir. "
                   "Kart yeni kayıt olarak açık kaldı: kaydederseniz yeniden eklenir.");
inline const QString productGone =
    QStringLiteral("Bu ürün kaydı artık veritabanında yok; başka bir pencereden silinmiş olabilir. "
                   "Kart yeni kayıt olarak açık kaldı: kaydederseniz yeniden eklenir.");
inline const QString deleteGone =
    QStringLiteral("Silinecek kayıt veritabanında bulunamadı; başka bir pencereden silinmiş olabilir.");
inline const QString saveFailed = QStringLiteral("Kayıt yapılamadı: %1");
inline const QString deleteFailed = QStringLiteral("Kayıt silinemedi: %1");
}  // namespace cardtext

}  // namespace belgeon
