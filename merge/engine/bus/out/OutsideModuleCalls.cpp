/*
 * Packs typed arguments into bus records and sends them to outside modules by code and selector.
 * Small helpers cover the common shapes: no records, one argument-shaped record for the bar-code
 * module, and a cleared reply with arguments. Most arguments travel as addresses, so the module
 * works directly on the caller's variables, or on locals that last until the call returns.
 */
#include "engine/bus/out/OutsideModuleCalls.h"

#include "bus/ModuleCodes.h"
#include "bus/RecordFields.h"
#include "engine/bus/out/BusCallSupport.h"
#include "strings/PStrCopy.h"

using mergebus::Args;

namespace {

int16_t SendNoRecords(ModuleCode code, int32_t selector) {
    return mergebus::Send(code, selector, kModulePresetNotHandled, nullptr, nullptr);
}

// The bar-code formats module takes its fields in a 2,440-byte first record
// shaped like an argument record, and no second record.
int16_t SendBarcodeFormats(int32_t selector, int32_t preset, ModuleArgsRecord& record) {
    return mergebus::Send(kCodeBarcodeFormats, selector, preset, &record, nullptr);
}

// A zero-filled reply record (no sender code) and the arguments.
int16_t SendWithReply(ModuleCode code, int32_t selector, ModuleArgsRecord args) {
    // The reply lives only for this call and its content is dropped; callers see the block's
    // result and what the module wrote through the argument pointers.
    ModuleReplyRecord reply{};
    return mergebus::Send(code, selector, kModulePresetNotHandled, &reply, &args);
}

}  // namespace

int16_t AskReportDataExport() { return SendNoRecords(kCodeZVQY, 1180); }

int16_t ProbeOutputStartModule() { return SendNoRecords(kCodeZvq7, 1190); }

int16_t MakeBarcodeValue(const PStr255 barcodeName, void* value, int32_t* length, uint8_t checkDigit,
                     double sizeFactor, uint8_t convertEncoding, uint8_t* answerFlag, void* detailMessage) {
    ModuleArgsRecord record = Args(value, answerFlag, detailMessage);
    record.flag[0] = convertEncoding;
    record.flag[1] = checkDigit;
    // The length travels by value in num[0] and is copied back after the call whatever the result.
    // If the module leaves num[0] alone, the caller's length is unchanged.
    if (length) record.num[0] = *length;
    PutRecordField(&record, sizeof record, 264, sizeFactor);
    if (barcodeName) CopyPStr(record.text1, barcodeName);
    // This call presets a different value from the others here, so a test for an absent module
    // must compare with the preset that belongs to the call.
    const int16_t result = SendBarcodeFormats(1100, kModulePresetNoAnswer, record);
    if (length) *length = record.num[0];
    return result;
}

int16_t OpenBarcodeUtility() { return SendNoRecords(kCodeBarcodeFormats, 1102); }

int16_t ProbeBarcodeFormats() { return SendNoRecords(kCodeBarcodeFormats, 1103); }

int16_t GetBarcodeFormatAt(int16_t index, unsigned char* name, int16_t* optionEnabled, int16_t* optionDefault,
                     int16_t* dropDownEnabled) {
    ModuleArgsRecord record = Args(name, optionEnabled, optionDefault, dropDownEnabled);
    // The index goes in by value at byte 20, while the name and the three options are addresses
    // for the answers.
    PutRecordField(&record, sizeof record, 20, index);
    return SendBarcodeFormats(1104, kModulePresetNotHandled, record);
}

int16_t GetBarcodeFormatKeyword(PMString displayText, void* formatKeyword) {
    // The address is that of this function's own copy: it ends with the call, and changes made to
    // it do not reach the caller.
    ModuleArgsRecord record = Args(&displayText, formatKeyword);
    return SendBarcodeFormats(1105, kModulePresetNotHandled, record);
}

int16_t GetBarcodeFormatName(const void* format, PMString* displayName) {
    ModuleArgsRecord record = Args(format, displayName);
    return SendBarcodeFormats(1106, kModulePresetNotHandled, record);
}

int16_t FetchAssetTextBlocks(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9) {
    ModuleArgsRecord args = Args(a1, a2, a3, a4, a5, a6, a7, a8, a9);
    return mergebus::Send(kCodeAssetFetch, 1320, kModulePresetNotHandled, nullptr, &args);
}

int16_t RunFrameTagging(void* a1) { return SendWithReply(kCodeFrameTagging, 1350, Args(a1)); }

int16_t QueryFrameTagging(const UIDRef* item, int16_t* answers) {
    return SendWithReply(kCodeFrameTagging, 1352, Args(item, answers));
}

int16_t ReadFrameTagBlock(const UIDRef* item, int32_t value, void** block, int32_t* length) {
    // The value is passed as the address of the local parameter; block and length are the caller's
    // own addresses.
    return SendWithReply(kCodeFrameTagging, 1353, Args(item, &value, block, length));
}

int16_t ReadScriptItemEntry(const UIDRef* item, unsigned char* name, void** data, uint8_t* flag, int32_t* first,
                     int32_t* second, int32_t* third) {
    return SendWithReply(kCodeScript, 1236, Args(item, name, data, flag, first, second, third));
}

int16_t WriteScriptItemEntry(const UIDRef* item, const unsigned char* label, void* data, uint8_t flag, int32_t first,
                     int32_t second, int32_t third) {
    // The flag and the three numbers are addresses of local copies, so anything written there is
    // lost, whereas ReadScriptItemEntry hands over the caller's addresses to be filled.
    return SendWithReply(kCodeScript, 1259, Args(item, label, data, &flag, &first, &second, &third));
}
