#include "view_keys.h"

#include <ce/keybd.h>

namespace cesim {
namespace {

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
    if (key >= SDLK_0 && key <= SDLK_9) return {key, ViewAction::DeviceKey, UINT('0' + (key - SDLK_0)), true};
    return {key, ViewAction::None, 0};
}

} // namespace cesim
