// Corvane's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "links/TransTable.h"
#include "records/settings/FolderWriteTest.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "records/settings/SettingsFolders.h"

class VNCVStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override {
        InitRecordEngineGlobals();
        DetectSettingsBase();
        TestMakerFolderWritable();
        if (int16_t status = AllocateIndexHeaderBuffer(0)) ShowErrorAlert(nullptr, status);
        uint8_t unused = 0;
        uint8_t name[32] = {0};
        if (int16_t status = LoadRecordDefinitions(0, &unused, name, 0)) ShowErrorAlert(nullptr, status);
        LoadRecordDefinitionAndRules(name);
        EngineStatus = EnsureStandardTransTable(EngineStatus);
    }

    // Changes made since the last idle call are saved before the set goes.
    void Shutdown() override {
        SaveAndClearRecordDefinitionSet(0);
        ShutdownDataSources(0);
        CloseAllDataSources();
    }
};

REGISTER_IMPLEMENTATION(VNCVStartupShutdown, 0x1B9B0D);

DEFINE_PLUGIN("Corvane", 0x1B9B00)
