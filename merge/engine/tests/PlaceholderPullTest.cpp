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

}  // namespace
