// IFileData: one file reference (a UTF-8 path; empty = none). The host
// offers a plain implementation (for command data) and a persistent one that
// plug-ins put on their objects under an interface ID of their own; the
// persistent one marks its object changed before every change of value.
#pragma once

#include <string>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IFileData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFILEDATA;

    virtual const std::string& GetPath() const = 0;
    virtual void Set(const std::string& utf8Path) = 0;
};
