// IFileData: one file reference (empty = none). The host
// offers a plain implementation (for command data) and a persistent one that
// plug-ins put on their objects under an interface ID of their own; the
// persistent one marks its object changed before every change of value.
#pragma once

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"

class IFileData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFILEDATA;

    virtual const IDFile& GetFile() const = 0;
    virtual void Set(const IDFile& file) = 0;
};
