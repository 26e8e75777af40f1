/*
 * Reads and writes two blocks attached to a document, one of 20 bytes and one of UTF-8 text, and
 * sends display switches to the front document. The block functions first settle on a document
 * through TargetDocument, then use the attached-data store under kCorvaneOwner; reader and writer
 * must name the same owner and key to meet. A reader disposes of the block it was handed, while a
 * writer allocates one with NewPtr and passes it on.
 */
#include "docops/marks/DocumentDataBlocks.h"

#include <cstring>
#include <string>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/commands/TagDisplayCmds.h"
#include "dialogs/PlugInDialogs.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {


// The document to use, or the invalid reference when there is none.
UIDRef TargetDocument(const UIDRef* document) {
    // A reference with a database but kInvalidUID also falls through to the front document.
    if (document && document->GetDataBase() && document->GetUID() != kInvalidUID) return *document;
    InterfacePtr<IDocument> front(GetFrontDocument());
    return front ? ::GetUIDRef(front) : UIDRef::gNull;
}

}  // namespace

int16_t ReadItemNotes(const UIDRef* document, uint8_t* notes) {
    if (!notes) return 1;
    const UIDRef doc = TargetDocument(document);
    if (!doc.GetDataBase()) return 1;
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(doc, kDocumentLevel, kAttachedNotes, &block, &length, kCorvaneOwner) != 1 || !block)
        return 1;
    // A short block gives what it has; the rest of the buffer stays.
    std::memcpy(notes, block, static_cast<std::size_t>(length < kItemNotesSize ? length : kItemNotesSize));
    DisposePtr(block);
    return 0;
}

int16_t WriteItemNotes(const UIDRef* document, const uint8_t* notes) {
    if (!notes) return 1;
    const UIDRef doc = TargetDocument(document);
    if (!doc.GetDataBase()) return 1;
    void* block = NewPtr(kItemNotesSize);
    if (!block) return 1;
    std::memcpy(block, notes, kItemNotesSize);
    // The block is passed on here and not disposed of afterwards, unlike the one a read hands
    // back.
    return SetItemAttachedData(doc, kDocumentLevel, kAttachedNotes, block, kItemNotesSize, kCorvaneOwner) == 1 ? 0 : 1;
}

int16_t ReadItemInfoText(const UIDRef* document, PMString* text) {
    const UIDRef doc = TargetDocument(document);
    if (!doc.GetDataBase()) return 1;
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(doc, kDocumentLevel, kAttachedInfoText, &block, &length, kCorvaneOwner) != 1 || !block)
        return 1;
    // The length bounds the text, since the block has no terminator. A null text still gives 0
    // when the block exists.
    if (text) text->SetUTF8String(std::string_view(static_cast<const char*>(block), static_cast<std::size_t>(length)));
    DisposePtr(block);
    return 0;
}

int16_t WriteItemInfoText(const UIDRef* document, const PMString& text) {
    const UIDRef doc = TargetDocument(document);
    if (!doc.GetDataBase()) return 1;
    const std::string utf8 = text.GetUTF8String();
    void* block = NewPtr(static_cast<uint32_t>(utf8.size()));
    if (!block) return 1;
    // An empty text skips only the copy: the zero-length block is still requested and stored.
    if (!utf8.empty()) std::memcpy(block, utf8.data(), utf8.size());
    return SetItemAttachedData(doc, kDocumentLevel, kAttachedInfoText, block, static_cast<int32_t>(utf8.size()),
                               kCorvaneOwner) == 1
               ? 0
               : 1;
}

namespace {

int32_t SetFrontDocumentSwitch(ClassID commandClass, bool on) {
    InterfacePtr<IDocument> front(GetFrontDocument());
    // Without a front document no command is processed.
    if (!front) return 1;
    return ProcessTagDisplayCmd(commandClass, on, ::GetUIDRef(front));
}

}  // namespace

int32_t SetDataTagsDisplayed(bool on) { return SetFrontDocumentSwitch(kVNCVSetTagDisplayedCmdBoss, on); }

int32_t SetSarnetChartTagsDisplayed(bool on) {
    return SetFrontDocumentSwitch(kVNCVSetSarnetChartTagsDisplayedCmdBoss, on);
}
