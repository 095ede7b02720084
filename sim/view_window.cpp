#include "view_window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

namespace cesim {

namespace {

// A window a person can see: without a screen SDL would fall back to drawing off screen.
// SDL_VIDEODRIVER still picks another on purpose.
bool start_video() {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

// Without a screen there is nothing to start early, and the failed probes would talk on stderr
// before the run has said anything; ViewWindow::open tells what is missing.
VideoStart::VideoStart() : started_((getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) && start_video()) {}

VideoStart::~VideoStart() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ViewWindow::~ViewWindow() {
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool ViewWindow::open(int width, int height, const std::string& title, std::string& error) {
    if (!start_video()) {
        bool screen = getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
        error = std::string("cannot open a window: ") +
                (screen ? SDL_GetError() : "there is no screen (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return false;
    }
    video_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void ViewWindow::resize(int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, width, height);
    resizing_ = true;
}

bool ViewWindow::show(const Picture& picture, std::string& error) {
    // Asked for each time: the window may make a new surface when it is exposed or moved.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // A window asked to change its size keeps its old surface until the screen has done it.
    if (resizing_ && surface && (surface->w != picture.width || surface->h != picture.height)) return true;
    resizing_ = false;
    if (!surface || surface->w < picture.width || surface->h < picture.height) {
        error = std::string("the window has no surface to draw on: ") + SDL_GetError();
        return false;
    }
    // Picture pixels are 0x00RRGGBB words: SDL's RGB888.
    if (SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGB888, picture.pixels.data(),
                          picture.width * 4, surface->format->format, surface->pixels, surface->pitch) != 0 ||
        SDL_UpdateWindowSurface(window_) != 0) {
        error = std::string("cannot draw the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

Picture ViewWindow::shown() const {
    Picture picture;
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) return picture;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGB888, picture.pixels.data(), picture.width * 4) != 0)
        return {};
    for (uint32_t& p : picture.pixels)
        p &= 0xFFFFFF;
    return picture;
}

} // namespace cesim
