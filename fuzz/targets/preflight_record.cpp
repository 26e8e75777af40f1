// Preflight records: the input is the text a document carries as its
// preflight information, read as the check before output reads it, then
// written back from what the reader kept.
#include <string>

#include "FuzzHost.h"
#include "PMString.h"
#include "docops/clones/PreflightTables.h"
#include "reports/preflight/PreflightInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PreflightDataFile file{PMString::FromUTF8("/fuzz/people.csv", nullptr, PMString::kNoTranslate)};
    PMString range;
    ReadPreflightInfoFor(PMString::FromUTF8(text, nullptr, PMString::kNoTranslate), 1, 10, &range, file);
    PMString out;
    WritePreflightInfoFor(&out, 1, &range, file);
    FreePreflightTables();
    return 0;
}
