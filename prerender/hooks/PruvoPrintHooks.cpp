// Pruvo's hooks into the host's print pipeline, which the EPS export of a
// run goes through: the print set-up provider prints the run's page to the
// run's file, the print-data strategy claims the settings Pruvo sets. Both
// act only while a run export is active; otherwise the host prints exactly
// as it would without Pruvo.
#include <algorithm>
#include <optional>

#include "CPMUnknown.h"
#include "CServiceProvider.h"
#include "IPrintDataHelperStrategy.h"
#include "IPrintSetupProvider.h"
#include "PlugInRegistration.h"
#include "PrintIDs.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"

bool IsPruvoControlledPrintSetting(int32_t id);

// Answers true for the seven listed settings and only during an active export, so outside a run no
// setting is claimed.
bool IsPruvoControlledPrintSetting(int32_t id) {
    if (!Pruvo().exportState.active) return false;
    static constexpr int32_t kControlled[] = {kPrintToFileItem, kOutputFileItem, kPrinterNameItem, kDocumentSizeItem,
                                              kOrientationItem, kPageListItem,   kDestinationItem};
    return std::find(std::begin(kControlled), std::end(kControlled), id) != std::end(kControlled);
}

namespace {

// Each hook checks the shared export state first and leaves the status as the host passed it when
// no export is active. During an export, 1 reports that the hook took part.
class PruvoPrintSetupProvider : public CPMUnknown<IPrintSetupProvider> {
public:
    using CPMUnknown::CPMUnknown;

    void PreparePrintData(int16_t* status, PrintData*) override {
        if (!Pruvo().exportState.active) return;
        // The EPS export names its own file.
        *status = 0;
    }

    void ApplyPrintData(int16_t* status, PrintData* data) override {
        const PruvoExportState& state = Pruvo().exportState;
        // Without print data the status stays untouched too, so the hook doesn't report work it
        // couldn't do.
        if (!state.active || !data) return;
        *status = 1;
        if (saved_) *data = *saved_;
        data->firstOption = state.printToFileOption != 0;
        data->printToFile = true;
        // File name and print-to-file flag are set together: the job goes to the run's file and
        // not to a device.
        data->outputFile = state.file;
        data->secondOption = 0;
    }

    void CollectPrintJob(int16_t* status, PrintData*, IPrintJob* job) override {
        const PruvoExportState& state = Pruvo().exportState;
        if (!state.active || !job || !job->GetDocument().GetDataBase()) return;
        *status = 1;
        // The page set is reset before the run's pages are selected, so the job holds just the
        // pages listed in the state.
        job->ResetPageSet();
        for (int32_t index : state.pages) {
            // For kind 2 the index counts pages on one master spread: pages {0, 1} with
            // masterIndex 3 select (3, 0) and (3, 1). For other kinds it is passed as a document
            // page index.
            if (state.pageKind == 2)
                job->SelectMasterPage(state.masterIndex, index);
            else
                job->SelectPage(index);
        }
    }

    void StartPrint(int16_t* status, PrintData*) override { TookPart(status); }
    void NotePrintPage(int16_t* status, PrintData*, int32_t) override { TookPart(status); }
    void EndPageRollBack(int16_t* status, PrintData*) override { TookPart(status); }
    void EndPageKeep(int16_t* status, PrintData*) override { TookPart(status); }
    void EndPrint(int16_t* status, PrintData*) override { TookPart(status); }

private:
    // Shared answer of the five hooks that only report taking part; a null status is accepted.
    static void TookPart(int16_t* status) {
        if (Pruvo().exportState.active && status) *status = 1;
    }
    std::optional<PrintData> saved_;
};

class PruvoPrintDataHelperStrategy : public CPMUnknown<IPrintDataHelperStrategy> {
public:
    using CPMUnknown::CPMUnknown;
    // Forwards to the free function, which other code can call to get the same answer.
    bool IsDriverControlledSetting(int32_t id) const override { return IsPruvoControlledPrintSetting(id); }
};

// Only announces the service ID and an untranslated name; the printing work sits in
// PruvoPrintSetupProvider.
class PruvoPrintSetupService : public CServiceProvider {
public:
    explicit PruvoPrintSetupService(IPMUnknown* boss) : CServiceProvider(boss, kPrintSetupService) {}
    PMString GetName() const override { return PMString("Pruvo:PruvoPrintSetupService", PMString::kNoTranslate); }
};

class PruvoPrintDataHelperStrategyService : public CServiceProvider {
public:
    explicit PruvoPrintDataHelperStrategyService(IPMUnknown* boss)
        : CServiceProvider(boss, kPrintDataHelperStrategyService) {}
    PMString GetName() const override {
        return PMString("Pruvo:PrintDataHelperStrategyService", PMString::kNoTranslate);
    }
};

}  // namespace

// Each implementation ID is the plug-in prefix plus its own offset, and the offsets must stay
// distinct.
REGISTER_IMPLEMENTATION(PruvoPrintDataHelperStrategyService, kPruvoPrefix + 0x16);
REGISTER_IMPLEMENTATION(PruvoPrintDataHelperStrategy, kPruvoPrefix + 0x17);
REGISTER_IMPLEMENTATION(PruvoPrintSetupService, kPruvoPrefix + 0x18);
REGISTER_IMPLEMENTATION(PruvoPrintSetupProvider, kPruvoPrefix + 0x19);
