#pragma once

class QCoreApplication;

namespace belgeon {

// Qt's own texts (the print dialog's "Yazdır", "Kopya", "İptal") in Turkish,
// from the translations installed with Qt. False when they are not installed:
// those texts then stay in English.
bool loadQtTurkish(QCoreApplication& app);

}  // namespace belgeon
