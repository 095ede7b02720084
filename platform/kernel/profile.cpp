// Device profiles: JSON files read into cehost::Profile, every field checked so that a bad
// profile is refused with the file and the field named.
#include <cehost/closest.h>
#include <cehost/device.h>
#include <cehost/profile.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace cehost {
namespace {

// The functions a system has only with an input panel.
constexpr std::string_view kInputPanelFunctions[] = {
    "SipShowIM", "SipGetInfo", "SipSetInfo", "SipGetCurrentIM",         "SipSetCurrentIM",
    "SipEnumIM", "SipStatus",  "SipSetMode", "SipRegisterNotification", "SipSetDefaultRect",
};

// Depths in bits per pixel that depth() accepts, for the panel and for monitors alike. list()
// prints them in this order when it refuses one.
constexpr int kDepths[] = {1, 2, 4, 8, 16, 24, 32};
constexpr int kAngles[] = {0, 90, 180, 270};

// Section refuses any key missing from the array it is given, so a new field needs an entry in its
// array as well as the code that reads it; otherwise profiles that use the field are refused as a
// whole.
constexpr const char* kTopFields[] = {"description", "system", "panel", "monitors", "registry"};
constexpr const char* kSystemFields[] = {"platform_type",    "oem_info",     "version",       "build",
                                         "language",         "memory_mb",    "storage_mb",    "input_panel",
                                         "absent_functions", "raster_fonts", "absent_folders"};
// The special folders a system may lack, by the names a profile gives them.
constexpr const char* kSpecialFolders[] = {"programs", "startup", "startmenu"};
// "rotations", "bpp" and "chip" may be left out of a profile, but "width" and "height" may not,
// since positive() takes no fallback.
constexpr const char* kPanelFields[] = {"width", "height", "bpp", "rotations", "chip"};
// Graphics chips a panel may have besides its plain frame memory.
constexpr std::string_view kChips[] = {"2700G"};
constexpr const char* kMonitorFields[] = {"adapter", "width", "height", "bpp"};

// Thrown while reading; becomes "FILE: where: problem".
struct Invalid {
    // The dotted place within the document, such as "system.version" or "monitors[1].width".
    // read_profile puts the file's path in front of it.
    std::string where;
    std::string problem;
};

// The checks below have no else branch: they rely on this never returning, so that the code after
// a check sees only values that passed it.
[[noreturn]] void invalid(const std::string& where, const std::string& problem) {
    throw Invalid{where, problem};
}

// There is no general body, only the specializations below, so reading a new field type needs a
// specialization of its own. It is declared ahead of them because convert_array and Section call
// it by type.
template <class T> T convert(const json& value, const std::string& where);

// bool counts as an integral type in C++, so it is ruled out by name and has its own conversion
// that takes only true or false.
template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)T
    convert_integer(const json& value, const std::string& where) {
    if (!value.is_number()) invalid(where, "expected a number");
    // A number written with a fraction is stored as floating point, so 2.0 is refused here just as
    // 2.5 is.
    if (!value.is_number_integer()) invalid(where, "expected a whole number, not " + value.dump());
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is compared in its own 64-bit type before the value is narrowed. For the 16-bit LANGID,
    // 70000 exceeds 65535 and is refused; for DWORD, -1 lies below the minimum of 0 and is refused
    // instead of wrapping round.
    bool fits = value.is_number_unsigned()
                    ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                    : value.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                          value.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!fits) invalid(where, value.dump() + " is out of range");
    return value.get<T>();
}

template <> int convert<int>(const json& value, const std::string& where) {
    return convert_integer<int>(value, where);
}
template <> DWORD convert<DWORD>(const json& value, const std::string& where) {
    return convert_integer<DWORD>(value, where);
}
template <> LANGID convert<LANGID>(const json& value, const std::string& where) {
    return convert_integer<LANGID>(value, where);
}
template <> bool convert<bool>(const json& value, const std::string& where) {
    if (!value.is_boolean()) invalid(where, "expected true or false");
    return value.get<bool>();
}
template <> std::string convert<std::string>(const json& value, const std::string& where) {
    if (!value.is_string()) invalid(where, "expected a string");
    return value.get<std::string>();
}

