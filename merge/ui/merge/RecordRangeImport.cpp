/*
 * Turns a text file chosen by the user into a single-line record list. The import checks the file
 * size, reads the file, joins its lines with JoinRecordRangeLines, checks the joined length and
 * parses the list, in that order. The caller's string is written last, so a failure at any step
 * leaves it unchanged.
 */
#include "ui/merge/RecordRangeImport.h"

#include <filesystem>
#include <system_error>

#include "SDKFileOpenChooser.h"
#include "alerts/Alerts.h"
#include "records/sources/RecordRange.h"
#include "reports/utilities/PathHelpers.h"

namespace {

// Text files are 'TEXT' (the host's file-type entry 291); the extension
// filter takes the creator the host gives file-type entry 257.
constexpr uint32_t kTextFileTypeEntry = 291;
// The file is read only when it may hold a list within the limit: its line
// ends do not count, and no sensible list file has more of them than this.
constexpr std::uintmax_t kMaxImportFileBytes = 4 * kMaxImportedRangeLength;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

void RefuseTooLarge() {
    const PMString limit(std::to_string(kMaxImportedRangeLength).c_str(), PMString::kNoTranslate);
    ShowErrorAlertKeyParams("0x1B9E00kVNCVRecordRangeImportFileTooLargeErrorKey", &limit);
}

}  // namespace

std::string JoinRecordRangeLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLineEnd(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        while (i < text.size() && IsLineEnd(text[i])) ++i;
        const std::size_t last = out.find_last_not_of(" \t");
        const std::size_t next = text.find_first_not_of(" \t", i);
        const bool afterComma = last == std::string::npos || out[last] == ',';
        // A following line end also counts as "no comma yet", which copes with lines holding only
        // blanks. In "5\n \n8" the first line end adds nothing because another one follows the
        // blank; the second sees 5 before it and 8 after it, giving "5 ,8".
        const bool beforeComma = next == std::string::npos || text[next] == ',' || IsLineEnd(text[next]);
        if (!afterComma && !beforeComma) out.push_back(',');
    }
    return out;
}

bool ImportRecordRangeFromFile(PMString* range) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("0x1B9E00kVNCVEditRecordRangeDialogImportDialogTitleKey"));
    chooser.AddFileTypeFilter(PMString("TEXT file(text)", PMString::kNoTranslate), kTextFileTypeEntry);
    chooser.AddFilter(PMString("TEXT file(txt)", PMString::kNoTranslate), PMString("txt", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    const IDFile file = chooser.GetIDFile();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.GetPath(), error);
    // When the size cannot be found the file is read anyway, and the length check below still
    // applies. The limit is 4 * 1024 = 4096 bytes, and a file of exactly that size is read.
    if (!error && size > kMaxImportFileBytes) {
        RefuseTooLarge();
        return false;
    }
    PMString read;
    ReadFileToString(&read, file);
    if (read.IsEmpty()) return false;
    const std::string joined = JoinRecordRangeLines(read.GetUTF8String());
    // Measured after joining, since a run of line ends shrinks to one comma or none. The size is
    // in UTF-8 bytes: 1024 pass, 1025 are refused.
    if (joined.size() > static_cast<std::size_t>(kMaxImportedRangeLength)) {
        RefuseTooLarge();
        return false;
    }
    const PMString list(joined.c_str(), PMString::kNoTranslate);
    int32_t first = 0, last = 0;
    if (ParseRecordRangeText(list, &first, &last, nullptr, nullptr) != kRangeParsed) return false;
    if (range) *range = list;
    return true;
}
