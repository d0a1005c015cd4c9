#pragma once
// What a data loader needs of the canvas it loads for: a progress tick per loaded item, for the
// loading screen, and the first say in making the object of each sprite record. The game canvas
// implements it; tests implement it to count and to supply objects.

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "toolkit/Image.h"

namespace sprite {

class DataLoader;

class LoaderCanvas {
public:
    // One more item loaded; called on the loading thread, while the loading screen reads the count.
    virtual void itemLoaded() = 0;
    // An object for the record (owned by the caller), or null to let the loader make it by class name.
    virtual lang::Object* loadObject(const lang::String& classToken, lang::IntArray& ints,
                                     window::ImageArray& images, DataLoader* loader) = 0;

protected:
    ~LoaderCanvas() = default;
};

}  // namespace sprite