// Each element goes through convert<T> with its index added to the place, so a bad third height is
// reported at "system.raster_fonts[2]". An empty array is accepted and gives an empty vector.
template <class T> std::vector<T> convert_array(const json& value, const std::string& where) {
    if (!value.is_array()) invalid(where, "expected an array");
    std::vector<T> out;
    for (size_t i = 0; i < value.size(); ++i)
        out.push_back(convert<T>(value[i], where + "[" + std::to_string(i) + "]"));
    return out;
}
template <> std::vector<int> convert<std::vector<int>>(const json& value, const std::string& where) {
    return convert_array<int>(value, where);
}
template <>
std::vector<std::string> convert<std::vector<std::string>>(const json& value, const std::string& where) {
    return convert_array<std::string>(value, where);
}

// A JSON object and where it sits in the file; refuses fields it does not know, so that a
// misspelt field is not silently left at its default.
class Section {
  public:
    // The known fields are taken as a reference to an array so that N gives their count. An empty
    // WHERE marks the top level: its fields are named without a prefix, and a document that is no
    // object is reported as "profile".
    template <size_t N>
    Section(const json& value, std::string where, const char* const (&known)[N])
        : value_(value), where_(std::move(where)) {
        if (!value_.is_object()) invalid(where_.empty() ? "profile" : where_, "expected an object");
        for (auto& [key, _] : value_.items())
            if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
                std::end(known))
                invalid(place(key), "unknown field");
    }

    std::string place(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }
    bool has(const char* key) const { return value_.contains(key); }
    // For fields that must be present. The test comes first so that a missing field ends as
    // Invalid, which read_profile turns into a message, and not as the json library's own
    // exception.
    const json& at(const char* key) const {
        if (!has(key)) invalid(place(key), "missing");
        return value_.at(key);
    }
    template <class T> T get(const char* key) const { return convert<T>(at(key), place(key)); }
    // The fallback stands in only for an absent key. A key that is there with the value null still
    // goes to convert<T> and is refused for its type.
    template <class T> T get(const char* key, T fallback) const {
        return has(key) ? get<T>(key) : std::move(fallback);
    }

  private:
    // Held by reference, so the json document must outlive the Section. The readers below keep to
    // this by making each Section a local over a part of the document that parse() was given.
    const json& value_;
    std::string where_;
};

