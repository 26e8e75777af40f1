// A merged link value that names other links inline is expanded by the
// text pull before it is placed.
#include "TextPullSupport.h"

namespace {

using pulltest::TextPull;

TEST_F(TextPull, AValueNamingAnotherLinkGetsThatLinksValue) {
    UseData("k1,<$Zip> in [$Zip] \\<$Zip\\>,75\r\n");
    Open(u"Dear XXXX.");
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    int16_t changed = 0;
    EXPECT_EQ(Pull(&changed), 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "Dear 75 in [$Zip] <$Zip>.");
}

// A placeholder that cannot be filled is no failure of the merge: the
// value stays as it came (the block is replaced only when every
// placeholder expanded) and the link is filled with it.
TEST_F(TextPull, AValueWhosePlaceholderFailsIsPlacedAsItCame) {
    struct Case {
        const char* value;
        int16_t nodata;  // the Zip link's missing-data action
        const char* placed;
    } cases[] = {
        {"<$Nothing> and <$Zip>", 0, "Dear <$Nothing> and <$Zip>."},
        {"kept <$Zip>", 1, "Dear kept <$Zip>."},  // no data, kept: -3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ShutdownDataSources(0);
        UseData(std::string("k1,") + c.value + ",\r\n");
        ExtractionRecord* zip = nullptr;
        FindExtractionRecordByName(Definition(), recordtest::P("Zip"), &zip, 0);
        ASSERT_TRUE(zip);
        zip->nodata = c.nodata;
        Open(u"Dear XXXX.");
        ASSERT_EQ(Tag(5, 4, "City"), 0);
        EngineStatus = 0;
        EXPECT_EQ(Pull(), 0);
        EXPECT_EQ(EngineStatus, 0);
        EXPECT_EQ(Utf8(), c.placed);
    }
}

}  // namespace
