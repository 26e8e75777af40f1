// A link's value as the postal bar-code keywords take it from a data file:
// PostNet, the maker's PostNet glyph text and the USPS Intelligent Mail
// barcode. Each replaces the value by a result text; a successful result has
// its exact shape.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "links/postal/PostNet.h"
#include "links/postal/UspsImb.h"
#include "memory/Pointers.h"

namespace {

uint8_t* Block(const uint8_t* data, std::size_t size) {
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(size ? size : 1)));
    if (block && size) std::memcpy(block, data, size);
    return block;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > 4096) return 0;
    int32_t digits = 0;
    for (std::size_t i = 0; i < size; ++i) digits += data[i] >= '0' && data[i] <= '9';

    uint8_t* value = Block(data, size);
    int32_t length = static_cast<int32_t>(size);
    if (EncodePostNetValue(&value, &length, 0) == 0 &&
        (length != digits + 3 || value[0] != '/' || value[length - 1] != '/'))
        Fail("PostNet result of the wrong shape");
    if (value) DisposePtr(value);

    std::string glyphs;
    if (EncodePostnetGlyphText(data, static_cast<int32_t>(size), 1, &glyphs) == 0 &&
        glyphs.size() != 2u + 3u * static_cast<std::size_t>(digits + 1))
        Fail("glyph text of the wrong length");

    value = Block(data, size);
    length = static_cast<int32_t>(size);
    PMString message;
    const int16_t status = EncodeUspsImbValue(&value, &length, &message);
    if (status == 0) {
        if (length != 65) Fail("Intelligent Mail result is not 65 bars");
        for (int32_t i = 0; i < length; ++i)
            if (!std::strchr("ADFT", value[i])) Fail("Intelligent Mail result holds a letter that is no bar");
    } else if (message.IsEmpty()) {
        Fail("a refusal without its message");
    }
    if (value) DisposePtr(value);
    return 0;
}
