// IObjectModel: the session's object model, asked for the name of a class.
//
//   InterfacePtr<IObjectModel> model(GetExecutionContextSession(), IID_IOBJECTMODEL);
//
// Contract: GetClassName answers the name of the host's page-item and page
// classes (kFrameItemBoss, kInlineBoss, kMultiColumnItemBoss, kPageBoss,
// kImageItem, kPlacedPDFItemBoss, kSplineItemBoss, kEPSItem,
// kTOPFrameItemBoss) and an empty string for a class it has no name for.
// The names are fixed: output that carries them does not change with the
// host's own naming.
#pragma once

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr PMIID IID_IOBJECTMODEL{260};  // on the session

class IObjectModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTMODEL;

    virtual PMString GetClassName(ClassID cls) const = 0;
};
