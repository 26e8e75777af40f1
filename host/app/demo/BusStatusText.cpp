/*
 * Turns a bus answer into words: BusAnswerText picks the number that tells the failure, and
 * BusStatusText looks it up in a fixed table.
 */
#include "BusStatusText.h"

namespace {

struct StatusWords {
    int32_t status;
    const char* words;
};

// Codes may share a text, as -6053 and -6066 do, but a repeated code would never be reached: the
// first match wins.
constexpr StatusWords kStatusWords[] = {
    {-1, "the request was not carried out"},
    {-6002, "no record definition is in use"},
    {-6003, "the data file cannot be bound to the record definition"},
    {-6005, "no document is open"},
    {-6007, "memory ran short"},
    {-6015, "a translation table cannot be loaded"},
    {-6017, "the records of the data file cannot be counted"},
    {-6018, "the data file cannot be opened"},
    {-6020, "the first record lies beyond the data"},
    {-6021, "the PDF driver is not loaded"},
    {-6022, "another job is running"},
    {-6024, "the document has no variable links"},
    {-6025, "the folder does not exist"},
    {-6026, "the record range is not valid"},
    {-6042, "the record lies beyond the data"},
    {-6053, "the data file is UTF-16: save it as UTF-8"},
    {-6055, "the data file is not the encoding its record definition names"},
    {-6066, "the data file is UTF-16: save it as UTF-8"},
    {-6068, "the data file is not the encoding its record definition names"},
};

}  // namespace

std::string BusStatusText(int32_t status) {
    if (status == 0) return {};
    for (const StatusWords& w : kStatusWords)
        if (w.status == status) return w.words;
    // An unlisted -6004 reads "the call answered status -6004".
    return "the call answered status " + std::to_string(status);
}

std::string BusAnswerText(const BusAnswer& answer) {
    // Tested first, since the default result -1 would otherwise read as a request not carried out.
    if (!answer.delivered) return "no plug-in answered";
    // Status -6022 with result -1 gives the words for -6022.
    return BusStatusText(answer.status != 0 ? answer.status : answer.result);
}
