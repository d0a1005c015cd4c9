#pragma once
// Where a data loader's faults go. The standard reporter shows each error in a message box titled
// "Error" and writes each missing image or sound once to stderr, so that a damaged install can be
// diagnosed; tests and fuzzing put a reporter of their own in its place.

#include "corelib/lang/String.h"

namespace sprite {

class LoadReporter {
public:
    virtual ~LoadReporter() = default;

    // A fault that loses part of a screen: a data file that cannot be opened or is refused, a record
    // whose class is not registered.
    virtual void error(const lang::String& message);
    // An image or sound that will not be shown or played: its source is missing, refused or cannot be
    // decoded. The standard reporter writes each message once per run.
    virtual void missing(const lang::String& message);

    // The reporter every loader uses unless it is given another.
    static LoadReporter& standard();
};

}  // namespace sprite
