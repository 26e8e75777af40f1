#include "engine/bus/in/definitions/SaveRecordDefinition.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/actions/ActionDispatch.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"

int16_t SaveRecordDefinitionRecord(const MergeBusCall&) {
    // The edit block is large; it lives for this call only.
    auto block = std::make_unique<RecordDefinitionEdit>();
    const uint8_t* name = GetCurrentRecordDefinitionName();
    const uint8_t length = std::min<uint8_t>(name[0], sizeof block->name - 1);
    block->name[0] = length;
    std::memcpy(block->name + 1, name + 1, length);
    SetEditRuleDataVariable(block.get(), nullptr);
    block->action = kEditGet;
    EngineStatus = EditCurrentRecordDefinition(block.get(), EngineStatus);
    block->action = kEditPut;
    EngineStatus = EditCurrentRecordDefinition(block.get(), EngineStatus);
    EngineStatus = SaveRecordDefinitionsIfDirty(EngineStatus);
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    RecordDefinitionsChangedFlag = 1;
    return 0;
}
