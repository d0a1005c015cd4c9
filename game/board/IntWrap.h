#pragma once
// Signed 32-bit sums and products that wrap around as the board's level and draw arithmetic always
// has, computed in unsigned arithmetic so that a huge level never overflows into undefined behaviour.

#include <cstdint>

inline int wrapAdd(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int wrapMul(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
