// The markup of a tag frame's text: the input is the text as UTF-8. The
// link range must lie inside the text, and each rule name must fit the
// rule record's 255-byte name and be read back whole from the record.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "PMString.h"
#include "engine/convert/TagFrameMarkup.h"

namespace {

void CheckRuleName(const std::string& name) {
    unsigned char record[588] = {0};
    PutTagFrameRuleName(name, record, sizeof record);
    if (name.size() > 255 || record[5] != name.size() || std::memcmp(record + 6, name.data(), name.size()) != 0) {
        std::fprintf(stderr, "rule name of %zu bytes not kept\n", name.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > 64 * 1024) return 0;
    const std::u16string text =
        PMString::FromUTF8(std::string_view(reinterpret_cast<const char*>(data), size), nullptr,
                           PMString::kNoTranslate)
            .UTF16();
    const TagFrameMarkup markup = ReadTagFrameMarkup(text);
    if (markup.hasLinkText && (markup.linkStart > markup.linkEnd || markup.linkEnd > text.size())) {
        std::fprintf(stderr, "link text %zu..%zu outside %zu\n", markup.linkStart, markup.linkEnd, text.size());
        std::abort();
    }
    if (markup.hasItemRule) CheckRuleName(markup.itemRule);
    if (markup.hasPageRule) CheckRuleName(markup.pageRule);
    return 0;
}
