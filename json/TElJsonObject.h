#pragma once

#include "json/TElJsonEntity.h"

#include <QStringView>

#include <memory>
#include <span>

namespace zv::json {

class JsonStorage;
class JsonTextParser;
class TElJsonArray;
class TElJsonValue;

// An object of the reply: members in reply order, duplicates kept, looked up by name without
// regard to letter case (the first match wins). The top-level object also parses the reply and
// owns the whole tree; the objects inside it belong to that tree.
class TElJsonObject : public TElJsonEntity {
public:
    struct Member {
        QStringView name;
        const TElJsonEntity* entity = nullptr;
    };

    TElJsonObject();
    explicit TElJsonObject(std::span<const Member> members);
    ~TElJsonObject() override;

    const TElJsonObject* AsObject() const override { return this; }

    // Parses text, whose top-level value must be an object, and takes its members in place of
    // the present ones. Throws EElJsonError; on failure the present members stay unchanged.
    void SetText(const QString& text);

    int Count() const;
    // Name of the member at index (0 <= index < Count()).
    QString NameAt(int index) const;
    // The same name without a copy; valid only as long as the tree.
    QStringView NameViewAt(int index) const;
    // Entity of the member at index (0 <= index < Count()).
    const TElJsonEntity& EntityAt(int index) const;

    // The first member called name if it is an object; nullptr when missing or of another kind.
    const TElJsonObject* GetObjectIfExists(QStringView name) const;
    // The first member called name if it is an array; nullptr when missing or of another kind.
    const TElJsonArray* GetArrayIfExists(QStringView name) const;
    // The first member called name if it is a value (null included); nullptr otherwise.
    const TElJsonValue* GetValueIfExists(QStringView name) const;

private:
    friend class JsonTextParser;

    const TElJsonEntity* Find(QStringView name) const;
    const Member& At(int index) const;

    std::span<const Member> members_;
    // The tree of a parsed text, when this object holds one.
    std::unique_ptr<JsonStorage> storage_;
};

}  // namespace zv::json
