/*
 * Picks at each draw between one process-wide replacement source and the generator of play.
 */
#include "engine/RandomSource.h"

#include <atomic>

#include "corelib/lang/Integer.h"
#include "corelib/util/Random.h"

namespace sprite {

namespace {
std::atomic<RandomSource*> installed{nullptr};
}

// The release store pairs with the acquire loads below: a thread that sees the pointer also sees
// the source fully built.
void RandomSource::install(RandomSource* source) {
    installed.store(source, std::memory_order_release);
}

double effectFraction() {
    RandomSource* source = installed.load(std::memory_order_acquire);
    return source ? source->fraction() : lang::Math::random();
}

int effectInt(util::Random& generator, int n) {
    RandomSource* source = installed.load(std::memory_order_acquire);
    return source ? source->getInt(n) : generator.getInt(n);
}

}  // namespace sprite
