/*
 * Reads an applet command line into a file and an index, and writes one in the same form. Reading
 * splits the line at commas, trims each field, then checks the numbers. A caller must look at the
 * valid flag first, since both a blank line and a malformed one come back without an applet.
 */
#include "applet_command.h"

#include <vector>

namespace ctlpnl {
namespace {

constexpr int kMostDigits = 9; // keeps a number inside an int

std::u16string trimmed(const std::u16string& text) {
    size_t begin = text.find_first_not_of(u" \t");
    if (begin == std::u16string::npos) return {};
    size_t end = text.find_last_not_of(u" \t");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::u16string> fields_of(const std::u16string& line) {
    std::vector<std::u16string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(u',', start);
        // Without a further comma the count is npos, which takes the rest of the line. A trailing
        // comma thus adds an empty field.
        fields.push_back(trimmed(line.substr(start, comma == std::u16string::npos ? comma : comma - start)));
        if (comma == std::u16string::npos) return fields;
        start = comma + 1;
    }
}

// A whole number of its own digits; "" counts as 0.
std::optional<int> number(const std::u16string& text) {
    // Length is checked before any arithmetic, so the sum cannot overflow; leading zeros count as
    // digits too.
    if (text.size() > kMostDigits) return std::nullopt;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A file name in quotes loses them.
std::u16string unquoted(const std::u16string& text) {
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

ParsedCommand parse_command(const std::u16string& line) {
    ParsedCommand parsed;
    if (trimmed(line).empty()) return parsed;
    std::vector<std::u16string> fields = fields_of(line);
    AppletCommand command;
    command.file = unquoted(fields[0]);
    // "x.cpl,,2,0" gives index 2 from the third field; the second may hold anything and is
    // ignored.
    std::optional<int> index = fields.size() > 2 ? number(fields[2]) : 0;
    std::optional<int> page = fields.size() > 3 ? number(fields[3]) : 0;
    parsed.valid = !command.file.empty() && fields.size() <= 4 && index && page;
    if (!parsed.valid) return parsed;
    command.index = *index;
    parsed.applet = command;
    return parsed;
}

std::u16string command_for(const std::u16string& file, int index) {
    std::u16string digits;
    // Digits come out last first, so each goes in front; the loop runs at least once to make 0
    // "0". INDEX must not be negative.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + index % 10));
        index /= 10;
    } while (index > 0);
    return file + u",," + digits + u",0";
}

} // namespace ctlpnl
