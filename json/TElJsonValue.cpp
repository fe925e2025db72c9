#include "json/TElJsonValue.h"

#include "json/EElJsonError.h"

namespace zv::json {

bool TElJsonValue::AsBoolean() const {
    // Letter case counts: "TRUE" is no boolean for the register.
    const QStringView text = ValueView();
    if (text == u"true") return true;
    if (text == u"false") return false;
    throw EElJsonError(QStringLiteral("Value \"%1\" is not a boolean").arg(text));
}

}  // namespace zv::json
