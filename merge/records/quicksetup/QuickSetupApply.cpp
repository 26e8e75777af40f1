/*
 * Takes a definition through one fetch, change and store round trip, then adds links to it. The
 * settings' fields are first copied into FieldCopy records, so the memory for the work is obtained
 * before anything is stored. The fetched image is then overwritten by WriteSettingsInto, and for a
 * new setup also by ClearForNewSetup. Links come last, once the stored definition has been found
 * again: each named field that asks for one goes through FieldLink to EditCurrentExtractionRecord.
 */
#include "records/quicksetup/QuickSetupApply.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/LinkReplacement.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/RecordEngine.h"
#include "system/SystemServices.h"

namespace {

constexpr int32_t kBuiltInDefinitionMessage = 18;

struct FieldCopy {
    std::string name;
    int32_t kind;
    int16_t createLink;
};

std::string NameOf(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// Text longer than `capacity` - 1 bytes is cut without notice, because the first byte holds the
// length. Bytes after the text are not touched, so WriteSettingsInto zeroes its arrays before
// calling this.
void SetText(uint8_t* destination, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text.data(), n);
}

// A delimiter outside the five listed gives 5; the byte itself is still kept in the definition's
// fDelimiter.
int16_t FieldDelimiterCode(uint8_t delimiter) {
    switch (delimiter) {
        case '\t': return 0;
        case ',': return 1;
        case ' ': return 2;
        case ';': return 3;
        case '^': return 4;
        default: return 5;
    }
}

// Detection outranks the chosen delimiter: with detectRecordDelimiter set the result is 3 even if
// recordDelimiter says CRLF. CR has no case of its own and falls to 0.
int16_t RecordDelimiterCode(const QuickSetupSettings& settings) {
    if (settings.detectRecordDelimiter) return 3;
    switch (settings.recordDelimiter) {
        case kQuickSetupCRLF: return 1;
        case kQuickSetupLF: return 2;
        default: return 0;
    }
}

// The 8-bit and the still unknown encoding share 0.
int16_t DataTypeFor(int16_t encoding) {
    switch (encoding) {
        case kQuickSetupEncodingUTF8: return 1;
        case kQuickSetupEncodingAutomatic: return 2;
        default: return 0;
    }
}

void WriteSettingsInto(RecordDefinition* image, const QuickSetupSettings& settings,
                       const std::vector<FieldCopy>& fields) {
    std::memset(image->fieldName, 0, sizeof image->fieldName);
    std::memset(image->keyField, 0, sizeof image->keyField);
    int32_t next = 0;
    for (std::size_t i = 0; i < fields.size() && next < kMaxFieldEntries; ++i) {
        if (fields[i].name.empty()) continue;
        // The number is the field's position in the settings, not its place in this array. Skipped
        // empty names leave gaps: "A", "", "C" become two entries numbered 1 and 3.
        image->fieldName[next].number = static_cast<int16_t>(i + 1);
        SetText(image->fieldName[next].name, sizeof image->fieldName[next].name, fields[i].name);
        // The first field with a name becomes the key field, whatever its column.
        if (next == 0) SetText(image->keyField, sizeof image->keyField, fields[i].name);
        ++next;
    }
    // Stored as a length-prefixed string of one character, as is the qualifier below.
    std::memset(image->fDelimiter, 0, sizeof image->fDelimiter);
    image->fDelimiter[0] = 1;
    image->fDelimiter[1] = settings.fieldDelimiter;
    image->fileType = FieldDelimiterCode(settings.fieldDelimiter);
    image->dataType = DataTypeFor(settings.encoding);
    image->textQualifierOn = 0;
    std::memset(image->textQualifier, 0, sizeof image->textQualifier);
    if (settings.textQualifier != 0) {
        image->textQualifierOn = 1;
        image->textQualifier[0] = 1;
        image->textQualifier[1] = settings.textQualifier;
    }
    image->osType = RecordDelimiterCode(settings);
    std::memset(image->vtTranslation, 0, sizeof image->vtTranslation);
    // The two characters "\n" (the escape the data reader translates), not a
    // line break, which a stored definition cannot keep.
    image->vtTranslation[0] = 2;
    image->vtTranslation[1] = '\\';
    image->vtTranslation[2] = 'n';
    image->vtTranslationOn = 0;
}

// A new setup starts the definition afresh: no case-sensitive key, a data
// file, no translation tables, no rules, no module fragments, no picture
// search.
void ClearForNewSetup(RecordDefinition* image) {
    image->useKeyfieldCase = 0;
    image->dataAccessMode = kAccessDataFile;
    image->importTransTableOn = 0;
    image->exportTransTableOn = 0;
    image->bsrSetOn1 = 0;
    image->bsrSetOn2 = 0;
    image->ruleSetOn = 0;
    // Turning off the flag is enough here; the texts themselves stay in the image.
    for (FlaggedText256* text : {&image->sqlPrologue, &image->sqlEpilogue, &image->sqlRowCount, &image->reqPrologue,
                                 &image->reqEpilogue, &image->reqRowCount})
        text->on = 0;
    std::memset(&image->pictureSearch, 0, sizeof image->pictureSearch);
}

// Builds a link whose two names are both the field's own, with the missing-data choices of the
// settings. The picture members are set for kind 1 alone; otherwise they stay as NewLinkEdit made
// them.
ExtractionRecordEdit FieldLink(const FieldCopy& field, const QuickSetupSettings& settings) {
    ExtractionRecordEdit link = NewLinkEdit(field.name, field.name);
    link.record.type = static_cast<int16_t>(field.kind);
    if (field.kind == 1) {
        link.record.picturePosition = 2;
        link.record.pictureBoxAction = 0;
    }
    link.record.nodata = settings.missingDataOption;
    std::memcpy(link.record.nodatastring, settings.missingDataText, sizeof link.record.nodatastring);
    link.record.deleteline = settings.secondMissingDataChoice;
    return link;
}

}  // namespace

