// gxgame.exe's command line: LIBRARY [virtual] [frames N | hold] [viewport TOP HEIGHT] [suspend]
// [keys] [noclose].
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>

namespace gxgame {

struct Request {
    std::u16string library = u"gx.dll";
    bool virtual_mode = false; // ask for the virtual screen with GXUseLumaxis(1)
    int frames = 1;
    bool hold = false; // draw one frame without ending the drawing, then only wait
    bool viewport = false;
    DWORD viewport_top = 0, viewport_height = 0;
    bool suspend = false; // GXSuspend and GXResume after the first frame
    bool keys = false;    // open the input and note the keys that come, Return closing it
    bool noclose = false; // leave without ending the drawing or closing the display
};

// Null for words it does not know or numbers it cannot read.
std::optional<Request> parse_request(const WCHAR* command_line);

} // namespace gxgame