// T and U may differ: a std::string tested against an array of const char* compares the text, not
// the pointers.
template <class T, class U, size_t N> bool one_of(const T& value, const U (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

// The two overloads of shown() let list() print numbers bare and names in quotes.
std::string shown(int value) {
    return std::to_string(value);
}
std::string shown(const char* name) {
    return std::string("\"") + name + "\"";
}

// Joins the values with commas for an error message: kAngles becomes 0, 90, 180, 270.
template <class T, size_t N> std::string list(const T (&values)[N]) {
    std::string out;
    for (const T& v : values)
        out += (out.empty() ? "" : ", ") + shown(v);
    return out;
}

// What a handheld of this kind has, with room to spare; docs/profiles.md names them.
constexpr int kMostPanelSide = 2048;   // pixels a side of the panel
constexpr int kMostMonitorSide = 4096; // pixels a side of an external monitor
constexpr size_t kMostMonitors = 4;
constexpr DWORD kMostMemoryMb = 4096;
constexpr size_t kMostTextChars = 255; // platform type, OEM text
constexpr int kMostFontHeight = 255;   // pixels of a raster font's cell

// Reads a required field and accepts 1 to MOST, both ends included.
int positive(const Section& s, const char* key, int most) {
    int value = s.get<int>(key);
    if (value <= 0) invalid(s.place(key), "must be positive, not " + std::to_string(value));
    if (value > most)
        invalid(s.place(key), "must be at most " + std::to_string(most) + ", not " + std::to_string(value));
    return value;
}

// VALUE has already been read by the caller; KEY serves only to name the field if the text is too
// long.
std::string text(const Section& s, const char* key, std::string value) {
    if (value.size() > kMostTextChars)
        invalid(s.place(key), "must be at most " + std::to_string(kMostTextChars) + " characters, not " +
                                  std::to_string(value.size()));
    return value;
}

// The fallback passes through the same check as a value from the file, so a default depth must be
// in kDepths too.
int depth(const Section& s, const char* key, int fallback) {
    int bpp = s.get<int>(key, fallback);
    if (!one_of(bpp, kDepths)) invalid(s.place(key), std::to_string(bpp) + " is not one of " + list(kDepths));
    return bpp;
}

void read_version(const Section& s, SystemProfile& system) {
    std::string text = s.get<std::string>("version");
    unsigned major = 0, minor = 0;
    char tail = 0;
    // Only digits and dots may reach sscanf, because %u on its own would also take leading spaces
    // and a sign.
    bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                               [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    // The %c is there to catch anything after the minor number. "4.21" fills two fields and
    // passes; "4.21.1" fills three, with the second dot in tail, and "5" fills one, so both are
    // refused.
    if (!digits || std::sscanf(text.c_str(), "%u.%u%c", &major, &minor, &tail) != 2)
        invalid(s.place("version"), "expected MAJOR.MINOR such as \"4.21\", not \"" + text + "\"");
    system.major = major;
    system.minor = minor;
}

// Each height once, 1 to kMostFontHeight pixels.
std::vector<int> raster_heights(const Section& s, const char* key) {
    // Leaving the field out gives an empty list, which passes: a system need not have raster
    // fonts.
    std::vector<int> heights = s.get<std::vector<int>>(key, {});
    for (size_t i = 0; i < heights.size(); ++i) {
        std::string where = s.place(key) + "[" + std::to_string(i) + "]";
        if (heights[i] <= 0 || heights[i] > kMostFontHeight)
            invalid(where, "must be 1 to " + std::to_string(kMostFontHeight) + ", not " +
                               std::to_string(heights[i]));
        // Only the heights before this one are searched, so the error points at the repeat. For
        // 10, 12, 10 the third entry is refused, at index 2.
        if (std::find(heights.begin(), heights.begin() + long(i), heights[i]) != heights.begin() + long(i))
            invalid(where, std::to_string(heights[i]) + " is given twice");
    }
    return heights;
}

// platform_type and version are required; the other fields fall back to the defaults of
// SystemProfile or to values worked out here. memory_mb has to be read and checked before
// storage_mb, whose default and limit both depend on it.
SystemProfile read_system(const json& value) {
    Section s(value, "system", kSystemFields);
    SystemProfile system;
    system.platform_type = text(s, "platform_type", s.get<std::string>("platform_type"));
    if (system.platform_type.empty()) invalid(s.place("platform_type"), "must not be empty");
    system.oem_info = text(s, "oem_info", s.get<std::string>("oem_info", ""));
    read_version(s, system);
    system.build = s.get<DWORD>("build", system.build);
    system.language = s.get<LANGID>("language", system.language);
    system.memory_mb = s.get<DWORD>("memory_mb", system.memory_mb);
    if (system.memory_mb == 0) invalid(s.place("memory_mb"), "must be positive, not 0");
    if (system.memory_mb > kMostMemoryMb)
        invalid(s.place("memory_mb"), "must be at most " + std::to_string(kMostMemoryMb) + ", not " +
                                          std::to_string(system.memory_mb));
    // Without the field, half the memory becomes storage: 64 MB of memory gives 32. Zero storage
    // is accepted, but storage equal to memory is not, as nothing would be left to run programs
    // in.
    system.storage_mb = s.get<DWORD>("storage_mb", system.memory_mb / 2);
    if (system.storage_mb >= system.memory_mb)
        invalid(s.place("storage_mb"), "must leave program memory: less than memory_mb");
    system.input_panel = s.get<bool>("input_panel", system.input_panel);
    // The names are taken as they are, without a check that such functions exist. lacks() compares
    // them exactly, case included.
    system.absent_functions = s.get<std::vector<std::string>>("absent_functions", {});
    system.raster_fonts = raster_heights(s, "raster_fonts");
    system.absent_folders = s.get<std::vector<std::string>>("absent_folders", {});
    for (size_t i = 0; i < system.absent_folders.size(); ++i)
        if (!one_of(system.absent_folders[i], kSpecialFolders))
            invalid(s.place("absent_folders") + "[" + std::to_string(i) + "]",
                    "\"" + system.absent_folders[i] + "\" is not one of " + list(kSpecialFolders));
    return system;
}

// Width and height are required. The rotations, if given, replace the default list entirely and do
// not add to it.
PanelProfile read_panel(const json& value) {
    Section s(value, "panel", kPanelFields);
    PanelProfile panel;
    panel.width = positive(s, "width", kMostPanelSide);
    panel.height = positive(s, "height", kMostPanelSide);
    panel.bpp = depth(s, "bpp", panel.bpp);
    panel.rotations = s.get<std::vector<int>>("rotations", panel.rotations);
    std::string where = s.place("rotations");
    for (size_t i = 0; i < panel.rotations.size(); ++i) {
        int angle = panel.rotations[i];
        if (!one_of(angle, kAngles))
            invalid(where + "[" + std::to_string(i) + "]",
                    std::to_string(angle) + " is not one of " + list(kAngles));
        // The count covers the whole list, so a repeat is found at its first occurrence; that is
        // why the error names the list and not an index. For 0, 90, 90 it is raised at index 1.
        if (std::count(panel.rotations.begin(), panel.rotations.end(), angle) > 1)
            invalid(where, std::to_string(angle) + " appears more than once");
    }
    // This also refuses a list given as empty, since it holds no 0.
    if (std::find(panel.rotations.begin(), panel.rotations.end(), 0) == panel.rotations.end())
        invalid(where, "must include 0, the panel's own orientation");
    // An empty name means no chip, so writing "" is the same as leaving the field out.
    // chip_driver() relies on the same meaning.
    panel.chip = s.get<std::string>("chip", "");
    if (!panel.chip.empty() &&
        std::find(std::begin(kChips), std::end(kChips), panel.chip) == std::end(kChips))
        invalid(s.place("chip"), "\"" + panel.chip + "\" is not a chip this hardware knows (2700G)");
    return panel;
}

// An empty array is accepted and gives no monitors. The count is checked before any entry is read.
std::vector<MonitorProfile> read_monitors(const json& value) {
    if (!value.is_array()) invalid("monitors", "expected an array");
    if (value.size() > kMostMonitors)
        invalid("monitors",
                "at most " + std::to_string(kMostMonitors) + ", not " + std::to_string(value.size()));
    std::vector<MonitorProfile> monitors;
    for (size_t i = 0; i < value.size(); ++i) {
        // The index goes into the place, so a bad width in the second entry is reported at
        // "monitors[1].width".
        Section s(value[i], "monitors[" + std::to_string(i) + "]", kMonitorFields);
        MonitorProfile m;
        m.adapter = s.get<std::string>("adapter");
        if (m.adapter.empty()) invalid(s.place("adapter"), "must not be empty");
        m.width = positive(s, "width", kMostMonitorSide);
        m.height = positive(s, "height", kMostMonitorSide);
        m.bpp = depth(s, "bpp", m.bpp);
        monitors.push_back(std::move(m));
    }
    return monitors;
}

// Joins the array of lines into one REGEDIT4 text, without a final line break. A missing or empty
// array gives an empty text, and the header line is demanded only when there are lines at all.
std::string read_registry(const Section& s) {
    auto lines = s.get<std::vector<std::string>>("registry", {});
    if (lines.empty()) return {};
    if (lines.front() != "REGEDIT4") invalid("registry", "the first line must be \"REGEDIT4\"");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // One array entry must stay one line of the text. That keeps line N of the joined text
        // equal to entry N-1 of the array, so a line number in a later error leads back to the
        // profile.
        if (lines[i].find('\n') != std::string::npos)
            invalid("registry[" + std::to_string(i) + "]", "a line must not hold a line break");
        text += (i ? "\n" : "") + lines[i];
    }
    return text;
}

// Fills in all that comes from the document's fields. The name, path and identity are left to
// read_profile, which knows the file.
Profile parse(const json& document) {
    Section top(document, "", kTopFields);
    Profile profile;
    profile.description = top.get<std::string>("description", "");
    profile.system = read_system(top.at("system"));
    profile.panel = read_panel(top.at("panel"));
    if (top.has("monitors")) profile.monitors = read_monitors(top.at("monitors"));
    profile.registry = read_registry(top);
    return profile;
}

// FNV-1a of the document without its description, dumped with sorted keys and no spacing, so
// that layout and wording leave it alone.
std::string identity_of(json document) {
    // DOCUMENT is a copy, so the caller's keeps its description. It must be an object, which
    // parse() has made sure of by the time this is called; erasing a key that is absent does
    // nothing.
    document.erase("description");
    uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes are taken as unsigned: a non-ASCII byte in a signed char would be sign-extended
    // and flip the upper bits of the hash in the XOR.
    for (unsigned char c : document.dump()) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the terminating zero. The padding keeps every identity the same
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// nlohmann's messages begin with "[json.exception.parse_error.101] ": the rest names the spot.
std::string parser_message(const std::exception& e) {
    std::string what = e.what();
    size_t end = what.find("] ");
    // A message without the bracketed prefix is passed on whole.
    return what[0] == '[' && end != std::string::npos ? what.substr(end + 2) : what;
}

// Changed only while the device boots, when no device thread reads it.
Profile& current() {
    static Profile* p = new Profile; // never destroyed: device threads may read it at exit
    return *p;
}

} // namespace

// Gives an empty string when the panel has no chip.
std::string Profile::chip_driver() const {
    if (panel.chip.empty()) return {};
    // The chip's driver took a new name with system 5.0.
    return system.major >= 5 ? "ddi_2700g.DLL" : "DDI_PowerVR.DLL";
}

// A function named in absent_functions is lacking whether or not there is an input panel. The
// fixed list of Sip functions counts only when the system has no input panel.
bool Profile::lacks(const std::string& function) const {
    if (std::find(system.absent_functions.begin(), system.absent_functions.end(), function) !=
        system.absent_functions.end())
        return true;
    return !system.input_panel && std::find(std::begin(kInputPanelFunctions), std::end(kInputPanelFunctions),
                                            function) != std::end(kInputPanelFunctions);
}

// ERROR is written only on failure, and then always begins with PATH. Opening, parsing and
// checking the fields each have their own message.
std::optional<Profile> read_profile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    json document;
    try {
        document = json::parse(text.str());
    } catch (const json::exception& e) { // parse_error, or out_of_range for too large a number
        error = path + ": malformed JSON: " + parser_message(e);
        return std::nullopt;
    }
    try {
        Profile profile = parse(document);
        // The name comes from the file name and not from the JSON: "profiles/pda.json" gives
        // "pda".
        profile.name = fs::path(path).stem().string();
        profile.path = path;
        profile.identity = identity_of(document);
        return profile;
    } catch (const Invalid& e) {
        error = path + ": " + e.where + ": " + e.problem;
        return std::nullopt;
    }
}

// Looks first at where the running program lies: for BUILD/bin/PROGRAM or BUILD/tests/PROGRAM it
// returns BUILD, provided CMakeCache.txt is there to show that it is a build folder. Otherwise
// CE_BUILD_DIR decides, and an empty result means that neither helped.
std::string build_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path folder = exe.parent_path();
        if ((folder.filename() == "bin" || folder.filename() == "tests") &&
            fs::exists(folder.parent_path() / "CMakeCache.txt", ec))
            return folder.parent_path().string();
    }
    const char* env = std::getenv("CE_BUILD_DIR");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : "";
}

