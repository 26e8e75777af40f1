/*
 * Moves groups of merge preferences between an automation client's arguments and the shared
 * preferences record. Setters change the record in memory and then write the preferences file;
 * getters translate the stored encodings back into plain flags and host strings. Each setter and
 * its getter must agree on argument numbers and encodings, and group D ensures this with one table
 * used by both. Only groups A and C can refuse a value: A checks before it stores anything, C
 * checks step by step.
 */
#include "engine/bus/in/settings/PrefsGroups.h"

#include <cstring>
#include <string>

#include "PMString.h"
#include "core/prefs/AppPrefs.h"
#include "text/TagMarkup.h"

namespace {

// The text limits count characters without the leading length byte, so a text of 3 occupies 4
// bytes.
constexpr uint8_t kMarkTextLimit = 3;
constexpr uint8_t kSeparatorLimit = 3;
constexpr uint8_t kExtensionLimit = 5;
constexpr int32_t kBatchSizeLimit = 250;
constexpr int kExtensionEntries = 10;
// An entry is a 4-byte key, a length byte and room for 7 characters: 4 + 1 + 7 = 12.
constexpr int kExtensionEntrySize = 12;

// Words stored as 1 for on and 2 for off, or the other way round.
int16_t OnOffWord(uint8_t flag, int16_t on, int16_t off) { return flag ? on : off; }

template <class T, class Apply>
void IfGiven(const MergeBusCall& call, int k, Apply apply) {
    if (const T* value = call.ArgAs<const T>(k)) apply(*value);
}

void StoreFlagWord(const MergeBusCall& call, int k, int16_t& word, int16_t on, int16_t off) {
    IfGiven<uint8_t>(call, k, [&](uint8_t flag) { word = OnOffWord(flag, on, off); });
}

void StoreByte(const MergeBusCall& call, int k, uint8_t& field) {
    IfGiven<uint8_t>(call, k, [&](uint8_t value) { field = value; });
}

// Copies the length byte and the text, so a 2-character text moves 3 bytes. Bytes of the field
// beyond that keep their old contents.
void CopyPString(uint8_t* field, const uint8_t* text) { std::memcpy(field, text, text[0] + 1u); }

// The length byte sets the extent, so no terminating zero is needed and length 0 gives an empty
// string.
PMString FromPString(const uint8_t* text) {
    PMString out;
    out.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    return out;
}

void PutHostString(const MergeBusCall& call, int k, const uint8_t* text) {
    if (PMString* out = call.ArgAs<PMString>(k)) *out = FromPString(text);
}

// The entry of the output-type table whose key is `key`, or null.
uint8_t* FindExtensionEntry(VNCVAppPrefsRec& prefs, int32_t key) {
    for (int i = 0; i < kExtensionEntries; ++i) {
        uint8_t* entry = prefs.outputExtensions + i * kExtensionEntrySize;
        int32_t stored = 0;
        // The table is a plain byte array, so the key is copied out instead of being read through
        // a cast pointer that might be misaligned.
        std::memcpy(&stored, entry, sizeof stored);
        if (stored == key) return entry;
    }
    return nullptr;
}

// Group D's bytes in argument order (a1 to a10, then a12).
using PrefsByte = uint8_t VNCVAppPrefsRec::*;
// Setter and getter both walk this table, and a member's position decides its argument number, so
// reordering entries would change the meaning of the clients' arguments.
constexpr PrefsByte kGroupD[] = {
    &VNCVAppPrefsRec::printSimulation,        &VNCVAppPrefsRec::documentCarriesDefinition,
    &VNCVAppPrefsRec::checkDataFile,          &VNCVAppPrefsRec::reapplyMasterPages,
    &VNCVAppPrefsRec::markMissingPictures,    &VNCVAppPrefsRec::rulesOptionC,
    &VNCVAppPrefsRec::reindexAttachedData,    &VNCVAppPrefsRec::flagCompanionProblems,
    &VNCVAppPrefsRec::keyWidgetsOffInMergeMode, &VNCVAppPrefsRec::taggedTextOption,
    &VNCVAppPrefsRec::stackPaddingOn,
};
// Index 9 gives a10 and index 10 gives a12, skipping a11. An index of 11 would give 12 again, so
// another entry would need a new rule here.
constexpr int GroupDArgument(int index) { return index < 10 ? index + 1 : 12; }

// Step 1 of group C: the key and its extension.
int16_t StoreExtension(const MergeBusCall& call, VNCVAppPrefsRec& prefs) {
    const int32_t key = call.ValueOf<int32_t>(1, 0);
    const uint8_t* text = call.ArgAs<const uint8_t>(2);
    const bool hasText = text && text[0] > 0;
    if (key == 0) return hasText ? kPrefsExtensionWithoutKey : 0;
    if (hasText && text[0] > kExtensionLimit) return kPrefsExtensionTooLong;
    uint8_t* entry = FindExtensionEntry(prefs, key);
    if (!entry) return kPrefsUnknownKey;
    if (!hasText) return kPrefsKeyWithoutExtension;
    // All 8 bytes after the key are cleared first, so nothing of a longer old extension remains:
    // "tif" leaves 3, t, i, f and four zeros.
    std::memset(entry + 4, 0, kExtensionEntrySize - 4);
    CopyPString(entry + 4, text);
    return 0;
}

// Step 3 of group C: the separator, the batch size and three bytes, each
// only while nothing failed.
int16_t StoreNamingAndBatch(const MergeBusCall& call, VNCVAppPrefsRec& prefs) {
    if (const uint8_t* separator = call.ArgAs<const uint8_t>(4)) {
        if (separator[0] > kSeparatorLimit) return kPrefsSeparatorTooLong;
        CopyPString(prefs.outputNameSeparator, separator);
    }
    if (const int32_t* size = call.ArgAs<const int32_t>(5)) {
        if (*size > kBatchSizeLimit) return kPrefsBatchSizeTooLarge;
        // 0 switches to automatic and leaves the last explicit batchSize alone; 1 to 250 stores
        // the size and ends automatic mode; a negative size changes neither field; 251 is refused.
        if (*size == 0) {
            prefs.batchSizeAuto = 1;
        } else if (*size > 0) {
            prefs.batchSize = *size;
            prefs.batchSizeAuto = 0;
        }
    }
    StoreByte(call, 6, prefs.driverMergeWholeJobFirst);
    StoreByte(call, 7, prefs.namedBoxesOption);
    StoreByte(call, 8, prefs.closeOption);
    return 0;
}

}  // namespace

