/*
 * Forms the keys of the driver's texts, translates them and fills in their parameters. A number
 * becomes a key through NumberedKey, CopyTranslated turns the key into a length-prefixed string,
 * and the placeholder functions put values into it. Output strings are emptied before work begins,
 * so a bad number or a missing template leaves an empty text and not an old one. Two appenders
 * guard the length limit in different ways: AppendWhole refuses what does not fit, AppendText cuts
 * it.
 */
#include "DriverTexts.h"

#include <cstdio>
#include <cstring>

#include "DriverBuild.h"
#include "strings/PStrCopy.h"

namespace {

std::string Prefix(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(value));
    return text;
}

// Number 26 of family "MsgStr" gives the prefix followed by "kCVPDMsgStr26Key". A number outside
// 1..limit gives an empty key, which the callers take as "no text".
std::string NumberedKey(const char* family, int32_t n, int32_t limit) {
    if (n < 1 || n > limit) return {};
    return Prefix(kDriverBuild.prefix) + "kCVPD" + family + std::to_string(n) + (n == 8 ? "Keyy" : "Key");
}

void CopyTranslated(PStr255 out, const std::string& key) {
    if (!out) return;
    out[0] = 0;
    if (key.empty()) return;
    PMString text(key.c_str(), PMString::kTranslateDuringCall);
    CopyCStrToPStr(out, text.GetPlatformString().c_str());
}

// Appends `n` bytes when they fit whole; false (nothing appended) otherwise.
bool AppendWhole(PStr255 out, const unsigned char* bytes, int32_t n) {
    // The sum is taken as int32, so it cannot wrap in the length byte: 250 bytes plus 6 is 256 and
    // is refused before anything is copied.
    if (out[0] + n > kPStrMaxLength) return false;
    std::memcpy(out + 1 + out[0], bytes, static_cast<size_t>(n));
    out[0] = static_cast<unsigned char>(out[0] + n);
    return true;
}

void AppendText(PStr255 out, const std::string& text) {
    // Takes what still fits and drops the rest: with 250 bytes present, a text of 8 loses its last
    // 3.
    const int32_t room = kPStrMaxLength - out[0];
    const int32_t n = static_cast<int32_t>(text.size()) < room ? static_cast<int32_t>(text.size()) : room;
    std::memcpy(out + 1 + out[0], text.data(), static_cast<size_t>(n));
    out[0] = static_cast<unsigned char>(out[0] + n);
}

}  // namespace

std::string DriverMessageKey(int32_t n) { return NumberedKey("MsgStr", n, 68); }
std::string DriverSizeKey(int32_t n) { return NumberedKey("SizeStr", n, 32); }

std::string DriverKey(const char* name, bool secondBlock) {
    return Prefix(secondBlock ? kDriverBuild.secondPrefix : kDriverBuild.prefix) + "kCVPD" + name + "Key";
}

void GetDriverMessageString(PStr255 out, int32_t n) { CopyTranslated(out, DriverMessageKey(n)); }

std::string FormatDriverMessage(int32_t n, std::initializer_list<std::string> params) {
    PStr255 templ, out;
    GetDriverMessageString(templ, n);
    PStr255 texts[10];
    const unsigned char* pointers[10] = {};
    int32_t count = 0;
    for (const std::string& p : params) {
        // The arrays hold ten entries, matching "^0" to "^9"; further parameters are ignored.
        if (count == 10) break;
        CopyCStrToPStr(texts[count], p.c_str());
        pointers[count] = texts[count];
        ++count;
    }
    ReplacePStrPlaceholders(templ, out, pointers, count);
    return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}
void GetDriverSizeString(PStr255 out, int32_t n) { CopyTranslated(out, DriverSizeKey(n)); }

void SetDriverMessageKey(PMString& text, int32_t n) {
    text.Clear();
    const std::string key = DriverMessageKey(n);
    // The key itself is stored untranslated, so the translation is left to whoever shows the
    // string.
    if (!key.empty()) text = PMString(key.c_str(), PMString::kDontTranslateDuringCall);
}

void ReplacePStrPlaceholders(const unsigned char* templ, PStr255 out, const unsigned char* const* params,
                             int32_t paramCount) {
    if (!out) return;
    out[0] = 0;
    if (!templ) return;
    const int32_t length = templ[0];
    for (int32_t i = 1; i <= length; ++i) {
        const unsigned char c = templ[i];
        if (c == '^' && i < length && templ[i + 1] >= '0' && templ[i + 1] <= '9') {
            const int32_t k = templ[i + 1] - '0';
            ++i;
            const unsigned char* param = params && k < paramCount ? params[k] : nullptr;
            // A missing or null parameter removes its placeholder and copying goes on; one that
            // does not fit ends the text there. Inserted text is not searched for carets, since
            // the loop walks the template.
            if (param && !AppendWhole(out, param + 1, param[0])) return;
            continue;
        }
        // Both characters are consumed together, so in "^^0" the second caret does not start a
        // placeholder and the text stays "^^0".
        if (c == '^' && i < length) {
            if (!AppendWhole(out, templ + i, 2)) return;
            ++i;
            continue;
        }
        if (!AppendWhole(out, &c, 1)) return;
    }
}

void ReplacePMStringPlaceholders(PMString& text, std::initializer_list<const PMString*> texts) {
    static const char* const kMarks[] = {"^0", "^1", "^2", "^3"};
    for (const PMString* value : texts) {
        // A null entry uses up no mark. For "^0 of ^1" with null, A and B, A replaces "^0"; B then
        // finds no "^0" and takes "^1".
        if (!value) continue;
        for (const char* mark : kMarks) {
            const int32_t at = text.IndexOf(PMString(mark, PMString::kNoTranslate));
            if (at < 0) continue;
            text.Remove(at, 2);
            text.Insert(*value, at);
            break;
        }
    }
}

void FormatElapsedTime(int64_t start, int64_t end, PStr255 out, bool translate) {
    if (!out) return;
    out[0] = 0;
    const int64_t elapsed = end - start;
    if (elapsed <= 0) return;
    // Hours are not folded into days. 7325 seconds give 2, 2 and 5; 3605 give 1, 0 and 5, and the
    // zero minutes are skipped along with their comma.
    const int64_t parts[3] = {elapsed / 3600, (elapsed / 60) % 60, elapsed % 60};
    static const char* const kPlain[3] = {"hours", "minutes", "seconds"};
    static const char* const kOne[3] = {"HourString", "MinuteString", "SecondString"};
    static const char* const kMany[3] = {"HoursString", "MinutesString", "SecondsString"};
    for (int i = 0; i < 3; ++i) {
        if (parts[i] == 0) continue;
        if (out[0]) AppendText(out, ", ");
        std::string word = kPlain[i];
        if (translate) {
            const std::string key = DriverKey(parts[i] == 1 ? kOne[i] : kMany[i], true);
            word = PMString(key.c_str(), PMString::kTranslateDuringCall).GetPlatformString();
        }
        AppendText(out, std::to_string(parts[i]) + " " + word);
    }
}

char* GetDriverName(char* buffer) {
    if (!buffer) return buffer;
    const std::string key = DriverKey((std::string(kDriverBuild.driverNameWord) + "DriverNameString").c_str());
    const std::string name = PMString(key.c_str(), PMString::kTranslateDuringCall).GetPlatformString();
    // At most 255 bytes are copied and a NUL follows, so the caller's buffer must hold 256 bytes.
    const size_t n = name.size() < 255 ? name.size() : 255;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return buffer;
}
