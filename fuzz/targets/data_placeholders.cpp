// Data placeholders over arbitrary text: the input's first byte picks the
// record and whether the first record is skipped, the rest is UTF-16 text
// (byte pairs, so unpaired surrogates come too). The text is expanded from
// scripted links whose values hold markers and backslashes, checked, and
// its em dashes masked. Every call must end, and the placeholders it counts
// can be no more than the opening markers the text holds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzHost.h"
#include "PMString.h"
#include "core/prefs/AppPrefs.h"
#include "reports/placeholders/DataPlaceholders.h"

namespace {

// Values and statuses by the name's length, so one input meets them all.
int16_t FuzzResolve(const std::string& name, int32_t record, const void*, int16_t* dataStatus, std::string* value) {
    static const char* const values[] = {"<$A>", "\\<$B\\>", "[$C]", "\\", "", "x<$", "$>]"};
    const std::size_t pick = (name.size() + static_cast<std::size_t>(record & 7)) % 9;
    if (pick == 7) return 5;  // the lookup fails
    *dataStatus = pick == 8 ? -3 : (name.size() % 5 == 4 ? -2 : 0);
    *value = values[pick % 7];
    return 0;
}
int16_t FuzzMissingAction(const std::string& name) { return static_cast<int16_t>(name.size() % 5) - 1; }
bool FuzzIsLinkName(const std::string& name) { return name.size() % 2 == 0; }
constexpr PlaceholderLinkSource kFuzzLinks{FuzzResolve, FuzzMissingAction, FuzzIsLinkName};

std::size_t CountOpenings(const std::u16string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == u'<' || text[i] == u'[') && text[i + 1] == u'$') ++n;
    return n;
}

void Fail(const char* what) {
    std::fprintf(stderr, "data placeholders: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size < 1 || size > 64 * 1024) return 0;
    const int32_t record = static_cast<int32_t>(data[0] & 0x7F) - 2;
    AppPrefs().fieldValueOption = data[0] >> 7;
    std::u16string units;
    for (std::size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::size_t openings = CountOpenings(units);

    for (const int16_t expand : {int16_t(1), int16_t(0)}) {
        PMString text;
        text.SetUTF16(units);
        int32_t count = -1;
        ExpandDataPlaceholdersFrom(kFuzzLinks, text, record, expand, &count, nullptr);
        if (count < 0 || static_cast<std::size_t>(count) > openings) Fail("more placeholders than openings");
        if (!expand && text.UTF16().size() > units.size()) Fail("the check made the text longer");
    }
    PMString masked;
    masked.SetUTF16(units);
    MaskDataPlaceholders(masked);
    if (masked.UTF16().size() > 2 * units.size()) Fail("masking more than doubled the text");
    return 0;
}
