// ITransformCmdData: what kTransformPageItemsCmdBoss applies to each item of
// its item list (interface 0x2C28): a matrix and the space it acts in (see
// ITransformUtils::TransformItems). The default is the identity in pasteboard
// space.
#pragma once

#include "CoordinateSpace.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"

class ITransformCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMCMDDATA;

    virtual void Set(const PMMatrix& m, CoordinateSpace space) = 0;
    virtual PMMatrix GetMatrix() const = 0;
    virtual CoordinateSpace GetSpace() const = 0;
};
