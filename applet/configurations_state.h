// The configurations page's module state and the steps its parts share. The page and its five
// sub-pages share one procedure, so there is one state for them all.
#pragma once

#include "applet/configurations_controls.h"

#include <config/configuration.h>

#include <ce/heap.h>
#include <ce/types.h>

#include <memory>
#include <string>

struct LXLocalFree {
    void operator()(void* p) const { LocalFree(p); }
};
using LXModeList = std::unique_ptr<LXVideoMode[], LXLocalFree>;

inline constexpr int LX_NAME_CHARS = 128;

struct LXConfigurationsPage {
    HWND Page = nullptr;
    HWND SubTabs = nullptr;
    HWND SubPages[LX_SUB_PAGES] = {};
    HMODULE StringLibrary = nullptr, DialogLibrary = nullptr;
    LXConfiguration WorkingConfiguration{};
    WCHAR LastChosenName[LX_NAME_CHARS + 1] = {};
    LXModeList PhysicalModes;
    DWORD PhysicalModeCount = 0, DefaultModeIndex = 0;
    LXModeList ExternalModes;
    DWORD ExternalModeCount = 0;
    bool Initialising = false, Destroying = false;
    // Above 0 while the page writes its own fields, whose edit notifications are then not typing.
    int Writing = 0;
};
LXConfigurationsPage& LXPage();

// While alive the page's own writes into its fields are not taken as typing.
class LXWritingFields {
  public:
    LXWritingFields() { ++LXPage().Writing; }
    ~LXWritingFields() { --LXPage().Writing; }
    LXWritingFields(const LXWritingFields&) = delete;
    LXWritingFields& operator=(const LXWritingFields&) = delete;
};

// The window holding control ID (the page or one of its sub-pages), and the control.
HWND LXHolderOf(int id);
HWND LXControl(int id);
LRESULT LXSendControl(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
LPARAM LXSelectedData(int id, LPARAM none);
std::u16string LXControlText(int id);
void LXSetControlText(int id, const std::u16string& text);

// Filling the lists (configurations_load.cpp).
void LXFillChooser();
void LXFillFixedLists();
void LXFillSizeLists(DWORD orientation);
void LXFillExternalOutputs(DWORD device);
void LXFillExternalModes(DWORD device, DWORD output_type);
void LXEnableExternalView();
// Loads RECORD into the working record and every control, and shows its name.
void LXLoadRecord(const LXConfiguration& record);

// Reacting to the controls (configurations_changes.cpp); true when the command was the page's.
bool LXPageCommand(HWND holder, int id, WORD code);
void LXTrackbarEnded();
void LXDrawButton(const struct tagDRAWITEMSTRUCT& item);
void LXStoreAppliedName();