int16_t SetPrefsGroupA(const MergeBusCall& call) {
    const uint8_t* mark = call.ArgAs<const uint8_t>(5);
    // The one value that can be refused is tested before the first store, so a failing call
    // changes nothing.
    if (mark && mark[0] > kMarkTextLimit) return kPrefsMarkTextTooLong;
    VNCVAppPrefsRec& prefs = AppPrefs();
    StoreByte(call, 1, prefs.markMissingPictures);
    // These two words hold 1 for on and 2 for off; outputChoiceA below has it the other way round,
    // 2 for on and 1 for off.
    StoreFlagWord(call, 2, prefs.oversetErrorAction, 1, 2);
    StoreFlagWord(call, 3, prefs.pictureErrorAction, 1, 2);
    StoreByte(call, 4, prefs.outputOptionF);
    if (mark) {
        std::memset(prefs.outputMarkText, 0, sizeof prefs.outputMarkText);
        CopyPString(prefs.outputMarkText, mark);
    }
    StoreFlagWord(call, 6, prefs.outputChoiceA, 2, 1);
    WriteAppPrefs();
    return 0;
}

int16_t GetPrefsGroupA(const MergeBusCall& call) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    call.Put<uint8_t>(1, prefs.markMissingPictures);
    // Compares with the stored "on" value, so anything else in the word, not just 2, reads back as
    // off.
    call.Put<uint8_t>(2, prefs.oversetErrorAction == 1 ? 1 : 0);
    call.Put<uint8_t>(3, prefs.pictureErrorAction == 1 ? 1 : 0);
    call.Put<uint8_t>(4, prefs.outputOptionF);
    PutHostString(call, 5, prefs.outputMarkText);
    call.Put<uint8_t>(6, prefs.outputChoiceA == 2 ? 1 : 0);
    return 0;
}

int16_t SetPrefsGroupB(const MergeBusCall& call) {
    auto& texts = MissingDataTexts(AppPrefs());
    // Which entries of the text (0) and picture (1) groups each argument sets.
    struct Target {
        int argument;
        int group;
        MissingDataEntry entry;
    };
    // One argument may fill two entries: a1, a4 and a5 go to both groups, while the asset text is
    // separate, a2 for pictures (group 1) and a3 for text (group 0).
    constexpr Target kTargets[] = {
        {1, 0, kMissingNoData},     {1, 1, kMissingNoData},     {2, 1, kMissingAsset},
        {3, 0, kMissingAsset},      {4, 0, kMissingEndOfFile},  {4, 1, kMissingEndOfFile},
        {5, 0, kMissingStackPad},   {5, 1, kMissingStackPad},
    };
    for (const Target& t : kTargets)
        if (const uint8_t* text = call.ArgAs<const uint8_t>(t.argument)) {
            uint8_t* field = texts[t.group][t.entry].text;
            // The whole field is cleared first, so a shorter text leaves no remains of the old one
            // behind it.
            std::memset(field, 0, sizeof texts[t.group][t.entry].text);
            CopyPString(field, text);
        }
    WriteAppPrefs();
    return 0;
}

