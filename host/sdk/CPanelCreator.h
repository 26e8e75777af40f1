// CPanelCreator: the base of panel creators that live in a boss; a derived
// class supplies GetPanelRsrcID.
#pragma once

#include "CPMUnknown.h"
#include "IPanelCreator.h"

class CPanelCreator : public CPMUnknown<IPanelCreator> {
public:
    using CPMUnknown::CPMUnknown;
};
