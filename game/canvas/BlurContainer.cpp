/*
 * Defines what QW_DECLARE_CLASS declares; the rest of the class is inline.
 */
#include "game/canvas/BlurContainer.h"

QW_DEFINE_CLASS(BlurContainer)
