// Record-definition text: read into a set; every definition read is written
// again, and what is written must read back to the same text (a round trip
// that fails aborts, so the fuzzer reports it). The same holds once its
// links are changed in memory to values that only an editor gives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "ISecretProtection.h"
#include "memory/Handles.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"

namespace {

MemHandle HandleOf(const void* data, std::size_t size) {
    MemHandle handle = NewHandle(static_cast<int32_t>(size));
    if (handle && size) std::memcpy(*handle, data, size);
    return handle;
}

std::string TextOf(MemHandle handle) {
    return std::string(*handle, static_cast<std::size_t>(GetHandleSize(handle)));
}

// Protected passwords take a fresh nonce at every write: their lines are
// left out of the comparison (whole lines only: a value may hold the
// keyword's text too).
std::string WithoutPasswords(const std::string& text) {
    const std::string protectedStart = std::string("\t\"") + kProtectedTextMarker;
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        end = end == std::string::npos ? text.size() : end + 2;
        const std::string line = text.substr(at, end - at);
        const bool password = line.rfind(protectedStart, 0) == 0 &&
                              (line.find(" odbcPassword;\r\n") != std::string::npos ||
                               line.find(" httpPassword;\r\n") != std::string::npos);
        if (!password) kept += line;
        at = end;
    }
    return kept;
}

std::string Written(const RecordDefinition* definition, int16_t* status) {
    MemHandle out = NewHandle(0);
    *status = WriteRecordDefinition(definition, 0, out, 0);
    std::string text = TextOf(out);
    DisposeHandle(out);
    return text;
}

uint8_t gSetName[] = "\x04" "fuzz";

// Every definition the writer writes reads back as it was held: written
// again, it gives the same text.
void RoundTrip(const RecordDefinition* definition) {
    int16_t status = 0;
    const std::string first = Written(definition, &status);
    if (status != 0) return;
    RecordDefinitionSet* again = AllocateRecordDefinitionSet(gSetName);
    RecordDefinitionTokenState more{};
    MemHandle back = HandleOf(first.data(), first.size());
    if (ReadRecordDefinitionStream(0, back, again, &more, 0) != 0 || !again->head) std::abort();
    DisposeHandle(back);
    const std::string second = Written(again->head->definition, &status);
    if (status != 0 || WithoutPasswords(second) != WithoutPasswords(first)) {
        std::fprintf(stderr, "written once:\n%s\nwritten again (%d):\n%s\n", first.c_str(), status, second.c_str());
        std::abort();
    }
    ReleaseRecordDefinitionSet(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 20)) return 0;
    RecordDefinitionSet* set = AllocateRecordDefinitionSet(gSetName);
    RecordDefinitionTokenState tokens{};
    tokens.pathsIgnored = size > 0 && (data[0] & 1);
    MemHandle text = HandleOf(data, size);
    ReadRecordDefinitionStream(0, text, set, &tokens, 0);
    DisposeHandle(text);

    const RecordDefinitionNode* node = set->head;
    for (int n = 0; node && n < 4; ++n, node = node->next) {
        RoundTrip(node->definition);
        // Held values no text order gives: every kind of link with the
        // flags that matter to some kinds only.
        RecordDefinition* d = node->definition;
        for (int i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i) {
            ExtractionRecord* e = d->extractionRecords[i];
            e->type = static_cast<int16_t>((i + n) % 5);
            e->resetStyles = (i >> 1 & 1) ^ 1;
            e->importFilter = static_cast<int16_t>(i % 2 ? kImportFilterXpressTags : e->importFilter);
        }
        RoundTrip(d);
        if (node->next == set->head) break;
    }
    ReleaseRecordDefinitionSet(set);
    return 0;
}
