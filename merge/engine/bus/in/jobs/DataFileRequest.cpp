/*
 * Takes the data file a client names and opens the current record definition's source on it. The
 * canonical path goes into a shared seam before GetRecord is asked for the source, and the source
 * found is then opened for the definition. Each engine call receives EngineStatus and its result
 * is stored back there, so engine errors travel beside the returned answer.
 */
#include "engine/bus/in/jobs/DataFileRequest.h"

#include <cstring>
#include <string>

#include "core/AlertSeam.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/in/jobs/BusPaths.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr int16_t kNoDefinition = -6002;
constexpr int16_t kNotCounted = -6017;
constexpr int16_t kNotOpened = -6018;
constexpr int16_t kEngineNoBusFile = 31;

int16_t NoSourceAnswer(int16_t sourceStatus) {
    // The engine status is looked at first, so 31 answers -6018 even when sourceStatus holds -5,
    // -6 or -7.
    if (EngineStatus == kEngineNoBusFile) return kNotOpened;
    switch (sourceStatus) {
        case -5: return -6066;
        case -6: return -6067;
        case -7: return -6068;
        default: return kNotCounted;
    }
}

}  // namespace

int16_t OpenDataFileByName(const char* path) {
    BusJobFlags.automation = 1;
    // Outside input: only an existing plain file, by its canonical path.
    std::string canonical;
    // The longest path kept has 1023 bytes, which leaves room for a terminating null within 1024.
    if (!CanonicalBusInputFile(path, &canonical) || canonical.size() >= kDataFileRequestPathSize) return kNotOpened;
    BusJobDataFilePathSeam() = canonical;

    RecordDefinition* definition = nullptr;
    EngineStatus = FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, EngineStatus);
    if (!definition) return kNoDefinition;

    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    EngineStatus = GetRecord(definition, 0, 1, 0, &source, &sourceStatus, nullptr, nullptr, EngineStatus, nullptr);
    if (!source) return NoSourceAnswer(sourceStatus);

    // The call below gets the address of definition as well, so the name is passed from a local
    // copy that stays valid if the pointer changes.
    uint8_t name[sizeof definition->name];
    std::memcpy(name, definition->name, sizeof name);
    EngineStatus = OpenDataSourceForDefinition(name, source, &definition, EngineStatus);
    // These answers come from GetRecord's sourceStatus; the result of the opening itself is found
    // only in EngineStatus.
    switch (sourceStatus) {
        case 2: return -6053;
        case 3: return -6054;
        case 4: return -6055;
        default: return 0;
    }
}

int16_t HandleOpenDataFile(const MergeBusCall& call) {
    const int16_t status = OpenDataFileByName(call.ArgAs<const char>(1));
    if (status != 0) return status;
    int32_t count = 0;
    GetDataSourceRecordCount(1, &count, nullptr, nullptr);
    if (int32_t* out = call.ArgAs<int32_t>(2)) *out = count;
    return 0;
}
