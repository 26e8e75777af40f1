#include "PrintSetupProvider.h"

#include <algorithm>
#include <cmath>

#include "CPMUnknown.h"
#include "CServiceProvider.h"
#include "CmdUtils.h"
#include "DriverBuild.h"
#include "DriverState.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IPageList.h"
#include "IPrintCmdData.h"
#include "IPrintDataHelperStrategy.h"
#include "IPrintSetupProvider.h"
#include "InterfacePtr.h"
#include "JobWork.h"
#include "PlugInRegistration.h"
#include "PrintIDs.h"

PrintSetupState& GetPrintSetupState() {
    static PrintSetupState state;
    return state;
}

bool IsDriverControlledPrintSetting(int32_t id) {
    // Only the driver's own print: in the settings pass these are the very
    // choices the user makes in the host's dialog, which a claim would keep
    // at their old values.
    if (!GetExportState().active || GetExportState().passMode != 0) return false;
    static constexpr int32_t kControlled[] = {kPrintToFileItem, kOutputFileItem, kPrinterNameItem, kDocumentSizeItem,
                                              kOrientationItem, kPageListItem,   kDestinationItem};
    return std::find(std::begin(kControlled), std::end(kControlled), id) != std::end(kControlled);
}

namespace {

bool SettingsPass() { return GetExportState().active && GetExportState().passMode == 1; }

// The driver's print of a record range, which merges between its pages.
bool MergingPrint() {
    const ExportState& s = GetExportState();
    return s.active && s.passMode == 0 && s.mergeRecords;
}

// Before page `number` (from 1) is written: the merge steps bring the
// records it belongs to into the working document, and the walk decides
// whether the interpreter skips it (the merge plug-in left it out) and
// whether it carries markers (bit 2 of its flags).
void MergeForPrintedPage(int32_t number) {
    ExportMerge& m = GetExportMerge();
    ++m.pagesExported;
    m.keep = 0;
    m.pageFlags = 0;
    RunExportMergeSteps();
    if (m.keep) {
        ++m.pagesKept;
        ++m.batchPagesKept;
    }
    ExportState& s = GetExportState();
    if (number < 1) return;
    const std::size_t at = static_cast<std::size_t>(number - 1);
    if (s.pagePrintFlags.size() <= at) s.pagePrintFlags.resize(at + 1, 1);
    if (s.pageNoMarkers.size() <= at) s.pageNoMarkers.resize(at + 1, 0);
    s.pagePrintFlags[at] = m.keep ? 1 : 0;
    s.pageNoMarkers[at] = (m.pageFlags & 4) != 0 ? 1 : 0;
}

// Prints to the driver output file.
void WriteToDriverFile(PrintData* data) {
    data->printToFile = true;
    data->destination = PrintData::kPostScriptFile;
    data->outputFile = GetExportState().outputFile;
}

int64_t Whole(PMReal value) { return static_cast<int64_t>(std::llround(static_cast<double>(value))); }

// The first page's box; false when the page geometry cannot be read.
bool FirstPageBounds(const UIDRef& document, int64_t bounds[4]) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages || pages->GetPageCount() < 1) return false;
    InterfacePtr<IGeometry> page(InstantiateAs<IGeometry>(UIDRef(document.GetDataBase(), pages->GetNthPageUID(0))));
    if (!page) return false;
    const PMRect box = page->GetPathBoundingBox();
    bounds[0] = Whole(box.Top());
    bounds[1] = Whole(box.Bottom());
    bounds[2] = Whole(box.Left());
    bounds[3] = Whole(box.Right());
    return true;
}

class CVPDPrintSetupProvider : public CPMUnknown<IPrintSetupProvider> {
public:
    using CPMUnknown::CPMUnknown;

    void PreparePrintData(int16_t* status, PrintData* data) override {
        if (!GetExportState().active) return;
        if (!SettingsPass()) {
            *status = 0;
            return;
        }
        *status = 1;
        // A fresh print of the whole document to the driver's file, nothing
        // left of an earlier driver print.
        data->pageList.clear();
        data->printerName.clear();
        data->firstOption = false;
        WriteToDriverFile(data);
    }

    void ApplyPrintData(int16_t* status, PrintData* data) override {
        if (!GetExportState().active) return;
        *status = 1;
        PrintSetupState& s = GetPrintSetupState();
        if (SettingsPass()) {
            s.saved = *data;
            return;
        }
        if (s.saved) *data = *s.saved;
        data->firstOption = s.printOption1;
        if (s.printOption2 == 1) data->secondOption = 1;
        WriteToDriverFile(data);
        // The job page list, which the page selection below replaces; a
        // host left with it reports a bad index in its own words.
        data->pageList = GetExportState().pageList;
    }

    void CollectPrintJob(int16_t* status, PrintData* data, IPrintJob* job) override {
        if (!GetExportState().active || !job) return;
        const UIDRef document = job->GetDocument();
        if (!document.GetDataBase()) return;
        PrintSetupState& s = GetPrintSetupState();
        if (SettingsPass()) {
            *status = 0;
            s.outputFile = data->outputFile;
            if (!data->outputFile.empty()) GetExportState().outputFile = data->outputFile;
            s.fileDestination = data->destination == PrintData::kFile || data->destination == PrintData::kPostScriptFile;
            s.printerName = data->printerName;
            int64_t bounds[4];
            if (data->printAtDocumentSize) {
                if (!FirstPageBounds(document, bounds)) return;
            } else {
                bounds[0] = Whole(data->paperTop);
                bounds[1] = Whole(data->paperBottom);
                bounds[2] = Whole(data->paperLeft);
                bounds[3] = Whole(data->paperRight);
            }
            std::copy(std::begin(bounds), std::end(bounds), s.bounds);
            s.orientation = data->orientation;
            return;
        }
        job->ResetPageSet();
        bool all = true;
        for (int32_t index : GetExportState().pageList) all = job->SelectPage(index) && all;
        // A listed index the document lacks: the host prints from the print
        // data's list and names the index.
        *status = all ? 1 : 0;
    }

