#pragma once

// The lines of the waybill being edited, in the work table
// `temp_irsaliye_cikis`. A waybill's lines are those whose series and number
// equal its key (compared as text, letter case ignored by Turkish rules).

#include "db/records.h"
#include "db/text_limits.h"
#include "db/work_table_model.h"
#include "waybill/waybill_screen.h"

#include <QList>
#include <QString>

namespace belgeon {

// Each call opens the database at the path and closes it; failures throw DbError.
class WaybillLineStore {
public:
    explicit WaybillLineStore(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // The lines of a key, in ID order.
    QList<WaybillDraftLineRecord> lines(const WaybillKey& key) const;
    int count(const WaybillKey& key) const;
    // Adds a line; returns its ID.
    qint64 add(const WaybillDraftLineRecord& line) const;
    // `hesapla`: the lines `ids` take the key, in one transaction.
    void hesapla(const QList<qint64>& ids, const WaybillKey& key) const;
    // `tempsil`: empties the work table whole, whatever the keys.
    void tempsil() const;
    // The text columns' sizes of the work table.
    TextLimits limits() const;

    // The source of the line grid: the key's lines; a row begun in the grid
    // carries the key.
    WorkTableSource gridSource(const WaybillKey& key) const;

    // The condition on the key, with '?' for series and number.
    static QString keyCondition();

private:
    QString path_;
};

}  // namespace belgeon
