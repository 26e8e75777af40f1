// Text tags in story text: the input is the text's bytes. Every valid tag
// of the text kind is written again as the writer writes it, and that
// opener must parse back to the same names, valid.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzHost.h"
#include "links/texttags/TextTagParser.h"
#include "links/texttags/TextTagWriter.h"

namespace {

bool SameText(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::equal(a + 1, a + 1 + a[0], b + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > 256 * 1024) return 0;
    const ParsedTextTags tags = ParseTextTags(static_cast<int32_t>(size), data, nullptr);
    for (int32_t i = 0, checked = 0; i < tags.Count() && checked < 8; ++i) {
        const ParsedTextTag& tag = tags[i];
        if (tag.error != 0 || tag.link.kind != 0) continue;
        ++checked;
        const std::u16string opener = TextTagOpener(tag.link) + u"x<!!>";
        const std::string bytes(opener.begin(), opener.end());  // the writer writes ASCII only
        const ParsedTextTags back = ParseTextTags(static_cast<int32_t>(bytes.size()),
                                                  reinterpret_cast<const uint8_t*>(bytes.data()), nullptr);
        const dbLinkRec& a = tag.link;
        const bool same = back.Count() == 1 && back[0].error == 0 && SameText(a.key, back[0].link.key) &&
                          SameText(a.extractionRecord, back[0].link.extractionRecord) &&
                          SameText(a.rule, back[0].link.rule) && SameText(a.styleRecord, back[0].link.styleRecord) &&
                          SameText(a.note1, back[0].link.note1) && SameText(a.note2, back[0].link.note2) &&
                          SameText(a.note3, back[0].link.note3);
        if (!same) {
            std::fprintf(stderr, "written again: %s (%d tags, error %d)\n", bytes.c_str(), int(back.Count()),
                         back.Count() ? int(back[0].error) : -1);
            std::abort();
        }
    }
    return 0;
}
