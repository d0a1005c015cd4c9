#include "game/quest/QuestClasses.h"

void linkQuestClasses() {
}
