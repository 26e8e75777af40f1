/*
 * Sets or removes the PDF page number of a frame, keeping the attached blocks and the page-number
 * adornment together in one named command sequence. Setting first completes the options the caller
 * left out, using GetFramePdfPageNumber, then writes the JSON and refreshes an older block that is
 * already there. The request handler only unpacks pointers and forwards to the setter.
 */
#include "docops/marks/PdfPageNumbers.h"

#include <cstring>
#include <string>

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "PMString.h"
#include "core/ActiveModeWord.h"
#include "docops/marks/ItemMarks.h"
#include "docops/marks/MarkCommands.h"
#include "docops/marks/PdfImportOptions.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

// The owner mode of the merge's own blocks.

bool Valid(const UIDRef& item) { return item.GetDataBase() && item.GetUID() != kInvalidUID; }

// Gives null when the allocation fails, and the callers then skip the store.
void* CopyToPtr(const void* bytes, std::size_t length) {
    void* block = NewPtr(static_cast<uint32_t>(length));
    if (block && length) std::memcpy(block, bytes, length);
    return block;
}

}  // namespace

void SetPdfPageNumber(const UIDRef& item, int32_t pageNumber, const int32_t* cropTo, const int16_t* transparent) {
    // Checked before the sequence begins, so an invalid item opens none.
    if (!Valid(item)) return;
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    if (seq) seq->SetName(PMString("0x1B9D00kVNCVSetPDFPageNumberMenuKey"));
    int32_t crop = cropTo ? *cropTo : 0;
    int16_t clear = transparent ? *transparent : 0;
    // The read is needed only when an option is missing, and its page is dropped. If it finds crop
    // 1 and transparency 1, a call with page 5 and two null options writes page 5, crop 1 and
    // true.
    if (!cropTo || !transparent) {
        int32_t readPage = 1;
        int32_t readCrop = 0;
        int16_t readClear = 0;
        GetFramePdfPageNumber(item, &readPage, &readCrop, &readClear, nullptr);
        if (!cropTo) crop = readCrop;
        if (!transparent) clear = readClear;
    }
    std::string text;
    WritePdfImportOptions(pageNumber, crop, clear, &text);
    if (void* block = CopyToPtr(text.data(), text.size()))
        SetItemAttachedData(item, kItemLevel, kAttachedPdfPageText, block, static_cast<int32_t>(text.size()),
                            kCorvaneOwner);
    // The older block is looked up under the active mode's owner; where one
    // is kept it becomes the bare page number (native order).
    if (GetItemAttachedData(item, kItemLevel, kAttachedPdfPageValue, nullptr, nullptr, ActiveModeWord) == 1) {
        // Exactly 4 bytes, because GetFramePdfPageNumber takes that length for a bare number and
        // anything longer for JSON.
        if (void* block = CopyToPtr(&pageNumber, 4))
            SetItemAttachedData(item, kItemLevel, kAttachedPdfPageValue, block, 4, ActiveModeWord);
    }
    ProcessAdornmentCommand(item, kPdfPageNumberAdornment, true);
    if (seq) CmdUtils::EndCommandSequence(seq);
}

void RemovePdfPageNumber(const UIDRef& item) {
    if (!Valid(item)) return;
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    if (seq) seq->SetName(PMString("0x1B9D00kVNCVRemovePDFPageNumberMenuKey"));
    SetItemAttachedData(item, kItemLevel, kAttachedPdfPageText, nullptr, 0, kCorvaneOwner);
    SetItemAttachedData(item, kItemLevel, kAttachedPdfPageValue, nullptr, 0, kCorvaneOwner);
    ProcessAdornmentCommand(item, kPdfPageNumberAdornment, false);
    if (seq) CmdUtils::EndCommandSequence(seq);
}

int16_t HandleSetPdfPageNumberRequest(const UIDRef* item, const int32_t* pageNumber, const int32_t* cropTo,
                                      const int16_t* transparent, int32_t* result) {
    // The two options go on as pointers, so that null keeps its meaning of "not given".
    if (item && pageNumber) SetPdfPageNumber(*item, *pageNumber, cropTo, transparent);
    if (result) *result = 0;
    return 0;
}
