#pragma once

#include <QObject>

namespace belgeon {

// Announces that a card saved a customer or a product. The screens that keep
// customer or product lists (the sales invoice, the waybill, the pickers)
// connect to it and reload. Deletions are not announced.
class CatalogNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void customersSaved();
    void productsSaved();
};

CatalogNotifier& catalogNotifier();

}  // namespace belgeon
