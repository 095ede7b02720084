// The view's window on the host's screen (SDL2): shows a picture of the whole window and reads
// back what it shows.
#pragma once

#include "picture.h"

#include <string>

struct SDL_Window;

namespace cesim {

// SDL's video, started before the device boots and kept while it lives: the start may fork
// (D-Bus launching its daemon), and a child forked while the device's threads run can hang on a
// lock one of them held at the fork. A failed start is told again by ViewWindow::open.
class VideoStart {
  public:
    VideoStart();
    VideoStart(const VideoStart&) = delete;
    VideoStart& operator=(const VideoStart&) = delete;
    ~VideoStart();

  private:
    bool started_ = false;
};

class ViewWindow {
  public:
    ViewWindow() = default;
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;
    ~ViewWindow();

    // Opens a window of WIDTH x HEIGHT titled TITLE; false with ERROR (no X display, ...).
    bool open(int width, int height, const std::string& title, std::string& error);
    // Makes the window WIDTH x HEIGHT (the glass turned, a monitor's pane grown).
    void resize(int width, int height);
    // Puts PICTURE (the window's size) on the screen.
    bool show(const Picture& picture, std::string& error);
    // What the window holds now, as the last show handed it to the screen.
    Picture shown() const;

  private:
    SDL_Window* window_ = nullptr;
    bool video_ = false;    // SDL's video subsystem is ours to quit
    bool resizing_ = false; // a new size was asked for and the surface may still have the old
};

} // namespace cesim
