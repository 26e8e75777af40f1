// CResponder: the base of responders (see IResponder.h); its Respond does
// nothing, so a derived class replaces only what it needs.
#pragma once

#include "CPMUnknown.h"
#include "IResponder.h"

class CResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;

    void Respond(ISignalMgr*) override {}
};
