/*
 * Renders a tracker module to PCM through one libxmp context, which the player owns. open loads
 * the module and starts it. read then pulls frames, and rewind starts the song over.
 */
#include "toolkit/ModulePlayer.h"

#include <xmp.h>

#include <climits>

namespace window {

std::unique_ptr<ModulePlayer> ModulePlayer::open(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0 || size > static_cast<size_t>(LONG_MAX)) return nullptr;
    xmp_context context = xmp_create_context();
    if (!context) return nullptr;
    if (xmp_load_module_from_memory(context, bytes, static_cast<long>(size)) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    std::unique_ptr<ModulePlayer> player(new ModulePlayer(context));
    // The player owns the context by now, so a failed start is cleaned up by its destructor.
    if (!player->start()) return nullptr;
    return player;
}

ModulePlayer::~ModulePlayer() {
    auto context = static_cast<xmp_context>(context_);
    if (playing_) xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

bool ModulePlayer::start() {
    playing_ = xmp_start_player(static_cast<xmp_context>(context_), kRate, 0) == 0;
    return playing_;
}

size_t ModulePlayer::read(void* out, size_t frames) {
    if (!playing_) return 0;
    const size_t frameBytes = format().frameBytes();
    // A frame is 4 bytes, so at most 536870911 fit the int size; callers must go by the returned
    // count.
    const size_t maxFrames = static_cast<size_t>(INT_MAX) / frameBytes;
    if (frames > maxFrames) frames = maxFrames;
    // Loop checking is off, so the player never reports the end of the song.
    if (xmp_play_buffer(static_cast<xmp_context>(context_), out, static_cast<int>(frames * frameBytes), 0) != 0)
        return 0;
    return frames;
}

bool ModulePlayer::rewind() {
    auto context = static_cast<xmp_context>(context_);
    // If the restart fails, playing_ is false and read returns 0.
    if (playing_) xmp_end_player(context);
    return start();
}

}  // namespace window
