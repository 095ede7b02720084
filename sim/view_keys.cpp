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
    {SDLK_F5, ViewAction::Reset, 0},
    {SDLK_F12, ViewAction::Shot, 0},
    {SDLK_ESCAPE, ViewAction::Quit, 0},
};

} // namespace

ViewKey view_key(SDL_Keycode key) {
    for (const ViewKey& k : kViewKeys)
        if (k.key == key) return k;
    return {key, ViewAction::None, 0};
}

} // namespace cesim
