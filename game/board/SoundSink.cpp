/*
 * Defines the sink's virtual destructor out of line, in one source file.
 */
#include "game/board/SoundSink.h"

SoundSink::~SoundSink() = default;
