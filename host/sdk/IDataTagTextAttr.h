// IDataTagTextAttr: the data-tag text attribute (interface 0xC3901 on the
// attribute classes 0xC3906, Corvane owner, and 0xACE06, Vendora owner).
//
// A data tag marks a run of text as a variable link. The attribute holds
// four texts (the owner word, then "Highlight", "Green", "Spare" as the
// system fills them; the fourth is the tag's text), a stamp and a data
// block (the encoded link) or none. The stamp is the caller's: the system
// gives every new tag one that differs from the last, so neighbouring tags
// never merge into one run; runs whose attributes have the same stamp (and
// the same values) are one tag.
//
// Contract: an attribute applied to text is copied; the copy in the story
// never changes. All setters take copies of what they are given.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IDataTagTextAttr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDATATAGTEXTATTR;

    // Texts 1 to 4; an index outside 1..4 answers an empty text and sets
    // nothing.
    virtual PMString GetText(int32_t which) const = 0;
    virtual void SetText(int32_t which, const PMString& text) = 0;
    // "<" text 1 "_" text 2 "_" text 3 "_" text 4 ">".
    virtual PMString GetDescription() const = 0;
    // The text the tag shows; the attribute keeps one text (text 4) for the
    // displayed and the hidden state of data tags alike.
    virtual PMString GetTagText(bool tagsDisplayed) const = 0;

    virtual int32_t GetStamp() const = 0;
    virtual void SetStamp(int32_t stamp) = 0;

    // Copies the data block into `data`; false (and `data` emptied) when
    // there is none. A block of 0 bytes is a block.
    virtual bool GetData(std::vector<uint8_t>* data) const = 0;
    virtual int32_t GetDataSize() const = 0;
    virtual void SetData(const std::vector<uint8_t>& data) = 0;
    virtual void ClearData() = 0;
};
