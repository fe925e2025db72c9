/*
 * Each Write overload builds a fresh JsonWriter for this node alone; the two-argument form leaves
 * the length unlimited.
 */
#include "json/TElJsonEntity.h"

#include "json/JsonWriter.h"

namespace zv::json {

QString TElJsonEntity::Write(QChar indentChar, int indentCount) const {
    return JsonWriter(indentChar, indentCount).Write(*this);
}

QString TElJsonEntity::Write(QChar indentChar, int indentCount, qsizetype maxLength) const {
    return JsonWriter(indentChar, indentCount, maxLength).Write(*this);
}

}  // namespace zv::json
