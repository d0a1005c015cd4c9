/*
 * Anchors the music interface's virtual destructor in one source file.
 */
#include "game/canvas/MusicSink.h"

MusicSink::~MusicSink() = default;