int16_t ApplyQuickSetup(const uint8_t* definitionName, const QuickSetupSettings& settings, bool remap) {
    RecordDefinition* definition = nullptr;
    if (const int16_t status = FindRecordDefinition(definitionName, &definition, 0); status != 0 || !definition)
        return status;

    std::vector<FieldCopy> fields;
    std::unique_ptr<RecordDefinitionEdit> edit;
    std::unique_ptr<RecordDefinition> image;
    try {
        fields.reserve(kQuickSetupMaxFields);
        // Every slot is copied, unnamed ones too, so that an index in `fields` plus 1 remains the
        // column number.
        for (const QuickSetupField& field : settings.fields)
            fields.push_back(FieldCopy{NameOf(field.name), field.kind, field.createLink});
        edit = std::make_unique<RecordDefinitionEdit>();
        image = std::make_unique<RecordDefinition>();
    } catch (const std::bad_alloc&) {
        SysBeep(1);
        return 1;
    }

    // The count is the length byte plus the text, held to the size of edit->name.
    std::memcpy(edit->name, definitionName, std::min<std::size_t>(definitionName[0] + 1u, sizeof edit->name));
    // Fetching first means that members which the steps below do not write go back with their
    // stored values.
    edit->action = kEditGet;
    if (const int16_t status = EditRecordDefinition(edit.get(), 0); status != 0) return status;
    ReadEditImage(*edit, image.get());
    WriteSettingsInto(image.get(), settings, fields);

    uint8_t* emptyRuleData = nullptr;
    if (!remap) {
        PStr255 builtIn;
        GetMessagePStr(builtIn, kBuiltInDefinitionMessage);
        // Applies to a new setup of the definition whose name equals message 18: its rule data is
        // replaced by an empty block.
        if (NameOf(builtIn) == NameOf(definitionName)) {
            emptyRuleData = static_cast<uint8_t*>(NewPtrClear(0));
        }
        ClearForNewSetup(image.get());
    }
    WriteEditImage(edit.get(), *image);
    // The edit receives the address of the local pointer, so the variable and its block must last
    // until the store below has returned.
    if (emptyRuleData) SetEditRuleDataVariable(edit.get(), &emptyRuleData);
    edit->action = kEditStoreReplacing;
    const int16_t stored = EditRecordDefinition(edit.get(), 0);
    if (emptyRuleData) DisposePtr(emptyRuleData);
    if (stored != 0) return stored;

    if (const int16_t status = FindRecordDefinition(definitionName, &definition, 0); status != 0 || !definition)
        return status;
    if (!remap) {
        // Leaves before BeginLinkReplacement, so with no names at all the old links are not
        // replaced. The definition's other changes have been stored by then.
        if (std::all_of(fields.begin(), fields.end(), [](const FieldCopy& f) { return f.name.empty(); })) {
            ShowErrorAlertCStr("0x1B9E00kVNCVErrorNoFieldNamesDefined");
            return 0;
        }
        BeginLinkReplacement();
    }
    // createLink counts in both modes; `remap` decides only whether the loop runs inside a link
    // replacement.
    for (const FieldCopy& field : fields) {
        if (field.name.empty() || field.createLink == 0) continue;
        ExtractionRecordEdit link = FieldLink(field, settings);
        // Each call gets the status left by the one before. The outcome of adding links is kept in
        // EngineStatus and does not alter this function's return value.
        EngineStatus = EditCurrentExtractionRecord(&link, EngineStatus);
    }
    if (!remap) EndLinkReplacement();
    if (LoadedRecordDefinitionSets) LoadedRecordDefinitionSets->dirty = 1;
    return 0;
}
