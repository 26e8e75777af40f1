// Tables of damaged files, one per format the record engine reads: each row
// a fixture (or a damage done to a good file), a comment naming what is
// damaged, and what the user gets: the status and the text shown for it, or
// the questions asked, and what was read in spite of the damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "alerts/MessageKeys.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"

namespace {

using namespace enginetest;

// The error text a status is shown with (none for 0).
std::string ErrorText(int16_t status) {
    if (status == 0) return "";
    uint8_t text[256];
    GetErrorPStr(text, status);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class BadFiles : public EngineTest {};

TEST_F(BadFiles, RecordDefinitionFiles) {
    struct Row {
        int row;
        const char* file;
        const char* damage;
        int16_t status;
        const char* message;  // the error text the status is shown with
        std::vector<std::string> definitions;  // read in spite of it
        std::string keyField;                  // of the first definition
    };
    const char* const kNotADefinitionFile =
        "The file is not a record-definition file: there is no signature in its first 8,192 bytes.";
    const Row rows[] = {
        {1, "empty.ddf", "no bytes at all", 108, kNotADefinitionFile, {}, ""},
        {2, "no-signature.ddf", "a definition without a signature statement", 108, kNotADefinitionFile,
         {"Customers"}, ""},
        {3, "signature-too-late.ddf", "the signature only after the first 8,192 bytes", 108, kNotADefinitionFile,
         {"Late"}, ""},
        {4, "utf16.ddf", "UTF-16 text: its NUL bytes go like quote marks, and its byte-order mark stays", 0, "",
         {"\xFF\xFE" "Customers"}, "id"},
        {5, "binary.ddf", "no text at all", 108, kNotADefinitionFile, {}, ""},
        {6, "truncated.ddf", "cut inside the field table: the statement never ends", 0, "", {"Customers"}, ""},
        {7, "dangling-token.ddf", "values after the last statement with no keyword and no semicolon", 0, "",
         {"Customers"}, "id"},
        {8, "quote-left-open.ddf", "a quote left open swallows the rest of the file", 0, "", {"Customers"}, ""},
        {9, "bad-hex-digit.ddf", "rule data with a byte that is no hexadecimal digit", 314,
         "The rule data of a record definition is damaged: it holds a character that is not a hexadecimal digit.",
         {"Customers"}, "id"},
        {10, "odd-hex-digits.ddf", "rule data with an odd number of digits", 315,
         "The rule data of a record definition is damaged: it has an odd number of hexadecimal digits.",
         {"Customers"}, "id"},
        {11, "field-entry-without-name.ddf", "a field number without a colon or a name", 0, "", {"Customers"}, "id"},
        {12, "second-definition-without-signature.ddf", "a second definition that carries no signature", 0, "",
         {"Customers", "Second"}, "id"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.file + ": " + r.damage);
        RecordDefinitionSet* set = AllocateRecordDefinitionSet(P("bad"));
        RecordDefinitionTokenState tokens{};
        MemHandle text = recordtest::HandleFrom(recordtest::Fixture(std::string("bad/") + r.file));
        const int16_t status = ReadRecordDefinitionStream(0, text, set, &tokens, 0);
        DisposeHandle(text);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(ErrorText(status), r.message);
        std::vector<std::string> names;
        const RecordDefinitionNode* node = set->head;
        for (int i = 0; node && i < CountRecordDefinitions(set); ++i, node = node->next)
            names.push_back(Str(node->definition->name));
        EXPECT_EQ(names, r.definitions);
        if (set->head) {
            EXPECT_EQ(Str(set->head->definition->keyField), r.keyField);
        }
        ReleaseRecordDefinitionSet(set);
    }
}

}  // namespace
