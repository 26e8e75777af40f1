// IFlattenerPresetList: the transparency flattener presets on the session
// workspace (IID_IFLATTENERPRESETLIST), the list FlattenerPresetList.h
// gives: "[Low Resolution]", "[Medium Resolution]" (the default) and
// "[High Resolution]", in that order. Names only: nothing is flattened.
//
//   InterfacePtr<IFlattenerPresetList> presets(InstantiateAs<IFlattenerPresetList>(GetSessionWorkspace()));
//
// Contract: indices from 0. GetNthPresetName answers kSuccess, or kFailure
// with an empty name for an index out of range; FindPresetUID answers 0 for
// a name not in the list (compared as it stands, not translated).
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "PrintIDs.h"

class IFlattenerPresetList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFLATTENERPRESETLIST;

    virtual int32_t GetNumPresets() const = 0;
    virtual ErrorCode GetNthPresetName(int32_t index, PMString* name) const = 0;
    virtual int32_t FindPresetUID(const PMString& name) const = 0;
    virtual int32_t GetDefaultPresetIndex() const = 0;
};
