/*
 * Turns the JSON text of a stamping job into a list of items with the defaults filled in. Size,
 * syntax, version and the text array are checked in that order, and the first check that fails
 * decides the result. Past those checks nothing is refused: a missing or mistyped member falls
 * back to a default, except that a mistyped page becomes 0.
 */
#include "StampJob.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kMaxJobBytes = 1 << 20;
constexpr size_t kMaxItems = 10000;

// One choice per line: the first word found wins.
struct StyleWord {
    const char* word;
    uint32_t bits;
};
struct StyleLine {
    StyleWord words[5];
};
// Within a line a longer word must stand before one it contains: with "bold" ahead of "semibold",
// "SemiBold" would get the bits of "bold". A line may hold four words at most, since the zeroed
// fifth entry ends the scan.
const StyleLine kStyleLines[] = {
    {{{"italic", 0x1}, {"oblique", 0x1}}},
    {{{"doubledunderline", 0x20}, {"underline", 0x4}}},
    {{{"strike", 0x8}}},
    {{{"ultracondensed", 0x100}, {"extracondensed", 0x200}, {"semicondensed", 0x400}, {"condensed", 0x300}}},
    {{{"normal", 0x500}}},
    {{{"ultraexpanded", 0x900}, {"extraexpanded", 0x800}, {"semiexpanded", 0x600}, {"expanded", 0x700}}},
    {{{"thin", 0x06400000}, {"narrow", 0x06400000}}},
    {{{"extralight", 0x0C800000}, {"light", 0x12C00000}}},
    {{{"regular", 0x19000000}, {"plain", 0x19000000}, {"book", 0x19000000}}},
    {{{"medium", 0x1F400000}}},
    {{{"demibold", 0x25800000}, {"semibold", 0x25800000}, {"extrabold", 0x32000000}, {"bold", 0x2BC00000}}},
    {{{"ultrablack", 0x3E800000}, {"black", 0x38400000}}},
};

double Number(const rapidjson::Value& object, const char* name, double fallback) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

bool HasNumber(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber();
}

// The length is passed along so that a value with an embedded zero character is kept whole.
std::string Text(const rapidjson::Value& object, const char* name, const char* fallback) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return fallback ? fallback : "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The match is case-sensitive, and anything unknown, "Center" included, gives 0.
int Alignment(const std::string& align) {
    if (align == "center") return 1;
    if (align == "right") return 2;
    if (align == "justify") return 3;
    return 0;
}

}  // namespace

// Each line adds at most one choice, and the lines are combined: "Bold Italic" gives 0x2BC00000 |
// 0x1 = 0x2BC00001. Words are found anywhere in the text, so spaces and order do not matter.
uint32_t StampStyleBits(const std::string& style) {
    std::string lower = style;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    uint32_t bits = 0;
    for (const StyleLine& line : kStyleLines)
        for (const StyleWord* w = line.words; w->word; ++w)
            if (lower.find(w->word) != std::string::npos) {
                bits |= w->bits;
                break;
            }
    return bits;
}

StampJobResult ParseStampJob(const std::string& json, std::vector<StampItem>& items) {
    items.clear();
    rapidjson::Document job;
    if (json.size() > kMaxJobBytes) return StampJobResult::TooLarge;
    // FindMember may be called only on an object, so a job whose top level is an array or a number
    // stops here.
    if (job.Parse(json.c_str(), json.size()).HasParseError() || !job.IsObject()) return StampJobResult::ParseError;
    auto version = job.FindMember("version");
    if (version == job.MemberEnd()) return StampJobResult::NoVersion;
    // The version must be a JSON integer; "1" as a string or 1.0 counts as another version.
    if (!version->value.IsInt() || version->value.GetInt() != 1) return StampJobResult::OtherVersion;
    auto text = job.FindMember("text");
    if (text == job.MemberEnd() || !text->value.IsArray()) return StampJobResult::NoText;
    // The limit counts every array element, including those skipped below for not being objects.
    if (text->value.Size() > kMaxItems) return StampJobResult::TooLarge;
    items.reserve(text->value.Size());
    for (const auto& item : text->value.GetArray()) {
        if (!item.IsObject()) continue;
        StampItem out;
        auto page = item.FindMember("page");
        // A missing page means page 1, but one that is no integer becomes 0, which the stamping
        // reports as not a page of the file instead of marking page 1.
        if (page != item.MemberEnd()) out.page = page->value.IsInt() ? page->value.GetInt() : 0;
        if (item.HasMember("fName") && HasNumber(item, "fSize")) {
            out.setsFont = true;
            out.fontName = Text(item, "fName", "");
            out.fontSize = Number(item, "fSize", 12);
            out.styleBits = StampStyleBits(Text(item, "fStyle", ""));
        }
        out.value = Text(item, "value", "NO TEXT VALUE SPECIFIED!");
        const std::string type = Text(item, "type", "");
        if (type == "ftext-single") {
            out.kind = StampItem::Kind::Box;
            auto box = item.FindMember("bBox");
            // The box is taken whole or not at all: if one side is missing, all four defaults
            // stay, so given and default sides never mix.
            if (box != item.MemberEnd() && box->value.IsObject() && HasNumber(box->value, "left") &&
                HasNumber(box->value, "right") && HasNumber(box->value, "top") && HasNumber(box->value, "bottom")) {
                out.left = Number(box->value, "left", 0);
                out.right = Number(box->value, "right", 0);
                out.top = Number(box->value, "top", 0);
                out.bottom = Number(box->value, "bottom", 0);
            }
            out.align = Alignment(Text(item, "align", ""));
        } else if (type == "text-single") {
            out.kind = StampItem::Kind::Point;
            auto pos = item.FindMember("pos");
            if (pos != item.MemberEnd() && pos->value.IsObject() && HasNumber(pos->value, "x") &&
                HasNumber(pos->value, "y")) {
                out.x = Number(pos->value, "x", 0);
                out.y = Number(pos->value, "y", 0);
            }
        }
        // An item of unknown type is kept with Kind::None; it draws nothing, but its font setting
        // is still applied.
        items.push_back(std::move(out));
    }
    return StampJobResult::Ok;
}
