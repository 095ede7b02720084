// A display driver for GWES's tests. It draws nothing: it writes every call it gets, with the
// DDI objects it was handed read back through the engine callbacks, as one line of
// "\gwes-fake.log", so a test can check what GWES asked and with what.
//
// Built under several file names (GwesFakeA.dll, GwesFakeB.dll); each reads its behaviour from
// HKLM "Software\GwesFake\<file name>":
//   "Fail"   REG_SZ: the step that fails: load, DisplayInit, DrvEnableDriver, DrvGetModes,
//            DrvEnablePDEV or DrvEnableSurface
//   "Width", "Height", "Bpp"  DWORD: its first mode (240 x 320 x 16)
//   "Lacks"  REG_SZ: entries it leaves out of its table, separated by commas
//   "Palette" DWORD: 0 to give no default palette in DEVINFO (1)
//   "Masks"  REG_SZ: "RRRR,GGGG,BBBB" in hex, the channel masks of a 16 or 32-bit mode
#include <ce/ddi.h>
#include <ce/kernel.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for a display driver and records what GWES asks of it. DllMain finds the file's own
// name, reads the configuration under that name into the global g, and DrvEnableDriver then keeps
// the engine callbacks and fills the entry table. From there the drawing entries turn their
// arguments into one line of text, append it to the log and report success without touching a
// pixel. The helpers that print clips, brushes, paths and palettes call back through g.engine, so
// they need DrvEnableDriver to have succeeded. EnableSurface sets g.screen, which is how a surface
// is later recognised as the screen.
constexpr WORD kModeSize = DEVMODEW_SIZE_4;
// Private bytes that follow each mode. EnablePDEV prints them back, so the log shows whether GWES
// kept them with the mode it chose.
constexpr WORD kModeExtra = 4;
// One byte longer than kModeExtra for the string's terminator, which GetModes does not copy.
constexpr char kModeExtraBytes[kModeExtra + 1] = "XTRA";
constexpr int kModes = 2;
constexpr ULONG kDriverRealized = 0x80000000u; // marks a colour this driver realised
// The iSolidColor value that brush() takes as "no solid colour", upon which it asks the engine for
// the realised brush.
constexpr ULONG kPatternBrush = 0xFFFFFFFFu;

// The defaults stand for each value the registry lacks or holds in another type. The default masks
// are 5-6-5 whatever the depth, so a 32-bit configuration without "Masks" reports sixteen-bit
// fields; the colour tests rely on that mismatch.
struct Config {
    std::string fail;
    ULONG width = 240, height = 320, bpp = 16;
    std::string lacks;
    bool palette = true;
    ULONG masks[3] = {0xF800, 0x07E0, 0x001F};
};

// The address of the single instance doubles as the DHPDEV and DHSURF given to GWES, so an entry
// can log "self" when it gets its own handle back.
struct State {
    HANDLE instance = nullptr;
    std::string tag; // "A" for GwesFakeA.dll
    std::u16string file;
    Config config;
    // Null until DrvEnableDriver succeeds.
    PENGCALLBACKS engine = nullptr;
    HSURF screen = nullptr;
    // Memory behind the screen surface. The surface holds a raw pointer into it, so it must not be
    // resized while that surface is in use.
    std::vector<BYTE> pixels;
};
State g;

// Keeps the low byte of each character, which is right for ASCII names and values.
std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += char(c);
    return out;
}

