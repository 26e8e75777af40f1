// IErrorStringService: the texts of one plug-in's error codes.
//
// A plug-in whose code can leave its own error codes in the global error
// code (codes in its prefix block: prefix + 0x00 .. prefix + 0xFF) offers
// one error-string service, so that the host can show a text for them. The
// service's boss derives from kErrorStringServiceBoss, which makes it a
// provider of kErrorStringService; the implementation usually derives from
// CErrorStringService.
//
// Contract: GetErrorString answers the message key of `code`, marked
// translatable (looked up in the plug-in's string table when shown), or an
// empty string when the service has no text for it.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "GlobalErrorCode.h"
#include "PMString.h"

class IErrorStringService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IERRORSTRINGSERVICE;

    // The prefix whose block of codes the service explains.
    virtual PluginID GetErrorPrefix() const = 0;
    virtual PMString GetErrorString(ErrorCode code) const = 0;
};
