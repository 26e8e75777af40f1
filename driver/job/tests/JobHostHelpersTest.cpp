// What the job asks of its document and of the host.
#include "IHostClipboard.h"
#include "ISession.h"
#include "JobHostHelpers.h"
#include "JobTestSupport.h"
#include "system/SystemServices.h"

using jobtest::JobTest;

TEST_F(JobTest, TheJobDocumentsFirstPageSizeAndPageCount) {
    Driver().job.record = Record();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetJobDocumentBounds(&width, &height));
    EXPECT_EQ(width, 612 * 65536);
    EXPECT_EQ(height, 792 * 65536);
    EXPECT_EQ(GetJobDocumentCount(), 2);

    doc.reset();
    Driver().job.record = Record();
    width = height = 7;
    EXPECT_FALSE(GetJobDocumentBounds(&width, &height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(GetJobDocumentCount(), 0);
    EXPECT_EQ(GetJobDocumentName()[0], 0);
}

TEST_F(JobTest, RulePagesAreThoseWithPageRuleKinds) {
    Driver().job.record = Record();
    merge.ruleKinds[1] = {3, 26};
    merge.ruleKinds[2] = {3, 29};
    EXPECT_EQ(CountRulePages(), 1);
    // Each page is asked by its 1-based number, with the rules preset.
    ASSERT_EQ(merge.Count(2002), 2);
    for (const auto& call : merge.calls) {
        if (call.selector == 2002) {
            EXPECT_EQ(call.preset, -1018);
        }
    }
    merge.absent.insert(kCodeRules);
    EXPECT_EQ(CountRulePages(), 0);
}

TEST_F(JobTest, ThePrintPresetsAreTheHostsFlattenerPresetsInOrder) {
    ASSERT_EQ(CountPrintPresets(), 3);
    const char* names[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
    for (int32_t i = 0; i < 3; ++i) {
        PMString name;
        EXPECT_EQ(GetPrintPresetName(i, name), 0);
        EXPECT_EQ(name.GetUTF8String(), names[i]);
    }
    PMString past("old", PMString::kNoTranslate);
    EXPECT_NE(GetPrintPresetName(3, past), 0);
    EXPECT_TRUE(past.IsEmpty());
}

TEST_F(JobTest, HostQueriesWithoutTheirFacility) {
    Driver().job.record = Record();
    EXPECT_EQ(CountTaggedNameBoxItems(), 0);
    EXPECT_EQ(merge.Count(588), 1);
    EXPECT_EQ(merge.Count(589), 0);
}

TEST_F(JobTest, AnEmptyTextGoesOnTheClipboardAsEmptyUnicodeText) {
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    ASSERT_TRUE(clipboard);
    clipboard->SetUnicodeText("old");
    const uint32_t changes = clipboard->GetChangeCount();
    EXPECT_EQ(CopyTextToClipboard(PMString()), 0);
    std::vector<uint8_t> bytes{1};
    EXPECT_TRUE(clipboard->GetFlavor(kUnicodeTextExternalFlavor, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_GT(clipboard->GetChangeCount(), changes);
}

// The control-box requests are answered by the real merge plug-in.
TEST_F(JobTest, FileNameBoxesAreCountedOnEveryPageFromTheFirst) {
    Driver().job.record = Record();
    EXPECT_EQ(CountTaggedNameBoxItems(), 0);
    const UIDRef box = doc->AddItem();  // on the first page
    ASSERT_EQ(doc->SetItemBlock(box, jobtest::ControlBoxBlock(0)), 0);
    EXPECT_EQ(CountTaggedNameBoxItems(), 1);
    // A copies box is no file-name box.
    const UIDRef copies = doc->AddItem();
    ASSERT_EQ(doc->SetItemBlock(copies, jobtest::ControlBoxBlock(1)), 0);
    EXPECT_EQ(CountTaggedNameBoxItems(), 1);
    EXPECT_EQ(merge.Count(589), 2);
}
