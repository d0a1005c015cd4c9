/*
 * Calls into PopUpDialog so that the linker keeps its code.
 */
#include "game/canvas/CanvasClasses.h"

#include "game/canvas/PopUpDialog.h"

void linkCanvasClasses() {
    PopUpDialog::forceInclude();
}
