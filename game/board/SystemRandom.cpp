/*
 * Backs SystemRandom::system() with one shared object, built on the first call, that forwards to
 * lang::Math::random.
 */
#include "game/board/SystemRandom.h"

#include "corelib/lang/Integer.h"

namespace {

class MathRandom : public SystemRandom {
public:
    double fraction() override { return lang::Math::random(); }
};

}  // namespace

SystemRandom::~SystemRandom() = default;

SystemRandom& SystemRandom::system() {
    static MathRandom random;
    return random;
}
