// The rows wired to services built on their own, each reached over the bus
// with the real plug-in loaded: one good call and the row's main error, a
// case a row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "IDFile.h"
#include "MergeRunSupport.h"
#include "UIDList.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRoutes.h"
#include "bus/ModuleRouter.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/PageRules.h"
#include "engine/walk/WalkServices.h"
#include "links/AttachedData.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/LinkValues.h"
#include "records/utilities/DocumentFileOverride.h"

namespace {

namespace fs = std::filesystem;

// One call's records, the variables its pointers name living in the test.
struct RowCall {
    // Both records start zeroed, so an argument that is not set reads as null or 0. The error
    // cases rely on this: they simply leave one out.
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    // Sets ak, counting from 1 as the rows do, while the array counts from 0. Only the address is
    // stored, so the variable must live until Send returns. Constness is cast away because the
    // slots are plain void pointers.
    template <class T>
    RowCall& A(int k, T* p) {
        args.param[k - 1] = const_cast<void*>(static_cast<const void*>(p));
        return *this;
    }
    // Unlike A, the index here counts from 0.
    RowCall& Num(int i, int32_t value) {
        args.num[i] = value;
        return *this;
    }
    // Sends `selector` to the merge plug-in the way a driver does; the
    // reply status.
    int32_t Send(int32_t selector) {
        // The call goes through the driver's routing table and not straight to the dispatcher, so
        // the route is tested too. Two answers come back: the block's result, which must be 0 for
        // a delivered request, and the row's own status in the first four bytes of the reply.
        ModuleCallBlock block{-1018, selector, &reply, &args};
        EXPECT_EQ(RouteModuleCall(kDriverModuleRoutes, kCodeCorvane, 0, &block), 0) << selector;
        EXPECT_EQ(block.result, 0) << selector;
        int32_t status = 0;
        std::memcpy(&status, &reply, sizeof status);
        return status;
    }
};

// Writes a Pascal string without a terminator: "Gold" becomes the byte 4 and four letters. The
// buffer needs one byte more than the text, and the text may have at most 255 characters, as the
// length is a single byte.
void Put(uint8_t* text, const std::string& value) {
    text[0] = static_cast<uint8_t>(value.size());
    std::memcpy(text + 1, value.data(), value.size());
}
std::string Str(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

class WiredRows : public runtest::MergeRunTest {
protected:
    // The two data lines give the records that row 1234 reads back: the cities Bern and Basel with
    // the numbers 3000 and 4000.
    WiredRows() {
        UseData("k1,Bern,3000,a.png\r\nk2,Basel,4000,b.png\r\n");
        Open("Hello");
        item_ = doc_->Item(0);
        document_ = doc_->Doc();
    }
    // The cases set these globals and do not all reset them, so they are cleared here, even when a
    // case stops early.
    ~WiredRows() override {
        RuleCatalogueMode() = 0;
        SetRecordOrder({});
        ClearDocumentFileOverride();
        LinksPanelRefreshHook = nullptr;
        MergeModuleMode = 0;
    }
    UIDRef item_, document_;

public:
    // The case functions are lambdas outside the class and cannot reach protected members, so they
    // get at the fixture through these accessors.
    UIDRef& ItemRef() { return item_; }
    UIDRef& DocRef() { return document_; }
    fs::path Own() const { return own; }
};

// What the export-range rows change of the merge state, put back when they
// are done.
struct ExportRangeStateKept {
    // The reference comes first because the initialisers below read through it; members are
    // initialised in the order they are declared. The saved values are therefore those at the
    // moment of construction.
    VNCVMergeState& s = MergeState;
    const int32_t recordCount = s.recordCount, rangeLast = s.rangeLast, currentRecord = s.currentRecord,
                  pageSetCount = s.pageSetCount;
    ~ExportRangeStateKept() {
        s.recordCount = recordCount;
        s.rangeLast = rangeLast;
        s.currentRecord = currentRecord;
        s.pageSetCount = pageSetCount;
        // The record order is emptied and not restored, so an order set before this object was
        // created would be lost.
        SetRecordOrder({});
    }
};

// Each function sends its request and checks the answer itself, because the rows differ in their
// arguments, outputs and error codes.
struct RowCase {
    int32_t selector;
    std::function<void(WiredRows&, RowCall&)> good;   // sends and checks a good call
    std::function<void(WiredRows&, RowCall&)> error;  // sends and checks the main error
};

// Fills the rule context by hand and expects the row to copy it out: the record number to a1, the
// rule name to a4 and the span to a9.
void RuleContextGood(int32_t selector, RowCall& c) {
    RuleCatalogueMode() = 1;
    CurrentRuleContext().recordNumberOut = 7;
    Put(CurrentRuleContext().ruleName, "Gold");
    int32_t record = 0, span = -5;
    uint8_t rule[256] = {};
    c.A(1, &record).A(4, rule).A(9, &span);
    EXPECT_EQ(c.Send(selector), 0);
    EXPECT_EQ(record, 7);
    EXPECT_EQ(Str(rule), "Gold");
    EXPECT_EQ(span, CurrentRuleContext().spanNumber);
}
// With the mode at 0 the status says there is no output, yet the number is still copied. A caller
// must go by the status and not by whether the variable changed.
void RuleContextOutsideARun(int32_t selector, RowCall& c) {
    RuleCatalogueMode() = 0;
    CurrentRuleContext().recordNumberOut = 9;
    int32_t record = 0;
    c.A(1, &record);
    EXPECT_EQ(c.Send(selector), kRuleContextNoOutput);
    EXPECT_EQ(record, 9);  // copied all the same
}

// The status reports that no rule was processed, but the outputs are set all the same: the old
// name is cut to length 0, the spread goes from -7 to 0 and the unit from -7 to 1.
void ItemRuleGood(int32_t selector, WiredRows& t, RowCall& c) {
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    int32_t spread = -7, unit = -7;
    c.A(1, &t.ItemRef()).A(2, name).A(5, &spread).A(6, &unit);
    EXPECT_EQ(c.Send(selector), kRuleNotProcessed);  // no rules module here
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(spread, 0);
    EXPECT_EQ(unit, 1);
}
// Without a1 the status is 1 and the unit becomes 0, not 1. The name is emptied here too, so no
// old text is left for the caller.
void ItemRuleWithoutItem(int32_t selector, RowCall& c) {
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    int32_t unit = -7;
    c.A(2, name).A(6, &unit);
    EXPECT_EQ(c.Send(selector), 1);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(unit, 0);
}

// All cases run on one fixture in the order they are added, so what one leaves behind, such as the
// control box on the item or the text "Coupon" attached to it, is still there for those after it.
// Keep this in mind when adding or moving a row.
std::vector<RowCase> Cases() {
    std::vector<RowCase> cases;
    // Both selectors must give the same answers. The number is captured by value because the
    // lambdas run long after the loop variable is gone.
    for (int32_t s : {566, 1203})
        cases.push_back({s, [s](WiredRows&, RowCall& c) { RuleContextGood(s, c); },
                         [s](WiredRows&, RowCall& c) { RuleContextOutsideARun(s, c); }});
    cases.push_back({588,
                     [](WiredRows& t, RowCall& c) {
                         SetControlBox(t.ItemRef(), kFileNameBox);
                         UIDList boxes(t.DocRef().GetDataBase());
                         c.A(1, &t.DocRef()).A(2, &boxes);
                         EXPECT_EQ(c.Send(588), 0);
                         ASSERT_EQ(boxes.Length(), 1);
                         EXPECT_EQ(boxes.GetRef(0), t.ItemRef());
                     },
                     [](WiredRows& t, RowCall& c) {
                         c.A(1, &t.DocRef());
                         EXPECT_EQ(c.Send(588), -1);
                     }});
    cases.push_back({589,
                     [](WiredRows& t, RowCall& c) {
                         SetControlBox(t.ItemRef(), kFileNameBox);
                         UIDList boxes(t.ItemRef());
                         UIDList out(t.DocRef().GetDataBase());
                         c.A(1, &boxes).A(2, &out).Num(0, kFileNameBox).Num(1, 0).Num(2, 0);
                         EXPECT_EQ(c.Send(589), 0);
                         EXPECT_EQ(out.Length(), 1);
                         // The same item is asked for under another kind of box. The output list
                         // still holds the item from the first call, so a length of 0 shows that
                         // the row empties the list before filling it.
                         RowCall other;
                         other.A(1, &boxes).A(2, &out).Num(0, kCopiesBox).Num(1, 0).Num(2, 0);
                         EXPECT_EQ(other.Send(589), 0);
                         EXPECT_EQ(out.Length(), 0);
                     },
                     [](WiredRows& t, RowCall& c) {
                         UIDList out(t.DocRef().GetDataBase());
                         c.A(2, &out);
                         EXPECT_EQ(c.Send(589), -1);
                     }});
    cases.push_back({614,
                     [](WiredRows& t, RowCall& c) {
                         // The file holds a single letter, so the row accepts it without finding a
                         // real document inside. The error case writes the same content under a
                         // .txt name and is refused with 1.
                         const fs::path file = t.Own() / "template.indd";
                         std::ofstream(file) << "x";
                         const IDFile given(file.string());
                         c.A(1, &given);
                         EXPECT_EQ(c.Send(614), 0);
                         IDFile now;
                         EXPECT_TRUE(GetDocumentFileOverride(&now));
                     },
                     [](WiredRows& t, RowCall& c) {
                         // The good case has left an override set. It must go first, or the check
                         // that the refused file set none would find the old one.
                         ClearDocumentFileOverride();
                         const fs::path file = t.Own() / "notes.txt";
                         std::ofstream(file) << "x";
                         const IDFile given(file.string());
                         c.A(1, &given);
                         EXPECT_EQ(c.Send(614), 1);
                         EXPECT_FALSE(GetDocumentFileOverride(nullptr));
                         RowCall none;
                         EXPECT_EQ(none.Send(614), 1);
                     }});
    cases.push_back({615,
                     [](WiredRows& t, RowCall& c) {
                         const fs::path file = t.Own() / "template.indd";
                         std::ofstream(file) << "x";
                         // The override is set directly, without the bus, so that row 615 has
                         // something to clear.
                         ASSERT_EQ(SetDocumentFileOverride(IDFile(file.string())), 0);
                         EXPECT_EQ(c.Send(615), 0);
                         EXPECT_FALSE(GetDocumentFileOverride(nullptr));
                     },
                     [](WiredRows&, RowCall& c) {
                         // Send always supplies a reply record, so this block is built by hand
                         // with none. The answer can then only be read from the block's result.
                         ModuleCallBlock bare{-1018, 615, nullptr, &c.args};
                         RouteModuleCall(kDriverModuleRoutes, kCodeCorvane, 0, &bare);
                         EXPECT_EQ(bare.result, -1);  // no reply record: no work
                     }});
    for (int32_t s : {625, 627})
        cases.push_back({s, [s](WiredRows& t, RowCall& c) { ItemRuleGood(s, t, c); },
                         [s](WiredRows&, RowCall& c) { ItemRuleWithoutItem(s, c); }});
    cases.push_back({620,
                     [](WiredRows& t, RowCall& c) {
                         // Four records from the second on, a batch of three
                         // page sets, the order leaving out its second entry:
                         // two ranges.
                         const ExportRangeStateKept kept;
                         MergeState.recordCount = 4;
                         MergeState.rangeLast = 0;
                         MergeState.currentRecord = 1;
                         MergeState.pageSetCount = 3;
                         SetRecordOrder({3, 2, -2, 0});
                         std::vector<int32_t> answers;
                         // Indexes 0 and 1 name the two ranges and answer 0; index 2 lies past the
                         // last one and answers 1. Each index gets a fresh call, so no reply
                         // carries over.
                         for (int32_t index = 0; index < 3; ++index) {
                             RowCall one;
                             one.A(1, &t.DocRef()).A(2, &index);
                             answers.push_back(one.Send(620));
                         }
                         EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 1}));
                         // The batch's size bounds the ranges.
                         MergeState.pageSetCount = 1;
                         // Index 1 answered 0 with three page sets and must answer 1 now that
                         // there is only one, with nothing else changed.
                         int32_t second = 1;
                         c.A(1, &t.DocRef()).A(2, &second);
                         EXPECT_EQ(c.Send(620), 1);
                     },
                     [](WiredRows& t, RowCall& c) {
                         const ExportRangeStateKept kept;
                         MergeState.recordCount = 2;
                         MergeState.pageSetCount = 1;
                         // The two kinds of failure are kept apart: a missing argument answers -1,
                         // while an index that is given but names no range, such as the negative
                         // one below, answers 1.
                         c.A(1, &t.DocRef());
                         EXPECT_EQ(c.Send(620), -1);  // no index
                         int32_t index = 0;
                         RowCall noDocument;
                         noDocument.A(2, &index);
                         EXPECT_EQ(noDocument.Send(620), -1);
                         int32_t negative = -1;
                         RowCall before;
                         before.A(1, &t.DocRef()).A(2, &negative);
                         EXPECT_EQ(before.Send(620), 1);
                     }});
    cases.push_back({1217,
                     [](WiredRows& t, RowCall& c) {
                         uint8_t name[256] = {};
                         Put(name, "Coupon");
                         // Attaches the text directly, so that only the search for it goes over
                         // the bus.
                         ASSERT_EQ(SetItemAttachedText(&t.ItemRef(), name), 0);
                         // The invalid reference stands for the front document.
                         const UIDRef front(t.DocRef().GetDataBase(), kInvalidUID);
                         UIDRef found;
                         c.A(1, &front).A(2, name).A(4, &found);
                         EXPECT_EQ(c.Send(1217), 0);
                         EXPECT_EQ(found, t.ItemRef());
                     },
                     [](WiredRows& t, RowCall& c) {
                         uint8_t name[256] = {};
                         Put(name, "Coupon");
                         // Starts with a valid item, so the invalid UID checked below proves that
                         // the failing row resets its output.
                         UIDRef found = t.ItemRef();
                         c.A(2, name).A(4, &found);
                         EXPECT_EQ(c.Send(1217), 1);
                         EXPECT_FALSE(found.GetUID().IsValid());
                     }});
    cases.push_back({1218,
                     [](WiredRows& t, RowCall& c) {
                         uint8_t name[256] = {};
                         Put(name, "Coupon");
                         c.A(1, &t.ItemRef()).A(2, name);
                         EXPECT_EQ(c.Send(1218), 0);
                         // The text is read back with the direct function, not with row 1219, so
                         // an error shared by the two rows could not hide itself.
                         uint8_t back[256] = {};
                         EXPECT_EQ(GetItemAttachedText(&t.ItemRef(), back), 0);
                         EXPECT_EQ(Str(back), "Coupon");
                     },
                     [](WiredRows&, RowCall& c) {
                         uint8_t name[256] = {1, 'x'};
                         c.A(2, name);
                         EXPECT_EQ(c.Send(1218), 1);
                     }});
    cases.push_back({1219,
                     [](WiredRows& t, RowCall& c) {
                         uint8_t name[256] = {};
                         Put(name, "Coupon");
                         ASSERT_EQ(SetItemAttachedText(&t.ItemRef(), name), 0);
                         uint8_t back[256] = {};
                         c.A(1, &t.ItemRef()).A(2, back);
                         EXPECT_EQ(c.Send(1219), 0);
                         EXPECT_EQ(Str(back), "Coupon");
                     },
                     [](WiredRows&, RowCall& c) {
                         // The buffer starts with an old text of length 5; the row must set the
                         // length to 0 even when there is no item to read from.
                         uint8_t back[256] = {5, 's', 't', 'a', 'l', 'e'};
                         c.A(2, back);
                         EXPECT_EQ(c.Send(1219), 1);
                         EXPECT_EQ(back[0], 0);
                     }});
    cases.push_back({1234,
                     [](WiredRows&, RowCall& c) {
                         const std::vector<std::vector<LinkNamePair>> entries = {{{"City", ""}, {"Zip", ""}}};
                         std::vector<CollectedLinkText> texts;
                         // The end is exclusive: 0 to 2 covers records 0 and 1. Each record gives
                         // one text, made by joining the values of the entry's names in order, so
                         // City and Zip give "Bern" + "3000" for the first.
                         int32_t first = 0, end = 2;
                         c.A(1, &entries).A(2, &first).A(3, &end).A(4, &texts);
                         EXPECT_EQ(c.Send(1234), 0);
                         ASSERT_EQ(texts.size(), 2u);
                         EXPECT_EQ(texts[0].text, "Bern3000");
                         EXPECT_EQ(texts[1].text, "Basel4000");
                     },
                     [](WiredRows&, RowCall& c) {
                         const std::vector<std::vector<LinkNamePair>> entries = {{{"City", ""}}};
                         std::vector<CollectedLinkText> texts;
                         c.A(1, &entries).A(4, &texts);
                         // Both the name and the pointer are cleared, leaving the row neither a
                         // current definition nor the name of one; it then answers -6002.
                         std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
                         CurrentRecordDefinition = nullptr;
                         EXPECT_EQ(c.Send(1234), -6002);
                         // The definition is still cleared here, yet the answer is 1 and not
                         // -6002, so missing arguments are reported ahead of a missing definition.
                         RowCall without;
                         EXPECT_EQ(without.Send(1234), 1);
                     }});
    cases.push_back({1260,
                     [](WiredRows& t, RowCall& c) {
                         // The document carries the definition "Shop".
                         datatest::CarriedText carried(
                             datatest::DefinitionText("Shop", "\t\"key\" keyField;\r\n"));
                         // The call takes the address of a handle, so the converted value needs a
                         // variable of its own. It answers 1 when it has worked, unlike the rows,
                         // whose good answer is 0.
                         MemHandle handle = carried;
                         ASSERT_EQ(GetDocumentAttachedData(t.DocRef(), 2, &handle, 0), 1);
                         int16_t force = 1;
                         uint8_t name[32] = {};
                         c.A(1, &t.DocRef()).A(2, &t.DocRef()).A(3, &force).A(4, name);
                         EXPECT_EQ(c.Send(1260), 0);
                         EXPECT_EQ(Str(name), "Shop");
                     },
                     [](WiredRows& t, RowCall& c) {
                         uint8_t name[32] = {};
                         c.A(2, &t.DocRef()).A(4, name);
                         EXPECT_EQ(c.Send(1260), -1);  // no source document
                         EXPECT_EQ(name[0], 0);
                     }});
    cases.push_back({1274,
                     [](WiredRows&, RowCall& c) {
                         // A static needs no capture, which lets the lambda convert to a plain
                         // function pointer. It keeps its value between calls, so it is set back
                         // to 0 before use.
                         static int refreshed = 0;
                         refreshed = 0;
                         LinksPanelRefreshHook = [] { ++refreshed; };
                         EXPECT_EQ(c.Send(1274), 0);
                         EXPECT_EQ(refreshed, 1);
                     },
                     [](WiredRows&, RowCall& c) {
                         LinksPanelRefreshHook = nullptr;  // no panel: still answered
                         EXPECT_EQ(c.Send(1274), 0);
                     }});
    cases.push_back({1404,
                     [](WiredRows& t, RowCall& c) {
                         // The string has its own variable because a1 holds only the pointer from
                         // c_str, which must stay valid until Send returns.
                         const std::string path = (t.Own() / "copy.ddf").string();
                         c.A(1, path.c_str());
                         EXPECT_EQ(c.Send(1404), 0);
                         EXPECT_NE(datatest::ReadText(path).find("Shop"), std::string::npos);
                     },
                     [](WiredRows&, RowCall& c) {
                         // A relative path is refused with 48, while a call without any path
                         // answers -1.
                         c.A(1, "relative/copy.ddf");
                         EXPECT_EQ(c.Send(1404), 48);
                         RowCall none;
                         EXPECT_EQ(none.Send(1404), -1);
                     }});
    cases.push_back({1405,
                     [](WiredRows& t, RowCall& c) {
                         const fs::path file = t.Own() / "more.ddf";
                         datatest::WriteText(file, datatest::DefinitionText("More"));
                         const std::string path = file.string();
                         c.A(1, path.c_str());
                         EXPECT_EQ(c.Send(1405), 0);
                         // Starts as null, so finding the definition by its name shows that the
                         // row loaded it from the file and not merely that it answered 0.
                         RecordDefinition* found = nullptr;
                         FindRecordDefinition(recordtest::P("More"), &found, 0);
                         EXPECT_TRUE(found);
                     },
                     [](WiredRows& t, RowCall& c) {
                         // Nothing creates this file, so the path is well formed but leads
                         // nowhere, which the row answers with 45.
                         const std::string path = (t.Own() / "absent.ddf").string();
                         c.A(1, path.c_str());
                         EXPECT_EQ(c.Send(1405), 45);
                     }});
    return cases;
}

// A failed ASSERT inside a case leaves only that case's function, so the error case and the later
// rows still run. The trace adds the selector to each failure, since many checks are shared
// between rows.
TEST_F(WiredRows, EachRowAnswersItsResultOverTheBus) {
    for (const RowCase& row : Cases()) {
        SCOPED_TRACE(row.selector);
        // Two separate calls, because an argument left over from the good one would fill the very
        // slot the error case needs to be empty.
        RowCall good, error;
        row.good(*this, good);
        row.error(*this, error);
    }
}

}  // namespace