// Opens, appends and closes for each line, so a test can read the file between two calls. A file
// that cannot be opened drops the line and leaves the driver's behaviour unchanged. The tag in
// front tells apart drivers that share the log.
void log(const std::string& line) {
    HANDLE file =
        CreateFileW(u"\\gwes-fake.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS leaves the position at the start; without this seek each line would overwrite
    // the beginning of the log.
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string text = g.tag + " " + line + "\n";
    DWORD written;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Upper case without leading zeros: 0x07E0 prints as "0x7E0" and zero as "0x0". The tests compare
// these texts literally.
std::string hex(ULONG v) {
    char t[16];
    std::snprintf(t, sizeof t, "0x%X", v);
    return t;
}

std::string rect(const RECTL& r) {
    char t[64];
    std::snprintf(t, sizeof t, "(%ld,%ld,%ld,%ld)", long(r.left), long(r.top), long(r.right), long(r.bottom));
    return t;
}

// Compares the whole value, so one configuration can fail one step, and an empty "Fail" fails
// none.
bool fails(const char* step) {
    return g.config.fail == step;
}

// Commas around both the list and the name make the search match whole entries.
// "DrvRealizeColor,DrvPaint" becomes ",DrvRealizeColor,DrvPaint,", in which ",DrvPaint," is found.
// A space after a comma in the registry value would prevent the match.
bool lacks(const char* entry) {
    std::string list = "," + g.config.lacks + ",";
    return list.find(std::string(",") + entry + ",") != std::string::npos;
}

// Registry values of the driver's configuration key.
void read_config() {
    // g.file has to be set before this runs, as the key is named after it.
    std::u16string key = u"Software\\GwesFake\\" + g.file;
    HKEY k;
    // Without a key the driver runs on its defaults.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    // Leaves the output alone when the value is missing, of another type or too long for the
    // buffer. The size counts bytes and may include the terminator; going through c_str() cuts the
    // text there, as "load" with a trailing null would never equal the step's name.
    auto text = [&](const char16_t* name, std::string& out) {
        WCHAR data[128];
        DWORD type, size = sizeof data;
        if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            out = narrow(std::u16string(data, size / 2).c_str());
    };
    auto number = [&](const char16_t* name, ULONG& out) {
        DWORD data, type, size = sizeof data;
        if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD)
            out = data;
    };
    text(u"Fail", g.config.fail);
    text(u"Lacks", g.config.lacks);
    number(u"Width", g.config.width);
    number(u"Height", g.config.height);
    number(u"Bpp", g.config.bpp);
    // Starts at 1 so that a missing value keeps the palette.
    ULONG palette = 1;
    number(u"Palette", palette);
    g.config.palette = palette != 0;
    std::string masks;
    text(u"Masks", masks);
    if (!masks.empty()) {
        unsigned r, gr, b;
        // The three masks are taken together or not at all; a text that yields fewer than three
        // hex numbers leaves the defaults.
        if (std::sscanf(masks.c_str(), "%x,%x,%x", &r, &gr, &b) == 3) {
            g.config.masks[0] = r;
            g.config.masks[1] = gr;
            g.config.masks[2] = b;
        }
    }
    RegCloseKey(k);
}

ULONG format_of(ULONG bpp) {
    return DdiFormatOfBpp(ULONG(bpp));
}

// A format outside this list gives 0 and so appears as "@0" in the log.
int bpp_of(ULONG format) {
    switch (format) {
    case BMF_1BPP:
        return 1;
    case BMF_4BPP:
        return 4;
    case BMF_8BPP:
        return 8;
    case BMF_16BPP:
        return 16;
    case BMF_24BPP:
        return 24;
    case BMF_32BPP:
        return 32;
    }
    return 0;
}

// Gives "null", "screen", or size, depth and row order: "4x4@16td" is a top-down bitmap of 4 x 4
// at 16 bits, and "bu" marks bottom-up rows.
std::string surface(SURFOBJ* s) {
    if (!s) return "null";
    // The engine's surface handle is the address of its SURFOBJ, so the two compare directly. s is
    // not null here, so a g.screen that is still null matches nothing.
    if (reinterpret_cast<HSURF>(s) == g.screen) return "screen";
    char t[64];
    std::snprintf(t, sizeof t, "%ldx%ld@%d%s", long(s->sizlBitmap.cx), long(s->sizlBitmap.cy),
                  bpp_of(s->iBitmapFormat), (s->fjBitmap & BMF_TOPDOWN) ? "td" : "bu");
    return t;
}

// Prints the complexity as T (trivial), R (one rectangle) or C (anything else), then the bounds,
// then each rectangle the engine enumerates.
std::string clip(CLIPOBJ* c) {
    if (!c) return "clip=null";
    const char* kind = c->iDComplexity == DC_TRIVIAL ? "T" : c->iDComplexity == DC_RECT ? "R" : "C";
    std::string out = std::string("clip=") + kind + rect(c->rclBounds) + " rects=";
    // Rewinds the enumeration and fixes its order to right and down, which the tests expect in the
    // text.
    g.engine->CLIPOBJ_cEnumStart(c, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    // A count followed by rectangles, the layout CLIPOBJ_bEnum fills. Two rectangles fit, so a
    // region of four, such as the surroundings of a hole, has to come in several batches and
    // exercises the engine's continuation.
    struct {
        ULONG c;
        RECTL r[2];
    } batch;
    BOOL more;
    do {
        // FALSE means no further batch, yet this one may still hold rectangles, so they are
        // printed before the loop ends.
        more = g.engine->CLIPOBJ_bEnum(c, sizeof batch, reinterpret_cast<ULONG*>(&batch));
        for (ULONG i = 0; i < batch.c; ++i)
            out += rect(batch.r[i]);
    } while (more);
    return out;
}

// Asks for the number of entries first, then fetches them. At most four are printed, followed by
// the count of the rest: 256 entries end in ",+252".
std::string palette_side(XLATEOBJ* x, ULONG side) {
    ULONG count = g.engine->XLATEOBJ_cGetPalette(x, side, 0, nullptr);
    std::vector<ULONG> entries(count);
    ULONG got = count ? g.engine->XLATEOBJ_cGetPalette(x, side, count, entries.data()) : 0;
    std::string out = "(";
    for (ULONG i = 0; i < got && i < 4; ++i)
        out += (i ? "," : "") + hex(entries[i]);
    if (got > 4) out += ",+" + std::to_string(got - 4);
    return out + ")";
}

// The flags are tried in order: trivial, table, to-mono. What remains is a conversion between bit
// fields, for which both palettes are fetched from the engine.
std::string xlate(XLATEOBJ* x) {
    if (!x) return "xlate=null";
    if (x->flXlate & XO_TRIVIAL) return "xlate=trivial";
    std::string out;
    if (x->flXlate & XO_TABLE) {
        out = "xlate=table[";
        for (ULONG i = 0; i < x->cEntries && i < 4; ++i)
            out += (i ? "," : "") + hex(x->pulXlate[i]);
        if (x->cEntries > 4) out += ",+" + std::to_string(x->cEntries - 4);
        return out + "]";
    }
    if (x->flXlate & XO_TO_MONO) return "xlate=mono[" + hex(x->pulXlate[0]) + "]";
    // The two types are printed with nothing between them, so type 2 to type 2 reads "fields22".
    return "xlate=fields" + std::to_string(x->iSrcType) + std::to_string(x->iDstType) +
           " src=" + palette_side(x, XO_SRCPALETTE) + " dst=" + palette_side(x, XO_DESTPALETTE);
}

// For a pattern the engine may call RealizeBrush from inside this function. Callers build their
// text before they log it, so the DrvRealizeBrush line comes ahead of the line of the call that
// wanted the brush. "none" means that the engine had no realisation to give.
std::string brush(BRUSHOBJ* b) {
    if (!b) return "brush=null";
    if (b->iSolidColor != kPatternBrush) return "brush=" + hex(b->iSolidColor);
    auto* realized = static_cast<ULONG*>(g.engine->BRUSHOBJ_pvGetRbrush(b));
    return std::string("brush=pattern:") + (realized ? hex(*realized) : "none");
}

// Coordinates and bounds stay in the engine's fixed point with 4 fraction bits, so pixel 5 prints
// as 80. Each batch starts with its own "open" or "closed".
std::string path(PATHOBJ* p) {
    std::string out = "path=";
    g.engine->PATHOBJ_vEnumStart(p);
    PATHDATA data;
    BOOL more;
    do {
        more = g.engine->PATHOBJ_bEnum(p, &data);
        out += (data.flags & PD_CLOSEFIGURE) ? "closed" : "open";
        for (ULONG i = 0; i < data.count; ++i)
            out += "(" + std::to_string(data.pptfx[i].x) + "," + std::to_string(data.pptfx[i].y) + ")";
    } while (more);
    RECTFX bounds;
    g.engine->PATHOBJ_vGetBounds(p, &bounds);
    return out + " fxbounds=" + rect(RECTL{bounds.xLeft, bounds.yTop, bounds.xRight, bounds.yBottom});
}

// Entries of the table.

DHPDEV EnablePDEV(DEVMODEW* mode, LPWSTR, ULONG, HSURF*, ULONG caps_size, ULONG* caps, ULONG info_size,
                  DEVINFO* info, HDEV device, LPWSTR, HANDLE driver) {
    // The private bytes lie dmSize bytes into the mode, where GetModes put them.
    std::string extra(reinterpret_cast<const char*>(mode) + mode->dmSize, mode->dmDriverExtra);
    log("DrvEnablePDEV dmSize=" + std::to_string(mode->dmSize) + " extra=" + extra +
        " mode=" + std::to_string(mode->dmPelsWidth) + "x" + std::to_string(mode->dmPelsHeight) + "x" +
        std::to_string(mode->dmBitsPerPel) + " caps=" + std::to_string(caps_size) +
        " devinfo=" + std::to_string(info_size) + " device=" + (device ? "set" : "null") +
        " driver=" + (driver == g.instance ? "self" : "other"));
    // Logged before it fails, so a test can see that the step was reached.
    if (fails("DrvEnablePDEV")) return nullptr;
    GDIINFO gi{};
    gi.ulVersion = 0x5000;
    gi.ulTechnology = 1;
    gi.ulHorzSize = 50;
    gi.ulVertSize = 66;
    // Size and depth come from the mode GWES passed, not from the configuration, so the
    // capabilities follow its choice of mode.
    gi.ulHorzRes = mode->dmPelsWidth;
    gi.ulVertRes = mode->dmPelsHeight;
    gi.cBitsPixel = mode->dmBitsPerPel;
    gi.cPlanes = 1;
    // An 8-bit mode has 1 << 8 = 256 colours; deeper modes report all bits set, which
    // GetDeviceCaps returns as -1.
    gi.ulNumColors = mode->dmBitsPerPel <= 8 ? 1u << mode->dmBitsPerPel : 0xFFFFFFFFu;
    gi.flRaster = 0x0001 | (mode->dmBitsPerPel <= 8 ? RC_PALETTE : 0);
    gi.ulLogPixelsX = 96;
    gi.ulLogPixelsY = 96;
    gi.flShadeBlend = 0x77;
    // Copies no more than the caller has room for.
    std::memcpy(caps, &gi, caps_size < sizeof gi ? caps_size : sizeof gi);
    DEVINFO di{};
    // Without a palette hpalDefault stays null, and GWES has to learn the format from DrvGetMasks
    // or from the depth.
    if (g.config.palette) {
        if (g.config.bpp <= 8) {
            std::vector<ULONG> colours(1u << g.config.bpp);
            for (ULONG i = 0; i < colours.size(); ++i)
                colours[i] = RGB(i, 255 - i, i / 2); // recognisable: entry 1 is 0x7F0001... etc.
            di.hpalDefault =
                g.engine->EngCreatePalette(PAL_INDEXED, ULONG(colours.size()), colours.data(), 0, 0, 0);
        } else {
            // The configured masks are passed on even when they do not belong to the depth.
            di.hpalDefault = g.engine->EngCreatePalette(PAL_BITFIELDS, 0, nullptr, g.config.masks[0],
                                                        g.config.masks[1], g.config.masks[2]);
        }
    }
    std::memcpy(info, &di, info_size < sizeof di ? info_size : sizeof di);
    return reinterpret_cast<DHPDEV>(&g);
}

void DisablePDEV(DHPDEV) {
    log("DrvDisablePDEV");
}

HSURF EnableSurface(DHPDEV pdev) {
    log(std::string("DrvEnableSurface pdev=") + (pdev == reinterpret_cast<DHPDEV>(&g) ? "self" : "other"));
    if (fails("DrvEnableSurface")) return nullptr;
    SIZEL size{LONG(g.config.width), LONG(g.config.height)};
    g.screen = g.engine->EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&g), size, format_of(g.config.bpp));
    if (!g.screen) return nullptr;
    auto* so = reinterpret_cast<SURFOBJ*>(g.screen);
    // Rows are rounded up to whole bytes and not padded further: 240 pixels of 16 bits take 480
    // bytes.
    LONG stride = LONG((g.config.width * g.config.bpp + 7) / 8);
    g.pixels.assign(size_t(stride) * g.config.height, 0);
    // Set after the assignment above, which may move the memory. Both pointers name the first row
    // because the rows run downwards with a positive stride.
    so->pvBits = so->pvScan0 = g.pixels.data();
    so->lDelta = stride;
    so->cjBits = ULONG(g.pixels.size());
    so->dhpdev = pdev;
    return g.screen;
}

