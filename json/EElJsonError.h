#pragma once

#include "platform/Exception.h"

namespace zv::json {

// Every failure of the JSON reader: a text that does not parse, a wrong index, a failed conversion.
class EElJsonError : public zv::Exception {
public:
    using Exception::Exception;
};

}  // namespace zv::json