int16_t GetPrefsGroupB(const MergeBusCall& call) {
    auto& texts = MissingDataTexts(AppPrefs());
    PutHostString(call, 1, texts[0][kMissingNoData].text);
    // Only the asset text of pictures comes from group 1. The other shared texts are read from
    // group 0, because the setter writes the same text to both groups.
    PutHostString(call, 2, texts[1][kMissingAsset].text);
    PutHostString(call, 3, texts[0][kMissingAsset].text);
    PutHostString(call, 4, texts[0][kMissingEndOfFile].text);
    PutHostString(call, 5, texts[0][kMissingStackPad].text);
    return 0;
}

// Runs the extension, the separator mode and the naming values in turn, carrying the first error
// along. The last two bytes and the file write are reached only when every step worked.
int16_t SetPrefsGroupC(const MergeBusCall& call) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    int16_t status = StoreExtension(call, prefs);
    // The separator mode is taken whatever the extension answered.
    StoreFlagWord(call, 3, prefs.outputNameSeparatorMode, 2, 1);
    if (status == 0) status = StoreNamingAndBatch(call, prefs);
    if (status != 0) return status;
    StoreByte(call, 9, prefs.hideWorkingCopy);
    // Stored inverted: a10 = 1 puts 0 into driverShowStepProgress, and GetPrefsGroupC turns it
    // back.
    IfGiven<uint8_t>(call, 10, [&](uint8_t on) { prefs.driverShowStepProgress = on ? 0 : 1; });
    WriteAppPrefs();
    return 0;
}

// An unknown key sets only the returned status; the remaining outputs are filled all the same.
int16_t GetPrefsGroupC(const MergeBusCall& call) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    int16_t status = 0;
    const int32_t* key = call.ArgAs<const int32_t>(1);
    PMString* extension = call.ArgAs<PMString>(2);
    if (key && extension) {
        // Cleared before the lookup, so key 0 or an unknown key returns an empty string instead of
        // the caller's old text.
        extension->Clear();
        if (*key != 0) {
            if (const uint8_t* entry = FindExtensionEntry(prefs, *key)) {
                uint8_t text[8] = {};
                std::memcpy(text, entry + 4, sizeof text);
                // Limits a stored length to the 7 characters that fit behind the length byte (12 -
                // 5), so FromPString stays within the 8-byte local copy.
                if (text[0] > kExtensionEntrySize - 5) text[0] = kExtensionEntrySize - 5;
                *extension = FromPString(text);
            } else {
                status = kPrefsUnknownKey;
            }
        }
    }
    call.Put<uint8_t>(3, prefs.outputNameSeparatorMode == 2 ? 1 : 0);
    uint8_t separator[4] = {};
    std::memcpy(separator, prefs.outputNameSeparator, sizeof separator);
    // The same limit for the separator: at most 3 characters behind the length byte in a 4-byte
    // copy.
    if (separator[0] > kSeparatorLimit) separator[0] = kSeparatorLimit;
    PutHostString(call, 4, separator);
    // Automatic reads as 0, the value that selects it in the setter, so a value read here can be
    // passed straight back.
    call.Put<int32_t>(5, prefs.batchSizeAuto ? 0 : prefs.batchSize);
    call.Put<uint8_t>(6, prefs.driverMergeWholeJobFirst);
    call.Put<uint8_t>(7, prefs.namedBoxesOption);
    call.Put<uint8_t>(8, prefs.closeOption);
    call.Put<uint8_t>(9, prefs.hideWorkingCopy);
    call.Put<uint8_t>(10, prefs.driverShowStepProgress == 0 ? 1 : 0);
    return status;
}

int16_t SetPrefsGroupD(const MergeBusCall& call) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    for (int i = 0; i < static_cast<int>(std::size(kGroupD)); ++i) StoreByte(call, GroupDArgument(i), prefs.*kGroupD[i]);
    WriteAppPrefs();
    return 0;
}

int16_t GetPrefsGroupD(const MergeBusCall& call) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    for (int i = 0; i < static_cast<int>(std::size(kGroupD)); ++i) call.Put<uint8_t>(GroupDArgument(i), prefs.*kGroupD[i]);
    return 0;
}

int16_t SetTaggedTextReturnOption(const MergeBusCall& call) {
    // Any non-zero byte is stored as 1. A missing a2 keeps the present choice, and the preferences
    // file is written in either case.
    IfGiven<uint8_t>(call, 2, [](uint8_t on) { TaggedTextLineBreak = on ? 1 : 0; });
    WriteAppPrefs();
    return 0;
}