void DisableSurface(DHPDEV) {
    // Deleted before logging, so the line carries the engine's answer.
    BOOL deleted = g.engine->EngDeleteSurface(g.screen);
    log("DrvDisableSurface deleted=" + std::to_string(deleted));
    // Cleared so that a later surface at the same address is not printed as "screen".
    g.screen = nullptr;
}

// Without a buffer it returns the bytes needed, two modes with their private bytes; a buffer
// smaller than that gets 0, and a filled one returns the same count.
ULONG GetModes(HANDLE driver, ULONG size, DEVMODEW* modes) {
    ULONG needed = kModes * (kModeSize + kModeExtra);
    log("DrvGetModes size=" + std::to_string(size) + " buffer=" + (modes ? "yes" : "no") +
        " driver=" + (driver == g.instance ? "self" : "other"));
    if (fails("DrvGetModes")) return 0;
    if (!modes) return needed;
    if (size < needed) return 0;
    auto* out = reinterpret_cast<BYTE*>(modes);
    std::memset(out, 0, needed);
    for (int i = 0; i < kModes; ++i) {
        DEVMODEW m{};
        m.dmSize = kModeSize;
        m.dmDriverExtra = kModeExtra;
        m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYORIENTATION;
        // The second mode is the first one turned by 90 degrees: 240 x 320 is followed by 320 x
        // 240.
        m.dmPelsWidth = i == 0 ? g.config.width : g.config.height;
        m.dmPelsHeight = i == 0 ? g.config.height : g.config.width;
        m.dmBitsPerPel = g.config.bpp;
        m.dmDisplayOrientation = i == 0 ? DMDO_0 : DMDO_90;
        // Copies as many bytes as dmSize announces, so the private bytes follow at the place a
        // reader finds through dmSize.
        std::memcpy(out, &m, kModeSize);
        std::memcpy(out + kModeSize, kModeExtraBytes, kModeExtra);
        out += kModeSize + kModeExtra;
    }
    return needed;
}

