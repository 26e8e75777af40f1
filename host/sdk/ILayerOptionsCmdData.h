// ILayerOptionsCmdData: what kSetLayerOptionsCmdBoss changes on every
// document layer of its item list (interface 0x7F0B13): only the values set
// on the data are changed. A name must be new and not empty. The pages
// layer cannot be changed.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ILayerOptionsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYEROPTIONSCMDDATA;

    virtual void SetName(const PMString& name) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual void SetPrintable(bool printable) = 0;

    virtual bool GetName(PMString* name) const = 0;
    virtual bool GetVisible(bool* visible) const = 0;
    virtual bool GetLocked(bool* locked) const = 0;
    virtual bool GetPrintable(bool* printable) const = 0;
};
