// The merge side's bar-code calls answered by the real bar-code plug-in:
// whether a frame holds a definition, the EPS file of a record's data (run
// through Ghostscript), the text-form symbol the frame pull has built, the
// stored data string and the clearing of the plug-in's temporary files,
// also by an output run as it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "FourCharCode.h"
#include "IScriptFacade.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "SessionHelpers.h"
#include "TestHost.h"
#include "ToolRun.h"
#include "WideString.h"
#include "core/tests/BarcodeTagBlock.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/frames/BarcodeTextFrame.h"
#include "engine/run/OutputJob.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/MergeRecordTables.h"
#include "memory/Pointers.h"
#include "reports/utilities/BarcodeFrames.h"

namespace fs = std::filesystem;

namespace {

// Runs the merge plug-in, linked into the test, beside the Quadrix plug-in loaded from its folder.
// Items 0 and 2 carry a bar-code definition, one in a graphic and one in a text frame, and item 1
// stays plain for comparison.
class BarcodeFramesService : public ::testing::Test {
protected:
    BarcodeFramesService()
        : host_([] {
              host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"});
              options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
              return options;
          }()),
          doc_(hosttest::DocumentFixture::Description{R"({"format": "corvane-layout", "version": 1,
               "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
               "spreads": [{"pages": [{"size": [612, 792]}], "items": [
                 {"type": "frame", "content": "graphic", "bounds": [300, 100, 400, 160]},
                 {"type": "frame", "content": "graphic", "bounds": [100, 100, 200, 200]},
                 {"type": "frame", "content": "text", "bounds": [300, 300, 420, 420],
                  "text": {"paragraphs": [{"runs": [{"text": "before"}]}]}}]}]})"}) {
        InterfacePtr<IScriptFacade> facade = hosttest::Session<IScriptFacade>();
        // The definition is attached as a script property on the page item, in hexadecimal. Both
        // frames start with the data "stored data", which the tests read back or replace.
        for (int item : {0, 2})
            EXPECT_EQ(facade->SetProperty(ScriptTarget::PageItem(doc_.Item(item)), MakeFourCharCode("BPsd"),
                                          mergetest::BarcodeTagBlockHex("stored data")),
                      0);
    }
    // Returns the whole story of the frame, or an empty string if the frame has none, so a test
    // can use it without checking first.
    std::string FrameText(int item) const {
        InterfacePtr<ITextUtils> utils = hosttest::Session<ITextUtils>();
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(doc_.Item(item))));
        if (!model) return "";
        WideString text;
        model->CopyRange(0, model->TotalLength(), &text);
        return text.GetUTF8String();
    }

    // The host is declared first because the document needs it running, and members are destroyed
    // in reverse order, so the document closes before the host ends.
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

}  // namespace

TEST_F(BarcodeFramesService, TheCheckTellsABarcodeFrameFromAPlainOne) {
    int32_t version = 0;
    // Starts at a value that is not an expected answer, so the 0 below must have been written by
    // the call.
    uint8_t sizeModeFive = 9;
    EXPECT_EQ(CheckBarcodeFrame(doc_.Item(0), &version, &sizeModeFive), 1);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(sizeModeFive, 0);
    EXPECT_EQ(CheckBarcodeFrame(doc_.Item(1), &version, &sizeModeFive), 0);
    PMString data;
    const UIDRef barcodeFrame = doc_.Item(0), plainFrame = doc_.Item(1);
    EXPECT_EQ(ReadQuadrixFrameData(&barcodeFrame, &data), 0);
    EXPECT_EQ(data.GetUTF8String(), "stored data");
    // For a frame without a definition the read gives a result code of its own. A caller can thus
    // tell "no bar code here" from a successful read of empty data.
    EXPECT_EQ(ReadQuadrixFrameData(&plainFrame, &data), kQuadrixNotAnswered);
}

// The update takes the record's data and hands back the path of the EPS file through the same
// pointer and length. Two records are run to show that the second replaces the first.
TEST_F(BarcodeFramesService, ARecordsDataBecomesAnEpsThatGhostscriptRuns) {
    std::string eps;
    for (const char* record : {"record 1", "record 2"}) {
        // The buffer must come from NewPtr, as the call may exchange it for another. Whatever the
        // pointer holds afterwards belongs to the caller, who releases it with DisposePtr.
        auto* data = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(std::strlen(record))));
        std::memcpy(data, record, std::strlen(record));
        auto length = static_cast<int32_t>(std::strlen(record));
        uint8_t isBarcode = 0, second = 0;
        int32_t extra = 0;
        EXPECT_EQ(UpdateBarcodeFrame(doc_.Item(0), 1, 1, &data, &length, &isBarcode, &extra, &second, 0), 0);
        EXPECT_EQ(isBarcode, 1);
        // The returned path is measured by its length and not by a terminator, and it is copied
        // before the buffer is released.
        eps.assign(reinterpret_cast<char*>(data), static_cast<std::size_t>(length));
        DisposePtr(data);
        ASSERT_TRUE(fs::is_regular_file(eps)) << eps;
        std::ifstream in(eps, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
        // The frame measures 100 by 60 points, from 300 to 400 and from 100 to 160. The symbol is
        // square, so the shorter side sets the box at 60 by 60.
        EXPECT_NE(text.find("%%BoundingBox: 0 0 60 60"), std::string::npos);  // the frame's square
        // The nullpage device interprets the whole file without drawing a page, so the exit code
        // shows whether the PostScript runs.
        EXPECT_EQ(hosttest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps}), 0);
    }
    PMString stored;
    const UIDRef frame = doc_.Item(0);
    // The frame keeps the data of the last update, not "stored data" from the setup.
    EXPECT_EQ(ReadQuadrixFrameData(&frame, &stored), 0);
    EXPECT_EQ(stored.GetUTF8String(), "record 2");

}