// The source, its rectangle, the mask and the mask point may be null and print as "null" or
// "none"; the target rectangle must be given.
BOOL AnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* c, XLATEOBJ* x, POINTL*,
            RECTL* target_rect, RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* b, POINTL*, ROP4 rop4,
            ULONG mode, ULONG flags) {
    std::string line =
        "DrvAnyBlt target=" + surface(target) + " source=" + surface(source) + " mask=" + surface(mask) +
        " " + clip(c) + " " + xlate(x) + " trg=" + rect(*target_rect) +
        " src=" + (source_rect ? rect(*source_rect) : "none") + " maskpt=" +
        (mask_point ? "(" + std::to_string(mask_point->x) + "," + std::to_string(mask_point->y) + ")"
                    : "none") +
        " " + brush(b) + " rop4=" + hex(rop4) + " mode=" + std::to_string(mode) +
        " flags=" + std::to_string(flags);
    log(line);
    return TRUE;
}

// Gets no rectangle: the area to paint is the clip.
BOOL Paint(SURFOBJ* target, CLIPOBJ* c, BRUSHOBJ* b, POINTL*, MIX mix) {
    log("DrvPaint target=" + surface(target) + " " + clip(c) + " " + brush(b) + " mix=" + hex(mix));
    return TRUE;
}

