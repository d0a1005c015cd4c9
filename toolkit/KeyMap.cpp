/*
 * Turns SDL's key codes, typed text and modifier state into the toolkit's characters, key codes
 * and kMod bits. MeaningOfKey looks in a fixed table first and falls back to the printable Latin-1
 * codes, while TextCharacters converts the text that follows a key press. The functions share no
 * changing state and can be called in any order.
 */
#include "toolkit/KeyMap.h"

#include <SDL.h>

#include "corelib/lang/String.h"
#include "toolkit/NativeEvent.h"

namespace window {
namespace {

struct KeyEntry {
    SDL_Keycode key;
    int character;
    int keyCode;
    bool typesText;
};

constexpr int F = kFunctionKeyCharacter;

// The function keys keep the key codes the game was written for; Pause sits where F15 was.
constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, 13, 0, false},      {SDLK_RETURN2, 13, 0, false},   {SDLK_KP_ENTER, 3, 0, false},
    {SDLK_ESCAPE, 27, 0, false},      {SDLK_BACKSPACE, 8, 0, false},  {SDLK_TAB, 9, 0, false},
    {SDLK_DELETE, 127, 0, false},     {SDLK_LEFT, 28, 0, false},      {SDLK_RIGHT, 29, 0, false},
    {SDLK_UP, 30, 0, false},          {SDLK_DOWN, 31, 0, false},      {SDLK_HOME, 1, 0, false},
    {SDLK_END, 4, 0, false},          {SDLK_PAGEUP, 11, 0, false},    {SDLK_PAGEDOWN, 12, 0, false},
    {SDLK_INSERT, 5, 0, false},       {SDLK_HELP, 5, 0, false},       {SDLK_F1, F, 122, false},
    {SDLK_F2, F, 120, false},         {SDLK_F3, F, 99, false},        {SDLK_F4, F, 118, false},
    {SDLK_F5, F, 96, false},          {SDLK_F6, F, 97, false},        {SDLK_F7, F, 98, false},
    {SDLK_F8, F, 100, false},         {SDLK_F9, F, 101, false},       {SDLK_F10, F, 109, false},
    {SDLK_F11, F, 103, false},        {SDLK_F12, F, 111, false},      {SDLK_F13, F, 105, false},
    {SDLK_F14, F, 107, false},        {SDLK_F15, F, 113, false},      {SDLK_PAUSE, F, 113, false},
    {SDLK_KP_0, '0', 0, true},        {SDLK_KP_1, '1', 0, true},      {SDLK_KP_2, '2', 0, true},
    {SDLK_KP_3, '3', 0, true},        {SDLK_KP_4, '4', 0, true},      {SDLK_KP_5, '5', 0, true},
    {SDLK_KP_6, '6', 0, true},        {SDLK_KP_7, '7', 0, true},      {SDLK_KP_8, '8', 0, true},
    {SDLK_KP_9, '9', 0, true},        {SDLK_KP_PERIOD, '.', 0, true}, {SDLK_KP_DIVIDE, '/', 0, true},
    {SDLK_KP_MULTIPLY, '*', 0, true}, {SDLK_KP_MINUS, '-', 0, true},  {SDLK_KP_PLUS, '+', 0, true},
    {SDLK_KP_EQUALS, '=', 0, true},
};

}  // namespace

// Table entries come first, then codes that are characters themselves: the A key is 0x61 and gives
// 97 with or without Shift, since modifiers play no part here. 0x80 to 0x9F are left out because
// CP1252 differs from Latin-1 there. Anything else, such as a Shift key, returns character 0.
KeyMeaning MeaningOfKey(SDL_Keycode key) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.key == key) return KeyMeaning{entry.character, entry.keyCode, entry.typesText};
    }
    // The other character keys are named by their Latin-1 code point, which CP1252 shares from 0xA0 up.
    if ((key >= 0x20 && key < 0x7F) || (key >= 0xA0 && key <= 0xFF)) return KeyMeaning{key, 0, true};
    return KeyMeaning{};
}

std::string TextCharacters(const char* utf8) {
    std::string out;
    if (!utf8) return out;
    const std::string text(utf8);
    // Characters are converted one at a time, so a '?' written by the conversion can be told from
    // a typed one: "a→b" becomes "ab", while "a?b" is kept whole.
    for (size_t start = 0; start < text.size();) {
        size_t end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const std::string one = text.substr(start, end - start);
        start = end;
        const lang::String converted = lang::String::fromUtf8(one);
        // The conversion writes '?' for what the code page lacks.
        if (converted.length() != 1 || (converted.charAt(0) == '?' && one != "?")) continue;
        const char c = converted.charAt(0);
        // The unsigned comparison keeps bytes from 0x80 up, which a signed char would make
        // negative; control characters are dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
    }
    return out;
}

uint32_t ModifierBits(uint16_t sdlModifiers) {
    uint32_t bits = 0;
    // Each KMOD mask covers the left and the right key, so either one sets the bit.
    if (sdlModifiers & KMOD_CTRL) bits |= kModCommand;
    if (sdlModifiers & KMOD_SHIFT) bits |= kModShift;
    if (sdlModifiers & KMOD_ALT) bits |= kModOption;
    if (sdlModifiers & KMOD_GUI) bits |= kModControl;
    return bits;
}

}  // namespace window
