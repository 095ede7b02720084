// The view's keyboard: which keys of the host are the device's keys and which are the view's own.
#pragma once

#include <ce/types.h>

#include <SDL_keycode.h>

namespace cesim {

enum class ViewAction {
    None,      // a key the view ignores
    DeviceKey, // a key of the handheld, by virtual key
    Reset,     // soft reset
    Shot,      // screenshot of the glass as shown
    Quit,      // shut the device down, close the window
};

struct ViewKey {
    SDL_Keycode key = SDLK_UNKNOWN;
    ViewAction action = ViewAction::None;
    UINT virtual_key = 0;   // for DeviceKey
    bool printable = false; // a DeviceKey that makes a character (a letter, a digit, a sign, space)
};

// What KEY does in the view (action None for a key it ignores).
ViewKey view_key(SDL_Keycode key);

} // namespace cesim
