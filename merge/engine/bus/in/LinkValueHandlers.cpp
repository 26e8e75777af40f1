#include "engine/bus/in/LinkValueHandlers.h"

#include <utility>
#include <vector>

#include "PMString.h"
#include "UIDRef.h"
#include "engine/bus/in/BusLinkValues.h"

using SearchResults = std::vector<std::pair<PMString, int32_t>>;

int16_t HandleGetLinkValueForRecord(const MergeBusCall& call) {
    return GetLinkValueForRecord(call.ValueOf<int32_t>(1, 0), call.ArgAs<const uint8_t>(2),
                                 call.ValueOf<uint8_t>(3, 0), call.ArgAs<uint8_t*>(4), call.ArgAs<int32_t>(5),
                                 call.ArgAs<char*>(6), call.ArgAs<const uint8_t>(7), call.ArgAs<const UIDRef>(8));
}

int16_t HandleGetLinkValueForRecordEx(const MergeBusCall& call) {
    return GetLinkValueForRecordEx(call.ArgAs<const uint8_t>(1), call.ArgAs<const uint8_t>(2),
                                   call.ArgAs<const uint8_t>(3), call.ArgAs<const uint8_t>(4),
                                   call.ValueOf<uint8_t>(5, 0), call.ArgAs<uint8_t*>(6), call.ArgAs<int32_t>(7),
                                   call.ArgAs<char*>(8), call.ArgAs<const UIDRef>(9));
}

int16_t HandleSearchDataSource(const MergeBusCall& call) {
    const PMString* filter = call.ArgAs<const PMString>(2);
    return SearchDataSource(call.ArgAs<const uint8_t>(1), filter ? *filter : PMString(),
                            call.ArgAs<const uint8_t>(3), call.ValueOf<uint8_t>(4, 0), call.ValueOf<uint8_t>(5, 0),
                            call.ValueOf<uint8_t>(6, 0), call.ArgAs<SearchResults>(7));
}
