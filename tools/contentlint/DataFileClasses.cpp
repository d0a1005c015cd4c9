#include "tools/contentlint/DataFileClasses.h"

#include "engine/EngineClasses.h"
#include "game/canvas/CanvasClasses.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/quest/QuestClasses.h"

namespace contentlint {

void linkDataFileClasses() {
    sprite::linkEngineClasses();
    linkCanvasClasses();
    linkQuestClasses();
    linkFrontEndClasses();
}

}  // namespace contentlint
