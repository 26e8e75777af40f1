// The fonts an EPS file needs, from its DSC resource comments.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "PlaceReaders.h"

namespace host::place {
namespace {

// Collects the fonts an EPS file needs but does not bring along. ReadEpsFonts scans the first
// kWindow bytes of the PostScript section and, if it is longer, its end as well. Scan finds the
// list comments line by line and passes what follows the key to Words, which splits it into names.
// Both scans add to the same Lists, so a font needed in the header and supplied in the trailer
// cancels out at the end.
constexpr std::size_t kWindow = 64 * 1024;

struct Lists {
    std::vector<std::string> needed, supplied;
};

// The caller owns fontRun so that it carries over to %%+ lines. In "font A B procset C" the word
// font turns it on, A and B are added, procset turns it off and C is skipped.
void Words(std::string_view text, bool resources, bool* fontRun, std::vector<std::string>* out) {
    // Resource lists name a kind before the names ("font A B procset C"); font lists only names.
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        // In DSC, (atend) defers a list to the trailer, so it is a marker and not a font name.
        if (word.empty() || word == "(atend)") continue;
        if (resources && (word == "font" || word == "procset" || word == "file" || word == "form" ||
                          word == "pattern" || word == "encoding")) {
            *fontRun = word == "font";
            continue;
        }
        if (!*fontRun) continue;
        if (std::find(out->begin(), out->end(), word) == out->end() && out->size() < 4096) out->emplace_back(word);
    }
}

void Scan(std::string_view text, Lists* lists) {
    std::vector<std::string>* current = nullptr;
    bool resources = false, fontRun = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        struct Key {
            std::string_view name;
            bool needed, resources;
        };
        static constexpr Key kKeys[] = {
            {"%%DocumentNeededResources:", true, true}, {"%%DocumentSuppliedResources:", false, true},
            {"%%DocumentNeededFonts:", true, false},    {"%%DocumentSuppliedFonts:", false, false},
            {"%%DocumentFonts:", true, false},
        };
        bool matched = false;
        for (const Key& k : kKeys) {
            if (line.substr(0, k.name.size()) != k.name) continue;
            current = k.needed ? &lists->needed : &lists->supplied;
            resources = k.resources;
            // A font list has no kind words, so its run is on from the start; a resource list
            // waits for the word font.
            fontRun = !resources;
            Words(line.substr(k.name.size()), resources, &fontRun, current);
            matched = true;
            break;
        }
        if (matched) continue;
        if (current && line.substr(0, 3) == "%%+") {
            Words(line.substr(3), resources, &fontRun, current);
        } else {
            current = nullptr;
        }
    }
}

}  // namespace

void ReadEpsFonts(const uint8_t* data, std::size_t size, std::vector<std::string>* fonts) {
    fonts->clear();
    if (!EpsPostScriptSection(&data, &size)) return;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    Lists lists;
    Scan(all.substr(0, kWindow), &lists);
    // The second range never reaches back into the first: with 100000 bytes it starts at
    // max(65536, 34464) = 65536.
    if (size > kWindow) Scan(all.substr(std::max(kWindow, size - kWindow)), &lists);
    for (const std::string& name : lists.needed) {
        if (std::find(lists.supplied.begin(), lists.supplied.end(), name) == lists.supplied.end()) {
            fonts->push_back(name);
        }
    }
}

}  // namespace host::place
