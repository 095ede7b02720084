// Where the pop-up menu opens beside the on-screen control: towards the side with more room in
// the view, ties to the right and upward. The rooms are compared as unsigned numbers, so a control
// partly outside the view counts the room on that side as huge.
#pragma once

#include <ce/menus.h>
#include <ce/types.h>

struct LXMenuAnchor {
    int x, y;
    UINT flags; // TPM_* alignment
};

inline LXMenuAnchor LXMenuBesideControl(const RECT& view, const RECT& ctl) {
    LXMenuAnchor at{ctl.right, ctl.top, TPM_LEFTALIGN | TPM_BOTTOMALIGN};
    if (DWORD(view.right - ctl.right) < DWORD(ctl.left - view.left)) {
        at.x = ctl.left;
        at.flags = (at.flags & ~TPM_LEFTALIGN) | TPM_RIGHTALIGN;
    }
    if (DWORD(ctl.top - view.top) < DWORD(view.bottom - ctl.bottom)) {
        at.y = ctl.bottom; // it opens downward
        at.flags = (at.flags & ~TPM_BOTTOMALIGN) | TPM_TOPALIGN;
    }
    return at;
}