std::optional<Profile> find_profile(const std::string& name, std::string& error) {
    // Anything with a slash or ending in .json is opened as a path, relative to the working
    // directory if not absolute; "pda" alone is looked up among the build's profiles. The size
    // test leaves a bare ".json" to the lookup.
    bool is_path = name.find('/') != std::string::npos ||
                   (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0);
    if (is_path) return read_profile(name, error);
    if (name.empty()) {
        error = "no profile name given";
        return std::nullopt;
    }
    std::string build = build_dir();
    if (build.empty()) {
        error = name + ": cannot find the build folder for its profiles (set CE_BUILD_DIR)";
        return std::nullopt;
    }
    fs::path folder = fs::path(build) / "profiles";
    fs::path path = folder / (name + ".json");
    if (!fs::exists(path)) {
        std::vector<std::string> known;
        std::error_code ec;
        // The error code keeps a missing folder from throwing here: the loop then finds nothing,
        // and the message goes out without suggestions.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") known.push_back(entry.path().stem().string());
        // A directory lists its entries in no fixed order; sorting makes the list handed to
        // closest_first the same from run to run.
        std::sort(known.begin(), known.end());
        error = name + ": no such profile in " + folder.string() +
                (known.empty() ? "" : " (closest first: " + listed(closest_first(name, known)) + ")");
        return std::nullopt;
    }
    return read_profile(path.string(), error);
}

// The reference is to the one shared profile, so a caller that keeps it sees the new contents
// after set_current_profile.
const Profile& current_profile() {
    return current();
}

// Copies into the shared object in place, so strings and lists inside the old profile must not be
// in use by another thread at that moment.
void set_current_profile(const Profile& profile) {
    current() = profile;
}

} // namespace cehost
