// A loaded set whose current definition reads a small data file through an
// index, with variable links of its own: what the link-value and filtered
// search tests share.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "DefinitionSetSupport.h"
#include "EngineTestSupport.h"
#include "core/PrefsSeam.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordOrder.h"
#include "records/sources/DataSources.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/RecordEngineGlobals.h"

namespace linktest {

namespace fs = std::filesystem;
using recordtest::P;
using recordtest::Set;
using recordtest::Str;

// The fixture resets the engine's shared state, loads a definition set and makes its definition
// current, after which helpers turn that definition into one that reads a real file on disk. A
// derived test calls UseData first: it writes the rows, describes their format and adds the two
// basic links, and AddLink and AddStyle can then extend the same definition. Preferences, job
// flags and the record order are globals, so they are put back to their defaults both before and
// after a test.
class LinkData : public datatest::DefinitionSet {
protected:
    LinkData() { Prepare(); }
    explicit LinkData(host::HostOptions options) : DefinitionSet(std::move(options)) { Prepare(); }
    // Both constructors end here. The globals are reset before the load, so that nothing an
    // earlier test left in them can influence it.
    void Prepare() {
        EnginePrefs() = EnginePreferences{};
        EnginePrefs().singleDefinitionMode = 0;
        BusJobFlags = BusJobFlagBytes{};
        SetRecordOrder({});
        EXPECT_EQ(Load(), 0);
        EXPECT_EQ(MakeRecordDefinitionCurrent(loadedName, 0), 0);
        name = Str(loadedName);
        work = own / "data";
        fs::create_directories(work);
    }
    // Runs before the base class's destructor, so the data sources are shut down while the loaded
    // set they were opened for still exists.
    ~LinkData() override {
        ShutdownDataSources(0);
        SetRecordOrder({});
        EnginePrefs() = EnginePreferences{};
        BusJobFlags = BusJobFlagBytes{};
    }
    // Refreshes the global before reading it, so the pointer matches the name that is current now.
    // AddLink and AddStyle ask again on each call rather than keep a pointer.
    RecordDefinition* Current() {
        RefreshCurrentRecordDefinition();
        return CurrentRecordDefinition;
    }
    // The current definition reads `rows` (comma, CR LF) of fields key,
    // city, zip; links "City" and "Zip" name those fields.
    std::string UseData(const std::string& rows, const std::string& file = "people.csv") {
        dataPath = (work / file).string();
        enginetest::Spit(dataPath, rows);
        RecordDefinition* d = Current();
        d->fileType = 1;
        d->osType = 1;
        d->dataType = 0;
        // Clears the whole table, so that no field of the loaded definition stays behind the three
        // set below. Numbers count from 1: index 0 becomes field 1, "key".
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        const char* names[] = {"key", "city", "zip"};
        for (int16_t i = 0; i < 3; ++i) {
            const int16_t number = static_cast<int16_t>(i + 1);
            std::memcpy(&d->fieldName[i].number, &number, sizeof number);
            Set(d->fieldName[i].name, names[i]);
        }
        Set(d->keyField, "key");
        // With this path empty, the full path below is the one that names the file.
        d->databasePath[0] = 0;
        std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", dataPath.c_str());
        AddLink("City", "city");
        AddLink("Zip", "zip");
        return dataPath;
    }
    // The ASSERT ends only this helper, not the test that called it.
    void AddLink(const std::string& link, const std::string& field, int16_t nodata = 0,
                 const std::string& nodataText = "") {
        ExtractionRecord record{};
        Set(record.field, field);
        record.nodata = nodata;
        Set(record.nodatastring, nodataText);
        ASSERT_EQ(PutExtractionRecordIn(Loaded(), Current(), P(link), &record, 0), 0);
    }
    void AddStyle(const std::string& style) {
        StyleRecord record{};
        InitNewStyleRecord(&record);
        ASSERT_EQ(PutStyleRecordIn(Loaded(), Current(), P(style), &record, 0), 0);
    }
    // Only the first set of missing-data entries is filled. The three texts differ, so a result
    // shows which fallback produced it.
    static void MissingTexts() {
        auto& missing = EnginePrefs().missingData[0];
        const std::pair<MissingDataEntry, const char*> texts[] = {
            {kMissingNoData, "no data"}, {kMissingBadTag, "bad tag"}, {kMissingStackPad, "pad"}};
        for (const auto& [entry, text] : texts) {
            missing[entry].on = 1;
            Set(missing[entry].text, text);
        }
    }

    std::string name;
    fs::path work;
    std::string dataPath;
};

}  // namespace linktest
