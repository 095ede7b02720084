/*
 * Looks up what the keyboard controller would send and what would be typed for a virtual key, from
 * one constant table. Each entry holds the unshifted character, so Shift and Control are plain
 * entries with character 0. The table has no order the search relies on, and each virtual key
 * stands in it once.
 */
#include "keys.h"

namespace keybd {
namespace {

// Scan codes of the common set the controller speaks.
constexpr Key kKeys[] = {
    {VK_BACK, 0x0E, u'\b'},     {VK_TAB, 0x0F, u'\t'},       {VK_RETURN, 0x1C, u'\r'},
    {VK_SHIFT, 0x2A, 0},        {VK_CONTROL, 0x1D, 0},       {VK_ESCAPE, 0x01, 0x1B},
    {VK_SPACE, 0x39, u' '},     {VK_LEFT, 0x4B, 0},          {VK_UP, 0x48, 0},
    {VK_RIGHT, 0x4D, 0},        {VK_DOWN, 0x50, 0},          {VK_F1, 0x3B, 0},
    {'0', 0x0B, u'0'},          {'1', 0x02, u'1'},           {'2', 0x03, u'2'},
    {'3', 0x04, u'3'},          {'4', 0x05, u'4'},           {'5', 0x06, u'5'},
    {'6', 0x07, u'6'},          {'7', 0x08, u'7'},           {'8', 0x09, u'8'},
    {'9', 0x0A, u'9'},          {'A', 0x1E, u'a'},           {'B', 0x30, u'b'},
    {'C', 0x2E, u'c'},          {'D', 0x20, u'd'},           {'E', 0x12, u'e'},
    {'F', 0x21, u'f'},          {'G', 0x22, u'g'},           {'H', 0x23, u'h'},
    {'I', 0x17, u'i'},          {'J', 0x24, u'j'},           {'K', 0x25, u'k'},
    {'L', 0x26, u'l'},          {'M', 0x32, u'm'},           {'N', 0x31, u'n'},
    {'O', 0x18, u'o'},          {'P', 0x19, u'p'},           {'Q', 0x10, u'q'},
    {'R', 0x13, u'r'},          {'S', 0x1F, u's'},           {'T', 0x14, u't'},
    {'U', 0x16, u'u'},          {'V', 0x2F, u'v'},           {'W', 0x11, u'w'},
    {'X', 0x2D, u'x'},          {'Y', 0x15, u'y'},           {'Z', 0x2C, u'z'},
    {VK_OEM_1, 0x27, u';'},     {VK_OEM_PLUS, 0x0D, u'='},   {VK_OEM_COMMA, 0x33, u','},
    {VK_OEM_MINUS, 0x0C, u'-'}, {VK_OEM_PERIOD, 0x34, u'.'}, {VK_OEM_2, 0x35, u'/'},
    {VK_OEM_3, 0x29, u'`'},     {VK_OEM_4, 0x1A, u'['},      {VK_OEM_5, 0x2B, u'\\'},
    {VK_OEM_6, 0x1B, u']'},     {VK_OEM_7, 0x28, u'\''},
};

} // namespace

// Letters and digits go by their upper-case character code: 'A' finds scan code 0x1E and u'a'. The
// result points into the constant table, so it stays valid while the program runs and is not the
// caller's to free.
const Key* find_key(UINT virtual_key) {
    for (const Key& key : kKeys)
        if (key.virtual_key == virtual_key) return &key;
    return nullptr;
}

} // namespace keybd
