// IListBoxAttributes: where a list box (or tree view) takes its element
// (row) widgets from: a 'VIEW' resource of a plug-in.
//
// Contract: the plug-in is the one whose resources built the list box unless
// it is set; an element resource of 0 means the list box makes no elements
// of its own (CreateElement answers null).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IListBoxAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILISTBOXATTRIBUTES;

    virtual RsrcID GetElementRsrcID() const = 0;
    virtual void SetElementRsrcID(RsrcID id) = 0;
    virtual PluginID GetElementPlugIn() const = 0;
    virtual void SetElementPlugIn(PluginID plugIn) = 0;
};
