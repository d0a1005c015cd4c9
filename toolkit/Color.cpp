/*
 * Holds the toolkit's named colours and the comparison, which takes in the whole packed value, so
 * colours that differ only in alpha are unequal.
 */
#include "toolkit/Color.h"

namespace window {

const Color Color::blue(0, 0, 255);
const Color Color::red(204, 0, 0);
const Color Color::green(0, 255, 0);
const Color Color::black(0, 0, 0);
const Color Color::white(255, 255, 255);
const Color Color::orange(255, 102, 0);
const Color Color::yellow(255, 255, 0);

bool Color::equals(const lang::Object& other) const {
    return other.typeof("Color") && static_cast<const Color&>(other).value_ == value_;
}

}  // namespace window
