#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace zv {

// The general exception class: every failure the program reports carries a user-readable message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text or date that cannot be converted ("Invalid argument to date encode", "'x' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace zv
