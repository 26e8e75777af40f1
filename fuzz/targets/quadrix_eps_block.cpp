// A bar-code frame's definition, as a document gives it, turned into the
// parameter block of its EPS file: the block holds at most 50 strings, none
// but the data longer than 255 bytes, and read back as PostScript strings it
// gives exactly the strings built (the extra commands cannot end a string
// early or reach outside the block).
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "eps/EpsParameterBlock.h"
#include "tags/BarcodeChunk.h"

namespace {

// The strings of the block's "/Strings [ ... ]", read as PostScript reads
// them; false where the text is not a sound list of strings.
bool ReadStrings(const std::string& text, std::vector<std::string>* out) {
    const std::string open = "/Strings [\r";
    std::size_t i = text.find(open);
    if (i == std::string::npos) return false;
    i += open.size();
    while (i < text.size() && text[i] == '(') {
        std::string s;
        ++i;
        int depth = 0;
        for (;; ++i) {
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c == '\\') {
                if (++i >= text.size()) return false;
                const char e = text[i];
                if (e >= '0' && e <= '7') {
                    if (i + 2 >= text.size()) return false;
                    s.push_back(static_cast<char>(((e - '0') << 6) | ((text[i + 1] - '0') << 3) | (text[i + 2] - '0')));
                    i += 2;
                } else {
                    s.push_back(e);
                }
            } else if (c == '(') {
                ++depth;  // balanced parentheses are the string's own
                s.push_back(c);
            } else if (c == ')') {
                if (depth == 0) break;
                --depth;
                s.push_back(c);
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                s.push_back('\n');  // a line end inside a string is written CR LF
                ++i;
            } else {
                s.push_back(c);
            }
        }
        ++i;
        if (i >= text.size() || text[i] != '\r') return false;
        ++i;
        out->push_back(s);
    }
    return text.compare(i, 2, "]\r") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    BarcodeDefinition d;
    if (!DecodeBarcodeChunk(data, size, &d)) return 0;
    for (const double boxHeight : {-1.0, 72.0}) {
        std::vector<std::string> strings;
        BuildEpsParameterStrings(d, boxHeight, &strings);
        if (strings.size() > kEpsMaxStrings || strings.size() < 3) std::abort();
        for (std::size_t k = 0; k + 1 < strings.size(); ++k)
            if (strings[k].size() > kEpsMaxStringBytes) std::abort();
        const unsigned char salt[4] = {0x8f, 0xe2, 'F', '}'};
        const std::string text = EpsParameterBlockText(strings, salt);
        std::vector<std::string> back;
        if (!ReadStrings(text, &back) || back != strings) std::abort();
    }
    return 0;
}
