// The driver object's construction, locks and the base behaviour of the slots the device classes
// refine.
#include "engine/pixel_access.h"
#include "engine/video_driver.h"

#include "config/activation.h"
#include "config/reset.h"
#include "config/store.h"
#include "engine/engine_callbacks.h"

CLXVideoDriver* CLXVideoDriver::Registered = nullptr;

void LXLock::Init() {
    if (exists_) return;
    InitializeCriticalSection(&section_);
    left_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    exists_ = true;
}

void LXLock::Delete() {
    if (!exists_) return;
    DeleteCriticalSection(&section_);
    if (left_) CloseHandle(left_);
    left_ = nullptr;
    exists_ = false;
}

void LXLock::Enter() {
    if (exists_) EnterCriticalSection(&section_);
}

// A timed waiter counts itself before its try, and Leave reads the count after the release, so
// one of the two always sees the other: no wake-up is lost.
void LXLock::Leave() {
    if (!exists_) return;
    LeaveCriticalSection(&section_);
    if (InterlockedCompareExchange(&waiters_, 0, 0) > 0) SetEvent(left_);
}

BOOL LXLock::TryEnter() {
    return exists_ ? TryEnterCriticalSection(&section_) : TRUE;
}

BOOL LXLock::TimedEnter(DWORD limit) {
    if (!exists_) return TRUE;
    if (TryEnterCriticalSection(&section_)) return TRUE;
    InterlockedIncrement(&waiters_);
    const DWORD start = GetTickCount();
    BOOL held = FALSE;
    // A wake-up another waiter won, or a stale one, only means one more try.
    while (!(held = TryEnterCriticalSection(&section_))) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= limit || !left_) break;
        WaitForSingleObject(left_, limit - spent);
    }
    InterlockedDecrement(&waiters_);
    return held;
}

void* CLXVideoDriver::operator new(size_t bytes) noexcept {
    return LocalAlloc(LPTR, static_cast<UINT>(bytes));
}

void CLXVideoDriver::operator delete(void* block) noexcept {
    LocalFree(block);
}

// Every field starts at zero (the heap block is zero-filled and the members say so), the overlay
// indices and the pending capture excepted.
CLXVideoDriver::CLXVideoDriver(HINSTANCE instance) : Instance(instance) {
    LXCreateTrivialTranslation();
}

// Cleanup belongs to DrvDisableSurface and DrvDisablePDEV; only the overlay thread, which draws
// for this object, must never outlive it, nor a callback inside it.
CLXVideoDriver::~CLXVideoDriver() {
    InputGate.Close();
    DestroyOverlays();
    LXFreeRealizedColours(*this);
}

BOOL CLXVideoDriver::IsDeviceReady() {
    return TRUE;
}

void CLXVideoDriver::DrvDisableDriver() {}

DWORD CLXVideoDriver::GetSampleConfigurations(LPCWSTR**, LXConfiguration**) {
    return 0;
}

DWORD CLXVideoDriver::GetOutputTypes(LXOutputTypeInfo**) {
    return 0;
}

DWORD CLXVideoDriver::GetSupportedPhysicalModes(DWORD, LXVideoMode**, DWORD*) {
    return 0;
}

DWORD CLXVideoDriver::GetSupportedLogicalPixels(LXLogicalPixels** list, DWORD* default_index) {
    if (!list || !default_index) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto* pairs = static_cast<LXLogicalPixels*>(LocalAlloc(LPTR, sizeof(LXLogicalPixels)));
    if (!pairs) return 0;
    pairs[0] = {96, 96};
    *list = pairs;
    *default_index = 0;
    return 1;
}

// The view moves only over a virtual screen larger than the panel; until the virtual frame
// buffer exists every screen is the panel itself, so there is nothing to scroll.

BOOL CLXVideoDriver::PrepareSystemSettings() {
    return TRUE;
}

BOOL CLXVideoDriver::RestoreSystemSettings() {
    return TRUE;
}

BOOL CLXVideoDriver::GetCurrentPhysicalMode(LXVideoMode*) {
    return TRUE;
}

BOOL CLXVideoDriver::SetCurrentPhysicalMode(const LXVideoMode*) {
    return TRUE;
}

BOOL CLXVideoDriver::ReadConfiguration() {
    if (!LXReadConfiguration(DeviceType, LXSpecialName(LX_NAME_CURRENT_TOO), &Config)) return FALSE;
    return LXGetGlobalOptions(&GlobalOptions);
}

BOOL CLXVideoDriver::LoadDeviceDriver() {
    if (DeviceModule) return TRUE;
    SetCurrentPhysicalMode(&Config.PhysicalMode);
    PrepareSystemSettings();
    DeviceModule = LoadDriver(DriverFileName);
    if (!DeviceModule) return FailEnable();
    return TRUE;
}

void CLXVideoDriver::UnloadDeviceDriver() {
    // Every reference goes, so the device driver's next load starts it afresh.
    while (DeviceModule && FreeLibrary(DeviceModule)) {
    }
    DeviceModule = nullptr;
}

// The engine shows no message: the reset is asked for without one. The caller reads the error
// the chain failed with, not one of the deactivation's.
BOOL CLXVideoDriver::FailEnable() {
    DWORD error = GetLastError();
    RestoreSystemSettings();
    if (DeviceType == LX_DEVICE_INTERNAL) {
        LXDeactivateDrivers(FALSE);
        LXRequestReset();
    }
    SetLastError(error);
    return FALSE;
}

bool CLXVideoDriver::IsScreen(const SURFOBJ* surface) const {
    return surface && PrimarySurface && surface->dhsurf == PrimarySurface->dhsurf;
}
