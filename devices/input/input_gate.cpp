/*
 * Counts the callbacks at work in a driver object, so that teardown can shut out new ones and wait
 * for the last to leave. A pass enters when built and leaves when destroyed; a thread-local
 * pointer lets nested calls share the thread's pass and lets StepOut find it. StepIn gets back in
 * only if no close came between, which the count of closings shows.
 */
#include "devices/input/input_gate.h"

namespace {

thread_local LXInputPass* t_current = nullptr;

// The section guards the gate's fields alone and is never held across a wait.
class Hold {
  public:
    explicit Hold(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~Hold() { LeaveCriticalSection(&section_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    CRITICAL_SECTION& section_;
};

} // namespace

LXInputGate::LXInputGate() {
    InitializeCriticalSection(&section_);
    drained_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

LXInputGate::~LXInputGate() {
    Close();
    if (drained_) CloseHandle(drained_);
    DeleteCriticalSection(&section_);
}

void LXInputGate::Open() {
    Hold hold(section_);
    open_ = true;
}

void LXInputGate::Close() {
    {
        Hold hold(section_);
        if (open_) ++opening_;
        open_ = false;
        if (inside_ == 0 || !drained_) return;
        // Reset while the section is held: a callback that leaves afterwards sets the event again,
        // so its signal cannot be wiped out before the wait.
        ResetEvent(drained_);
    }
    WaitForSingleObject(drained_, INFINITE);
}

bool LXInputGate::Enter(DWORD* opening) {
    Hold hold(section_);
    if (!open_) return false;
    ++inside_;
    *opening = opening_;
    return true;
}

bool LXInputGate::Reenter(DWORD opening) {
    Hold hold(section_);
    // Being open is not enough: a pass from opening 0 finds 1 after a close and a new Open, and is
    // refused.
    if (!open_ || opening != opening_) return false;
    ++inside_;
    return true;
}

void LXInputGate::Leave() {
    Hold hold(section_);
    if (--inside_ == 0 && !open_ && drained_) SetEvent(drained_);
}

LXInputPass::LXInputPass(LXInputGate& gate) {
    if (t_current && t_current->gate_ == &gate) {
        admitted_ = t_current->inside_;
        return;
    }
    if (!gate.Enter(&opening_)) return;
    gate_ = &gate;
    outer_ = t_current;
    t_current = this;
    inside_ = admitted_ = true;
}

LXInputPass::~LXInputPass() {
    if (!gate_) return;
    // After a failed StepIn the pass is already counted out; a second Leave would make the count
    // too low.
    if (inside_) gate_->Leave();
    t_current = outer_;
}

LXInputPass* LXInputPass::StepOut(bool* lost) {
    LXInputPass* pass = t_current;
    if (!pass) return nullptr;
    if (!pass->inside_) {
        *lost = true;
        return nullptr;
    }
    pass->inside_ = false;
    pass->gate_->Leave();
    t_current = nullptr;
    return pass;
}

bool LXInputPass::StepIn(LXInputPass* pass) {
    if (!pass) return true;
    t_current = pass;
    pass->inside_ = pass->gate_->Reenter(pass->opening_);
    return pass->inside_;
}