    void StartPrint(int16_t* status, PrintData* data) override {
        (void)status, (void)data;
        if (!MergingPrint()) return;
        ExportMerge& m = GetExportMerge();
        m.pagesExported = 0;
        m.pagesKept = 0;
        m.pagesToExport = static_cast<int32_t>(GetExportState().pageList.size());
    }

    void NotePrintPage(int16_t* status, PrintData* data, int32_t pageNumber) override {
        (void)status, (void)data;
        if (!GetExportState().active) return;
        GetPrintSetupState().currentPage = pageNumber;
        if (MergingPrint()) MergeForPrintedPage(pageNumber);
    }

    // The page is written: once its batch's pages are all written, the
    // batch goes back, so that the next records merge into the unmerged
    // working document, and the progress tells how much of it printed.
    void EndPageRollBack(int16_t* status, PrintData* data) override {
        (void)status, (void)data;
        if (!MergingPrint()) return;
        ExportMerge& m = GetExportMerge();
        if (!m.batchDone) return;
        RollBackExportBatch();
        // Once merging has stopped the progress is closed and stays so.
        if (!GetExportState().stopped) ShowBatchEndProgress();
        m.batchDone = 0;
    }

    // Also after a cancel or a failure: whatever was merged last goes back,
    // so the working copy leaves the print as it came in.
    void EndPrint(int16_t* status, PrintData* data) override {
        (void)status, (void)data;
        if (!MergingPrint()) return;
        ExportMerge& m = GetExportMerge();
        if (m.batchDone || m.batchSequence) RollBackExportBatch();
        m.batchDone = 0;
        m.state = 0;
    }
};

class CVPDPrintDataHelperStrategy : public CPMUnknown<IPrintDataHelperStrategy> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsDriverControlledSetting(int32_t id) const override { return IsDriverControlledPrintSetting(id); }
};

PMString ServiceName(const char* what) {
    return PMString((std::string(kDriverBuild.productWord) + what).c_str(), PMString::kNoTranslate);
}

class CVPDPrintSetupService : public CServiceProvider {
public:
    explicit CVPDPrintSetupService(IPMUnknown* boss) : CServiceProvider(boss, kPrintSetupService) {}
    PMString GetName() const override { return ServiceName(":CVPDPrintSetupService"); }
};

class CVPDPrintDataHelperStrategyService : public CServiceProvider {
public:
    explicit CVPDPrintDataHelperStrategyService(IPMUnknown* boss)
        : CServiceProvider(boss, kPrintDataHelperStrategyService) {}
    PMString GetName() const override { return ServiceName(":PrintDataHelperStrategyService"); }
};

// Sets the settings pass's state for the print and clears it on every path.
class SettingsPassScope {
public:
    explicit SettingsPassScope(const std::string& file) {
        ExportState& s = GetExportState();
        s = ExportState{};
        s.active = 1;
        s.passMode = 1;
        s.outputFile = file;
    }
    ~SettingsPassScope() { GetExportState() = ExportState{}; }
    SettingsPassScope(const SettingsPassScope&) = delete;
    SettingsPassScope& operator=(const SettingsPassScope&) = delete;
};

}  // namespace

ExportSettingsResult RunExportSettingsPass(bool showDialogs, bool* cancel) {
    ExportSettingsResult r;
    std::string& outputPath = Work().finalOutputPath;
    const UIDRef document = Driver().job.record.targetDocument;
    PrintSetupState& captured = GetPrintSetupState();
    captured.outputFile.clear();
    captured.fileDestination = false;
    captured.printerName.clear();
    std::fill(std::begin(captured.bounds), std::end(captured.bounds), 0);
    captured.orientation = 0;
    int32_t code = kFailure;
    PrintData chosen;
    {
        SettingsPassScope scope(outputPath);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
        InterfacePtr<IPrintCmdData> data(cmd, IID_IPRINTCMDDATA);
        if (cmd && data && document.GetDataBase()) {
            PrintData print;
            print.outputFile = outputPath;
            data->SetDocument(document);
            data->SetPrintData(print);
            data->SetUIFlags(showDialogs ? kPrintWithDialogs : kPrintNoDialogs);
            CmdUtils::ProcessCommand(cmd);
            ClearGlobalErrorCode();
            code = data->GetResult();
            chosen = data->GetPrintData();
        }
    }
    const PrintSetupState& s = GetPrintSetupState();
    if (!s.outputFile.empty()) outputPath = s.outputFile;
    for (int i = 0; i < 4; ++i) r.paper[i] = static_cast<int32_t>(s.bounds[i]);
    r.fileDestination = s.fileDestination;
    r.printAtDocumentSize = chosen.printAtDocumentSize;
    r.landscape = s.orientation == 1;
    r.cancelled = code != kSuccess;
    if (cancel) *cancel = *cancel || r.cancelled;
    return r;
}

REGISTER_IMPLEMENTATION(CVPDPrintSetupService, kDriverBuild.prefix + 0x130);
REGISTER_IMPLEMENTATION(CVPDPrintSetupProvider, kDriverBuild.prefix + 0x131);
REGISTER_IMPLEMENTATION(CVPDPrintDataHelperStrategyService, kDriverBuild.prefix + 0x132);
REGISTER_IMPLEMENTATION(CVPDPrintDataHelperStrategy, kDriverBuild.prefix + 0x133);
