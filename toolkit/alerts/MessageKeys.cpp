/*
 * Builds the two key tables on first use and looks keys up in them by a number counted from 1. The
 * PStr functions fetch the key the same way and then convert it into the caller's buffer. The
 * tables are static and never change, so returned key pointers stay valid while the plug-in is
 * loaded.
 */
#include "alerts/MessageKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "strings/PMStringConversions.h"

namespace {

// `keyy` lists the numbers that get the longer ending: error 123 ends in "123Key", error 124 in
// "124Keyy".
std::vector<std::string> BuildKeys(const char* family, int32_t count, std::initializer_list<int32_t> keyy) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int32_t n = 1; n <= count; ++n) {
        const bool doubled = std::find(keyy.begin(), keyy.end(), n) != keyy.end();
        keys.push_back(std::string("0x1B9B00kVNCV") + family + std::to_string(n) + (doubled ? "Keyy" : "Key"));
    }
    return keys;
}

const std::vector<std::string>& ErrorKeys() {
    static const std::vector<std::string> keys = BuildKeys("ErrStr", kErrorTextCount, {124, 234, 247, 328, 363});
    return keys;
}

const std::vector<std::string>& MessageKeys() {
    static const std::vector<std::string> keys = BuildKeys("MsgStr", kMessageTextCount, {65, 87, 88, 122, 158, 232});
    return keys;
}

const char* KeyAt(const std::vector<std::string>& keys, int32_t number) {
    if (number < 1 || number > static_cast<int32_t>(keys.size())) return nullptr;
    return keys[static_cast<size_t>(number - 1)].c_str();
}

void CopyKeyText(PStr255 destination, const char* key) {
    if (!destination) return;
    // Emptied first, so a number out of range leaves an empty string and not the buffer's old
    // content.
    destination[0] = 0;
    if (key) CopyCStrToPStrEncoded(key, destination);
}

}  // namespace

const char* GetErrorKey(int32_t number) { return KeyAt(ErrorKeys(), number); }

const char* GetMessageKey(int32_t number) { return KeyAt(MessageKeys(), number); }

void GetErrorPStr(PStr255 destination, int32_t number) { CopyKeyText(destination, GetErrorKey(number)); }

void GetMessagePStr(PStr255 destination, int32_t number) { CopyKeyText(destination, GetMessageKey(number)); }
