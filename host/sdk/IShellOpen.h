// IShellOpen: opens a URL or a file or folder with the user's desktop
// (on the session).
//
// Contract:
// - Open hands the target to "xdg-open" as one argument; no shell ever sees
//   it. A target wrapped in one pair of double quotes is taken without them.
//   An empty target, one holding a control character, or one starting with
//   "-" (it would read as an option) answers EINVAL and opens nothing.
// - A headless host records the targets instead of opening them; that is
//   the default. SetLaunching(true) lets a host with a desktop launch them.
//   Open answers 0 when the target was recorded or the launcher started, or
//   the errno value of a failed start; what the desktop then does is not
//   looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IShellOpen : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISHELLOPEN;

    virtual int32_t Open(const std::string& target) = 0;
    virtual void SetLaunching(bool launch) = 0;
    virtual bool IsLaunching() const = 0;
    // Every target Open accepted, in order (recorded or launched).
    virtual const std::vector<std::string>& GetOpenedTargets() const = 0;
    virtual void ClearOpenedTargets() = 0;
};
