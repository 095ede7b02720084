// The ready-made configurations a device offers: constant tables, built at compile time from a
// short line per sample. The lists are the device's own; callers only read them.
#pragma once

#include <config/configuration.h>

#include <stddef.h>

// NAMES ends with a null entry; RECORDS holds one record per name.
struct LXSampleList {
    const LPCWSTR* Names;
    const LXConfiguration* Records;
    DWORD Count;
};

// Hands LIST out as GetSampleConfigurations does: the count, and both arrays when both out
// pointers are given (0 and ERROR_INVALID_PARAMETER otherwise).
DWORD LXGetSampleList(const LXSampleList& list, LPCWSTR** names, LXConfiguration** records);

template <size_t N> struct LXSampleSet {
    LPCWSTR Names[N + 1];
    LXConfiguration Records[N];
    constexpr LXSampleList List() const { return {Names, Records, N}; }
};

// A sample for the handheld's panel: every field 0 (take the default) except these.
struct LXPanelSample {
    LPCWSTR Name;
    DWORD Width;
    DWORD Height;
    DWORD Orientation;
    LONG Zoom; // both axes
};

// A sample for an external adapter: the picture on the adapter at WIDTH x HEIGHT and BPP, the
// panel serving as a touch pad with the cursor shown.
struct LXAdapterSample {
    LPCWSTR Name;
    DWORD Width;
    DWORD Height;
    DWORD Bpp;
};

inline constexpr DWORD LX_ADAPTER_SAMPLE_OPTIONS =
    LX_OPTION_SHOWCURSOR | LX_OPTION_TOUCHPAD | LX_OPTION_KEEPRESOLUTIONONROTATE;
static_assert(LX_ADAPTER_SAMPLE_OPTIONS == 0xC80);

constexpr LXConfiguration LXPanelSampleRecord(const LXPanelSample& sample) {
    LXConfiguration record{};
    record.Size = sizeof(LXConfiguration);
    record.Width = sample.Width;
    record.Height = sample.Height;
    record.Orientation = sample.Orientation;
    record.ZoomX = record.ZoomY = sample.Zoom;
    return record;
}

constexpr LXConfiguration LXAdapterSampleRecord(DWORD device_type, const LXAdapterSample& sample) {
    LXConfiguration record{};
    record.Size = sizeof(LXConfiguration);
    record.Width = sample.Width;
    record.Height = sample.Height;
    record.ZoomX = record.ZoomY = 100;
    record.LogicalPixelsX = record.LogicalPixelsY = 96;
    record.Options = LX_ADAPTER_SAMPLE_OPTIONS;
    record.Bpp = 16;
    record.TodayScreenZoom = 100;
    record.ScrollBarZoom = 100;
    record.TouchPadSpeed = 5;
    record.DisplayDevice = LX_DISPLAY_INTERNAL;
    record.ExtZoomX = record.ExtZoomY = 100;
    record.ExtDisplayDevice = device_type;
    record.ExtPhysicalMode = {
        sizeof(LXVideoMode), LX_OUTPUT_VGA, sample.Width, sample.Height, 0, sample.Bpp, 60};
    return record;
}

template <size_t N> constexpr LXSampleSet<N> LXMakeSamples(const LXPanelSample (&samples)[N]) {
    LXSampleSet<N> set{};
    for (size_t i = 0; i < N; ++i) {
        set.Names[i] = samples[i].Name;
        set.Records[i] = LXPanelSampleRecord(samples[i]);
    }
    return set;
}

template <size_t N>
constexpr LXSampleSet<N> LXMakeSamples(DWORD device_type, const LXAdapterSample (&samples)[N]) {
    LXSampleSet<N> set{};
    for (size_t i = 0; i < N; ++i) {
        set.Names[i] = samples[i].Name;
        set.Records[i] = LXAdapterSampleRecord(device_type, samples[i]);
    }
    return set;
}

// The panel's samples for a default physical mode of WIDTH x HEIGHT.
LXSampleList LXPanelSamples(DWORD width, DWORD height);