BOOL StrokePath(SURFOBJ* target, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ*, BRUSHOBJ* b, POINTL*, LINEATTRS* line,
                MIX mix) {
    log("DrvStrokePath target=" + surface(target) + " " + path(p) + " " + clip(c) + " " + brush(b) +
        " width=" + std::to_string(line->elWidth) + " styles=" + std::to_string(line->cstyle) +
        " mix=" + hex(mix));
    return TRUE;
}

// The options show the fill mode: the tests see 1 for alternate and 2 for winding.
BOOL FillPath(SURFOBJ* target, PATHOBJ* p, CLIPOBJ* c, BRUSHOBJ* b, POINTL*, MIX mix, FLONG options) {
    log("DrvFillPath target=" + surface(target) + " " + path(p) + " " + clip(c) + " " + brush(b) +
        " mix=" + hex(mix) + " options=" + std::to_string(options));
    return TRUE;
}

// Reads the first vertex, so there must be one. "Fail" set to "GradientFill" makes it decline
// after logging, which sends GWES to its own stripes.
BOOL GradientFill(SURFOBJ* target, CLIPOBJ* c, XLATEOBJ* x, TRIVERTEX* v, ULONG nv, PVOID, ULONG nm,
                  RECTL* bounds, POINTL*, ULONG mode) {
    log("DrvGradientFill target=" + surface(target) + " " + clip(c) + " " + xlate(x) +
        " vertices=" + std::to_string(nv) + " first=" + hex(v[0].Red) + " rects=" + std::to_string(nm) +
        " bounds=" + rect(*bounds) + " mode=" + std::to_string(mode));
    return !fails("GradientFill");
}

