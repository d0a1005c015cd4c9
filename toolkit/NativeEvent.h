#pragma once
// The window system's own events: what the event loop makes of SDL's input and window events, the
// paints it asks for, and the requests that components post to the main thread. A component's
// handleCarbonEvent gets each one on the main thread; what it does not handle goes on to its frame,
// and what the frame does not handle to the application's default (a quit command ends the loop).

#include <cstdint>

namespace util {
class Region;
}

namespace window {

class Component;

constexpr uint32_t FourCharCode(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// Event classes.
inline constexpr uint32_t kClassWindow = FourCharCode("wind");
inline constexpr uint32_t kClassKeyboard = FourCharCode("keyb");
inline constexpr uint32_t kClassMouse = FourCharCode("mous");
inline constexpr uint32_t kClassCommand = FourCharCode("cmds");
inline constexpr uint32_t kClassControl = FourCharCode("cntl");
// The toolkit's private requests.
inline constexpr uint32_t kClassQWCo = FourCharCode("QWCo");

// Kinds of the window class.
inline constexpr uint32_t kWindowDrawContent = 2;
inline constexpr uint32_t kWindowActivated = 5;
inline constexpr uint32_t kWindowDeactivated = 6;
inline constexpr uint32_t kWindowResizeCompleted = 29;
inline constexpr uint32_t kWindowMinimized = 67;
inline constexpr uint32_t kWindowRestored = 70;
inline constexpr uint32_t kWindowClose = 72;
inline constexpr uint32_t kWindowZoomed = 76;
// Kinds of the keyboard class.
inline constexpr uint32_t kKeyDown = 1;
inline constexpr uint32_t kKeyRepeat = 2;
inline constexpr uint32_t kKeyUp = 3;
// Kinds of the mouse class.
inline constexpr uint32_t kMouseDown = 1;
inline constexpr uint32_t kMouseUp = 2;
inline constexpr uint32_t kMouseMoved = 5;
inline constexpr uint32_t kMouseDragged = 6;
// Kinds of the command and control classes.
inline constexpr uint32_t kCommandProcess = 1;
inline constexpr uint32_t kControlDraw = 4;
// Kinds of the private class (the clip requests 3 to 6 are posted by AudioClip itself).
inline constexpr uint32_t kQWCoSetCursor = 1;
inline constexpr uint32_t kQWCoToggleFullScreen = 2;
inline constexpr uint32_t kQWCoQuit = 7;
inline constexpr uint32_t kQWCoStartResize = 8;
inline constexpr uint32_t kQWCoRequestFocus = 13;

// Commands.
inline constexpr uint32_t kCommandQuit = FourCharCode("quit");
// The parameter name of an event's direct object.
inline constexpr uint32_t kParamDirectObject = FourCharCode("----");

// Modifier bits of key and mouse events: Ctrl is the command key, Alt the option key, the Super
// key the control key.
inline constexpr uint32_t kModCommand = 0x100;
inline constexpr uint32_t kModShift = 0x200;
inline constexpr uint32_t kModOption = 0x800;
inline constexpr uint32_t kModControl = 0x1000;

// Function keys carry this character and their key code.
inline constexpr int kFunctionKeyCharacter = 16;

struct NativeEvent {
    uint32_t eventClass = 0;
    uint32_t kind = 0;
    // The component a posted event was posted to.
    Component* postTarget = nullptr;

    // The direct object: the cursor id of kQWCoSetCursor, the command id of a command event.
    uintptr_t directObject = 0;
    // A named pointer parameter, and four integers, of a posted event.
    uint32_t paramName = 0;
    void* param = nullptr;
    int int1 = 0;
    int int2 = 0;
    int int3 = 0;
    int int4 = 0;

    // Keyboard: the character as a CP1252 byte (kFunctionKeyCharacter for function keys) and, for
    // function keys, the key code.
    int character = 0;
    int keyCode = 0;
    // Keyboard and mouse: kMod bits.
    uint32_t modifiers = 0;
    // Mouse: the position in window coordinates, the click count of a press and the button
    // (1 primary, 2 secondary, 3 middle).
    int mouseX = 0;
    int mouseY = 0;
    int clickCount = 0;
    int button = 0;

    // Draw events: the area to paint, in window coordinates.
    const util::Region* region = nullptr;
};

}  // namespace window
