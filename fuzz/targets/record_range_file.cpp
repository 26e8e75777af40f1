// Record-range files: the input is the text of a file a user imports as a
// record list; its lines are joined and the list parsed as the merge dialogs
// do.
#include <string>

#include "FuzzHost.h"
#include "PMString.h"
#include "records/sources/RecordRange.h"
#include "ui/merge/RecordRangeImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > 4 * static_cast<std::size_t>(kMaxImportedRangeLength)) return 0;
    const std::string joined = JoinRecordRangeLines(std::string(reinterpret_cast<const char*>(data), size));
    if (joined.size() > static_cast<std::size_t>(kMaxImportedRangeLength)) return 0;
    int32_t first = 0, last = 0;
    K2Vector<int32_t> list;
    ParseRecordRangeText(PMString(joined.c_str(), PMString::kNoTranslate), &first, &last, &list, nullptr);
    return 0;
}
