/*
 * Sets up and clears the globals around the record engine, and makes a definition current together
 * with its rules. Initialising and freeing both reset the status, error text, document settings
 * and current definition; initialising also creates empty list handles and translates the month
 * names. Closing everything drops the sources first and the globals last.
 */
#include "records/sources/RecordEngineGlobals.h"

#include <cstring>

#include "alerts/Alerts.h"
#include "core/DocumentSettingsSeam.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "strings/Numbers.h"

MergeWorkBufferBlock MergeWorkBuffer{};
PMString EngineMonthNames[12];

namespace {

constexpr int16_t kRulesModuleAbsent = -1018;
constexpr int16_t kRulesVersionRefused = -1024;
constexpr int16_t kRulesOutOfMemory = -108;

void FreeLists() {
    for (MemHandle& list : MergeWorkBuffer.lists) {
        DisposeHandle(list);
        list = nullptr;
    }
}

// Only the name and the reference are dropped; the definition itself is not freed here.
void ForgetCurrentDefinition() {
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    CurrentRecordDefinition = nullptr;
}

// An absent rules module is treated like success and shows nothing. An answer without its own
// message is shown as a decimal number, so -50 appears as "-50".
void ShowRulesAnswer(int16_t answer) {
    if (answer == 0 || answer == kRulesModuleAbsent) return;
    if (answer == kRulesVersionRefused) return ShowErrorAlertCStr("0x1B9E00kVNCVRulesModuleVersionError");
    if (answer == kRulesOutOfMemory) return ShowErrorAlertCStr("0x1B9E00kVNCVRulesModuleMemoryError");
    PStr255 number;
    NumToPStr(answer, number);
    PMString value;
    value.SetPlatformString(std::string_view(reinterpret_cast<const char*>(number + 1), number[0]));
    ShowErrorAlertKeyParams("0x1B9E00kVNCVRulesModuleError", &value);
}

}  // namespace

void InitRecordEngineGlobals() {
    EngineStatus = 0;
    ForgetCurrentDefinition();
    DocumentSettingsCopy = DocumentSettingsRecord{};
    EngineErrorText[0] = 0;
    // Lists left by an earlier call are released first, so that initialising twice does not leak
    // their handles.
    FreeLists();
    for (MemHandle& list : MergeWorkBuffer.lists) list = NewHandle(0);
    BusJobFlags = BusJobFlagBytes{};
    EngineWork.currentDataFilePath[0] = 0;
    for (int month = 0; month < 12; ++month)
        EngineMonthNames[month] = PMString(kMonthNameKeys[month], PMString::kTranslateDuringCall);
}

void FreeRecordEngineGlobals() {
    DisposePtr(MergeWorkBuffer.buffer);
    MergeWorkBuffer.buffer = nullptr;
    FreeLists();
    EngineErrorText[0] = 0;
    DocumentSettingsCopy = DocumentSettingsRecord{};
    ForgetCurrentDefinition();
    EngineStatus = 0;
}

void CloseAllDataSources() {
    ResetDataSourceRegistry(0);
    // Pending removals are forgotten here, not carried out: the entries are freed and their index
    // files are left where they are.
    while (PendingIndexRemoval* pending = EngineWork.pendingRemovals) {
        EngineWork.pendingRemovals = pending->next;
        DisposePtr(pending);
    }
    FreeRecordEngineGlobals();
}

int16_t LoadRecordDefinitionAndRules(const uint8_t* name) {
    // Cleared first, so that an early return on failure leaves no pointer to the previous
    // definition.
    CurrentRecordDefinition = nullptr;
    const uint8_t* wanted = name;
    if (!name || name[0] == 0) {
        RecordDefinition* first = nullptr;
        EngineStatus = GetRecordDefinitionByIndex(0, &first, 0);
        if (EngineStatus != 0) return EngineStatus;
        if (!first) {
            ForgetCurrentDefinition();
            return EngineStatus;
        }
        wanted = first->name;
    }
    EngineStatus = MakeRecordDefinitionCurrent(wanted, 0);
    RecordDefinition* definition = CurrentRecordDefinition;
    if (EngineStatus != 0 || !definition) return EngineStatus;
    uint8_t* ruleData = definition->ruleSetData2;
    // The answer about the rules is only shown to the user. The returned status concerns the
    // definition alone, so rules that fail to load do not by themselves make the result non-zero.
    ShowRulesAnswer(LoadRuleData(definition->name, ruleData, GetPtrSize(ruleData)));
    return EngineStatus;
}
