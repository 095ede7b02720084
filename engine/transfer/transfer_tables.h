// The scaler's tables, worked out once per activation (and again only when the zoom or the view
// outgrows them), kept in the driver object so that a transfer neither divides per pixel nor
// allocates: per destination column and row the first source line of its block and the one past
// its last, relative to the view's left or top edge, and room for the averaged rows on their way
// to the destination.
#pragma once

#include <ce/types.h>

// The longest scaled side the tables cover; a view beyond it is scaled by the literal steps.
constexpr LONG kLXScaleTableSize = 2048;
// Destination columns averaged before they are written: a chunk of a row, a whole number of the
// averaging kernels' groups (16, 8, 6 and 4 blocks).
constexpr LONG kLXScaleChunk = 240;
// Slack after a chunk's row for the whole-register stores of the averaging kernels.
constexpr LONG kLXScaleSlack = 8;
// Source columns of a chunk whose blocks the kernels of any width take (2048 at most).
constexpr LONG kLXScaleSums = 2048;

// The blocks of one axis for the ratio Num / Den.
struct LXScaleAxis {
    LONG Num = 0, Den = 0;
    LONG Count = 0;                   // entries 0 to Count - 1 are valid
    BOOL Halves = FALSE;              // every block i is lines 2i and 2i + 1 (a half-size zoom)
    BOOL Quarters = FALSE;            // every 3 blocks cover 4 lines as pairs at 0, 1 and 2 (three quarters)
    LONG Start[kLXScaleTableSize];    // i * Den / Num
    LONG End[kLXScaleTableSize];      // ((i * 256 + 255) * Den / Num >> 8) + 1, before the screen's edge
    float Inverse[kLXScaleTableSize]; // 1 / (End - Start)
    LONG Narrowest = 0, Widest = 0;   // the least and the greatest End - Start
};

// The whole-register kernels of the scaler's half and three-quarter zooms and of the quarter
// turns' tiles (of the unscaled rotations and of the scaler's turned rows).
enum class LXScaleKernels : DWORD {
    Sse2, // every processor the system runs on
    Avx2, // twice as wide
};

// The averaging kernels' split of a colour's channels into two sets, kept with what it was
// worked out from (the channel masks, the pixel's bits and the values a pixel can hold): every
// transfer, however small, needs it.
struct LXChannelSplit {
    ULONG Red = 0, Green = 0, Blue = 0, PixelBits = 0, Values = 0;
    ULONG Low = 0, High = 0;
    BOOL Usable = FALSE;
    BOOL Known = FALSE;
};

// Each palette entry's channels made ready for the sum of a block of up to four pixels: the
// channels (each at most 8 bits) in fields of 10 bits, red, green and blue from bit 0, and bit 30
// set when the colour is neither black nor white. Kept with what it was made from; a new palette
// forgets it.
struct LXPaletteSums {
    static constexpr ULONG kFieldBits = 10, kNotBlackOrWhite = 1u << 30;
    const ULONG* Palette = nullptr;
    ULONG Entries = 0, Red = 0, Green = 0, Blue = 0, White = 0, Bpp = 0;
    BOOL Valid = FALSE;
    BOOL Usable = FALSE; // every entry's channels fit their fields
    ULONG Entry[256];
};

struct LXScaleTables {
    LXScaleAxis X, Y;
    LXChannelSplit Split;
    LXPaletteSums PaletteSums;
    LXScaleKernels Kernels = LXScaleKernels::Sse2; // chosen once per activation for the processor
    // Averaged pixels of up to 64 bytes' worth of destination rows (a cache line of each
    // destination row when the rows become columns), then written out together.
    alignas(16) BYTE Rows[64 * (kLXScaleChunk + kLXScaleSlack)];
    ULONG Colours[kLXScaleChunk + kLXScaleSlack];
    // The kernels of any width: a row's column sums added up from its left, four 16-bit lanes
    // each, and which blocks were black and white only.
    alignas(16) ULONGLONG Sums[kLXScaleSums + 2];
    BYTE Plain[kLXScaleChunk + kLXScaleSlack];
    // The blocks' multipliers of a chunk of columns over a number of rows, a few kept (a turned
    // view takes a chunk's columns down every destination row, with two or three row counts).
    struct Multipliers {
        LONG Num = 0, Den = 0, Run = -1, Count = 0, Rows = 0;
        ULONG Largest = 0;
        BOOL Exact = FALSE;
        alignas(16) ULONGLONG Of[kLXScaleChunk + 2];
    } Multipliers[4];
};

// Makes AXIS hold the blocks of NUM / DEN for entries 0 to COUNT - 1; false when the ratio has no
// blocks (a zero or negative term) or COUNT is beyond the tables.
bool LXFillScaleAxis(LXScaleAxis& axis, LONG num, LONG den, LONG count);

// The widest kernels this processor runs.
LXScaleKernels LXBestScaleKernels();

// Fills the driver object's tables for its zoom and view, as an activation does (which chooses
// the kernels before, for the rotations too).
class CLXVideoDriver;
void LXPrepareScaleTables(CLXVideoDriver& driver);
