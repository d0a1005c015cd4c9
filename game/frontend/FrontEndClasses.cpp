#include "game/frontend/FrontEndClasses.h"

void linkFrontEndClasses() {
}
