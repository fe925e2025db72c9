#pragma once

#include <QChar>
#include <QString>

namespace zv::json {

class TElJsonEntity;
class TElJsonObject;
class TElJsonArray;
class TElJsonValue;

// Pretty-prints a tree for the trace.
//
// Layout: lines joined by CR LF, no final line break. Each member and each array element stands
// on a line of its own, indented by indentCount indent characters per level. A member reads
// `"name": value`; an opening bracket stays on the line of its member (or element), the closing
// bracket stands on a line of its own at the indent of that line; an empty object or array
// prints as {} or [] on one line. Strings escape only control characters, '"' and '\'.
class JsonWriter {
public:
    JsonWriter(QChar indentChar, int indentCount);

    QString Write(const TElJsonEntity& entity);

private:
    void WriteEntity(const TElJsonEntity& entity, int level);
    void WriteObject(const TElJsonObject& object, int level);
    void WriteArray(const TElJsonArray& array, int level);
    void WriteValue(const TElJsonValue& value);
    void WriteString(const QString& text);
    void NewLine(int level);

    QChar indentChar_ = u' ';
    int indentCount_ = 0;
    QString out_;
};

}  // namespace zv::json