// Needs both rectangles. Of the blend function it prints the constant alpha.
BOOL AlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* c, XLATEOBJ* x, RECTL* target_rect,
                RECTL* source_rect, BLENDOBJ* blend) {
    log("DrvAlphaBlend target=" + surface(target) + " source=" + surface(source) + " " + clip(c) + " " +
        xlate(x) + " trg=" + rect(*target_rect) + " src=" + rect(*source_rect) +
        " alpha=" + std::to_string(blend->BlendFunction.SourceConstantAlpha));
    return TRUE;
}

// Escape kProbeEngine: the engine callbacks a test cannot reach through GDI, each check one bit
// of the result.
constexpr ULONG kProbeEngine = 0x7000;
// Runs nine checks, so a full pass returns 0x1FF; a check added here changes the value the test
// expects.
ULONG probe_engine() {
    ULONG passed = 0, bit = 1;
    auto check = [&](bool ok) {
        if (ok) passed |= bit;
        // Moves on whether or not the check passed, so a failure leaves a hole at its own place:
        // the third check failing alone gives 0x1FB.
        bit <<= 1;
    };
    HBITMAP bitmap = g.engine->EngCreateDeviceBitmap(reinterpret_cast<DHSURF>(&g), SIZEL{3, 2}, BMF_16BPP);
    auto* so = reinterpret_cast<SURFOBJ*>(bitmap);
    check(so && so->iType == STYPE_DEVBITMAP && so->sizlBitmap.cx == 3 && so->sizlBitmap.cy == 2 &&
          so->dhsurf == reinterpret_cast<DHSURF>(&g) && so->iBitmapFormat == BMF_16BPP &&
          so->hsurf == reinterpret_cast<HSURF>(so));
    check(g.engine->EngDeleteSurface(bitmap) == TRUE);
    check(g.engine->EngDeleteSurface(bitmap) == FALSE); // already gone
    // A surface without width, and below it a palette of an unknown type, must both be refused
    // with null.
    check(g.engine->EngCreateDeviceSurface(nullptr, SIZEL{0, 2}, BMF_16BPP) == nullptr);
    check(g.engine->EngCreatePalette(0x99, 0, nullptr, 0, 0, 0) == nullptr);
    ULONG colours[2] = {RGB(1, 2, 3), RGB(4, 5, 6)}, back[3] = {};
    HPALETTE palette = g.engine->EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
    auto* palobj = reinterpret_cast<PALOBJ*>(palette);
    // Asks for three colours from index 1 of a palette of two. One is left, so the engine must
    // answer 1 and leave the next slot at zero.
    check(palette && g.engine->PALOBJ_cGetColors(palobj, 1, 3, back) == 1 && back[0] == RGB(4, 5, 6) &&
          back[1] == 0);
    // Records the engine never made get nothing.
    CLIPOBJ stray_clip{};
    XLATEOBJ stray_xlate{};
    BRUSHOBJ stray_brush{};
    ULONG buffer[8];
    check(g.engine->CLIPOBJ_cEnumStart(&stray_clip, TRUE, CT_RECTANGLES, CD_ANY, 0) == 0 &&
          g.engine->CLIPOBJ_bEnum(&stray_clip, sizeof buffer, buffer) == FALSE);
    check(g.engine->XLATEOBJ_cGetPalette(&stray_xlate, XO_SRCPALETTE, 8, buffer) == 0);
    check(g.engine->BRUSHOBJ_pvGetRbrush(&stray_brush) == nullptr &&
          g.engine->BRUSHOBJ_pvAllocRbrush(&stray_brush, 4) == nullptr);
    return passed;
}

