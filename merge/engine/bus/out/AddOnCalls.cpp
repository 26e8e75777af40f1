/*
 * Turns typed function calls into numbered messages to the add-on plug-ins. Each function packs
 * pointers into an argument record with Args and passes it to a sender, which fixes the module
 * code, the preset result and whether a reply record goes along. Values written by the receiver
 * land directly in the caller's variables. No state is kept between calls.
 */
#include "engine/bus/out/AddOnCalls.h"

#include <string>

#include "bus/ModuleCodes.h"
#include "engine/bus/out/BusCallSupport.h"

using mergebus::Args;

namespace {

// There are two outcomes to tell apart: the result of the call and the status in the reply. A
// result of -1, the preset, becomes -1708 and the reply is ignored; a result of 0 with reply
// status -5 returns -5. The record is taken by value, so its address is valid throughout the send.
int16_t SendQuadrix(int32_t selector, ModuleArgsRecord args = {}) {
    ModuleReplyRecord reply = mergebus::SenderReply();
    if (mergebus::Send(kCodeQuadrix, selector, kModulePresetNoAnswer, &reply, &args) != 0) return kQuadrixNotAnswered;
    return reply.status;
}

// With no reply record the result is the whole answer, and an untouched preset of -1018 comes back
// as it is.
int16_t SendTessary(int32_t selector, ModuleArgsRecord args = {}) {
    return mergebus::Send(kCodeTessary, selector, kModulePresetNotHandled, nullptr, &args);
}

int16_t SendTabulon(int32_t selector, ModuleArgsRecord args = {}) {
    return mergebus::Send(kCodeTabulon, selector, kModulePresetNotHandled, nullptr, &args);
}

// For commands without arguments. The receiver still gets a zeroed argument record rather than a
// null one, and the status in the reply is not read.
int16_t SendWithSenderReply(ModuleCode code, int32_t selector) {
    ModuleReplyRecord reply = mergebus::SenderReply();
    ModuleArgsRecord args{};
    return mergebus::Send(code, selector, kModulePresetNotHandled, &reply, &args);
}

// 56 and 57 differ only in their fifth argument: the file, or a master name.
int16_t SendTessaryPlacement(int32_t selector, const UIDRef* root, UIDRef* target, PMReal* left, PMReal* top,
                             const void* source, int16_t pictureBoxAction, uint8_t addFrameToGroup,
                             int16_t arrangement, int32_t* textIndex, int32_t* replaceCount) {
    // The position in this list is the argument number: source is a5, pictureBoxAction a6 and
    // replaceCount a10. The three values go by the address of this function's own parameters, so
    // those pointers are good only until it returns.
    return SendTessary(selector, Args(root, target, left, top, source, &pictureBoxAction, &addFrameToGroup,
                                      &arrangement, textIndex, replaceCount));
}

}  // namespace

int16_t UpdateQuadrixFrameBarcode(const UIDRef* frame, uint8_t writeEps, uint8_t storeDefinition,
                                  const void* data, uint32_t length, uint8_t* hasDefinition, IDFile* epsFile,
                                  int32_t* chunkVersion, uint8_t* sizeModeFive) {
    // Args turns every pointer into void*, so the compiler cannot check order or width against the
    // receiver. Here length is a5 and must stay 32 bits wide.
    return SendQuadrix(1330, Args(frame, &writeEps, &storeDefinition, data, &length, hasDefinition, epsFile,
                                  chunkVersion, sizeModeFive));
}

int16_t ClearQuadrixTempFiles() { return SendQuadrix(1331); }

int16_t EditQuadrixFrameBarcode(const UIDRef* frame) { return SendQuadrix(1332, Args(frame)); }

int16_t RemoveQuadrixFrameBarcode(const UIDRef* frame) { return SendQuadrix(1333, Args(frame)); }

int16_t CreateQuadrixBarcodeFromPStr(const UIDRef* frame, const void* data, int32_t length, uint8_t encode,
                                     uint8_t storeData, uint8_t reportErrors, int16_t* stopped) {
    return SendQuadrix(1334, Args(frame, data, &length, &encode, &storeData, &reportErrors, stopped));
}

