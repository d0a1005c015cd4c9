/*
 * Packs a string into a fixed block whose first byte holds the length, and unpacks it again.
 */
#include "engine/StringOptionParam.h"

#include <cstring>

namespace sprite {

StringOptionParam::StringOptionParam(const lang::String& fullKey, const lang::String& value) : key_(fullKey) {
    setValue(value);
}

void StringOptionParam::setValue(const lang::String& value) {
    // The length must fit one byte: 300 bytes in leaves 255 stored, without a terminator.
    const int n = value.length() < kMaxValueBytes ? value.length() : kMaxValueBytes;
    value_[0] = static_cast<uint8_t>(n);
    std::memcpy(value_ + 1, value.c_str(), static_cast<size_t>(n));
}

lang::String StringOptionParam::value() const {
    lang::String s;
    s.append(reinterpret_cast<const char*>(value_ + 1), value_[0]);
    return s;
}

}  // namespace sprite
