/*
 * Destroys the held cairo context once, on detach or on destruction.
 */
#include "toolkit/CDC.h"

#include <cairo.h>

namespace window {

CDC::~CDC() {
    detach();
}

void CDC::detach() {
    if (!context_) return;
    cairo_destroy(context_);
    context_ = nullptr;
}

}  // namespace window
