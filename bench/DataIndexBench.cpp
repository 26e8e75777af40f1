// Speed of the data side of a merge: a delimited file of a million records
// is indexed and then read field by field, beside a plain sequential read
// of the same file. The last line gives the build, the opening, and build,
// open and read together as times of that plain read.
//
//   bench_data_index [records] [--keep] [--compact]
//
// --compact builds with the small buffers merged two runs at a time, never
// sorting in memory; BENCH_BUDGET_MB=n sets the memory budget of the build;
// BENCH_BATCH_KB=n sets the record batch of the sort to n KB,
// BENCH_FAN_IN=n the runs merged at a time and BENCH_THREADS=n the threads
// the in-memory build may use (1: the calling thread alone).
//
// The file (ten fields, some qualified with embedded delimiters, quotes and
// line ends, keys in random order) is generated into a temporary folder that
// is also the home of the run, so the index folder lies there too; both go
// when the run ends unless --keep is given.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "HostSession.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/PrefsSeam.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/FieldValues.h"
#include "records/sources/RecordEngine.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Notes when the progress window's bar moves: each step of an index build
// ends with one. The window is opened here first, so the build finds it
// open and uses it; a reference is kept until the watch ends.
class ProgressWatch final : public IObserver {
    static constexpr ProtocolID kBarProtocol{IID_IPROGRESSBARCONTROLDATA.Get()};

public:
    struct Move {
        int32_t position;
        Clock::time_point at;
    };

    ProgressWatch() {
        uint8_t none[256] = {0};
        ShowProgressWindow(none, 0, 1, 0, 0, 0);
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        if (mgr) window_ = InterfacePtr<IDialog>(mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID), IID_IDIALOG);
        InterfacePtr<IPanelControlData> panel(window_.get(), IID_IPANELCONTROLDATA);
        if (window_) bar_ = InterfacePtr<ISubject>(panel->FindWidget(kProgressBarWidgetID), IID_ISUBJECT);
        if (bar_) bar_->AttachObserver(this, kBarProtocol, IID_IOBSERVER);
    }
    ~ProgressWatch() {
        if (bar_) bar_->DetachObserver(this, kBarProtocol, IID_IOBSERVER);
        if (window_ && window_->IsOpen()) window_->Close();
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    bool Watching() const { return static_cast<bool>(bar_); }
    const std::vector<Move>& Moves() const { return moves_; }

    IPMUnknown* QueryInterface(PMIID iid) const override {
        return iid == IID_IOBSERVER ? const_cast<ProgressWatch*>(this) : nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}  // lives on the stack, not in a boss
    void Update(MessageID change, ISubject* subject, ProtocolID, IPMUnknown*) override {
        InterfacePtr<IProgressBarControlData> bar(subject, IID_IPROGRESSBARCONTROLDATA);
        if (change == kValueChangedMessage && bar) moves_.push_back({bar->GetValue(), Clock::now()});
    }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }

