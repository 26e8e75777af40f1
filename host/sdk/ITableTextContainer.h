// ITableTextContainer: the text model that holds a table's cell texts
// (interface 0xB64F on kTableModelBoss): the story that anchors the table.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ITextModel.h"
#include "UIDRef.h"

class ITableTextContainer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETEXTCONTAINER;

    // The story's text model with a reference added, or null when the
    // story is gone.
    virtual ITextModel* QueryTextModel() const = 0;
    virtual UIDRef GetTextModelRef() const = 0;
};
