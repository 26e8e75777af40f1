// The host's error texts: a plug-in's error-string service for codes in its
// prefix block, the host's own texts otherwise.
#include "ErrorStrings.h"

#include "HexText.h"
#include "HostConstants.h"
#include "HostSession.h"
#include "IErrorStringService.h"
#include "PrintIDs.h"

namespace {

std::string HostErrorText(ErrorCode code) {
    switch (code) {
    case kFailure:
        return "The operation failed.";
    case kCancel:
        return "The operation was cancelled.";
    case kPostScriptWriteError:
        return "The PostScript file could not be written.";
    default:
        return "The operation failed (error " + std::to_string(code) + ", " + host::Hex(static_cast<uint32_t>(code)) +
               ").";
    }
}

}  // namespace

PMString GetErrorString(ErrorCode code) {
    if (code == kSuccess) return {};
    if (host::HostSession* host = host::HostSession::Current()) {
        // A plug-in's codes lie in its prefix block (prefix + 0x00 .. 0xFF).
        const PluginID prefix{static_cast<uint32_t>(code) & 0xFFFFFF00u};
        host::ServiceRegistry& registry = host->Services();
        const std::size_t count = registry.Providers(kErrorStringService).size();
        for (std::size_t i = 0; i < count; ++i) {
            InterfacePtr<IErrorStringService> service(static_cast<IErrorStringService*>(
                registry.QueryProvider(kErrorStringService, i, IID_IERRORSTRINGSERVICE)));
            if (!service || service->GetErrorPrefix() != prefix) continue;
            PMString text = service->GetErrorString(code);
            if (!text.IsEmpty()) return text;
        }
    }
    return PMString::FromUTF8(HostErrorText(code), nullptr, PMString::kNoTranslate);
}
