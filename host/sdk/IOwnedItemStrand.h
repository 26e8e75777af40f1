// IOwnedItemStrand: the items anchored in a story's text (class 0x208,
// interface 0x215): each inline item stands at the index of its anchor
// character (U+FFFC).
//
// Contract: the strand moves the anchors with the text. Deleting an anchor
// character deletes its item; nothing else removes one. Items are placed
// with the inline command (kInlineCmdBoss).
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IOwnedItemStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOWNEDITEMSTRAND;

    struct OwnedItem {
        int32_t index = 0;  // its anchor character
        UID item;           // the owned item (an inline object)
    };

    // The owned items anchored in [start, end), in text order, appended to
    // `items`; answers their number.
    virtual int32_t GetOwnedItems(int32_t start, int32_t end, std::vector<OwnedItem>* items) const = 0;
    // The owned item anchored at `index`, or kInvalidUID.
    virtual UID GetOwnedUID(int32_t index) const = 0;
};
