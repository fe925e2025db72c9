#pragma once

#include <QChar>
#include <QString>

namespace zv::json {

class TElJsonObject;
class TElJsonArray;
class TElJsonValue;

// A node of a parsed reply: an object, an array or a value. Callers ask for the kind they expect.
class TElJsonEntity {
public:
    TElJsonEntity() = default;
    TElJsonEntity(const TElJsonEntity&) = delete;
    TElJsonEntity& operator=(const TElJsonEntity&) = delete;
    virtual ~TElJsonEntity() = default;

    // This node as an object, or nullptr when it is of another kind.
    virtual const TElJsonObject* AsObject() const { return nullptr; }
    // This node as an array, or nullptr when it is of another kind.
    virtual const TElJsonArray* AsArray() const { return nullptr; }
    // This node as a value, or nullptr when it is of another kind.
    virtual const TElJsonValue* AsValue() const { return nullptr; }

    // The node pretty-printed (see JsonWriter.h for the layout).
    QString Write(QChar indentChar, int indentCount) const;
    // The same, cut after maxLength characters with a line that says so.
    QString Write(QChar indentChar, int indentCount, qsizetype maxLength) const;
};

}  // namespace zv::json
