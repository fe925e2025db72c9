#include "json/TElJsonObject.h"

#include "json/JsonStorage.h"
#include "json/JsonTextParser.h"

#include <cassert>

namespace zv::json {

TElJsonObject::TElJsonObject() = default;
TElJsonObject::TElJsonObject(std::span<const Member> members) : members_(members) {}
TElJsonObject::~TElJsonObject() = default;

void TElJsonObject::SetText(const QString& text) {
    // Parse into a tree of its own first, so a failed parse leaves this object as it was.
    std::unique_ptr<TElJsonObject> parsed = JsonTextParser().Parse(text);
    members_ = parsed->members_;
    storage_ = std::move(parsed->storage_);
}

int TElJsonObject::Count() const { return static_cast<int>(members_.size()); }

QString TElJsonObject::NameAt(int index) const { return At(index).name.toString(); }

QStringView TElJsonObject::NameViewAt(int index) const { return At(index).name; }

const TElJsonEntity& TElJsonObject::EntityAt(int index) const { return *At(index).entity; }

const TElJsonObject* TElJsonObject::GetObjectIfExists(QStringView name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsObject() : nullptr;
}

const TElJsonArray* TElJsonObject::GetArrayIfExists(QStringView name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsArray() : nullptr;
}

const TElJsonValue* TElJsonObject::GetValueIfExists(QStringView name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsValue() : nullptr;
}

const TElJsonEntity* TElJsonObject::Find(QStringView name) const {
    // Only the first member of that name counts, whatever its kind: a later duplicate never
    // stands in for a first one of the wrong kind.
    for (const Member& member : members_)
        if (member.name.compare(name, Qt::CaseInsensitive) == 0) return member.entity;
    return nullptr;
}

const TElJsonObject::Member& TElJsonObject::At(int index) const {
    assert(index >= 0 && index < Count());
    return members_[static_cast<std::size_t>(index)];
}

}  // namespace zv::json