// The result and the output are fixed functions of the input, so a test can tell that GWES passed
// both on unchanged: code 8 with 4 input bytes returns 8 * 3 + 4 = 28.
ULONG Escape(DHPDEV pdev, SURFOBJ* s, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    // Answered ahead of the logging, so the probe leaves no DrvEscape line.
    if (code == kProbeEngine) return probe_engine();
    ULONG first = 0;
    if (in && in_size >= 4) std::memcpy(&first, in, 4);
    log("DrvEscape pdev=" + std::string(pdev == reinterpret_cast<DHPDEV>(&g) ? "self" : "other") +
        " surface=" + surface(s) + " code=" + std::to_string(code) + " in=" + std::to_string(in_size) + ":" +
        hex(first) + " out=" + std::to_string(out_size));
    if (out && out_size >= 4) {
        ULONG answer = 0xA5A5A5A5u;
        std::memcpy(out, &answer, 4);
    }
    return code * 3 + in_size;
}

// Returns the colour itself with the top bit set: RGB(255, 0, 0) is 0xFF and becomes 0x800000FF.
// The mark shows in a brush's text that the driver, not GWES, realised it.
ULONG RealizeColor(USHORT type, ULONG entries, ULONG* palette, ULONG rgb) {
    log("DrvRealizeColor type=" + std::to_string(type) + " entries=" + std::to_string(entries) +
        " first=" + hex(entries ? palette[0] : 0) + " rgb=" + hex(rgb));
    return kDriverRealized | rgb;
}

BOOL RealizeBrush(BRUSHOBJ* b, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* x, ULONG hatch) {
    log("DrvRealizeBrush target=" + surface(target) + " pattern=" + surface(pattern) +
        " mask=" + surface(mask) + " " + xlate(x) + " hatch=" + std::to_string(hatch));
    // The realisation: the pattern's first pixel, translated.
    auto* realized = static_cast<ULONG*>(g.engine->BRUSHOBJ_pvAllocRbrush(b, sizeof(ULONG)));
    // No memory from the engine means no realisation, and brush() then prints "none".
    if (!realized) return FALSE;
    BYTE first = *static_cast<BYTE*>(pattern->pvScan0);
    // In a 1-bit row the leftmost pixel is the top bit, so 0x80 gives index 1. At other depths the
    // first byte is used as it stands.
    ULONG index = bpp_of(pattern->iBitmapFormat) == 1 ? first >> 7 : first;
    *realized = (x && (x->flXlate & XO_TABLE)) ? x->pulXlate[index] : index;
    return TRUE;
}

ULONG* GetMasks(DHPDEV) {
    return g.config.masks;
}

