// IPageItemStore: the attached-data store of a page item, kept with the
// document (interface 0xC3B00 for the Corvane owner, 0xC3800 for the
// Vendora owner; both on every page item).
//
// It holds a store block (the caller's bytes, or none), the owner word and
// the frame tag name. Change them through the write command of the owner
// (class 0xC3B03 or 0xC3803), whose data is this interface on the command:
// the command sets on every item of its item list what was set on its data,
// and makes the change undoable. Setting them directly on an item changes
// the document outside undo.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IPageItemStore : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICORVANEITEMSTORE;

    // Copies the store block into `block`; false (and `block` emptied) when
    // there is none.
    virtual bool GetStoreBlock(std::vector<uint8_t>* block) const = 0;
    virtual void SetStoreBlock(const std::vector<uint8_t>& block) = 0;
    // Leaves no store block.
    virtual void ClearStoreBlock() = 0;
    virtual PMString GetOwnerWord() const = 0;
    virtual void SetOwnerWord(const PMString& word) = 0;
    virtual PMString GetFrameTagName() const = 0;
    virtual void SetFrameTagName(const PMString& name) = 0;
};
