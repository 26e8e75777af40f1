// What an automation client hands the output driver back: the first byte
// chooses the reader (even: the response file's XML, odd: the job-status
// receiver's JSON reply), the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "StatusReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        std::string error;
        ParseSessionCommand(text.c_str(), text.size(), &error);
    } else {
        ParseStatusReply(text);
    }
    return 0;
}