// Uses the same selector as CreateQuadrixBarcodeFromPStr but sets only six arguments, so a7, the
// stopped flag, stays null.
int16_t CreateQuadrixBarcodeFromText(const UIDRef* frame, const PMString& text) {
    // Held in a named local because the record carries only the address of the bytes, which must
    // outlive the send. The length counts UTF-8 bytes, not characters: "é" gives 2.
    const std::string bytes = text.GetUTF8String();
    int32_t length = static_cast<int32_t>(bytes.size());
    uint8_t encode = 0;
    uint8_t storeData = 0;
    uint8_t reportErrors = 1;
    return SendQuadrix(1334, Args(frame, bytes.data(), &length, &encode, &storeData, &reportErrors));
}

int16_t RunQuadrixTemplateEditor(const PMString* templateData) { return SendQuadrix(1337, Args(templateData)); }

int16_t ReadQuadrixFrameData(const UIDRef* frame, PMString* data) { return SendQuadrix(1338, Args(frame, data)); }

int16_t PlaceItemGroupFile(const UIDRef* root, UIDRef* target, PMReal* left, PMReal* top, IDFile* file,
                      int16_t pictureBoxAction, uint8_t addFrameToGroup, int16_t arrangement, int32_t* textIndex,
                      int32_t* replaceCount) {
    return SendTessaryPlacement(56, root, target, left, top, file, pictureBoxAction, addFrameToGroup, arrangement,
                                textIndex, replaceCount);
}

// The name travels in a5, where selector 56 carries the file, so the selector alone tells the
// receiver how to read that pointer.
int16_t PlaceItemGroupMaster(const UIDRef* root, UIDRef* target, PMReal* left, PMReal* top,
                      const unsigned char* masterName, int16_t pictureBoxAction, uint8_t addFrameToGroup,
                      int16_t arrangement, int32_t* textIndex, int32_t* replaceCount) {
    return SendTessaryPlacement(57, root, target, left, top, masterName, pictureBoxAction, addFrameToGroup,
                                arrangement, textIndex, replaceCount);
}

int16_t QueryPlacedItemGroup(const UIDRef* item, uint8_t* hasGroup, uint8_t* replacePrevious) {
    return SendTessary(58, Args(item, hasGroup, replacePrevious));
}

int16_t RemovePlacedItemGroup(const UIDRef* item) { return SendTessary(59, Args(item)); }

// The flags follow the order of commands 61 to 64: save file, import file, save master, import
// master.
int16_t QueryItemGroupMenuState(uint8_t* canSaveFile, uint8_t* canImportFile, uint8_t* canSaveMaster,
                      uint8_t* canImportMaster) {
    return SendTessary(60, Args(canSaveFile, canImportFile, canSaveMaster, canImportMaster));
}

int16_t SaveItemGroupFile() { return SendTessary(61); }
int16_t ImportItemGroupFile() { return SendTessary(62); }
int16_t SaveItemGroupMaster() { return SendTessary(63); }
int16_t ImportItemGroupMaster() { return SendTessary(64); }
int16_t ShowItemGroupPreferences() { return SendTessary(65); }

// All five answers are outputs, a1 to a5 in the order of the parameters.
int16_t QueryTabulonState(uint8_t* documentOpen, uint8_t* canBuild, uint8_t* taggerShown, uint8_t* canImport,
                          uint8_t* canSetPreferences) {
    return SendTabulon(1371, Args(documentOpen, canBuild, taggerShown, canImport, canSetPreferences));
}

int16_t RequestTabulonPageProof() { return SendTabulon(1372); }
int16_t BuildTabulonIndex() { return SendTabulon(1373); }
int16_t ToggleIndexingPalette() { return SendTabulon(1374); }
int16_t ImportTabulonTagMarkup() { return SendTabulon(1375); }
int16_t ShowTabulonDialog() { return SendTabulon(1376); }

int16_t RequestOpenSupportFolder() { return SendWithSenderReply(kCodeAdministrator, 1316); }

int16_t DownloadUrlToFile(const BusByteString* url, const BusWideString* localPath, int32_t* timeValue,
                          int32_t* transferStatus, std::string* errorText, int32_t* httpCode) {
    // Built here because SendWithSenderReply cannot carry arguments. The returned value tells how
    // the call went; whether the transfer succeeded is read from transferStatus, so a caller needs
    // to check both.
    ModuleReplyRecord reply = mergebus::SenderReply();
    ModuleArgsRecord args = Args(url, localPath, timeValue, transferStatus, errorText, httpCode);
    return mergebus::Send(kCodeAdministrator, 1322, kModulePresetNotHandled, &reply, &args);
}

int16_t RunPruvoWithMergeSettings() { return SendWithSenderReply(kCodePruvo, 578); }
