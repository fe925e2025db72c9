#include "json/TElJsonArray.h"

#include "json/EElJsonError.h"

namespace zv::json {

int TElJsonArray::Length() const {
    // The reader takes far fewer values than INT_MAX, so the count always fits.
    return static_cast<int>(elements_.size());
}

const TElJsonEntity& TElJsonArray::GetItem(int index) const {
    if (index < 0 || index >= Length()) throw EElJsonError(QStringLiteral("Array index out of bounds: %1").arg(index));
    return *elements_[static_cast<std::size_t>(index)];
}

}  // namespace zv::json
