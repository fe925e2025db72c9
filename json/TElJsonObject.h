#pragma once

#include "json/TElJsonEntity.h"

#include <memory>
#include <vector>

namespace zv::json {

class TElJsonArray;
class TElJsonValue;

// An object of the reply: members in reply order, duplicates kept, looked up by name without
// regard to letter case (the first match wins). The top-level object also parses the reply.
class TElJsonObject : public TElJsonEntity {
public:
    TElJsonObject() = default;
    ~TElJsonObject() override;

    const TElJsonObject* AsObject() const override { return this; }

    // Parses text, whose top-level value must be an object, and takes its members in place of
    // the present ones. Throws EElJsonError; on failure the present members stay unchanged.
    void SetText(const QString& text);

    int Count() const;
    // Name of the member at index (0 <= index < Count()).
    const QString& NameAt(int index) const;
    // Entity of the member at index (0 <= index < Count()).
    const TElJsonEntity& EntityAt(int index) const;

    // The first member called name if it is an object; nullptr when missing or of another kind.
    const TElJsonObject* GetObjectIfExists(const QString& name) const;
    // The first member called name if it is an array; nullptr when missing or of another kind.
    const TElJsonArray* GetArrayIfExists(const QString& name) const;
    // The first member called name if it is a value (null included); nullptr otherwise.
    const TElJsonValue* GetValueIfExists(const QString& name) const;

    void Append(QString name, std::unique_ptr<TElJsonEntity> entity);
    // Takes over the members of other, which is left empty.
    void TakeMembersOf(TElJsonObject& other);

private:
    struct Member {
        QString name;
        std::unique_ptr<TElJsonEntity> entity;
    };

    const TElJsonEntity* Find(const QString& name) const;
    const Member& At(int index) const;

    std::vector<Member> members_;
};

}  // namespace zv::json
