/*
 * Keeps marks and PDF page options on page items as attached blocks, and puts some questions to an
 * outside module. A mark is a block whose presence alone is tested, and ToggleMark changes it
 * together with its adornment inside one command sequence. The page options come from a JSON block
 * or, failing that, from an older block whose length tells its form. The block lookups use
 * ActiveModeWord as owner, so the answers depend on the mode in force at the call.
 */
#include "docops/marks/ItemMarks.h"

#include <cstring>
#include <string>

#include "CmdUtils.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/marks/MarkCommands.h"
#include "docops/marks/PdfImportOptions.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

bool HasBlock(const UIDRef& item, uint32_t key) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return false;
    // Null outputs ask only whether the block exists, so there is nothing to dispose of.
    return GetItemAttachedData(item, kItemLevel, key, nullptr, nullptr, ActiveModeWord) == 1;
}

void ToggleMark(const UIDRef& item, uint32_t key, ClassID adornment, const char* markKey, const char* unmarkKey) {
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    const bool valid = item.GetDataBase() && item.GetUID() != kInvalidUID;
    // The present state picks the direction, so two calls in a row mark and then unmark. A missing
    // sequence costs only the name: the block and adornment are still changed.
    if (valid && HasBlock(item, key)) {
        if (seq) seq->SetName(PMString(unmarkKey));
        SetItemAttachedData(item, kItemLevel, key, nullptr, 0, ActiveModeWord);
        ProcessAdornmentCommand(item, adornment, false);
    } else if (valid) {
        if (seq) seq->SetName(PMString(markKey));
        SetItemAttachedData(item, kItemLevel, key, NewPtrClear(4), 4, ActiveModeWord);
        ProcessAdornmentCommand(item, adornment, true);
    }
    if (seq) CmdUtils::EndCommandSequence(seq);
}

}  // namespace

int32_t GetFramePdfPageNumber(const UIDRef& item, int32_t* page, int32_t* crop, int16_t* transparent,
                              int16_t* jsonFound) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // The defaults go in before the item is checked, so a caller that gets -1 still holds usable
    // values. ReadPdfImportOptions relies on this too, as it leaves an output alone when its
    // member is missing.
    if (page) *page = 1;
    if (crop) *crop = prefs.pdfPageNumberMode;
    if (transparent) *transparent = prefs.pdfPageNumber;
    if (jsonFound) *jsonFound = 0;
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return -1;
    void* block = nullptr;
    int32_t length = 0;
    // Once this block is found the older one is not consulted, even if the JSON turns out
    // unreadable; the result is then 0 with the defaults and jsonFound 1.
    if (GetItemAttachedData(item, kItemLevel, kAttachedPdfPageText, &block, &length, ActiveModeWord) == 1) {
        if (!block) return -1;
        if (length > 0) {
            ReadPdfImportOptions(static_cast<const char*>(block), static_cast<std::size_t>(length), page, crop,
                                 transparent);
            if (jsonFound) *jsonFound = 1;
        }
        DisposePtr(block);
        return 0;
    }
    if (GetItemAttachedData(item, kItemLevel, kAttachedPdfPageValue, &block, &length, ActiveModeWord) != 1 ||
        !block)
        return -1;
    // The length decides the form: 4 bytes holding 7 give page 7 and leave crop and transparency
    // at the defaults. A block of 1 to 3 bytes is not read, yet the result is still 0.
    if (length == 4) {
        // Native byte order: documents written so far rely on it.
        int32_t value = 0;
        std::memcpy(&value, block, 4);
        if (page) *page = value;
    } else if (length > 4) {
        ReadPdfImportOptions(static_cast<const char*>(block), static_cast<std::size_t>(length), page, crop,
                             transparent);
        if (jsonFound) *jsonFound = 1;
    }
    DisposePtr(block);
    return 0;
}

int32_t GetItemPdfPageNumber(IPMUnknown* pageItem, int32_t* page, int32_t* crop, int16_t* transparent,
                             int16_t* jsonFound) {
    const UIDRef item = pageItem ? ::GetUIDRef(pageItem) : UIDRef::gNull;
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return -1;
    return GetFramePdfPageNumber(item, page, crop, transparent, jsonFound);
}

int16_t HasPassThruMark(const UIDRef& item) { return HasBlock(item, kAttachedPassThruImage) ? 1 : 0; }

int16_t IsVariableItem(const UIDRef& item) { return HasBlock(item, kAttachedVariableItem) ? 1 : 0; }

void ToggleImagePassThru(const UIDRef& item) {
    ToggleMark(item, kAttachedPassThruImage, kPassThruAdornment, "0x1B9D00kVNCVMarkImageAsPassThruMenuKey",
               "0x1B9D00kVNCVUnMarkImageAsPassThruMenuKey");
}

void ToggleVariableItem(const UIDRef& item) {
    ToggleMark(item, kAttachedVariableItem, kVariableItemAdornment, "0x1B9D00kVNCVMarkAsVariableMenuKey",
               "0x1B9D00kVNCVUnMarkAsVariableMenuKey");
}

int16_t IsPassThruImage(const UIDRef& item) {
    // Zeroed first, so an answer that is not filled in reads as 0.
    int16_t answers[8] = {};
    QueryFrameTagging(&item, answers);
    return answers[0];
}

int16_t GetItemPdfPageInfo(const UIDRef& item) {
    void* block = nullptr;
    int32_t length = 0;
    const int16_t status = ReadFrameTagBlock(&item, 0, &block, &length);
    // Only the status is wanted, so a block returned with data is released here.
    if (length > 0 && block) DisposePtr(block);
    return status;
}
