#include "json/TElJsonValue.h"

#include "json/EElJsonError.h"

namespace zv::json {

bool TElJsonValue::AsBoolean() const {
    // Letter case counts: "TRUE" is no boolean for the register.
    if (text_ == u"true") return true;
    if (text_ == u"false") return false;
    throw EElJsonError(QStringLiteral("Value \"%1\" is not a boolean").arg(text_));
}

}  // namespace zv::json