private:
    InterfacePtr<IDialog> window_;
    InterfacePtr<ISubject> bar_;
    std::vector<Move> moves_;
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double MB(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Processor time of the whole process so far, user and system.
double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakRssKB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Report(const char* phase, int64_t bytes, double seconds) {
    std::printf("  %-34s %8.3f s  %9.1f MB/s\n", phase, seconds, seconds > 0 ? MB(bytes) / seconds : 0.0);
}

// Writes the data file; returns its size.
int64_t Generate(const fs::path& path, int32_t records) {
    static const char* const kFirst[] = {"Anna", "Bernd", "Chloé", "Dmitri", "Eva", "Farid", "Greta", "Hiro"};
    static const char* const kLast[] = {"Andersen", "Becker", "Castillo", "Dubois", "Engel", "Fischer", "Gallo"};
    static const char* const kCity[] = {"Aachen", "Bremen", "Cottbus", "Dresden", "Erfurt", "Freiburg", "Gera"};
    std::mt19937 random(20260101);
    std::vector<int32_t> keys(records);
    for (int32_t i = 0; i < records; ++i) keys[i] = i;
    std::shuffle(keys.begin(), keys.end(), random);

    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return -1;
    std::string line;
    int64_t size = 0;
    char buffer[512];
    for (int32_t i = 0; i < records; ++i) {
        const uint32_t r = random();
        line.clear();
        std::snprintf(buffer, sizeof buffer, "C%08d,%s,%s,\"%u %s Street, Apt %u\",%s,%05u,+49 %03u %07u,",
                      keys[i], kFirst[r % 8], kLast[r % 7], r % 997, kLast[(r >> 3) % 7], (r >> 5) % 90,
                      kCity[(r >> 7) % 7], (r >> 9) % 100000, (r >> 4) % 1000, r % 10000000);
        line += buffer;
        std::snprintf(buffer, sizeof buffer, "%c%c%u@example.com,", kFirst[r % 8][0] | 0x20, kLast[r % 7][0] | 0x20,
                      r % 100000);
        line += buffer;
        switch (r % 50) {
            case 0: line += "\"Two lines:\r\nsecond line, with a comma\","; break;
            case 1: line += "\"She said \"\"yes\"\", twice\","; break;
            default:
                std::snprintf(buffer, sizeof buffer, "\"Customer since %u, tier %c, region %02u\",", 1990 + r % 35,
                              'A' + static_cast<char>(r % 4), (r >> 11) % 100);
                line += buffer;
                break;
        }
        std::snprintf(buffer, sizeof buffer, "%u.%02u\r\n", r % 100000, r % 100);
        line += buffer;
        std::fwrite(line.data(), 1, line.size(), out);
        size += static_cast<int64_t>(line.size());
    }
    std::fclose(out);
    return size;
}

// Reads the file through the file layer in the data reader's chunks,
// counting line feeds so that every byte is looked at.
int64_t PlainRead(const fs::path& path, int64_t* lines) {
    int16_t descriptor = -1;
    if (OpenFile(path.c_str(), 1, &descriptor, nullptr, 0) != 0) return -1;
    std::vector<uint8_t> buffer(IndexBuildBufferSizes().dataReader);
    int64_t total = 0;
    *lines = 0;
    for (;;) {
        int32_t count = IndexBuildBufferSizes().dataReader;
        if (ReadFile(descriptor, buffer.data(), &count, nullptr, 0) != 0 || count == 0) break;
        for (int32_t i = 0; i < count; ++i) *lines += buffer[i] == '\n';
        total += count;
        if (count < IndexBuildBufferSizes().dataReader) break;
    }
    CloseFile(descriptor);
    return total;
}

void SetName(uint8_t* field, const char* text) {
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

}  // namespace

int main(int argc, char** argv) {
    int32_t records = 1000000;
    bool keep = false;
    bool compact = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) keep = true;
        else if (std::strcmp(argv[i], "--compact") == 0) compact = true;
        else records = std::atoi(argv[i]);
    }
    if (records < 1) records = 1;

    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-bench");
    if (!home) return 1;
    const fs::path folder = *home;
    host::HostOptions options = bench::BenchHostOptions(folder);
    // The merge plug-in's code linked here, for its progress window.
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    options.virtualClockUtcMs = 1700000000000;  // the closing pause of a build passes at once
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    std::printf("Data file of %d records, ten fields, in %s\n", records, folder.c_str());
    const fs::path data = folder / "customers.csv";
    auto start = Clock::now();
    const int64_t size = Generate(data, records);
    if (size < 0) return 1;
    Report("generate", size, Seconds(start));
    std::printf("  file size %.1f MB\n\n", MB(size));

    int64_t lines = 0;
    PlainRead(data, &lines);  // once to warm the cache
    start = Clock::now();
    PlainRead(data, &lines);
    const double plain = Seconds(start);
    Report("plain sequential read", size, plain);

    RecordDefinition* definition = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
    InitNewRecordDefinition(definition);
    SetName(definition->name, "Bench");
    definition->fileType = 1;
    definition->osType = 1;
    definition->dataType = 0;
    const char* const names[10] = {"id", "first", "last", "street", "city", "zip", "phone", "email", "note", "amount"};
    for (int16_t i = 0; i < 10; ++i) {
        const int16_t number = static_cast<int16_t>(i + 1);
        std::memcpy(&definition->fieldName[i].number, &number, sizeof number);
        SetName(definition->fieldName[i].name, names[i]);
    }
    SetName(definition->keyField, "id");
    EnginePrefs().singleDefinitionMode = 0;
    if (compact) IndexBuildBufferSizes() = kCompactIndexBuildBuffers;
    if (const char* batch = std::getenv("BENCH_BATCH_KB")) {
        IndexBuildBufferSizes().recordBatch = std::atoi(batch) << 10;
        IndexBuildBufferSizes().recordBatchEntries = IndexBuildBufferSizes().recordBatch / 32;
    }
    if (const char* fanIn = std::getenv("BENCH_FAN_IN")) IndexBuildBufferSizes().mergeFanIn = std::atoi(fanIn);
    if (const char* threads = std::getenv("BENCH_THREADS")) IndexBuildBufferSizes().threads = std::atoi(threads);
    if (const char* budget = std::getenv("BENCH_BUDGET_MB"))
        IndexBuildBufferSizes().memoryBudget = static_cast<int64_t>(std::atoi(budget)) << 20;

    DataSourceNode* node = nullptr;
    int16_t status = AddDataSourceNode("", &node, 0);
    uint8_t cancelled = 1;
    int16_t sourceStatus = 0;
    status = LocateDataFile(definition, node->source->indexPath, nullptr, 0, &cancelled, &sourceStatus, status,
                            data.c_str());
    std::vector<ProgressWatch::Move> moves;
    const long rssBefore = PeakRssKB();
    const double cpuBefore = CpuSeconds();
    double build = 0;
    {
        ProgressWatch watch;
        if (!watch.Watching()) std::printf("  (the progress window does not open: no step times)\n");
        const std::size_t opened = watch.Moves().size();  // the watch's own opening
        start = Clock::now();
        status = RebuildDataFileIndex(definition, node->source, 1, 0, 1, &sourceStatus, nullptr, status);
        build = Seconds(start);
        moves.assign(watch.Moves().begin() + static_cast<std::ptrdiff_t>(opened), watch.Moves().end());
    }
    const long rssBuild = PeakRssKB();
    const double cpuBuild = CpuSeconds() - cpuBefore;
    if (status != 0) {
        std::printf("index build failed with %d\n", status);
        if (!keep) fs::remove_all(folder);
        return 1;
    }
    Report("index build", size, build);
    // In memory: parse, sort, blocks, record-number table; through the
    // work files: sorted runs, merge passes, blocks, record-number sort.
    static const char* const kSteps[] = {"  parse / sorted runs", "  sort / merge passes", "  blocks and header",
                                         "  record-number table"};
    for (std::size_t i = 1; i < moves.size() && i <= 4; ++i)
        Report(kSteps[i - 1], size, std::chrono::duration<double>(moves[i].at - moves[i - 1].at).count());
    std::printf("  index file %.1f MB; build / plain read %.1fx; %.3f s of processor time\n",
                MB(fs::file_size(node->source->indexPath)), build / plain, cpuBuild);
    std::printf("  peak resident memory %ld KB before the build, %ld KB after\n\n", rssBefore, rssBuild);

    start = Clock::now();
    FileDataSource* file = nullptr;
    status = OpenIndexFile(&node->pool, node->source, definition, &file, 0);
    uint8_t current = 0;
    status = IsIndexCurrent(file, definition, &current, status);
    if (status != 0 || !file || !current) {
        std::printf("opening the index failed with %d\n", status);
        if (!keep) fs::remove_all(folder);
        return 1;
    }
    const double open = Seconds(start);
    Report("open (blocks and data file)", size, open);

    start = Clock::now();
    const double cpuBeforeRead = CpuSeconds();
    const int32_t count = CountIndexedRecords(file);
    std::vector<uint8_t> text(1 << 16);
    int64_t fieldBytes = 0;
    uint8_t key[256];
    for (int32_t n = 0; n < count && status == 0; ++n) {
        int32_t number = n;
        const uint8_t* descriptor = nullptr;
        const uint8_t* record = nullptr;
        status = FindRecordDescriptor(file, &number, key, nullptr, &descriptor, &record, status);
        if (!descriptor) break;
        int32_t starts[10], lengths[10];
        const int32_t fields = LocateRecordFields(descriptor, DescriptorLength(descriptor), LoadInt32(descriptor + 12),
                                                  starts, lengths, 10);
        for (int32_t f = 0; f < fields; ++f) {
            if (lengths[f] > static_cast<int32_t>(text.size())) continue;
            fieldBytes += ExtractFieldText(text.data(), record + starts[f], definition->textQualifierOn,
                                           definition->textQualifier, 0, nullptr, lengths[f]);
        }
    }
    const double read = Seconds(start);
    const double cpuRead = CpuSeconds() - cpuBeforeRead;
    Report("read every record's ten fields", size, read);
    std::printf("  %d records, %.1f MB of field text; %.3f s of processor time\n", count, MB(fieldBytes), cpuRead);

    // The same fields as a merge reads them: a lookup by number and a field
    // value of its own for each field of each record, from a source opened
    // anew (so that nothing the read above made is there yet).
    status = CloseFileDataSource(&node->pool, node->source, status);
    status = OpenIndexFile(&node->pool, node->source, definition, &file, status);
    status = IsIndexCurrent(file, definition, &current, status);
    if (status != 0 || !file || !current) {
        std::printf("opening the index again failed with %d\n", status);
        if (!keep) fs::remove_all(folder);
        return 1;
    }
    ExtractionRecord extractions[10]{};
    for (int f = 0; f < 10; ++f) {
        SetName(extractions[f].field, names[f]);
        extractions[f].nodata = 1;
    }
    start = Clock::now();
    int64_t valueBytes = 0;
    for (int32_t n = 0; n < count && status == 0; ++n) {
        for (const ExtractionRecord& extraction : extractions) {
            LinkFieldRequest request;
            request.recordNumber = n;
            request.extractionRecord = &extraction;
            uint8_t* value = nullptr;
            int32_t length = 0;
            int16_t result = 0;
            status = GetFieldValue(node->source, &request, 0, &value, &length, &result, status);
            valueBytes += length;
            DisposePtr(value);
        }
    }
    const double engineRead = Seconds(start);
    Report("the same through the field values", size, engineRead);
    std::printf("  %.1f MB of field text, %.0f ns a field\n", MB(valueBytes),
                count > 0 ? engineRead * 1e9 / (10.0 * count) : 0.0);

    std::mt19937 random(5);
    start = Clock::now();
    int32_t found = 0;
    const int32_t lookups = 200000;
    for (int32_t i = 0; i < lookups; ++i) {
        char search[16];
        const int length = std::snprintf(search, sizeof search, "C%08u", static_cast<uint32_t>(random() % records));
        key[0] = static_cast<uint8_t>(length);
        std::memcpy(key + 1, search, length);
        int32_t number = -1;
        const uint8_t* descriptor = nullptr;
        FindRecordDescriptor(file, &number, key, nullptr, &descriptor, nullptr, 0);
        found += descriptor != nullptr;
    }
    const double keyed = Seconds(start);
    std::printf("  %-34s %8.3f s  %9.0f lookups/s (%d found)\n", "lookups by key", keyed, lookups / keyed, found);

    // The goals, as times of the plain read of the same run.
    std::printf("\n  ratios to the plain read: build %.2fx (goal 3), open %.2fx (goal 0.2), "
                "build + open + read %.2fx (goal 8)\n",
                build / plain, open / plain, (build + open + read) / plain);

    ShutdownDataSources(0);
    DisposePtr(definition);
    session->RunShutdown();
    session.reset();
    if (!keep) fs::remove_all(folder);
    return 0;
}
