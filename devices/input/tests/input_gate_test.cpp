// The input callbacks' gate: teardown waits for a callback inside, turns later ones away, and is
// not held up by a callback that is out in GWES, which GWES's own lock may keep there.
#include "devices/input/input_gate.h"

#include <cehost/clock.h>

#include <gtest/gtest.h>

namespace {

struct Callback {
    LXInputGate* gate;
    HANDLE go_on;   // set by the test when the callback may finish
    HANDLE arrived; // set by the callback once it is where the test wants it
    bool admitted = false;
    bool nested_admitted = false;
    bool back = true; // what LXOutsideInputGate answered
};

void await(HANDLE event) {
    WaitForSingleObject(event, INFINITE);
}

// A callback that stays inside until told to go on.
DWORD stay_inside(void* arg) {
    auto* c = static_cast<Callback*>(arg);
    LXInputPass pass(*c->gate);
    c->admitted = bool(pass);
    SetEvent(c->arrived);
    await(c->go_on);
    return 0;
}

// A callback that waits out in GWES, where a callback GWES makes comes in on its own pass.
DWORD wait_outside(void* arg) {
    auto* c = static_cast<Callback*>(arg);
    LXInputPass pass(*c->gate);
    c->admitted = bool(pass);
    c->back = LXOutsideInputGate([&] {
        c->nested_admitted = bool(LXInputPass(*c->gate));
        SetEvent(c->arrived);
        await(c->go_on);
    });
    return 0;
}

DWORD close_gate(void* arg) {
    static_cast<LXInputGate*>(arg)->Close();
    return 0;
}

class InputGateTest : public testing::Test {
  protected:
    void SetUp() override {
        callback_.gate = &gate_;
        callback_.go_on = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        callback_.arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override {
        SetEvent(callback_.go_on);
        for (HANDLE thread : {callback_thread_, closer_})
            if (thread) {
                WaitForSingleObject(thread, INFINITE);
                CloseHandle(thread);
            }
        CloseHandle(callback_.go_on);
        CloseHandle(callback_.arrived);
    }
    void run_callback(LPTHREAD_START_ROUTINE body) {
        callback_thread_ = CreateThread(nullptr, 0, body, &callback_, 0, nullptr);
        ASSERT_NE(callback_thread_, nullptr);
        await(callback_.arrived);
    }
    // Starts the closing on a thread of its own; whether it has ended once the device settled.
    bool close_returns() {
        closer_ = CreateThread(nullptr, 0, close_gate, &gate_, 0, nullptr);
        EXPECT_NE(closer_, nullptr);
        EXPECT_TRUE(cehost::wait_device_idle());
        return WaitForSingleObject(closer_, 0) == WAIT_OBJECT_0;
    }
    bool closed_by_now() {
        EXPECT_TRUE(cehost::wait_device_idle());
        return WaitForSingleObject(closer_, 0) == WAIT_OBJECT_0;
    }

    LXInputGate gate_;
    Callback callback_{};
    HANDLE callback_thread_ = nullptr;
    HANDLE closer_ = nullptr;
};

TEST_F(InputGateTest, CloseWaitsForTheCallbackInsideAndTurnsLaterOnesAway) {
    run_callback(stay_inside);
    ASSERT_TRUE(callback_.admitted);
    EXPECT_FALSE(close_returns()) << "a callback is still inside";
    SetEvent(callback_.go_on);
    EXPECT_TRUE(closed_by_now());
    EXPECT_FALSE(bool(LXInputPass(gate_)));
    gate_.Open();
    EXPECT_TRUE(bool(LXInputPass(gate_)));
}

TEST_F(InputGateTest, ACallbackOutInGwesDoesNotHoldUpCloseAndGivesUpOnItsReturn) {
    run_callback(wait_outside);
    ASSERT_TRUE(callback_.admitted);
    EXPECT_TRUE(callback_.nested_admitted) << "GWES's own callback comes in while the first is out";
    EXPECT_TRUE(close_returns());
    // A new screen opens the gate before the callback is back: it still finds its screen gone.
    gate_.Open();
    SetEvent(callback_.go_on);
    WaitForSingleObject(callback_thread_, INFINITE);
    EXPECT_FALSE(callback_.back);
    EXPECT_TRUE(bool(LXInputPass(gate_))) << "a new callback is let in";
}

} // namespace
