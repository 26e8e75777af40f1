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
        TestHost host(Only(TestPlugInFolder("services"), {}));
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        SetGlobalErrorCode(kCancel);
        EXPECT_EQ(GetGlobalErrorCode(), 2);
        SetGlobalErrorCode(0x129A03);
        EXPECT_EQ(GetGlobalErrorCode(), 0x129A03);
        ClearGlobalErrorCode();
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        SetGlobalErrorCode(kFailure);
    }
    TestHost next(Only(TestPlugInFolder("services"), {}));
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
}

TEST(GlobalErrorCode, TextsComeFromThePlugInsServiceOrTheHost) {
    TestHost host(Only(TestPlugInFolder("services"), {"TestServices"}));
    struct Case {
        ErrorCode code;
        const char* text;
    } cases[] = {
        {0, ""},
        {kFailure, "The operation failed."},
        {kCancel, "The operation was cancelled."},
        {0x7E0600, "0x7e0600kTestNothingThereErrorKey"},
        {0x7E0603, "0x7e0600kTestSameFileErrorKey"},
        {0x7E0601, "The operation failed (error 8259073, 0x7E0601)."},  // the service has no text for it
        {0x129A03, "The operation failed (error 1219075, 0x129A03)."},  // no service for that prefix
        {-5, "The operation failed (error -5, 0xFFFFFFFB)."},
    };
    for (const Case& c : cases) EXPECT_EQ(GetErrorString(c.code), c.text) << c.code;
}

}  // namespace
