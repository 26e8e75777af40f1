// Set-up of the record-definition set tests: the data folders of
// DataFolderSupport.h, no set loaded and no current definition at the start
// and end of each test, and short ways to write and inspect definitions.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "DataFolderSupport.h"
#include "RecordTextSupport.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace datatest {

// A definition's text: its name, the signature and `body` (statements).
inline std::string DefinitionText(const std::string& name, const std::string& body = "") {
    return "\"" + name + "\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n" + body + "\r\n";
}

// A carried text in a handle that goes with the object (installing a
// carried text leaves the handle to its caller).
struct CarriedText {
    explicit CarriedText(const std::string& text) : handle(recordtest::HandleFrom(text)) {}
    ~CarriedText() { DisposeHandle(handle); }
    CarriedText(const CarriedText&) = delete;
    CarriedText& operator=(const CarriedText&) = delete;
    operator MemHandle() const { return handle; }
    MemHandle handle;
};

class DefinitionSet : public DataFolders {
protected:
    DefinitionSet() { Reset(); }
    explicit DefinitionSet(host::HostOptions options) : DataFolders(std::move(options)) { Reset(); }
    ~DefinitionSet() override { Reset(); }

    static void Reset() {
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 1;
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
    }

    fs::path DefinitionsFile() const { return maker / "Corvane" / "Record Definitions"; }

    int16_t Load(uint8_t recreate = 0) {
        uint8_t unused = 7;
        std::memset(loadedName, 0, sizeof loadedName);
        const int16_t status = LoadRecordDefinitions(recreate, &unused, loadedName, 0);
        EXPECT_EQ(unused, 0);
        return status;
    }

    // Writes the file, then loads it.
    int16_t LoadText(const std::string& text) {
        fs::create_directories(DefinitionsFile().parent_path());
        WriteText(DefinitionsFile(), text);
        return Load();
    }

    static RecordDefinitionSet* Loaded() { return LoadedRecordDefinitionSets; }

    static RecordDefinition* Def(const std::string& name) {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(recordtest::P(name), &definition, 0);
        return definition;
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0;; ++i) {
            RecordDefinition* definition = nullptr;
            GetRecordDefinitionByIndex(i, &definition, 0);
            if (!definition) return names;
            names.push_back(recordtest::Str(definition->name));
        }
    }

    static std::string CurrentName() { return recordtest::Str(CurrentRecordDefinitionName); }

    uint8_t loadedName[32] = {0};
};

}  // namespace datatest
