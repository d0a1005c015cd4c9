/*
 * Keeps five numbers for later reading and turns a press on the OK button into the action
 * "startgame"; other buttons keep the action the base dialog gave them.
 */
#include "game/quest/StartChallengeDialog.h"

QW_DEFINE_CLASS(StartChallengeDialog)

void StartChallengeDialog::SetParameters(int a, int b, int c, int d, int e) {
    const int values[kParameters] = {a, b, c, d, e};
    for (int i = 0; i < kParameters; ++i) parameters_[i] = values[i];
}

int StartChallengeDialog::mouseDown(window::Event* e) {
    const int result = DialogSprite::mouseDown(e);
    if (result == DIALOG_BUTTON && actionString.equalsIgnoreCase("buttonok")) actionString = "startgame";
    return result;
}
