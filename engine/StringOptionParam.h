#pragma once
// The parameter block of the string options: the full key and a length-prefixed value of at most
// 255 bytes, the most the store keeps of a string.

#include <cstdint>

#include "corelib/lang/String.h"

namespace sprite {

class StringOptionParam {
public:
    static constexpr int kMaxValueBytes = 255;

    StringOptionParam(const lang::String& fullKey, const lang::String& value);

    const lang::String& key() const { return key_; }
    // A longer value is cut to kMaxValueBytes.
    void setValue(const lang::String& value);
    lang::String value() const;

private:
    lang::String key_;
    uint8_t value_[kMaxValueBytes + 1];  // value_[0] is the length
};

}  // namespace sprite
