// IAnchoredGroupUtils: the groups that anchored objects hold (interface
// 67607, on the session). An anchored object (kInlineBoss) holds exactly one
// item; ungrouping a group it holds would leave the group's members in the
// anchor, so code that dissolves groups leaves these whole.
//
// GetAnchoredGroups replaces `groups` with the document's anchored groups,
// in the order of their anchoring frames' UIDs and, within a frame, by
// anchor index; an empty list of `db` when the database is not a live one.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDList.h"

class IDataBase;

inline constexpr PMIID IID_IANCHOREDGROUPUTILS{67607};
inline constexpr ImplementationID kAnchoredGroupUtilsImpl{0x7F0B9E};

class IAnchoredGroupUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDGROUPUTILS;

    virtual void GetAnchoredGroups(IDataBase* db, UIDList* groups) const = 0;
};
