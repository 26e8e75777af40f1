// CErrorStringService: an error-string service over a fixed table of
// (code, message key) pairs; see IErrorStringService.h.
//
//   constexpr CErrorStringService::Entry kErrors[] = {
//       {0x129A00, "0x129a00kTessaryNoMasterErrorKey"}, ... };
//   class TessaryErrorStringService : public CErrorStringService {
//   public:
//       explicit TessaryErrorStringService(IPMUnknown* boss)
//           : CErrorStringService(boss, PluginID{0x129A00}, kErrors) {}
//   };
//
// The keys are platform text (ASCII). The table must outlive the service
// (a static table does).
#pragma once

#include <cstddef>
#include <span>

#include "CPMUnknown.h"
#include "IErrorStringService.h"

class CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
    struct Entry {
        ErrorCode code;
        const char* key;
    };

    CErrorStringService(IPMUnknown* boss, PluginID prefix, std::span<const Entry> table) noexcept
        : CPMUnknown(boss), prefix_(prefix), table_(table) {}

    PluginID GetErrorPrefix() const override { return prefix_; }
    PMString GetErrorString(ErrorCode code) const override {
        for (const Entry& entry : table_)
            if (entry.code == code) return PMString(entry.key, PMString::kDontTranslateDuringCall);
        return {};
    }

private:
    PluginID prefix_;
    std::span<const Entry> table_;
};
