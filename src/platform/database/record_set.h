#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace belgeon {

namespace detail {
struct Connection;
}

// Field values of one row to write, by field name.
using NamedValues = QList<QPair<QString, QVariant>>;

// The result of a query, read whole. Field names are matched without regard to case.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<QVariantList> rows);

    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const QStringList& columns() const { return columns_; }
    // Index of a column, -1 when there is none.
    int columnIndex(const QString& name) const;
    // Value by field name; throws DbError(NoSuchField) when the field is unknown.
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int column) const { return rows_.at(size_t(row)).at(column); }
    // Text of a value: Null reads as "".
    QString text(int row, const QString& field) const;
    const QVariantList& row(int row) const { return rows_.at(size_t(row)); }

    // The same columns and values, row by row.
    bool operator==(const RecordSet& o) const { return columns_ == o.columns_ && rows_ == o.rows_; }

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
    mutable QHash<QString, int> index_;
};

// A prepared statement stepped row by row; for reads too large to hold whole.
// The cursor owns its statement and keeps the connection alive: schema changes,
// rolled-back transactions and the end of its Database never finalise it.
class Cursor {
public:
    ~Cursor();
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) = delete;
    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const;
    QVariant value(int i) const;
    QString text(int i) const;
    qint64 integer(int i) const;
    bool isNull(int i) const;

private:
    friend class Database;
    Cursor(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* stmt);
    std::shared_ptr<detail::Connection> connection_;
    sqlite3_stmt* stmt_;
};

}  // namespace belgeon
