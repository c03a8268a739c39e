/*
 * Collects the declared size of each text column of a table into a map keyed by lower-cased name,
 * and checks a list of box texts against it, giving a message for the first text that is too long.
 */
#include "db/text_limits.h"

#include "platform/text/whole_characters.h"

namespace belgeon {

TextLimits TextLimits::of(Database& db, const QString& table) {
    TextLimits limits;
    for (const FieldDef& f : db.fields(table)) {
        // Columns of other types, and text columns with no positive size, get no limit.
        if (f.type == JetType::Text && f.size > 0) limits.set(f.name, f.size);
    }
    return limits;
}

std::optional<int> TextLimits::limit(const QString& field) const {
    const auto it = sizes_.constFind(field.toLower());
    if (it == sizes_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> firstTooLong(const TextLimits& limits, const QList<BoxText>& boxes) {
    // Boxes are checked in list order, and only the first overflow is reported. Fields with no
    // limit always pass.
    for (const BoxText& b : boxes) {
        const auto size = limits.limit(b.field);
        if (size && characterCount(b.text) > *size)
            return QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(b.box).arg(*size);
    }
    return std::nullopt;
}

}  // namespace belgeon
