/*
 * Turns bus calls into the arguments of the record value lookups. Three of the four handlers read
 * numbered arguments, with a default for a missing number or byte, and return the lookup's status.
 * The old-style one works on the fixed fields of the argument and reply records instead: it checks
 * the definition and the name first, then chooses the lookup by record number or by key text.
 */
#include "engine/bus/in/LinkValueHandlers.h"

#include <utility>
#include <vector>

#include <cstring>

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
    // The lookup takes the filter as a value, so a missing one becomes an empty PMString instead
    // of a null dereference.
    const PMString* filter = call.ArgAs<const PMString>(2);
    return SearchDataSource(call.ArgAs<const uint8_t>(1), filter ? *filter : PMString(),
                            call.ArgAs<const uint8_t>(3), call.ValueOf<uint8_t>(4, 0), call.ValueOf<uint8_t>(5, 0),
                            call.ValueOf<uint8_t>(6, 0), call.ArgAs<SearchResults>(7));
}

int16_t GetLinkValueForRecordOld(const MergeBusCall& call) {
    ModuleArgsRecord* args = call.args;
    if (!call.reply || !args) return 0;
    // Both inputs are read before the clearing below. num[1] brings the record number in and takes
    // the path length out, so a later read would find 0 and send every call to the key lookup.
    const int32_t recordNumber = args->num[1];
    const uint8_t resolveFile = args->flag[0];
    args->param[0] = args->param[1] = nullptr;
    args->num[0] = args->num[1] = 0;
    // The name lies in the reply, within its 368 bytes.
    uint8_t name[256] = {};
    std::memcpy(name, reinterpret_cast<const uint8_t*>(call.reply) + 56, sizeof name);
    const BusLookupEngine& engine = GetBusLookupEngine();
    RecordDefinition* definition = engine.definition();
    if (!definition) {
        // Errors travel in the reply, since the dispatcher drops what an old-style handler
        // returns.
        call.reply->status = kBusNoDefinition;
        return 0;
    }
    if (!engine.findExtraction(definition, name)) {
        call.reply->status = kBusNoExtractionRecord;
        return 0;
    }
    uint8_t* value = nullptr;
    int32_t length = 0;
    char* path = nullptr;
    // Record number 12 takes the first lookup; 0 or -3 takes the second, with text1 as the key.
    const int16_t status =
        recordNumber >= 1
            ? GetLinkValueForRecord(recordNumber, name, resolveFile, &value, &length, &path, nullptr, nullptr)
            : GetLinkValueForRecordEx(args->text1, name, nullptr, args->text2, resolveFile, &value, &length, &path,
                                      nullptr);
    args->param[0] = value;
    // The length is passed on only together with a block.
    args->num[0] = value ? length : 0;
    args->param[1] = path;
    args->num[1] = path ? static_cast<int32_t>(std::strlen(path)) : 0;
    call.reply->status = status;
    return 0;
}
