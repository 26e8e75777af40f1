/*
 * Writes a run of consecutive numbers as lines of text to a file the user picks. The save step
 * asks for the file and opens the writer, then has the whole text built in memory from the
 * preferences, writes it and commits it. Each number goes through the same padding formatter, and
 * the progress window is updated while the lines are added.
 */
#include "docops/documents/NumberingUtilityFile.h"

#include <cstring>
#include <string>

#include "AtomicFileWriter.h"
#include "FourCharCode.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ProgressWindow.h"
#include "alerts/MessageKeys.h"
#include "files/KVTFileSaveChooser.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int16_t kNumberingFileNotCreated = 72;
// A write that fails leaves the old file as it was.
constexpr int16_t kNumberingFileWriteFailed = -36;

PMString NumberingSetting(const char* stored) {
    char text[64] = {0};
    // Copies 63 bytes whatever the length of the text, so `stored` must be at least that long; the
    // last byte of the zeroed buffer stays 0 and ends the string.
    std::memcpy(text, stored, sizeof text - 1);
    PMString setting;
    SetPMStringFromCStrUTF8(text, setting);
    setting.SetTranslatable(false);
    return setting;
}

}  // namespace

PMString FormatPaddedNumber(int32_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                            char32_t pad) {
    const std::string digits = std::to_string(number);
    PMString text = prefix;
    // With prefix "A", pad '0' and width 4, the number 27 gets two pads and becomes "A0027"; a
    // number longer than the width is not cut.
    for (int64_t n = static_cast<int64_t>(digits.size()); n < width; ++n) text.Append(pad);
    text.Append(UntranslatedUTF8(digits));
    text.Append(suffix);
    text.SetTranslatable(false);
    return text;
}

std::string BuildNumberingUtilityText() {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const int32_t first = NumberingSetting(prefs.numberingFirstText).GetAsNumber();
    const int32_t last = NumberingSetting(prefs.numberingLastText).GetAsNumber();
    const PMString prefix = NumberingSetting(prefs.numberingPrefix);
    const PMString suffix = NumberingSetting(prefs.numberingSuffix);
    const char padByte[2] = {static_cast<char>(prefs.numberingPadChar[0]), 0};
    const PMString padText = UntranslatedPlatform(padByte);
    // Without a pad character nothing pads the numbers.
    const int32_t width = padText.IsEmpty() ? 0 : prefs.numberingWidth;
    // The blank is only a filler: the width is 0 in that case, so it is not appended.
    const char32_t pad = padText.IsEmpty() ? U' ' : padText.GetChar(0);
    PMString header("0x1B9B00kVNCVNumberingUtilityDataFileHeaderStringKey", PMString::kTranslateDuringCall);
    std::string text = header.GetPlatformString() + "\r\n";
    const int64_t step = first <= last ? 1 : -1;
    // A long run of numbers shows its progress: every tenth of the larger
    // bound, as the number's share of the last one.
    PStr255 message = {0};
    GetMessagePStr(message, 226);
    ShowProgressWindow(message, 0, 1, 0, 0, 0);
    const int64_t larger = first > last ? first : last;
    const int64_t every = larger / 10 > 1 ? larger / 10 : 1;
    int64_t written = 0;
    // The end is tested after the line is added, so equal bounds still give one record. The 64-bit
    // counter keeps n * 100 from overflowing for large numbers.
    for (int64_t n = first;; n += step) {
        text += FormatPaddedNumber(static_cast<int32_t>(n), prefix, suffix, width, pad).GetPlatformString();
        text += "\r\n";
        if (++written % every == 0 && last != 0) {
            // From 1 to 250 the first update comes at n = 25 with 10 percent. Counting down from
            // 100 to 1, n = 91 gives 9100, which the clamp holds at 100.
            const int64_t percent = n * 100 / last;
            ShowProgressWindow(message, static_cast<int16_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent), 1, 0, 0, 0);
        }
        if (n == last) break;
    }
    ShowProgressWindow(message, -1, 1, 0, 0, 0);
    return text;
}

int16_t SaveNumberingUtilityFile() {
    KVTFileSaveChooser chooser;
    chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter"));
    if (!ShowSaveDialog(chooser)) return 0;
    AtomicFileWriter writer;
    if (writer.Open(chooser.GetPath().GetUTF8String()) != 0) return kNumberingFileNotCreated;
    // Built only once the writer is open, so a file that cannot be created costs no run through
    // the numbers.
    const std::string text = BuildNumberingUtilityText();
    if (writer.Write(text.data(), text.size()) != 0) {
        writer.Abort();
        return kNumberingFileWriteFailed;
    }
    return writer.Commit() != 0 ? kNumberingFileWriteFailed : 0;
}
