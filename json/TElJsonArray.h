#pragma once

#include "json/TElJsonEntity.h"

#include <memory>
#include <vector>

namespace zv::json {

// An array of the reply: its elements in order, owned.
class TElJsonArray : public TElJsonEntity {
public:
    const TElJsonArray* AsArray() const override { return this; }

    int Length() const;
    // The element at index, counted from 0. Throws EElJsonError "Array index out of bounds: %d".
    const TElJsonEntity& GetItem(int index) const;

    void Append(std::unique_ptr<TElJsonEntity> element);

private:
    std::vector<std::unique_ptr<TElJsonEntity>> elements_;
};

}  // namespace zv::json
