#pragma once
// Failures are thrown as `new lang::Exception(...)` and caught as `lang::Exception*`; the catcher releases it.

#include "corelib/lang/String.h"

namespace lang {

class Exception : public Object {
public:
    explicit Exception(const char* message) : message_(message ? message : "") {}
    explicit Exception(const String& message) : message_(message) {}

    const String& getMessage() const { return message_; }
    String toString() override { return message_; }
    bool typeof(const char* name) const override { return nameIs(name, "Exception") || Object::typeof(name); }
    const char* classname() const override { return "Exception"; }

private:
    String message_;
};

}  // namespace lang
