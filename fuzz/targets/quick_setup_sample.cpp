// A data file's sample as quick setup reads it: every guess and the split
// of the first line stay inside the sample, give at most 1,500 fields, and
// every name is non-empty and at most 255 bytes; a rescan with other
// settings does the same.
#include <cstdlib>

#include "FuzzHost.h"
#include "records/quicksetup/QuickSetupDetection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    fuzzing::StartHost(false);
    static QuickSetupSettings settings;
    InitQuickSetupSettings(&settings, nullptr);
    QuickSetupFieldList list;
    const auto length = static_cast<int32_t>(size);
    AnalyzeDataSample(&settings, data, length, &list);
    auto check = [&list]() {
        if (list.rows.size() > static_cast<std::size_t>(kQuickSetupMaxFields)) std::abort();
        for (const QuickSetupFieldRow& row : list.rows)
            if (row.name.empty() || row.name.size() > 255) std::abort();
    };
    check();
    int32_t cls = 0;
    ClassifyDataFileEncoding(data, length, &cls);
    settings.encoding = kQuickSetupEncodingAutomatic;
    settings.fieldDelimiter = size > 0 ? data[0] : ',';
    settings.textQualifier = size > 1 ? data[1] : '"';
    settings.recordDelimiter = static_cast<int16_t>(size % 3 + 1);
    RescanFieldNames(&settings, data, length, &list);
    check();
    return 0;
}
