// IPanelCreator: names the 'VIEW' resource of one panel of a selectable
// dialog. Its boss is registered for a panel service in the plug-in's
// resources ("panelcreators"); the panel is built from that resource of the
// plug-in that declared the creator's class.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IPanelCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCREATOR;

    virtual RsrcID GetPanelRsrcID() const = 0;
};
