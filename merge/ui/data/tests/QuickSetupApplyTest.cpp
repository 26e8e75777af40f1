// A quick setup made into the definition in use: its fields, key and
// delimiters, one link per field for a new setup (picture fields as picture
// links), new links only where asked for a remap, and no field names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/quicksetup/QuickSetupApply.h"

namespace {

using uidatatest::DataDialogTest;
using uidatatest::P;
using uidatatest::PutLink;
using uidatatest::SetP;
using uidatatest::Str;

// Runs ApplyQuickSetup on hand-made settings and compares the definition it leaves behind. The
// fixture fills four columns, one of them unnamed, and a test may change them through Field before
// applying. The last argument of ApplyQuickSetup selects a new setup (false) or a remap (true),
// which decides what happens to links that were there before. Results are read with LinkNames and
// Link, which walk the definition's links by index until none is returned.
std::vector<std::string> LinkNames(const RecordDefinition* definition) {
    std::vector<std::string> names;
    for (int32_t i = 0; definition; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(const_cast<RecordDefinition*>(definition), i, &link, 0);
        if (!link) break;
        names.push_back(Str(link->name));
    }
    return names;
}

// Compares names exactly, including case, and returns null when the walk runs out. Unlike
// LinkNames it has no check for a null definition, so callers pass one they have already tested or
// used.
const ExtractionRecord* Link(const RecordDefinition* definition, const std::string& name) {
    for (int32_t i = 0;; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(const_cast<RecordDefinition*>(definition), i, &link, 0);
        if (!link) return nullptr;
        if (Str(link->name) == name) return link;
    }
}

class QuickSetupApply : public DataDialogTest {
protected:
    void SetUp() override {
        DataDialogTest::SetUp();
        settings_ = std::make_unique<QuickSetupSettings>();
        InitQuickSetupSettings(settings_.get(), "/data/shop.csv");
        settings_->fieldDelimiter = ';';
        settings_->textQualifier = '\'';
        settings_->recordDelimiter = kQuickSetupLF;
        settings_->detectRecordDelimiter = 0;
        settings_->encoding = kQuickSetupEncodingUTF8;
        settings_->missingDataOption = 3;
        SetP(settings_->missingDataText, "n/a");
        Field(0, "Key", 0);
        // The second column has no name but still asks for a link. It must yield neither a field
        // nor a link, and the columns after it must keep their numbers.
        Field(1, "", 0);
        Field(2, "Photo", 1);
        Field(3, "City", 0);
    }
    void Field(int i, const std::string& name, int32_t kind, int16_t createLink = 1) {
        SetP(settings_->fields[i].name, name);
        settings_->fields[i].kind = kind;
        settings_->fields[i].createLink = createLink;
    }
    std::unique_ptr<QuickSetupSettings> settings_;
};

TEST_F(QuickSetupApply, ANewSetupReplacesEveryLinkByOnePerField) {
    PutLink("Old", "Gone");
    // This link's field does exist in the new data, yet the link has to go too: a new setup does
    // not spare links whose field survives.
    PutLink("Other", "City");
    ASSERT_EQ(ApplyQuickSetup(P("Orders").data(), *settings_, false), 0);
    const RecordDefinition* d = Def();
    ASSERT_TRUE(d);
    // The field table is kept in name order, each field with its column.
    std::vector<std::pair<std::string, int16_t>> fields;
    for (int i = 0; i < kMaxFieldEntries && d->fieldName[i].name[0]; ++i)
        fields.emplace_back(Str(d->fieldName[i].name), d->fieldName[i].number);
    // Numbers are 1-based columns, so index 3 gives City the number 4. Column 2 is absent because
    // it has no name, and its number is not handed to Photo.
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, int16_t>>{{"City", 4}, {"Key", 1}, {"Photo", 3}}));
    EXPECT_EQ(Str(d->keyField), "Key");
    EXPECT_EQ(Str(d->fDelimiter), ";");
    EXPECT_EQ(d->fileType, 3);
    EXPECT_EQ(d->dataType, 1);
    EXPECT_EQ(d->textQualifierOn, 1);
    EXPECT_EQ(Str(d->textQualifier), "'");
    EXPECT_EQ(d->osType, 2);
    EXPECT_EQ(Str(d->vtTranslation), "\\n");
    EXPECT_EQ(d->vtTranslationOn, 0);
    EXPECT_EQ(d->dataAccessMode, 0);

    std::vector<std::string> names = LinkNames(d);
    // Sorted so that the check does not depend on the order in which links are stored.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"City", "Key", "Photo"})) << "no placeholder, none of the old";
    const ExtractionRecord* photo = Link(d, "Photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->type, 1);
    EXPECT_EQ(photo->picturePosition, 2);
    EXPECT_EQ(Str(photo->field), "Photo");
    // The missing-data choice and its text are copied from the settings into the link.
    EXPECT_EQ(photo->nodata, 3);
    EXPECT_EQ(Str(photo->nodatastring), "n/a");
    EXPECT_EQ(Link(d, "City")->type, 0);
}

// "Town" already covers City, so City asks for no link and gets none. Of the named fields only Key
// asks for one, and Photo is left without a link although it is in the data.
TEST_F(QuickSetupApply, ARemapAddsOnlyTheLinksAskedForAndKeepsTheOthers) {
    PutLink("Town", "City");
    Field(3, "City", 0, 0);  // already linked
    Field(0, "Key", 0, 1);
    Field(2, "Photo", 1, 0);
    ASSERT_EQ(ApplyQuickSetup(P("Orders").data(), *settings_, true), 0);
    std::vector<std::string> names = LinkNames(Def());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Key", "Town"}));
    EXPECT_EQ(Str(Def()->keyField), "Key");
}

TEST_F(QuickSetupApply, WithoutFieldNamesTheUserIsToldAndNoLinkIsTouched) {
    PutLink("Old", "Gone");
    for (int i = 0; i < 4; ++i) Field(i, "", 0);
    // Earlier events are dropped so that the single alert counted below comes from the call
    // itself. That call returns 0 even though nothing was set up, so the alert is what tells the
    // two outcomes apart.
    ClearEvents();
    EXPECT_EQ(ApplyQuickSetup(P("Orders").data(), *settings_, false), 0);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(LinkNames(Def()), std::vector<std::string>{"Old"});
}

}  // namespace
