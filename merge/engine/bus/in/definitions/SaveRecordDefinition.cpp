#include "engine/bus/in/definitions/SaveRecordDefinition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "UIDRef.h"
#include "alerts/Alerts.h"
#include "core/actions/ActionDispatch.h"
#include "engine/bus/in/definitions/AttachRecordDefinition.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"

namespace {

// The rule data the rules module hands over, copied into a block of exactly
// the size it reports (the module's block may be larger); null when there
// is none to take. The module's block is freed here in every case.
uint8_t* TakeRulesModuleRuleData() {
    void* handed = nullptr;
    int32_t size = 0;
    const int16_t answer = CallRulesModule2014(&handed, &size);
    if (!handed) return nullptr;
    uint8_t* data = nullptr;
    if (answer == 0 && size > 0 && size <= GetPtrSize(handed)) {
        data = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(size)));
        if (data) std::memcpy(data, handed, static_cast<std::size_t>(size));
    }
    DisposePtr(handed);
    return data;
}

// Reads the current definition into an edit block and stores it back; with
// rule data given, that data replaces the definition's and its rule-set
// flag is set. Then the set is saved and the definition stored with the
// front document.
void StoreCurrentDefinition(uint8_t* ruleData) {
    // The edit block is large; it lives for this call only.
    auto block = std::make_unique<RecordDefinitionEdit>();
    const uint8_t* name = GetCurrentRecordDefinitionName();
    const uint8_t length = std::min<uint8_t>(name[0], sizeof block->name - 1);
    block->name[0] = length;
    std::memcpy(block->name + 1, name + 1, length);
    SetEditRuleDataVariable(block.get(), nullptr);
    block->action = kEditGet;
    EngineStatus = EditCurrentRecordDefinition(block.get(), EngineStatus);
    if (ruleData) {
        block->image[offsetof(RecordDefinition, ruleSetOn)] = 1;
        SetEditRuleDataVariable(block.get(), &ruleData);
    }
    block->action = kEditPut;
    EngineStatus = EditCurrentRecordDefinition(block.get(), EngineStatus);
    EngineStatus = SaveRecordDefinitionsIfDirty(EngineStatus);
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    RecordDefinitionsChangedFlag = 1;
}

}  // namespace

int16_t SaveRecordDefinitionRecord(const MergeBusCall&) {
    StoreCurrentDefinition(nullptr);
    return 0;
}

int16_t SaveRecordDefinitionWithDocumentRecord(const MergeBusCall&) {
    uint8_t* ruleData = TakeRulesModuleRuleData();
    StoreCurrentDefinition(ruleData);
    DisposePtr(ruleData);
    const UIDRef document = FrontDocumentRef();
    if (!document.IsNil() && !NameDefinitionInDocument(document, GetCurrentRecordDefinitionName()))
        ShowErrorAlertCStr(kSavingSlugError);
    return 0;
}
