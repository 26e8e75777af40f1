// The selector table against its pending list: every row has a handler (or
// is answered by the dispatcher's own frame) or waits in the pending list
// with its reason, never neither and never both; and a pending row reached
// over the bus says why in the client's job log.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "TestHome.h"
#include "TestHost.h"
#include "bus/ModuleCallBlock.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/in/SelectorTable.h"
#include "records/settings/JobLog.h"

namespace {

bool FrameAnswers(const SelectorRow& row) {
    return row.frame == SelectorFrame::kRegistration || row.frame == SelectorFrame::kVersion;
}

TEST(SelectorTable, EveryRowHasAHandlerOrAPendingReasonAndNeverBoth) {
    std::set<int32_t> rows;
    for (const SelectorRow& row : MergeSelectorTable()) {
        rows.insert(row.selector);
        const bool handled = row.handler != nullptr || FrameAnswers(row);
        const char* reason = PendingSelectorReason(row.selector);
        EXPECT_TRUE(handled || reason) << row.selector << " has neither a handler nor a pending reason";
        EXPECT_FALSE(handled && reason) << row.selector << " has a handler and stands in the pending list";
        if (reason) {
            EXPECT_GT(std::strlen(reason), 10u) << row.selector;
        }
    }
    EXPECT_EQ(rows.size(), 168u);
    for (const PendingSelector& pending : PendingMergeSelectors())
        EXPECT_TRUE(rows.count(pending.selector)) << pending.selector << " is pending but has no row";
}

TEST(SelectorTable, APendingRowAnswersMinusOneAndLogsItsReason) {
    hosttest::TestHost host(mergetest::LinkedCorvane());
    const std::filesystem::path log = hosttest::TestHome::Current() / "pending-job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    // A handled row answers -1 (an old-style one would leave the reply as
    // it was; none is pending now).
    for (int32_t selector : {623}) {
        const char* reason = PendingSelectorReason(selector);
        ASSERT_TRUE(reason) << selector;
        ModuleReplyRecord reply{};
        std::memset(&reply, 0x5A, sizeof reply);
        ModuleArgsRecord args{};
        ModuleCallBlock block{-1018, selector, &reply, &args};
        DispatchMergeCommand(&block);
        int32_t status = 0;
        std::memcpy(&status, &reply, sizeof status);
        EXPECT_EQ(block.result, 0) << selector;
        EXPECT_EQ(status, selector == 623 ? -1 : 0x5A5A5A5A) << selector;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Request " + std::to_string(selector) + " was not carried out: " + reason),
                  std::string::npos)
            << text.str();
    }
    DisposeLogFilePath();
}

}  // namespace