// Both ways of clearing must delete the symbol file and spare another file in the same folder, so
// emptying the folder as a whole would fail.
TEST_F(BarcodeFramesService, ClearingTakesOnlyThePlugInsOwnFilesAlsoWhenAnOutputRunStarts) {
    struct Case {
        const char* what;
        void (*clear)();
    };
    const Case cases[] = {
        {"the merge plug-in's call", [] { EXPECT_EQ(ClearQuadrixTempFiles(), 0); }},
        {"an output run starting", [] {
             // The tables have to exist and a job has to be open before a run can start.
             // Everything is reset afterwards because the merge state is global and would carry
             // over into later tests.
             ResetMergeState();
             AllocateMergeTables();
             BeginOutputJob(kOutputDriver, false);
             MergeState.outputState = 1;
             StartOutputRun(0);  // no driver takes the job: it ends at once
             EndOutputJob(OutputJobEnd::kCancelled);
             ResetWorkingCopy();
             ResetMergeState();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes its own symbol file, since the case before has already deleted its one.
        auto* data = static_cast<uint8_t*>(NewPtr(4));
        std::memcpy(data, "data", 4);
        int32_t length = 4;
        uint8_t isBarcode = 0, second = 0;
        int32_t extra = 0;
        ASSERT_EQ(UpdateBarcodeFrame(doc_.Item(0), 1, 0, &data, &length, &isBarcode, &extra, &second, 0), 0);
        const fs::path eps(std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length)));
        DisposePtr(data);
        ASSERT_TRUE(fs::is_regular_file(eps)) << eps;
        // The neighbour is placed in the folder the returned path points to, so the test does not
        // need to know where the plug-in keeps its files.
        const fs::path mine = eps.parent_path() / "keep me.txt";
        std::ofstream(mine) << "mine";
        c.clear();
        EXPECT_FALSE(fs::exists(eps));
        EXPECT_TRUE(fs::exists(mine));
        // Clearing leaves this file behind by design, so the test has to remove it itself.
        fs::remove(mine);
    }
}

TEST_F(BarcodeFramesService, EachRecordsValueRebuildsTheTextFormSymbolAndIsStored) {
    // The merge's frame pull hands each record's value to the plug-in,
    // which sets the frame's rows in the 2-D font and keeps the data, as
    // UTF-8 whether the data file is UTF-8 or single-byte.
    const struct {
        // The raw bytes as the data file would hold them. Encoding 1 is UTF-8 and 0 is
        // single-byte, so "Caf\xE9 4" with encoding 0 has to be stored with C3 A9 in place of E9.
        std::string value;
        int16_t dataEncoding;
        std::string stored;
    } records[] = {
        {"record 1", 1, "record 1"},
        {"record 2", 0, "record 2"},
        {"Caf\xC3\xA9 3", 1, "Caf\xC3\xA9 3"},
        {"Caf\xE9 4", 0, "Caf\xC3\xA9 4"},
    };
    std::vector<std::string> symbols;
    for (const auto& record : records) {
        SCOPED_TRACE(record.stored);
        int16_t stop = 9;
        // The value points into the record's string and makes no copy of its own here, so the
        // record must outlive the call.
        const BarcodeTextFrameValue value{reinterpret_cast<const uint8_t*>(record.value.data()),
                                          static_cast<int32_t>(record.value.size()), record.dataEncoding, 1, 0};
        EXPECT_EQ(FillBarcodeTextFrame(doc_.Item(2), value, &stop), 0);
        EXPECT_EQ(stop, 0);
        const std::string symbol = FrameText(2);
        // The frame's former text has to be gone completely. Rows added to it would leave a symbol
        // mixed with plain words.
        EXPECT_EQ(symbol.find("before"), std::string::npos);
        EXPECT_GE(std::count(symbol.begin(), symbol.end(), '\n'), 4) << "the symbol's rows";
        // Each symbol is compared with all earlier ones, so a frame that kept an old symbol would
        // fail even if its stored data were updated.
        for (const std::string& earlier : symbols) EXPECT_NE(symbol, earlier);
        symbols.push_back(symbol);
        PMString stored;
        const UIDRef frame = doc_.Item(2);
        EXPECT_EQ(ReadQuadrixFrameData(&frame, &stored), 0);
        EXPECT_EQ(stored.GetUTF8String(), record.stored);
    }
    // The text frame still counts as a bar-code frame after four refills, and the two detail
    // outputs may be null.
    EXPECT_EQ(CheckBarcodeFrame(doc_.Item(2), nullptr, nullptr), 1);
}