// Fetches two colours, enough to recognise the palette; "got" is the number the engine returned.
BOOL SetPalette(DHPDEV, PALOBJ* palette, FLONG, ULONG start, ULONG count) {
    ULONG first[2] = {};
    ULONG got = g.engine->PALOBJ_cGetColors(palette, start, 2, first);
    log("DrvSetPalette start=" + std::to_string(start) + " count=" + std::to_string(count) +
        " got=" + std::to_string(got) + " first=" + hex(first[0]) + "," + hex(first[1]));
    return TRUE;
}

// A listed entry becomes null in the table, which is how GWES learns it is missing. The shared
// type F makes an entry with the wrong signature fail to compile.
template <class F> void offer(const char* name, F*& slot, F* entry) {
    slot = lacks(name) ? nullptr : entry;
}

} // namespace

CEAPI BOOL DllMain(HANDLE instance, DWORD reason, LPVOID) {
    // The order matters: the tag and the configuration key come from the file name, log() prints
    // the tag, and fails() reads the configuration.
    if (reason == DLL_PROCESS_ATTACH) {
        g.instance = instance;
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(static_cast<HMODULE>(instance), path, MAX_PATH);
        std::u16string full(path);
        g.file = full.substr(full.rfind(u'\\') + 1);
        std::string name = narrow(g.file);
        // Takes 8 characters off the front and 4 off the end: "GwesFakeA.dll" has 13, which leaves
        // one, "A". The driver's file name must keep this shape.
        g.tag = name.substr(8, name.size() - 12); // "GwesFake" + tag + ".dll"
        read_config();
        log("attach");
        // FALSE here makes the load itself fail, after the "attach" line is written.
        return !fails("load");
    }
    if (reason == DLL_PROCESS_DETACH) log("detach");
    return TRUE;
}

CEAPI BOOL DisplayInit(LPCWSTR instance, DWORD monitors) {
    log(std::string("DisplayInit instance=") + (instance ? "set" : "null") +
        " monitors=" + std::to_string(monitors));
    return !fails("DisplayInit");
}

CEAPI BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* table, PENGCALLBACKS callbacks) {
    int offered = 0;
    if (callbacks) {
        // The callback table is copied into an array of pointers so that the entries filled in can
        // be counted.
        void* entries[13];
        std::memcpy(entries, callbacks, sizeof entries);
        for (void* e : entries)
            offered += e != nullptr;
    }
    log("DrvEnableDriver version=" + hex(version) + " size=" + std::to_string(size) +
        " callbacks=" + std::to_string(offered));
    // Refuses a table too small for the entries before anything is written to it or the callbacks
    // are kept.
    if (fails("DrvEnableDriver") || size < DRVENABLEDATA_SIZE_5) return FALSE;
    g.engine = callbacks;
    *table = DRVENABLEDATA{};
    // The names are the ones a test writes in "Lacks". Entries not offered here stay null from the
    // reset above.
    offer("DrvEnablePDEV", table->DrvEnablePDEV, EnablePDEV);
    offer("DrvDisablePDEV", table->DrvDisablePDEV, DisablePDEV);
    offer("DrvEnableSurface", table->DrvEnableSurface, EnableSurface);
    offer("DrvDisableSurface", table->DrvDisableSurface, DisableSurface);
    offer("DrvGetModes", table->DrvGetModes, GetModes);
    offer("DrvAnyBlt", table->DrvAnyBlt, AnyBlt);
    offer("DrvPaint", table->DrvPaint, Paint);
    offer("DrvStrokePath", table->DrvStrokePath, StrokePath);
    offer("DrvFillPath", table->DrvFillPath, FillPath);
    offer("DrvGradientFill", table->DrvGradientFill, GradientFill);
    offer("DrvAlphaBlend", table->DrvAlphaBlend, AlphaBlend);
    offer("DrvEscape", table->DrvEscape, Escape);
    offer("DrvRealizeColor", table->DrvRealizeColor, RealizeColor);
    offer("DrvRealizeBrush", table->DrvRealizeBrush, RealizeBrush);
    offer("DrvGetMasks", table->DrvGetMasks, GetMasks);
    offer("DrvSetPalette", table->DrvSetPalette, SetPalette);
    return TRUE;
}
