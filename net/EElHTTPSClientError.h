#pragma once

#include "platform/Exception.h"

namespace zv::net {

// Every failure to obtain a response: the message names the address's host and the cause.
class EElHTTPSClientError : public zv::Exception {
public:
    using Exception::Exception;
};

}  // namespace zv::net
