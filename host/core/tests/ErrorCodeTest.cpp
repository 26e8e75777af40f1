// The global error code and the error texts for codes.
#include <gtest/gtest.h>

#include "ErrorStrings.h"
#include "GlobalErrorCode.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

TEST(GlobalErrorCode, SetGetClearAndEverySessionStartsClear) {
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    SetGlobalErrorCode(kFailure);  // no session: nothing to set
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    {
        // The block ends this host before the next one is built, so the two sessions follow each
        // other and do not overlap.
        TestHost host(Only(TestPlugInFolder("services"), {}));
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        SetGlobalErrorCode(kCancel);
        EXPECT_EQ(GetGlobalErrorCode(), 2);
        SetGlobalErrorCode(0x129A03);
        EXPECT_EQ(GetGlobalErrorCode(), 0x129A03);
        ClearGlobalErrorCode();
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        // Left set on purpose: if the code outlived its session, the next host would start with
        // kFailure.
        SetGlobalErrorCode(kFailure);
    }
    TestHost next(Only(TestPlugInFolder("services"), {}));
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
}

TEST(GlobalErrorCode, TextsComeFromThePlugInsServiceOrTheHost) {
    TestHost host(Only(TestPlugInFolder("services"), {"TestServices"}));
    // A code with no text of its own is shown in decimal and hex, so -5 appears as the 32-bit
    // pattern 0xFFFFFFFB. Both message keys begin with 0x7e0600, even the one for code 0x7E0603.
    struct Case {
        ErrorCode code;
        const char* text;
        bool key;  // a message key, translated when shown; else plain text
    } cases[] = {
        {0, "", false},
        {kFailure, "The operation failed.", false},
        {kCancel, "The operation was cancelled.", false},
        {0x7E0600, "0x7e0600kTestNothingThereErrorKey", true},
        {0x7E0603, "0x7e0600kTestSameFileErrorKey", true},
        {0x7E0601, "The operation failed (error 8259073, 0x7E0601).", false},  // the service has no text for it
        {0x129A03, "The operation failed (error 1219075, 0x129A03).", false},  // no service for that prefix
        {-5, "The operation failed (error -5, 0xFFFFFFFB).", false},
    };
    for (const Case& c : cases) {
        const PMString text = GetErrorString(c.code);
        EXPECT_EQ(text.GetUTF8String(), c.text) << c.code;
        // Success has an empty text, for which the key flags are not checked.
        if (!text.IsEmpty()) {
            // A key counts as one only while it is still untranslated; the host's fallback
            // sentences are plain text and must not be looked up again.
            EXPECT_EQ(text.IsTranslatable() && !text.HasTranslated(), c.key) << c.code;
        }
    }
}

}  // namespace
