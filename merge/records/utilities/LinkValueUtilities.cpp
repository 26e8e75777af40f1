/*
 * Finishes the text of link values and reads numbers out of fields. A value travels as a pointer
 * block plus a byte length held by the caller, and the functions that change it swap or shrink
 * that block through the caller's two variables, so pointer and length must stay together.
 * Preferences, the engine status and the record range are shared state, read at the time of each
 * call and not assigned here.
 */
#include "records/utilities/LinkValueUtilities.h"

#include <cstring>
#include <string>

#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/MergeStateView.h"
#include "links/keywords/KeywordLinks.h"
#include "memory/Pointers.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordRange.h"
#include "strings/PMStringConversions.h"

namespace {

// The text is length-prefixed: text[0] is the count and the bytes begin at text + 1. The UTF-8
// form can be longer than text[0], so sizes must be taken from the returned string.
std::string Affix(const uint8_t* text, uint8_t utf8) {
    const std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
    if (!utf8) return bytes;
    PMString host;
    host.SetPlatformString(bytes);
    return host.GetUTF8String();
}

}  // namespace

int16_t EvaluateKeywordInText(const ExtractionRecord* extraction, const void* context, uint8_t utf8,
                              int16_t* fieldStatus, uint8_t** value, int32_t* length, const UIDRef* frame,
                              const UIDRef* item, int16_t* formatWord, int16_t status) {
    // An earlier error is handed back before anything is touched, so the value still belongs to
    // the caller unchanged.
    if (status != 0) return status;
    if (!value || !length) return 0;
    if (formatWord) *formatWord = 0;
    if (*length <= 0 && *value) {
        DisposePtr(*value);  // an empty value goes on without a block
        *value = nullptr;
    }
    if (*length < 0) *length = 0;
    if (!extraction) return 0;  // the value as it is

    int16_t linkStatus = fieldStatus ? *fieldStatus : 0;
    // The item wins over the frame when both are given.
    const UIDRef target = item ? *item : frame ? *frame : UIDRef::gNull;
    status = EvaluateKeywordLinkValue(extraction, value, length, MergeStateView().currentRecord, target,
                                      UIDRef::gNull, &linkStatus, 0);
    // Written back even when the evaluation failed, so the caller gets the field status beside the
    // error; the format word is still 0 then.
    if (fieldStatus) *fieldStatus = linkStatus;
    if (status != 0) return status;
    if (formatWord) *formatWord = extraction->importFilter;
    const bool affixes = linkStatus == 0 && (AppPrefs().keywordPrefixSuffixOption != 0 || !context);
    const std::string prefix = affixes && extraction->prefixOn ? Affix(extraction->prefix, utf8) : std::string();
    const std::string suffix = affixes && extraction->suffixOn ? Affix(extraction->suffix, utf8) : std::string();
    if (prefix.empty() && suffix.empty()) return 0;  // nothing to add: the block stays as it is

    // One new block of the final size, filled once.
    const std::size_t middle = *value ? static_cast<std::size_t>(*length) : 0;
    const std::size_t size = prefix.size() + middle + suffix.size();
    // The old block must live until its bytes are copied below. Prefix "$", value "12" and suffix
    // " USD" give 1 + 2 + 4 = 7 bytes; the block has no terminating zero.
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(size)));
    if (!block) {
        if (*value) DisposePtr(*value);
        *value = nullptr;
        *length = 0;
        return 113;
    }
    std::memcpy(block, prefix.data(), prefix.size());
    if (middle) std::memcpy(block + prefix.size(), *value, middle);
    std::memcpy(block + prefix.size() + middle, suffix.data(), suffix.size());
    if (*value) DisposePtr(*value);
    *value = block;
    *length = static_cast<int32_t>(size);
    return 0;
}

int16_t GetNumericFieldValue(RecordDefinition* definition, DataSource* source, const PMString& name,
                             int32_t recordIndex, bool listFlag, int32_t* number, int16_t* fieldStatus) {
    if (fieldStatus) *fieldStatus = 0;
    if (name.IsEmpty() || EngineStatus != 0) return 1;
    if (listFlag) ++recordIndex;
    const CurrentRecordRangeState& range = CurrentRecordRange();
    const bool skip = RecordRangePrefs().skipFirstRecord != 0;
    if (!range.list.empty()) {
        // The list is looked up by position, and a skipped first record shifts both the position
        // and the entry found. With skip on, list {5, 7} and index 2, position 1 holds 7 and the
        // record becomes 8. An index outside the list is used as it is, and an entry of -2 is
        // passed on unshifted.
        const int32_t at = recordIndex - (skip ? 1 : 0);
        if (at >= 0 && static_cast<std::size_t>(at) < range.list.size()) {
            const int32_t entry = range.list[static_cast<std::size_t>(at)];
            recordIndex = entry + (skip && entry != -2 ? 1 : 0);
        }
    }
    PStr255 linkName;
    CopyPMStringToPStr(name, linkName, 31);
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t result = 0;
    const int16_t status =
        GetFieldValueForLinkRequest(definition, source, linkName, recordIndex, 0, &text, &length, &result, 0);
    if (fieldStatus) *fieldStatus = result;
    int16_t answer = 1;
    if (status == 0 && EngineStatus == 0 && result == 0 && text) {
        PMString value;
        value.SetXString(reinterpret_cast<const char*>(text), length, 0);
        // Trailing blanks and line ends are cut before parsing, so "12 \r" is read as "12";
        // leading ones are left to the parser.
        int32_t end = value.CharCount();
        while (end > 0 && (value.GetChar(end - 1) == ' ' || value.GetChar(end - 1) == '\t' ||
                           value.GetChar(end - 1) == '\r' || value.GetChar(end - 1) == '\n'))
            --end;
        bool error = false;
        const int32_t parsed = value.Substring(0, end).GetAsNumber(&error);
        // The number is stored even when the answer is 1, as with a parsed 0. If no text was
        // fetched it is left untouched, so callers must look at the answer first.
        if (number) *number = parsed;
        answer = !error && parsed >= 1 ? 0 : 1;
    }
    // Freed on the failure paths too, since the fetch may leave a block together with an error.
    if (text) DisposePtr(text);
    return answer;
}

bool IsKeywordLinkName(const PMString& text) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    for (const uint8_t* entry : {prefs.textNoDataString, prefs.textEofString, prefs.textStackPadString}) {
        PMString name;
        MakePMStringFromPStr(name, entry, false);
        if (name == text) return true;
    }
    return false;
}

void ApplyStackPadding(uint8_t** value, int32_t* length) {
    if (!value || !length || !*value || *length <= 0 || !AppPrefs().stackPaddingOn) return;
    int32_t first = 0, last = *length;
    while (first < last && (*value)[first] == ' ') ++first;
    while (last > first && (*value)[last - 1] == ' ') --last;
    // Source and target overlap, which rules out memcpy. For " ab " first is 1 and last is 3, so
    // two bytes move to the front.
    std::memmove(*value, *value + first, static_cast<std::size_t>(last - first));
    *length = last - first;
    // A value of nothing but spaces ends with length 0 but keeps a one-byte block, which the owner
    // still has to free.
    SetPtrSize(*value, static_cast<uint32_t>(*length ? *length : 1));
}
