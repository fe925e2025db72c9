#include "json/TElJsonEntity.h"

#include "json/JsonWriter.h"

namespace zv::json {

QString TElJsonEntity::Write(QChar indentChar, int indentCount) const {
    return JsonWriter(indentChar, indentCount).Write(*this);
}

}  // namespace zv::json
