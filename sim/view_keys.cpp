/*
 * Looks a host key up in a fixed table first, then works letters and digits out from their codes,
 * and gives action None for what is left. The answer depends on the key code alone, so a key's
 * down and up events name the same virtual key. The printable mark tells ViewLoop to drop the text
 * event that follows the key press, so that the character isn't sent twice.
 */
#include "view_keys.h"

#include <ce/keybd.h>

namespace cesim {
namespace {

// A row that leaves out the last value isn't printable, by ViewKey's default.
constexpr ViewKey kViewKeys[] = {
    {SDLK_LEFT, ViewAction::DeviceKey, VK_LEFT},
    {SDLK_RIGHT, ViewAction::DeviceKey, VK_RIGHT},
    {SDLK_UP, ViewAction::DeviceKey, VK_UP},
    {SDLK_DOWN, ViewAction::DeviceKey, VK_DOWN},
    {SDLK_RETURN, ViewAction::DeviceKey, VK_RETURN},
    {SDLK_KP_ENTER, ViewAction::DeviceKey, VK_RETURN},
    {SDLK_BACKSPACE, ViewAction::DeviceKey, VK_BACK},
    {SDLK_SPACE, ViewAction::DeviceKey, VK_SPACE, true},
    {SDLK_TAB, ViewAction::DeviceKey, VK_TAB},
    {SDLK_DELETE, ViewAction::DeviceKey, VK_DELETE},
    {SDLK_LSHIFT, ViewAction::DeviceKey, VK_SHIFT},
    {SDLK_RSHIFT, ViewAction::DeviceKey, VK_SHIFT},
    // The US keyboard's punctuation, by SDL's codes of the unshifted characters.
    {SDLK_SEMICOLON, ViewAction::DeviceKey, VK_OEM_1, true},
    {SDLK_EQUALS, ViewAction::DeviceKey, VK_OEM_PLUS, true},
    {SDLK_COMMA, ViewAction::DeviceKey, VK_OEM_COMMA, true},
    {SDLK_MINUS, ViewAction::DeviceKey, VK_OEM_MINUS, true},
    {SDLK_PERIOD, ViewAction::DeviceKey, VK_OEM_PERIOD, true},
    {SDLK_SLASH, ViewAction::DeviceKey, VK_OEM_2, true},
    {SDLK_BACKQUOTE, ViewAction::DeviceKey, VK_OEM_3, true},
    {SDLK_LEFTBRACKET, ViewAction::DeviceKey, VK_OEM_4, true},
    {SDLK_BACKSLASH, ViewAction::DeviceKey, VK_OEM_5, true},
    {SDLK_RIGHTBRACKET, ViewAction::DeviceKey, VK_OEM_6, true},
    {SDLK_QUOTE, ViewAction::DeviceKey, VK_OEM_7, true},
    {SDLK_F5, ViewAction::Reset, 0},
    {SDLK_F12, ViewAction::Shot, 0},
    {SDLK_ESCAPE, ViewAction::Quit, 0},
};

} // namespace

ViewKey view_key(SDL_Keycode key) {
    for (const ViewKey& k : kViewKeys)
        if (k.key == key) return k;
    // Letters and digits: SDL's key codes are their lower-case characters, the virtual keys the
    // upper-case letters and the digits.
    if (key >= SDLK_a && key <= SDLK_z) return {key, ViewAction::DeviceKey, UINT('A' + (key - SDLK_a)), true};
    // SDLK_7 gives '0' + 7, the virtual key '7'.
    if (key >= SDLK_0 && key <= SDLK_9) return {key, ViewAction::DeviceKey, UINT('0' + (key - SDLK_0)), true};
    // Keypad digits have codes of their own and end up here; their characters reach the device
    // through SDL's text event instead.
    return {key, ViewAction::None, 0};
}

} // namespace cesim
