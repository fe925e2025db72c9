#pragma once

#include "json/TElJsonEntity.h"

#include <span>

namespace zv::json {

// An array of the reply: its elements in order. They belong to the tree the array is part of.
class TElJsonArray : public TElJsonEntity {
public:
    explicit TElJsonArray(std::span<const TElJsonEntity* const> elements) : elements_(elements) {}

    const TElJsonArray* AsArray() const override { return this; }

    int Length() const;
    // The element at index, counted from 0. Throws EElJsonError "Array index out of bounds: %d".
    const TElJsonEntity& GetItem(int index) const;

private:
    std::span<const TElJsonEntity* const> elements_;
};

}  // namespace zv::json
