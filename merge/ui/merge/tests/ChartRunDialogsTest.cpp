// The two dialogs that confirm a chart run: the effort code and the pages,
// refused in the field itself while too short or empty, and the choice
// between the pages entered and the document's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "core/tests/LinkedCorvane.h"
#include "dates/Clock.h"
#include "dialogs/PlugInDialogs.h"
#include "ui/charttags/SarnetSetupDialogs.h"

namespace {

// Runs the two dialogs that confirm a chart run, the set-up (285) and the page warning (286), and
// checks the answer and the texts handed back. RunSarnetSetup shows 285 and, after its OK, 286
// when the pages entered differ from the document's. The effort code and the pages travel in
// length-prefixed buffers that the call changes in place. The last test also opens each dialog
// directly and reads the result through pointers placed in its state object.
class ChartRunDialogs : public mergetest::WithCorvane {
protected:
    // Byte 0 takes the length and the text follows without a terminator: "name" becomes 4 and then
    // its four letters. The length byte limits a text to 255 characters.
    static void Put(PStr255 field, const std::string& text) {
        field[0] = static_cast<uint8_t>(text.size());
        std::memcpy(field + 1, text.data(), text.size());
    }
    static std::string Get(const PStr255 field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }
    // The count runs on through the session, so a test compares it before and after. Without a
    // beeper the result is -1.
    static int32_t Beeps() {
        InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
        return beep ? beep->GetBeepCount() : -1;
    }
    struct Outcome {
        int16_t answer;
        std::string key, groups;
    };
    // Copies the texts into fresh buffers and reads the first two back after the call, so the
    // outcome shows what a caller would find in them.
    static Outcome Run(const std::string& key, const std::string& groups, const std::string& documentPages) {
        PStr255 k{}, g{}, d{};
        Put(k, key);
        Put(g, groups);
        Put(d, documentPages);
        const int16_t answer = RunSarnetSetup(k, g, d);
        return {answer, Get(k), Get(g)};
    }
};

// The length is judged after trimming: "  abcd  " has 8 characters but counts as 4 and is refused,
// with the typed text put back; "  abcde  " counts as 5 and passes. Pages made of spaces alone are
// the second refusal, and that field ends up empty.
TEST_F(ChartRunDialogs, TheEffortCodeNeedsFiveCharactersAndIsStoredTrimmed) {
    const int32_t beeps = Beeps();
    const uint32_t ticks = TickCount();
    Script(R"([ { "dialog": 285, "do": [
                  { "check": "0x1B9E20", "text": "name" }, { "check": "0x1B9E22", "text": "1,2" },
                  { "set": "0x1B9E20", "text": "  abcd  " }, { "press": "kOKButtonWidgetID" },
                  { "check": "0x1B9E20", "text": "  abcd  " },
                  { "set": "0x1B9E20", "text": "  abcde  " }, { "set": "0x1B9E22", "text": "   " },
                  { "press": "kOKButtonWidgetID" }, { "check": "0x1B9E22", "text": "" },
                  { "set": "0x1B9E22", "text": " 1,2 " }, { "press": "kOKButtonWidgetID" } ] } ])");
    const Outcome out = Run("name", "1,2", "1,2");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(out.answer, 1);
    EXPECT_EQ(out.key, "abcde");
    EXPECT_EQ(out.groups, "1,2");
    EXPECT_EQ(Beeps() - beeps, 2) << "one beep for each refusal";
    // Two refusals of 30 ticks make 60. The unsigned difference stays right even if the tick count
    // wraps in between.
    EXPECT_GE(TickCount() - ticks, 60u) << "each hint stands 30 ticks";
}

// The entry 1,3 differs from the document's 1,2,3, so dialog 286 follows the first OK. 0x1B9E2C
// stands for the pages entered and is chosen at the start; 0x1B9E2D stands for the document's.
TEST_F(ChartRunDialogs, DifferentPagesAreChosenFromTheEnteredOrTheDocumentsList) {
    const struct {
        const char* what;
        std::string warning;
        int16_t answer;
        std::string groups;
    } cases[] = {
        {"the pages entered", R"({ "check": "0x1B9E2E", "text": "1,3" }, { "check": "0x1B9E2F", "text": "1,2,3" },
                                 { "check": "0x1B9E2C", "state": 2 }, { "press": "kOKButtonWidgetID" })",
         1, "1,3"},
        {"the document's pages", R"({ "set": "0x1B9E2D", "state": 2 }, { "press": "kOKButtonWidgetID" })", 1, "1,2,3"},
        {"cancelled", R"({ "press": "kCancelButtonWidgetID" })", 0, "1,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script(R"([ { "dialog": 285, "do": [ { "set": "0x1B9E22", "text": "1,3" }, { "press": "kOKButtonWidgetID" } ] },
                    { "dialog": 286, "do": [ )" + c.warning + R"( ] } ])");
        const Outcome out = Run("effort", "1,2,3", "1,2,3");
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(out.answer, c.answer);
        // In the cancelled case the pages are still 1,3 and not the 1,2,3 passed in: the OK of
        // dialog 285 had already written them, so a caller has to go by the answer.
        EXPECT_EQ(out.groups, c.groups);
    }
}

TEST_F(ChartRunDialogs, CancellingTheSetUpLeavesTheCancelledWordAndTheNames) {
    Script(R"([ { "dialog": 285, "do": [ { "set": "0x1B9E20", "text": "other code" },
                                          { "press": "kCancelButtonWidgetID" } ] } ])");
    const Outcome out = Run("effort", "1", "1,2");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(out.answer, 0);
    EXPECT_EQ(out.key, "effort");
    // The state a caller reads: the cancelled word stays 1.
    int16_t cancelled = 0, changed = 0;
    // The dialogs report through these pointers, which here lead to locals of the test.
    SarnetSetup().cancelled = &cancelled;
    SarnetSetup().changed = &changed;
    Script(R"([ { "dialog": 285, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    OpenPluginDialogEx(RsrcID{285}, 1, 0, -1, -1, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(changed, 0);
    // Lowered again so that the 1 checked below can only come from dialog 286.
    cancelled = 0;
    SarnetPgNumWarn().cancelled = &cancelled;
    SarnetPgNumWarn().changed = &changed;
    Script(R"([ { "dialog": 286, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    OpenPluginDialogEx(RsrcID{286}, 1, 0, -1, -1, 0);
    EXPECT_EQ(cancelled, 1);
    // The state objects outlive the test, so they are reset before the locals they point to are
    // gone.
    SarnetSetup() = SarnetSetupState{};
    SarnetPgNumWarn() = SarnetPgNumWarnState{};
}

}  // namespace
