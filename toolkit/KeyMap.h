#pragma once
// What SDL's keys and text mean to the toolkit: the one place where keys become the characters the
// game reads (CP1252 bytes; Return 13, Enter 3, Escape 27, arrows 28 to 31, Delete 127; function keys as
// the function-key character with their key code).

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

namespace window {

struct KeyMeaning {
    // 0: a key of no meaning (a modifier key, say).
    int character = 0;
    // Function keys only.
    int keyCode = 0;
    // The key types text: its character comes with the text event that follows it, and this character
    // only stands in when none comes.
    bool typesText = false;
};

KeyMeaning MeaningOfKey(SDL_Keycode key);
// The CP1252 bytes of UTF-8 text; characters outside the code page are left out.
std::string TextCharacters(const char* utf8);
// kMod bits of SDL's modifier state.
uint32_t ModifierBits(uint16_t sdlModifiers);

}  // namespace window
