// ITextTarget: what a text selection targets (interface 0x27E on the text
// selection): a range of one story.
//
// HasTextFocus is false when nothing is selected or the story is gone; then
// the story is UIDRef::gNull, start and length 0. A length of 0 is a caret.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "ITextModel.h"
#include "UIActionConstants.h"
#include "UIDRef.h"

class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTTARGET;

    virtual bool HasTextFocus() const = 0;
    virtual UIDRef GetStory() const = 0;
    virtual int32_t GetStart() const = 0;
    virtual int32_t GetLength() const = 0;
    // The story's text model (one reference), or null.
    virtual ITextModel* QueryTextModel() const = 0;
    // True when the selected range holds a table (its anchor lies in it).
    virtual bool HoldsTable() const = 0;
};
