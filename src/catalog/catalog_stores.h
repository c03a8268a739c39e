#pragma once

#include "catalog/record_table_model.h"
#include "db/records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// The sort orders of the customer and product lists.
enum class ListSort { ByCode, ByName };

// Customers (MUSTERI). Each call opens the database at `path` and closes it.
// Text is compared by Turkish rules, without regard to case.
class CustomerStore {
public:
    explicit CustomerStore(QString path) : path_(std::move(path)) {}

    // The first five customers by code (the card's drop-down lists).
    QList<CustomerRecord> firstFiveByCode() const;
    // The first customer with this code / this title; nothing when none has it.
    std::optional<CustomerRecord> findByCode(const QString& code) const;
    std::optional<CustomerRecord> findByTitle(const QString& title) const;
    bool codeExists(const QString& code) const;
    // Every customer code / title that is not empty, in Turkish text order
    // (the drop-down lists of the document screens).
    QStringList codes() const;
    QStringList titles() const;

    void insert(const CustomerRecord& record) const;
    // Writes into the first customer with `code`; false when there is none.
    bool updateByCode(const QString& code, const CustomerRecord& record) const;
    // Deletes the first customer with `code`; false when there is none.
    bool removeByCode(const QString& code) const;

    // Grid sources: the list in a sort order (every row at once), the
    // picker's first view (five rows by ID) and its search on the title
    // (`pattern` with wildcard meaning, rows in stored order, paged).
    static RowSource listSource(const QString& path, ListSort sort);
    static RowSource pickerFirstSource(const QString& path);
    static RowSource pickerSearchSource(const QString& path, const QString& text);

private:
    QString path_;
};

// Products (STOK).
class ProductStore {
public:
    explicit ProductStore(QString path) : path_(std::move(path)) {}

    // The first five products in stored order (the card's drop-down lists).
    QList<ProductRecord> firstFive() const;
    // The first product whose code matches `pattern` (wildcards '*', '?', '#', '[..]').
    std::optional<ProductRecord> findByCodePattern(const QString& pattern) const;
    std::optional<ProductRecord> findByNamePattern(const QString& pattern) const;
    // The first product with exactly this name (letter case ignored).
    std::optional<ProductRecord> findByName(const QString& name) const;
    // Whether a product other than those with code `except` has this code.
    bool codeTaken(const QString& code, const std::optional<QString>& except = std::nullopt) const;

    void insert(const ProductRecord& record) const;
    // Writes into the first product with `code`; false when there is none.
    bool updateByCode(const QString& code, const ProductRecord& record) const;
    // Deletes the first product with `code`; false when there is none.
    bool removeByCode(const QString& code) const;
    // Every product name that is not empty, in Turkish text order.
    QStringList names() const;

    static RowSource listSource(const QString& path, ListSort sort);
    static RowSource pickerFirstSource(const QString& path);
    static RowSource pickerSearchSource(const QString& path, const QString& text);

private:
    QString path_;
};

// The picker's search pattern: the typed text anywhere in the value, the
// text's own wildcards kept.
QString containsPattern(const QString& text);

}  // namespace belgeon
