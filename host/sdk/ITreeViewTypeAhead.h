// ITreeViewTypeAhead: the text a tree view's row is found by when the user
// types (on the tree view's boss, from its plug-in). Without it a row is
// found by the text of its row widget's first text widget. Typing selects
// the first row whose text begins with what was typed since the last
// other key, ignoring case; a character that matches nothing so starts
// over from itself.
#pragma once

#include "DrawingConstants.h"
#include "IPMUnknown.h"
#include "NodeID.h"
#include "PMString.h"

class ITreeViewTypeAhead : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWTYPEAHEAD;
    virtual PMString GetTypeAheadText(const NodeID& node) const = 0;
};
