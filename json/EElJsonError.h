#pragma once

#include "platform/Exception.h"

namespace zv::json {

// Every failure of the JSON reader: a text that does not parse, a wrong index, a failed conversion.
class EElJsonError : public zv::Exception {
public:
    using Exception::Exception;
};

// A text too large for the reader to hold (more values than it takes). Unlike a malformed text,
// this is no answer to read: it fails the request as a transfer that runs out of room would.
class EElJsonLimitError : public EElJsonError {
public:
    using EElJsonError::EElJsonError;
};

}  // namespace zv::json
