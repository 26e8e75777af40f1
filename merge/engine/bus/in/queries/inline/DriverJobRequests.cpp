/*
 * Answers the requests that output drivers make about a job: file names and paths, logging, the
 * record range, preferences and the copies list. Most handlers check their pointers and pass the
 * call on to the engine's job state. The real work here is turning a format name into its number
 * and mapping the ends of a record range through the sort order, past skipped records.
 */
#include "engine/bus/in/queries/inline/DriverJobRequests.h"

#include "bus/wire/DocumentPageInfoArgs.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/run/prepare/OutputPreparation.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/state/job/OutputFileNames.h"
#include "engine/state/RecordStepping.h"
#include "records/settings/JobLog.h"
#include "strings/PStr255.h"

namespace {

struct FormatName {
    const char* name;
    int32_t number;
};
// Compared in this order; the numbers are the drivers' format codes.
constexpr std::array<FormatName, 9> kFormats{{{"None", 0},
                                              {"Native", 1},
                                              {"EPS", 2},
                                              {"PDF", 3},
                                              {"PostScript", 4},
                                              {"VIPP", 6},
                                              {"PPML", 5},
                                              {"JDT", 8},
                                              {"VPS", 7}}};

// Maps one end of the range: `step` +1 for the first record, -1 for the
// last. False when every candidate is skipped (the end is then unchanged).
bool MapEnd(int32_t* number, int32_t step, bool keepAsGiven) {
    // Callers count records from 1 and the sort order from 0, hence the -1 here and the +1 at the
    // end.
    int32_t index = *number - 1;
    int32_t mapped = MapSortedRecordIndex(index, 0);
    const int32_t count = RecordOrderCount();
    // -2 marks a skipped record. If record 3 is skipped, a first end tries index 3 next and a last
    // end index 1, until one is mapped or the order runs out. `keepAsGiven` turns this search off.
    while (!keepAsGiven && mapped == -2) {
        index += step;
        if (index < 0 || index >= count) return false;
        mapped = MapSortedRecordIndex(index, 0);
    }
    *number = mapped + 1;
    return true;
}

}  // namespace

int16_t HandleGetTempFilesPath(const MergeBusCall& call) {
    auto* out = call.ArgAs<char*>(1);
    if (!out) return -1;
    return GetTempFilesPath("TempFiles", out);
}

// Upper and lower case are equal, so "pdf" gives 3. A null or unknown name gives 0, the same
// number as "None".
int32_t OutputFormatNumber(const char* name) {
    if (!name) return 0;
    for (const FormatName& format : kFormats)
        if (strcasecmp(format.name, name) == 0) return format.number;
    return 0;
}

int16_t HandleMakeOutputFileName(const MergeBusCall& call) {
    auto* name = call.ArgAs<unsigned char>(4);
    if (!name) return -1;
    int32_t number = 0;
    if (const auto* format = call.ArgAs<const unsigned char>(1)) {
        // The argument is length-prefixed without a promised terminator, so it is copied into a
        // string that has one for the comparison.
        const std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
        number = OutputFormatNumber(text.c_str());
    }
    // Stands in for a missing name part, so that the name builder receives an empty text and not a
    // null pointer.
    static const PStr255 kEmpty = {0};
    const auto* partA = call.ArgAs<const unsigned char>(2);
    const auto* partB = call.ArgAs<const unsigned char>(3);
    return MakeOutputFileName(number, partA ? partA : kEmpty, partB ? partB : kEmpty, name);
}

int16_t SetRecordRange(const MergeBusCall& call) {
    SetPageRangeFirstIndex(call.Num(0));
    SetPageRangeLast(call.Num(1));
    return 0;
}

int16_t HandleSetLogFilePath(const MergeBusCall& call) { return SetLogFilePath(call.ArgAs<const char>(1)); }

int16_t HandleLogErrorMessage(const MergeBusCall& call) {
    const char* text = call.ArgAs<const char>(1);
    if (!text) return -1;
    const int32_t* length = call.ArgAs<const int32_t>(2);
    // A given length wins and must not be negative. Without one the text is measured by its
    // terminating zero, so it must have one.
    if (length && *length < 0) return -1;
    return OpenErrorLogFile(text, length ? *length : static_cast<int32_t>(std::strlen(text)));
}

int16_t SetShowAlerts(const MergeBusCall& call) {
    // A missing argument stores 0.
    BusJobFlags.showAlerts = call.ValueOf<uint8_t>(1, 0);
    return 0;
}

// The two ends are mapped independently. When one has no usable record it keeps its value and the
// status becomes 1, but the other end and all remaining outputs are still filled.
int16_t GetDocumentPageInfo(const MergeBusCall& call) {
    const DocumentPageInfoArgs args = DocumentPageInfoArgs::From(call.args);
    int32_t* first = args.first;
    int32_t* last = args.last;
    const bool keep = args.keepRange && *args.keepRange != 0;
    int16_t status = 0;
    if (first) {
        int32_t number = *first;
        if (MapEnd(&number, 1, keep))
            *first = number;
        else
            status = 1;
    }
    if (last) {
        int32_t number = *last;
        // The last end searches downwards and the first upwards, so skipped records narrow the
        // range and never widen it.
        if (MapEnd(&number, -1, keep))
            *last = number;
        else
            status = 1;
    }
    const PreparedRunRange& range = GetPreparedRunRange();
    if (args.runFirst) *args.runFirst = range.first;
    if (args.runLast) *args.runLast = range.last;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (args.duplicationMode) *args.duplicationMode = prefs.duplicationModeSetting;
    if (args.duplicationOn) *args.duplicationOn = prefs.recordDuplicationOn;
    return status;
}

int16_t GetPageSetCopies(const MergeBusCall& call) {
    auto* out = call.ArgAs<VNCVCopiesList*>(1);
    if (!out) return 0;
    // The caller receives a pointer to the run's shared list, not a copy, so it must not free it.
    // An empty list is reported as null.
    VNCVCopiesList& list = RunCopiesList();
    *out = list.count > 0 ? &list : nullptr;
    return 0;
}
