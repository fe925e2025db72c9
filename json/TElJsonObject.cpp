#include "json/TElJsonObject.h"

#include "json/JsonTextParser.h"
#include "json/TElJsonArray.h"
#include "json/TElJsonValue.h"

#include <cassert>

namespace zv::json {

TElJsonObject::~TElJsonObject() = default;

void TElJsonObject::SetText(const QString& text) {
    // Parse into a tree of its own first, so a failed parse leaves this object as it was.
    std::unique_ptr<TElJsonObject> parsed = JsonTextParser().Parse(text);
    TakeMembersOf(*parsed);
}

int TElJsonObject::Count() const {
    return static_cast<int>(members_.size());
}

const QString& TElJsonObject::NameAt(int index) const {
    return At(index).name;
}

const TElJsonEntity& TElJsonObject::EntityAt(int index) const {
    return *At(index).entity;
}

const TElJsonObject* TElJsonObject::GetObjectIfExists(const QString& name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsObject() : nullptr;
}

const TElJsonArray* TElJsonObject::GetArrayIfExists(const QString& name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsArray() : nullptr;
}

const TElJsonValue* TElJsonObject::GetValueIfExists(const QString& name) const {
    const TElJsonEntity* entity = Find(name);
    return entity ? entity->AsValue() : nullptr;
}

void TElJsonObject::Append(QString name, std::unique_ptr<TElJsonEntity> entity) {
    members_.push_back(Member{std::move(name), std::move(entity)});
}

void TElJsonObject::TakeMembersOf(TElJsonObject& other) {
    members_ = std::move(other.members_);
    other.members_.clear();
}

const TElJsonEntity* TElJsonObject::Find(const QString& name) const {
    // Only the first member of that name counts, whatever its kind: a later duplicate never
    // stands in for a first one of the wrong kind.
    for (const Member& member : members_)
        if (QString::compare(member.name, name, Qt::CaseInsensitive) == 0) return member.entity.get();
    return nullptr;
}

const TElJsonObject::Member& TElJsonObject::At(int index) const {
    assert(index >= 0 && index < Count());
    return members_[static_cast<std::size_t>(index)];
}

}  // namespace zv::json
