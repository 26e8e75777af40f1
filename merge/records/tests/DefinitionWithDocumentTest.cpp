// The definition kept with the document: which documents are written, what
// the carried copy holds (passwords only protected), and a definition
// brought in line with the source that was opened.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "LinkDataSupport.h"
#include "core/DocumentSettingsSeam.h"
#include "links/AttachedData.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"
#include "UIRecord.h"

namespace {

using linktest::LinkData;
using recordtest::Set;
using recordtest::Str;

class WithDocument : public LinkData {
protected:
    WithDocument() {
        CarryDefinitionWithDocument = 1;
        SuppressDefinitionWithDocument = 0;
        DocumentSettingsCopy = DocumentSettingsRecord{};
    }
    ~WithDocument() override {
        CarryDefinitionWithDocument = 1;
        DocumentSettingsCopy = DocumentSettingsRecord{};
    }
    std::string StoredName() const {
        DocumentSettingsRecord record{};
        if (SetDocumentAttachedData(doc.Doc(), 1, &record, 0) != 1) return "(none)";
        return Str(record.definitionName);
    }
    std::string Carried() const {
        MemHandle handle = nullptr;
        if (GetDocumentAttachedData(doc.Doc(), 1, &handle, 0) != 1 || !handle) return "";
        const std::string text = recordtest::TextOf(handle);
        DisposeHandle(handle);
        return text;
    }
    void Name(const std::string& name) {
        DocumentSettingsRecord record{};
        Set(record.definitionName, name);
        ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 2, &record, 0), 1);
    }

    hosttest::DocumentFixture doc{0};
};

TEST_F(WithDocument, OnlyDocumentsOfTheCurrentDefinitionAreWritten) {
    ASSERT_EQ(FrontDocumentRef(), doc.Doc());
    Name("Another");
    SaveRecordDefinitionWithDocument(doc.Doc());
    EXPECT_EQ(StoredName(), "Another");
    EXPECT_EQ(Carried(), "");

    // Carry off: the name only.
    Name("");
    CarryDefinitionWithDocument = 0;
    SaveRecordDefinitionWithDocument(doc.Doc());
    EXPECT_EQ(StoredName(), name);
    EXPECT_EQ(Carried(), "");

    // Carry on: the definition's text, its passwords protected.
    Set(Current()->odbcPassword, "Sesame-Open-42");
    CarryDefinitionWithDocument = 1;
    SaveRecordDefinitionWithDocument(doc.Doc());
    const std::string carried = Carried();
    EXPECT_NE(carried.find("\"" + name + "\" recordDefinition;"), std::string::npos) << carried;
    EXPECT_NE(carried.find("odbcPassword"), std::string::npos);
    EXPECT_EQ(carried.find("Sesame-Open-42"), std::string::npos) << "a password in clear";

    // Suppressed while the merge engine says so, and never for what is not a document.
    Name("");
    SuppressDefinitionWithDocument = 1;
    SaveRecordDefinitionWithDocument(doc.Doc());
    EXPECT_EQ(StoredName(), "");
    SuppressDefinitionWithDocument = 0;
    SaveRecordDefinitionWithDocument(UIDRef::gNull);

    // A new record delimiter is saved and stored with the document.
    ASSERT_EQ(SaveCurrentRecordDefinition(nullptr, 3), 0);
    EXPECT_EQ(Current()->osType, 3);
    EXPECT_EQ(StoredName(), name);
}

// A definition holding a value its text cannot carry is not stored with
// the document: the copy the document carries stays, and the user is told.
TEST_F(WithDocument, AnUnwritableValueKeepsTheCarriedCopy) {
    SaveRecordDefinitionWithDocument(doc.Doc());
    const std::string before = Carried();
    ASSERT_NE(before, "");
    Set(Current()->keyField, "two\rlines");
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 }, { "alert": { "kind": "error" }, "press": 1 } ])");
    const std::size_t alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size();
    SaveRecordDefinitionWithDocument(doc.Doc());
    EXPECT_EQ(Carried(), before);
    EXPECT_EQ(SaveRecordDefinitionSlug(0), 0);
    EXPECT_EQ(Carried(), before);
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), alerts + 2);
    EXPECT_EQ(LastRecordDefinitionRefusal().reason, RefusedValue::LineBreak);
    EXPECT_EQ(LastRecordDefinitionRefusal().keyword, "keyField");
}

TEST_F(WithDocument, AMovedDataFileUpdatesBothPathsOnce) {
    const std::string data = UseData("k1,Paris,75\r\n");
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, data.c_str()), 0);
    ASSERT_NE(source, nullptr);
    const std::string index = source->indexPath;
    // The stored definition still names where the file was before.
    std::snprintf(Current()->databasePath, sizeof Current()->databasePath, "/old/index");
    std::snprintf(Current()->databaseFullPath, sizeof Current()->databaseFullPath, "/old/people.csv");
    ASSERT_EQ(WriteRecordDefinitionSet(Loaded(), 0), 0);

    RecordDefinition* definition = nullptr;
    // The definition's own name: it must outlive the definition it names.
    ASSERT_EQ(OpenDataSourceForDefinition(Current()->name, source, &definition, 0), 0);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(std::string(definition->databasePath), index);
    EXPECT_EQ(std::string(definition->databaseFullPath), data);
    EXPECT_EQ(+Loaded()->dirty, 1);
    EXPECT_EQ(StoredName(), name);  // stored with the front document
    EXPECT_NE(Carried().find(index), std::string::npos);

    // Again: nothing changes.
    ASSERT_EQ(WriteRecordDefinitionSet(Loaded(), 0), 0);
    ASSERT_EQ(OpenDataSourceForDefinition(loadedName, source, &definition, 0), 0);
    EXPECT_EQ(+Loaded()->dirty, 0);
    EXPECT_EQ(OpenDataSourceForDefinition(loadedName, source, &definition, 7), 7);
}

TEST_F(WithDocument, AChangedAccountTextUpdatesAllThree) {
    Set(Current()->odbcDataSourceName, "dsn");
    Set(Current()->odbcUserId, "clerk");
    Set(Current()->odbcPassword, "old");
    SqlDataSource connection{};
    DataSource source{};
    source.sql = &connection;
    Set(source.sqlAccount.dataSourceName, "dsn");
    Set(source.sqlAccount.userId, "clerk");
    Set(source.sqlAccount.password, "new");
    ASSERT_EQ(WriteRecordDefinitionSet(Loaded(), 0), 0);
    RecordDefinition* definition = nullptr;
    ASSERT_EQ(OpenDataSourceForDefinition(loadedName, &source, &definition, 0), 0);
    EXPECT_EQ(Str(definition->odbcPassword), "new");
    EXPECT_EQ(+Loaded()->dirty, 1);
    EXPECT_EQ(Carried().find("\"new\""), std::string::npos) << "a password in clear";

    // Another user: all three taken, the HTTP account left alone.
    Set(source.sqlAccount.dataSourceName, "dsn2");
    Set(source.sqlAccount.userId, "boss");
    ASSERT_EQ(OpenDataSourceForDefinition(loadedName, &source, &definition, 0), 0);
    EXPECT_EQ(Str(definition->odbcDataSourceName), "dsn2");
    EXPECT_EQ(Str(definition->odbcUserId), "boss");
    EXPECT_EQ(Str(definition->httpUserId), "");
}

}  // namespace
