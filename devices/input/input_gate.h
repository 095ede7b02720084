// The way the input callbacks come into a driver object from the touch and keyboard drivers'
// threads and the input thread. Teardown closes it and waits for the callbacks inside to leave
// before the overlays and locks go; a callback that finds it closed does nothing. GWES holds its
// own lock while it tears the screen down, so a callback leaves the gate around every call into
// GWES (LXOutsideInputGate) and gives up when the screen went meanwhile.
#pragma once

#include <ce/sync.h>

class LXInputGate {
  public:
    LXInputGate();
    ~LXInputGate();
    LXInputGate(const LXInputGate&) = delete;
    LXInputGate& operator=(const LXInputGate&) = delete;

    // Lets callbacks in again (a new screen is active).
    void Open();
    // Turns new callbacks away and waits until none is inside.
    void Close();

  private:
    friend class LXInputPass;
    // In, with the opening entered; false when closed.
    bool Enter(DWORD* opening);
    // Back in after a call outside; false when the gate closed since OPENING.
    bool Reenter(DWORD opening);
    void Leave();

    CRITICAL_SECTION section_{};
    HANDLE drained_ = nullptr; // manual-reset; set when the last callback leaves a closed gate
    LONG inside_ = 0;
    bool open_ = true;
    DWORD opening_ = 0; // counts closings
};

// A callback's pass through GATE for as long as it lives; false when it may not act. A pass the
// same thread takes again while inside shares the first.
class LXInputPass {
  public:
    explicit LXInputPass(LXInputGate& gate);
    ~LXInputPass();
    LXInputPass(const LXInputPass&) = delete;
    LXInputPass& operator=(const LXInputPass&) = delete;
    explicit operator bool() const { return admitted_; }

    // For LXOutsideInputGate: gives up the calling thread's innermost pass (null without one;
    // LOST set when it was lost before), and takes it back, false when the gate closed meanwhile.
    static LXInputPass* StepOut(bool* lost);
    static bool StepIn(LXInputPass* pass);

  private:
    LXInputGate* gate_ = nullptr;  // entered by this pass; null when it shares one or was refused
    LXInputPass* outer_ = nullptr; // the thread's pass before this one
    DWORD opening_ = 0;
    bool inside_ = false;
    bool admitted_ = false;
};

// Runs CALL (GWES's own, or another module's) with the calling thread's pass given up; true when
// the pass is back and the callback may go on, false when the screen went meanwhile. Without a
// pass it just runs CALL. Callbacks that CALL brings back in take passes of their own.
template <class Call> bool LXOutsideInputGate(Call call) {
    bool lost = false;
    LXInputPass* pass = LXInputPass::StepOut(&lost);
    if (lost) return false;
    call();
    return LXInputPass::StepIn(pass);
}
