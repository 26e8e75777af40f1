// The automation surface of the merge plug-in over the module bus: option
// groups, search folders and clean-up, job settings, the price jobs, the
// link queries and the attach of a record definition, each through the
// dispatcher as a client calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDFile.h"
#include "K2Vector.h"
#include "PMString.h"
#include "WideString.h"
#include "QueryCallSupport.h"
#include "BusTestSupport.h"
#include "engine/bus/in/definitions/DefinitionQueries.h"
#include "engine/bus/in/definitions/SaveRecordDefinition.h"
#include "engine/bus/in/links/LinkServices.h"
#include "TestHost.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleReplyRecord.h"
#include "core/prefs/AppPrefs.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/items/TextReaders.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "text/TagMarkup.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/in/queries/inline/RangeMergeRequest.h"
#include "engine/run/MergeRun.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/job/BusJobState.h"
#include "engine/state/job/DriverOutputInfoList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "SessionHelpers.h"
#include "InterfacePtr.h"
#include "alerts/MessageKeys.h"
#include "core/actions/ActionDispatch.h"
#include "links/AttachedData.h"
#include "links/ItemVarLink.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "links/datatags/TextVarLinks.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/DataTagText.h"
#include "records/settings/JobLog.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/tests/DataFolderSupport.h"

namespace {

namespace fs = std::filesystem;
using querytest::FromPascal;
using querytest::PutPascal;

using Call = querytest::ClientCall;

// Every argument is passed as a pointer, in the order the client's slots have: the first goes to
// slot 0, which the comments here call a1. An argument left out in the middle must be written as a
// typed null such as (uint8_t*)nullptr, because P cannot be deduced from a bare nullptr. Trailing
// arguments can simply be dropped.
template <class... P>
int16_t Send(int32_t selector, P*... params) {
    return querytest::SendToMerge(selector, params...);
}

// The buffer is zeroed and holds 256 bytes, a length byte plus the longest text of 255, so the
// same helper serves for inputs and for outputs seeded with "stale". The vector owns the bytes:
// keep it in a named variable for as long as a call block holds its data().
std::vector<uint8_t> Pascal(const std::string& text) {
    std::vector<uint8_t> out(256, 0);
    PutPascal(out.data(), text);
    return out;
}

// The tests count on this order and text: Item(0) is the graphic frame and Item(1) the text frame.
// "Dear customer" has 13 characters, so "customer" starts at position 5, is 8 long and ends at 13,
// the numbers the text link tests use.
const char* const kLayout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [10, 10, 60, 60]},
    {"type": "frame", "content": "text", "bounds": [100, 100, 200, 300],
     "text": {"paragraphs": [{"runs": [{"text": "Dear customer"}]}]}}]}]})";

// A loaded set with the definition "Orders" made current (and
// "Invoices" beside it when asked).
RecordDefinition* LoadOrdersDefinition(bool withInvoices = false) {
    // The previous set is dropped first, since the loaded set is one global that the allocation
    // below replaces. The fixture's destructor does not clear it, so a test that loads definitions
    // ends with the same ClearRecordDefinitionSet(0).
    ClearRecordDefinitionSet(0);
    uint8_t setName[32] = {}, orders[32] = {}, invoices[32] = {};
    PutPascal(setName, "Test Definitions");
    PutPascal(orders, "Orders");
    PutPascal(invoices, "Invoices");
    LoadedRecordDefinitionSets = AllocateRecordDefinitionSet(setName);
    RecordDefinition* definition = nullptr;
    // "Orders" goes in before "Invoices", so it is the first definition of the set whether or not
    // the second one is asked for.
    InsertNewRecordDefinition(LoadedRecordDefinitionSets, orders, &definition, 0);
    if (withInvoices) InsertNewRecordDefinition(LoadedRecordDefinitionSets, invoices, nullptr, 0);
    MakeRecordDefinitionCurrent(orders, 0);
    // The refresh has to follow the change of the current name, and the pointer handed back is the
    // global one it leaves, not the one from the insert. It points into the loaded set and is of
    // no use once that set is cleared.
    RefreshCurrentRecordDefinition();
    return CurrentRecordDefinition;
}

// Each test gets its own data folders from the OwnFolders base, a running host, merge and job
// state at their start values, and a document built on first request. The base is constructed
// before any member, so the folders are in place by the time the host starts and looks for its
// data.
class BusAutomation : public ::testing::Test, protected datatest::OwnFolders {
protected:
    // The host comes up first because the resets and the preferences belong to the running
    // plug-in. The preferences are copied last, so the copy that the destructor puts back is the
    // state after start-up, before the test changed anything.
    BusAutomation() {
        host_.emplace(mergetest::LinkedCorvane());
        host::ui::Driver()->SetReportStream(nullptr);
        ResetMergeState();
        ResetBusJob();
        saved_ = AppPrefs();
    }
    // The order matters: the document goes while its host still runs, then the globals are put
    // back, then 1263 is sent, which needs a live dispatcher, and the host goes last. The
    // preferences are restored in memory; the file is not written again here.
    ~BusAutomation() override {
        doc_.reset();
        AppPrefs() = saved_;
        TaggedTextLineBreak = 0;
        ResetBusJob();
        ResetMergeState();
        BusJobFlags.automation = 0;
        Send(1263);  // the price calls leave the plug-in in their mode
        host_.reset();
    }
    // The document is built on the first call and the same one is returned after that. Tests that
    // use doc_ directly, for instance doc_->Item(0), must have called this once, as the optional
    // is empty until then.
    UIDRef Document() {
        if (!doc_) doc_.emplace(hosttest::DocumentFixture::Description{kLayout});
        return doc_->Doc();
    }
    static RecordDefinition* LoadOrders(bool withInvoices = false) { return LoadOrdersDefinition(withInvoices); }
    // The preferences block as the file holds it.
    VNCVAppPrefsRec StoredPrefs() const {
        // The record is read from the file as raw bytes, past the copy in memory, so a test can
        // tell a value that was written from one that was merely set. It starts zeroed: if the
        // file cannot be opened, the fields read as 0.
        IDFile file;
        GetAppPrefsFile(&file);
        VNCVAppPrefsRec stored{};
        std::ifstream in(file.GetPath(), std::ios::binary);
        in.read(reinterpret_cast<char*>(&stored), sizeof stored);
        return stored;
    }

    // The host is optional so that the constructor's body can start it. It is declared before the
    // document because members are destroyed in reverse order, which keeps the document from
    // outliving its host.
    std::optional<hosttest::TestHost> host_;
    std::optional<hosttest::DocumentFixture> doc_;
    VNCVAppPrefsRec saved_{};
};

TEST_F(BusAutomation, GroupAAndBStoreTheirEncodingsAndReadBackAsGiven) {
    uint8_t off = 0, on = 1, picture = 7, option = 3;
    auto mark = Pascal("ABC");
    // No argument here has the value 2, yet two of the fields checked below hold 2: the call
    // stores an encoding and not the byte it was given. 1289 has to undo that encoding, which is
    // why its answers are compared with 7, 0, 1, 3 and 1, the values that went in.
    EXPECT_EQ(Send(1229, &picture, &off, &on, &option, mark.data(), &on), 0);
    const VNCVAppPrefsRec& prefs = AppPrefs();
    EXPECT_EQ(prefs.oversetErrorAction, 2);
    EXPECT_EQ(prefs.pictureErrorAction, 1);
    EXPECT_EQ(prefs.outputChoiceA, 2);
    EXPECT_EQ(StoredPrefs().oversetErrorAction, 2);  // written

    uint8_t a1 = 9, a2 = 9, a3 = 9, a4 = 9, a6 = 9;
    PMString a5;
    EXPECT_EQ(Send(1289, &a1, &a2, &a3, &a4, &a5, &a6), 0);
    EXPECT_EQ((std::vector<int>{a1, a2, a3, a4, a6}), (std::vector<int>{7, 0, 1, 3, 1}));
    EXPECT_EQ(a5.GetUTF8String(), "ABC");

    // A mark text over 3 characters stores nothing at all.
    auto tooLong = Pascal("ABCD");
    // The first argument is valid and would set markMissingPictures to 0. The field still holds 7
    // afterwards, so the length of the text is checked before anything is stored.
    EXPECT_EQ(Send(1229, &off, (uint8_t*)nullptr, (uint8_t*)nullptr, (uint8_t*)nullptr, tooLong.data()), -6037);
    EXPECT_EQ(prefs.markMissingPictures, 7);

    auto noData = Pascal("none"), eof = Pascal("end"), article = Pascal("no article");
    // The order of the arguments is no-data text, a skipped one, article text, end-of-file text.
    // 1290 answers in the same order, so b1, b3 and b4 are compared, while b2 belongs to the
    // argument left null.
    EXPECT_EQ(Send(1230, noData.data(), (uint8_t*)nullptr, article.data(), eof.data()), 0);
    PMString b1, b2, b3, b4;
    EXPECT_EQ(Send(1290, &b1, &b2, &b3, &b4), 0);
    EXPECT_EQ(b1.GetUTF8String(), "none");
    EXPECT_EQ(b3.GetUTF8String(), "no article");
    EXPECT_EQ(b4.GetUTF8String(), "end");
    auto& texts = MissingDataTexts(AppPrefs());
    EXPECT_EQ(FromPascal(texts[1][kMissingNoData].text), "none");  // the picture links' too
    EXPECT_EQ(FromPascal(texts[1][kMissingEndOfFile].text), "end");

    // What the file holds reads back as what was set.
    const VNCVAppPrefsRec inMemory = AppPrefs();
    // This read replaces the block in memory with the file's, so the copy has to be taken before
    // it. The comparison covers the whole record byte by byte, and it also shows that the refused
    // call above left memory and file in step.
    ReadAppPrefs();
    EXPECT_EQ(std::memcmp(&inMemory, &AppPrefs(), sizeof inMemory), 0);
}

TEST_F(BusAutomation, GroupCAnswersEachErrorAndKeepsWhatItStoredBeforeIt) {
    auto empty = Pascal(""), pdf = Pascal(".pdf2"), six = Pascal(".pdfxx"), sep = Pascal("_"), longSep = Pascal("____");
    int32_t key0 = 0, pdfKey = 3, unknown = 99, batch = 20, big = 251, zero = 0;
    uint8_t on = 1, off = 0;
    // One row per answer of 1231. The text goes with the key: key 0 takes an empty text and
    // refuses a filled one, key 3 needs a text, of which the 5 characters of ".pdf2" fit and the 6
    // of ".pdfxx" do not, and key 99 is not known. Rows 7 and 8 leave key and text out to reach
    // the separator and the batch size, where 251 is too large.
    struct Case {
        int row;
        int32_t* key;
        uint8_t* text;
        uint8_t* separator;
        int32_t* batch;
        int16_t status;
    };
    const Case cases[] = {
        {1, &key0, empty.data(), nullptr, nullptr, 0},
        {2, &key0, pdf.data(), nullptr, nullptr, -6033},
        {3, &pdfKey, empty.data(), nullptr, nullptr, -6034},
        {4, &pdfKey, nullptr, nullptr, nullptr, -6034},
        {5, &pdfKey, six.data(), nullptr, nullptr, -6035},
        {6, &unknown, pdf.data(), nullptr, nullptr, -6036},
        {7, nullptr, nullptr, longSep.data(), nullptr, -6031},
        {8, nullptr, nullptr, sep.data(), &big, -6032},
    };
    for (const Case& c : cases) {
        // Both memory and file start each row at 1. As a3 is on, the call stores 2, so a 2 in
        // memory shows that a3 was taken, and a 1 still in the file shows that an error kept the
        // call from writing.
        AppPrefs().outputNameSeparatorMode = 1;
        WriteAppPrefs();
        Call call;
        call.args.param[0] = c.key;
        call.args.param[1] = c.text;
        call.args.param[2] = &on;
        call.args.param[3] = c.separator;
        call.args.param[4] = c.batch;
        EXPECT_EQ(call.Send(1231), c.status) << c.row;
        EXPECT_EQ(AppPrefs().outputNameSeparatorMode, 2) << c.row;  // a3 whatever came before
        // Only a call without an error writes the file.
        EXPECT_EQ(StoredPrefs().outputNameSeparatorMode, c.status == 0 ? 2 : 1) << c.row;
    }
    // Row 8 stored the separator before the batch size failed.
    EXPECT_EQ(FromPascal(AppPrefs().outputNameSeparator), "_");

    // A whole call, read back; a5 = 0 chooses the batch size automatically.
    Call set;
    // This call gives all ten arguments so that each can be read back through 1291. The five flags
    // from a6 on go in as 1, 0, 1, 1, 0 and must come back in that order, although at least one of
    // them is kept inverted in the preferences.
    EXPECT_EQ(set.Send(1231, &pdfKey, pdf.data(), &off, sep.data(), &zero, &on, &off, &on, &on, &off), 0);
    EXPECT_EQ(AppPrefs().batchSizeAuto, 1);
    EXPECT_EQ(AppPrefs().driverShowStepProgress, 1);  // stored inverted
    int32_t size = -1;
    PMString extension, separator;
    uint8_t mode = 9, a6 = 9, a7 = 9, a8 = 9, a9 = 9, a10 = 9;
    EXPECT_EQ(Send(1291, &pdfKey, &extension, &mode, &separator, &size, &a6, &a7, &a8, &a9, &a10), 0);
    EXPECT_EQ(extension.GetUTF8String(), ".pdf2");
    EXPECT_EQ(size, 0);
    EXPECT_EQ((std::vector<int>{mode, a6, a7, a8, a9, a10}), (std::vector<int>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(Send(1231, (int32_t*)nullptr, (uint8_t*)nullptr, (uint8_t*)nullptr, (uint8_t*)nullptr, &batch), 0);
    // An error in the key does not stop the other answers: the size is still filled with the 20
    // set just before. The extension held ".pdf2" from the earlier query and comes back empty, so
    // a caller finds no old text after -6036.
    EXPECT_EQ(Send(1291, &unknown, &extension, &mode, &separator, &size), -6036);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(extension.GetUTF8String(), "");

    // Every group read back from the file is what was set.
    const VNCVAppPrefsRec inMemory = AppPrefs();
    ReadAppPrefs();
    EXPECT_EQ(std::memcmp(&inMemory, &AppPrefs(), sizeof inMemory), 0);
}

TEST_F(BusAutomation, GroupDMovesElevenBytesInOrderAndNeverTouchesA11) {
    uint8_t in[12], out[12];
    // Twelve different values, 10 to 21, so that two fields swapped by mistake would show up. The
    // outputs start at 0xEE, a value that is not among the inputs, which makes a slot left alone
    // easy to recognise.
    for (int i = 0; i < 12; ++i) in[i] = static_cast<uint8_t>(10 + i);
    std::memset(out, 0xEE, sizeof out);
    Call set, get;
    for (int k = 0; k < 12; ++k) {
        set.args.param[k] = &in[k];
        get.args.param[k] = &out[k];
    }
    EXPECT_EQ(set.Send(1261), 0);
    const VNCVAppPrefsRec& p = AppPrefs();
    // The list runs from 10 to 19 and then goes on with 21: the value 20 sits in a11, which has no
    // field. The twelfth argument is the one that lands in stackPaddingOn.
    EXPECT_EQ((std::vector<int>{p.printSimulation, p.documentCarriesDefinition, p.checkDataFile, p.reapplyMasterPages,
                                p.markMissingPictures, p.rulesOptionC, p.reindexAttachedData, p.flagCompanionProblems,
                                p.keyWidgetsOffInMergeMode, p.taggedTextOption, p.stackPaddingOn}),
              (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}));
    EXPECT_EQ(get.Send(1288), 0);
    EXPECT_EQ(out[10], 0xEE);
    // Once a11 is shown to be untouched, its slot is filled with the input value so that a single
    // comparison of 12 bytes can cover the other eleven.
    out[10] = in[10];
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    EXPECT_EQ(StoredPrefs().stackPaddingOn, 21);
    const VNCVAppPrefsRec inMemory = AppPrefs();
    ReadAppPrefs();
    EXPECT_EQ(std::memcmp(&inMemory, &AppPrefs(), sizeof inMemory), 0);
}

TEST_F(BusAutomation, TheLineBreakOptionChoosesTheTaggedTextCode) {
    const std::string markup = "one<\\n>two";
    // The order is 1 first and then 0, so each pass has to change what the one before it left, and
    // the loop ends on the value the fixture also resets to. The markup holds a backslash and an n
    // between angle brackets, not a real line break; the option decides whether that tag becomes
    // code 0x000D or 0x000A.
    for (uint8_t option : {1, 0}) {
        EXPECT_EQ(Send(1272, (uint8_t*)nullptr, &option), 0);
        std::string out;
        ConvertTagMarkup(reinterpret_cast<const uint8_t*>(markup.data()), static_cast<int32_t>(markup.size()), &out,
                         nullptr, 0);
        EXPECT_NE(out.find(option ? "<0x000D>" : "<0x000A>"), std::string::npos) << out;
    }
}

TEST_F(BusAutomation, SearchFoldersTakeOnlyRealFoldersOnceAndInOrder) {
    EXPECT_EQ(Send(1221), 0);
    const fs::path base = own / "search";
    std::vector<IDFile> folders;
    // Eleven folders are made, one more than the list takes, so that the last one can be refused
    // for want of room and not for being a bad folder.
    for (int i = 0; i < 11; ++i) {
        fs::create_directories(base / ("f" + std::to_string(i)));
        folders.emplace_back((base / ("f" + std::to_string(i))).string());
    }
    uint8_t on = 1;
    EXPECT_EQ(Send(1222, &folders[0], &on, &on, &on, &on), 0);
    // The second call names the folder again and gives no options. The list must not grow, and the
    // four options set by the first call must stay on, which the query further down confirms.
    EXPECT_EQ(Send(1222, &folders[0]), 0);  // the same folder: one entry

    std::ofstream(base / "file") << "x";
    // The link points to f1, a real folder that is accepted under its own name a few lines below.
    // Its refusal therefore comes from its being a link. The other bad paths are a missing one, a
    // plain file and one of 1101 characters, and they share the status -6025.
    fs::create_directory_symlink(base / "f1", base / "link");
    const IDFile missing((base / "missing").string()), file((base / "file").string()),
        link((base / "link").string()), tooLong("/" + std::string(1100, 'a'));
    for (const IDFile* bad : {&missing, &file, &link, &tooLong}) EXPECT_EQ(Send(1222, bad), -6025) << bad->GetPath();

    // f0 is already in the list, so f1 to f9 bring it to ten. The eleventh folder is then valid in
    // itself and is turned down with -6027 because the list is full.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(Send(1222, &folders[i]), 0) << i;
    EXPECT_EQ(Send(1222, &folders[10]), -6027);

    uint8_t options[4] = {9, 9, 9, 9};
    // The vector goes in with an entry of its own. A size of exactly 10 after the query shows that
    // the answer replaces what the caller's list held and is not appended to it.
    K2Vector<PMString> list{PMString("stale")};
    EXPECT_EQ(Send(1255, &options[0], &options[1], &options[2], &options[3], &list), 0);
    ASSERT_EQ(list.size(), 10u);
    // The stored paths are compared in canonical form, since the entries are kept resolved and the
    // test's own base folder may be reached through a link.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list[i].GetUTF8String(), fs::canonical(folders[i].GetPath()).string());
    EXPECT_EQ((std::vector<int>{options[0], options[1], options[2], options[3]}), (std::vector<int>{1, 1, 1, 1}));

    EXPECT_EQ(Send(1266), 0);
    EXPECT_EQ(Send(1255, &options[0], &options[1], &options[2], &options[3], &list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ((std::vector<int>{options[0], options[1], options[2], options[3]}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(BusAutomation, CleanUpEmptiesOnlyTheMakerFoldersAndResetsAsAsked) {
    const fs::path maker = roaming / "Brenmoor/Corvane";
    const fs::path outside = own / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep") << "precious";
    for (const char* name : {"Index Files", "TempFiles"}) {
        fs::create_directories(maker / name);
        std::ofstream(maker / name / "old") << "x";
        // Each folder to be emptied also holds a link to a folder elsewhere. Emptying must remove
        // the link itself and not follow it: the file "keep" on the other side has to be there
        // afterwards.
        fs::create_directory_symlink(outside, maker / name / "out");
    }
    uint8_t on = 1;
    int32_t bad = 3, none = 0;
    // The a3 value 3 is refused with -6040, yet both folders are empty afterwards. The folders are
    // dealt with before a3 is checked, so an error answer from this call does not mean that
    // nothing was done.
    EXPECT_EQ(Send(1232, &on, &on, &bad), -6040);
    for (const char* name : {"Index Files", "TempFiles"}) EXPECT_TRUE(fs::is_empty(maker / name)) << name;
    EXPECT_TRUE(fs::exists(outside / "keep"));

    VNCVAppPrefsRec& prefs = AppPrefs();
    auto* bytes = reinterpret_cast<uint8_t*>(&prefs);
    // Byte offsets into the preferences block that a reset has to leave as they are. They are tied
    // to the layout of VNCVAppPrefsRec: a field added or moved before them shifts the positions,
    // and this list has to follow.
    const std::size_t kept[] = {19640, 19641, 19643, 19644, 19645, 19646, 19649, 19650};
    for (std::size_t at : kept) bytes[at] = 0x5A;
    // This field is not among the kept bytes. It gets an odd value so that the reset can be seen
    // to have happened; without it, a call that did nothing would also leave the kept bytes alone.
    prefs.stackPaddingOn = 77;
    int32_t reset = 1, marked = 2, wrong = 5;
    EXPECT_EQ(Send(1232, &none, &none, &none, &reset), 0);
    for (std::size_t at : kept) EXPECT_EQ(bytes[at], 0x5A) << at;
    EXPECT_NE(prefs.stackPaddingOn, 77);
    // With a4 = 2 the file carries the version -1 afterwards, so the check goes to StoredPrefs and
    // not to the copy in memory. A value of 5 is outside what a4 takes and answers -6041.
    EXPECT_EQ(Send(1267, &none, &none, &none, &marked), 0);
    EXPECT_EQ(StoredPrefs().prefsVersion, -1);
    EXPECT_EQ(Send(1232, &none, &none, &none, &wrong), -6041);
}

TEST_F(BusAutomation, RecordDuplicationAndLabelSortSettings) {
    int32_t three = 3, shown = -1, field6 = 0;
    PMString empty, fieldName("Copies"), a6("untouched");
    int16_t noDialog = 0, dialog = 1;
    int32_t cancelled = -1;
    // With an empty name the number in a2 decides: 3 is stored and comes back through a5. The text
    // in a6 stays as the caller had it, as there is no field name to report.
    EXPECT_EQ(Send(613, &noDialog, &three, &empty, &cancelled, &shown, &a6), 0);
    EXPECT_EQ(BusJob().duplicationFieldNumber, 3);
    EXPECT_TRUE(BusJob().duplicationFieldName.IsEmpty());
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(a6.GetUTF8String(), "untouched");  // no field was named
    EXPECT_EQ(Send(613, &noDialog), 0);  // no a2: no duplication
    EXPECT_EQ(BusJob().duplicationFieldNumber, 1);
    PMString named("stale");
    int16_t none = 0;
    // Number and name are both given here and the name wins: a5 reports 0 in place of the 3 that
    // was passed, and a6 is overwritten with "Copies".
    EXPECT_EQ(Send(613, &none, &three, &fieldName, &cancelled, &shown, &named), 0);
    EXPECT_EQ(named.GetUTF8String(), "Copies");  // a field named: it comes back
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Send(613, &dialog, &three, &fieldName, &cancelled, &field6), 0);
    EXPECT_EQ(BusJob().duplicationFieldNumber, 0);
    EXPECT_EQ(BusJob().duplicationFieldName.GetUTF8String(), "Copies");
    EXPECT_EQ(cancelled, 1);  // no dialog confirmed it

    const UIDRef document = Document();
    uint8_t notes[kItemNotesSize];
    EXPECT_NE(ReadItemNotes(&document, notes), 0);  // none yet: the current values stay
    int32_t across = 4, order = 2;
    int32_t outAcross = 0, outDown = 0, outOrder = 0, result = -1;
    int16_t outFill = -1, outReverse = -1;
    Call call;
    call.args.param[0] = const_cast<UIDRef*>(&document);
    call.args.param[1] = &noDialog;
    call.args.param[2] = &across;
    // The slot before this one, param[3], is left null on purpose. It is the argument for the
    // count down, and its absence must leave the present value in place, which the output outDown
    // is checked against.
    call.args.param[4] = &order;
    call.args.param[7] = &result;
    call.args.param[8] = &outAcross;
    call.args.param[9] = &outDown;
    call.args.param[10] = &outOrder;
    call.args.param[11] = &outFill;
    call.args.param[12] = &outReverse;
    // The count down is read from bytes 4 to 7 of the label sort block before the call, as the
    // call may rewrite that block. It is copied out with memcpy because the block is addressed by
    // offset and not through named fields.
    const int32_t downBefore = [] {
        int32_t down = 0;
        std::memcpy(&down, AppPrefs().labelSort + 4, 4);
        return down;
    }();
    EXPECT_EQ(call.Send(611), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(outAcross, 4);
    EXPECT_EQ(outDown, downBefore);
    EXPECT_EQ(outOrder, 2);
    int32_t stored = -1;
    // The order goes in and comes back as 2 but lies in the block, at offset 8, as 1. Code that
    // reads the block directly must add one to get the number a client sees.
    std::memcpy(&stored, AppPrefs().labelSort + 8, 4);
    EXPECT_EQ(stored, 1);  // 0-based
    // Before the call the document had no notes and the read failed. Now it succeeds, and the
    // bytes match the preferences block in full, so 611 updates both places and they have to stay
    // alike.
    ASSERT_EQ(ReadItemNotes(&document, notes), 0);
    EXPECT_EQ(std::memcmp(notes, AppPrefs().labelSort, kItemNotesSize), 0);
}

TEST_F(BusAutomation, PriceJobsBindTheDocumentAndWaitForTheIdleMerge) {
    EXPECT_EQ(Send(550), -6005);
    const UIDRef document = Document();
    // An old error is left in the job result so that the 0 checked below can be seen to come from
    // 550, which starts a new job with a clear result.
    MergeState.jobResult = -6100;
    EXPECT_EQ(Send(550, &document), 0);
    EXPECT_EQ(MergeState.priceJobState, 1);
    EXPECT_EQ(MergeState.pendingMergeDocument, document);
    EXPECT_EQ(MergeState.jobResult, 0);

    int32_t three = 3, two = 2, zero = 0;
    // A page range needs both ends, and the first may not lie after the last: 3 to 2 and 3 without
    // an end are refused alike. The pair 0 and 0 is accepted and stored as it is.
    EXPECT_EQ(Send(560, &three, &two), -6026);
    EXPECT_EQ(Send(560, &three), -6026);
    EXPECT_EQ(Send(560, &zero, &zero), 0);
    EXPECT_EQ(MergeState.firstPage, 0);
    EXPECT_EQ(MergeState.lastPage, 0);

    // Without a1 the options change in memory only.
    AppPrefs().mergePassOrder = 0;
    // The file is given a known 0 first. After the call memory holds 2 and the file still 0, which
    // is the difference that leaving out a1 makes. The order 3 that follows is outside the range
    // and answers -6038.
    WriteAppPrefs();
    int32_t passOrder = 2, badOrder = 3, copyFit = -2;
    EXPECT_EQ(Send(561, (int32_t*)nullptr, &two, &copyFit, &passOrder), 0);
    EXPECT_EQ(AppPrefs().mergePassOrder, 2);
    EXPECT_EQ(StoredPrefs().mergePassOrder, 0);
    EXPECT_EQ(Send(561, &zero, &two, &copyFit, &badOrder), -6038);

    // The flag stands in for a merge in progress. The page range, the options and the start are
    // refused with the same status while it is set, so a running job does not see its settings
    // change. It must be cleared again before 562 can be accepted.
    MergeState.mergeRunning = 1;
    for (int32_t selector : {560, 561, 562}) EXPECT_EQ(Send(selector, &zero, &zero), -6022) << selector;
    MergeState.mergeRunning = 0;
    // 562 answers at once and merges nothing itself: it moves the job state from 1 (document
    // bound) to 2, marks a merge as pending and turns the automation flag on. The work is left to
    // the idle task, called by hand below, which returns the state to 0, lets go of the document
    // and drops the flag.
    EXPECT_EQ(Send(562), 0);
    EXPECT_EQ(MergeState.priceJobState, 2);
    EXPECT_EQ(MergeState.mergePending, 1);
    EXPECT_EQ(BusJobFlags.automation, 1);
    // The idle task's merge of the bound document ends the price state.
    RunPendingMergeJob(0);
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(MergeState.priceJobState, 0);
    EXPECT_TRUE(MergeState.pendingMergeDocument.IsNil());
    EXPECT_EQ(BusJobFlags.automation, 0);
    // The merge of the selection answers 0 without a selection.
    EXPECT_EQ(Send(1273), 0);
    EXPECT_EQ(MergeState.recordMode, 1);
}

TEST_F(BusAutomation, ASessionStartsWithNoOutputInformationAndTheKeywordStarts) {
    // Both kinds of leftovers are planted first, three starts of 7 and one output entry, so that
    // the values found after 508 can be seen to be the call's work: no entries, and the starts 0,
    // 1, 1.
    RangeKeywordStarts() = KeywordStartValues{{7, 7, 7}};
    ASSERT_TRUE(AppendDriverOutputInfo(DriverOutputInfoEntry{}));
    const UIDRef document = Document();
    Send(508, &document);
    EXPECT_EQ(DriverOutputInfoCount(), 0);
    EXPECT_EQ(std::vector<int32_t>(RangeKeywordStarts().values, RangeKeywordStarts().values + 3),
              (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(BusAutomation, TheItemLinkIsReportedOnlyWhenItDecodesValid) {
    // Without an item the call can report nothing and answers 1, but it has switched the mode by
    // then. It has to come before the link is stored, because a link is kept under the mode that
    // is active at that moment.
    EXPECT_EQ(Send(591), 1);  // the price mode: its links are the ones read
    const UIDRef document = Document();
    const UIDRef item = doc_->Item(0);
    dbLinkRec link{};
    PutPascal(link.key, "R-100");
    PutPascal(link.extractionRecord, "Price");
    PutPascal(link.note1, "first note");
    link.lk = 1;
    link.auxKey = NewHandle(0);
    // Auxiliary keys are stored as Pascal strings one after the other: a length of 2 and "A1",
    // then a length of 2 and "B2", six bytes in all. The query joins them for the client as "A1,
    // B2".
    const uint8_t keys[] = {2, 'A', '1', 2, 'B', '2'};
    ASSERT_EQ(PtrAndHand(keys, link.auxKey, sizeof keys), 0);
    ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
    // The handle stays the caller's after the store, so it is disposed here, and the item keeps
    // its own data.
    DisposeHandle(link.auxKey);

    auto extraction = Pascal("stale"), key = Pascal("stale"), note = Pascal("stale"), linkText = Pascal("stale");
    char* aux = nullptr;
    int32_t type = -1;
    uint8_t flag = 9;
    Call call;
    call.args.param[0] = const_cast<UIDRef*>(&item);
    call.args.param[1] = extraction.data();
    call.args.param[2] = key.data();
    call.args.param[6] = note.data();
    // This slot takes the address of a pointer. The call allocates the joined text and the client
    // owns it from then on, so the test frees it with DisposePtr and sets the variable back to
    // null before it is used again.
    call.args.param[9] = &aux;
    call.args.param[10] = linkText.data();
    call.args.param[11] = &type;
    call.args.param[12] = &flag;
    EXPECT_EQ(call.Send(591), 0);
    EXPECT_EQ(FromPascal(key.data()), "R-100");
    EXPECT_EQ(FromPascal(extraction.data()), "Price");
    EXPECT_EQ(FromPascal(note.data()), "first note");
    EXPECT_EQ(FromPascal(linkText.data()), "1");  // the first page, on the first spread
    EXPECT_EQ(type, 0);
    EXPECT_EQ(flag, 1);
    ASSERT_NE(aux, nullptr);
    EXPECT_STREQ(aux, "A1, B2");
    DisposePtr(aux);
    aux = nullptr;

    // The other frame has no link, and a null reference is refused.
    const UIDRef other = doc_->Item(1);
    call.args.param[0] = const_cast<UIDRef*>(&other);
    // 598 is sent with the argument block built for 591. Besides the status 1 the old key must be
    // gone, so a client that ignores the status does not go on with the link of the previous item.
    EXPECT_EQ(call.Send(598), 1);
    EXPECT_EQ(FromPascal(key.data()), "");
    EXPECT_EQ(aux, nullptr);
    call.args.param[0] = nullptr;
    EXPECT_EQ(call.Send(591), 1);

    // A link that does not decode has a non-zero status word: not reported,
    // and every output stays as cleared.
    void* broken = NewPtr(7);
    std::memcpy(broken, "garbage", 7);
    // The bad bytes are attached directly, past the store function, because that function would
    // encode a proper link. Loading the link once here confirms that they really fail to decode;
    // otherwise the status 1 below could have another cause.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, broken, 7, MergeModuleMode), 1);
    dbLinkRec check{};
    LoadVarLinkFromItem(item, &check);
    ASSERT_NE(check.loadState, 0);
    call.args.param[0] = const_cast<UIDRef*>(&item);
    type = -1;
    flag = 9;
    EXPECT_EQ(call.Send(591), 1);
    EXPECT_EQ(FromPascal(key.data()), "");
    EXPECT_EQ(FromPascal(extraction.data()), "");
    EXPECT_EQ(FromPascal(note.data()), "");
    // The cleared state of the link text is "0" and not an empty string, the same value a link off
    // the pages reports. The status, not this text, tells the two apart.
    EXPECT_EQ(FromPascal(linkText.data()), "0");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(aux, nullptr);
    (void)document;
}

TEST_F(BusAutomation, TheTextLinkIsFoundFromAPositionOfTheFramesStory) {
    Send(592);  // the price mode: its data tags are the ones read
    Document();
    const UIDRef frame = doc_->Item(1);
    // The link belongs to the story and not to the frame, so the model is fetched through the
    // frame. The query below gets the frame and has to find the same story from it.
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(hosttest::Session<ITextUtils>()->GetStoryOfFrame(frame)));
    ASSERT_TRUE(story);
    dbLinkRec link{};
    PutPascal(link.key, "K-1");
    PutPascal(link.extractionRecord, "Name");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    // The tag covers 8 characters from position 5, so its end is 13. This takes a start and a
    // length, while the query answers with a start and an end.
    ASSERT_EQ(ApplyDataTagToText(story.get(), keys, block, 5, 8), 0);  // "customer"

    struct Case {
        int row;
        int32_t position;
        uint8_t endingAt;
        int32_t boundsOption;
        int16_t status;
    };
    // Rows 2 to 5 fix the two ways of searching. With a3 off the search looks from the position
    // onwards, and finds the link from 0 and from 5. With a3 on the link must end exactly at the
    // position: 13 matches, 12 lies inside the link and does not.
    const Case cases[] = {
        {1, 0, 0, 0, 0},      // the first link from the story's start
        {2, 5, 0, 1, 0},      // at its start, with its bounds
        {3, 13, 1, 0, 0},     // the link that ends there
        {4, 12, 1, 0, 1},     // no link ends there
        {5, 0, 1, 0, 1},      // nothing ends at the start
        {6, 13, 0, 0, 1},     // at the story's last character
        {7, 0, 0, 5, -6077},  // bounds option out of range
    };
    for (const Case& c : cases) {
        auto key = Pascal("stale");
        char* aux = nullptr;
        char* text = nullptr;
        int32_t start = -1, end = -1, position = c.position, option = c.boundsOption;
        uint8_t endingAt = c.endingAt;
        // Both edges start at the same value. The later test that left is smaller than right can
        // therefore not hold unless the call has filled in at least one of them; it is made just
        // for rows that ask for bounds.
        PMReal left = -1, right = -1;
        Call call;
        call.args.param[0] = const_cast<UIDRef*>(&frame);
        call.args.param[1] = &position;
        call.args.param[2] = &endingAt;
        call.args.param[4] = key.data();
        call.args.param[11] = &aux;
        call.args.param[12] = &text;
        call.args.param[15] = &start;
        call.args.param[16] = &end;
        call.args.param[19] = &option;
        call.args.param[20] = &left;
        call.args.param[22] = &right;
        EXPECT_EQ(call.Send(592), c.status) << c.row;
        if (c.status == 0) {
            EXPECT_EQ(FromPascal(key.data()), "K-1") << c.row;
            EXPECT_EQ(start, 5) << c.row;
            EXPECT_EQ(end, 13) << c.row;
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, "customer") << c.row;
            // On success the auxiliary text is an allocated empty string and not null when the
            // link has no such keys. It is still a block to free, which is why the clean-up at the
            // end of the loop tests the pointer and not the text.
            ASSERT_NE(aux, nullptr);
            EXPECT_STREQ(aux, "");
            if (c.boundsOption) {
                EXPECT_LT(left, right) << c.row;
            }
        } else {
            EXPECT_EQ(FromPascal(key.data()), "") << c.row;
            EXPECT_EQ(text, nullptr) << c.row;
        }
        if (aux) DisposePtr(aux);
        if (text) DisposePtr(text);
    }
}

// A link's link text and link type name the document page it lies on (its
// position, as text) and that page's spread; off the pages they stay "0"
// and 0, and the link is still reported.
TEST_F(BusAutomation, LinkTextAndTypeNameThePageAndSpreadOfTheLink) {
    Send(591);  // the price mode: its links are the ones read
    // This test builds its own document with two spreads in place of the fixture's. Item(0) lies
    // far off the page of the first spread, Item(1) and Item(2) are on the second. Being local,
    // the document is gone before the fixture's destructor stops the host.
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [3000, 3000, 3050, 3050]}]},
   {"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [10, 10, 60, 60]},
    {"type": "frame", "content": "text", "bounds": [100, 100, 200, 300],
     "text": {"paragraphs": [{"runs": [{"text": "Dear customer"}]}]}}]}]})"});
    dbLinkRec link{};
    PutPascal(link.key, "K-7");
    PutPascal(link.extractionRecord, "Price");
    for (int k : {0, 1}) ASSERT_EQ(StoreVarLinkOnItem(doc.Item(k), &link), 0) << k;
    const UIDRef textFrame = doc.Item(2);
    InterfacePtr<ITextModel> story(
        InstantiateAs<ITextModel>(hosttest::Session<ITextUtils>()->GetStoryOfFrame(textFrame)));
    ASSERT_TRUE(story);
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    ASSERT_EQ(ApplyDataTagToText(story.get(), keys, block, 5, 8), 0);

    struct Case {
        int row;
        int item;
        int32_t selector;
        const char* linkText;
        int32_t linkType;
    };
    // The two answers count differently: the text is the page's position from 1, the type the
    // spread's from 0. The page of the second spread therefore gives "2" and 1, and a first page
    // would give "1" and 0.
    const Case cases[] = {
        {1, 1, 591, "2", 1},  // a frame on the second spread's page
        {2, 0, 591, "0", 0},  // on the pasteboard: no page
        {3, 2, 592, "2", 1},  // a text link: the frame that shows it
    };
    for (const Case& c : cases) {
        const UIDRef item = doc.Item(c.item);
        auto key = Pascal("stale"), linkText = Pascal("stale");
        int32_t type = -1, position = 0;
        Call call;
        call.args.param[0] = const_cast<UIDRef*>(&item);
        // The two queries return the same things in different slots: the key is a3 for 591 and a5
        // for 592, and the link text and type are a11 and a12 against a14 and a15. The text query
        // also needs a position, given as a2.
        if (c.selector == 591) {
            call.args.param[2] = key.data();
            call.args.param[10] = linkText.data();
            call.args.param[11] = &type;
        } else {
            call.args.param[1] = &position;
            call.args.param[4] = key.data();
            call.args.param[13] = linkText.data();
            call.args.param[14] = &type;
        }
        EXPECT_EQ(call.Send(c.selector), 0) << c.row;
        EXPECT_EQ(FromPascal(key.data()), "K-7") << c.row;
        EXPECT_EQ(FromPascal(linkText.data()), c.linkText) << c.row;
        EXPECT_EQ(type, c.linkType) << c.row;
    }
}

TEST_F(BusAutomation, LinksAreAppliedWholeOrRefusedNeverCut) {
    Document();
    const UIDRef frame = doc_->Item(0);
    const UIDRef textFrame = doc_->Item(1);
    // The long key has 65 characters and the long name 32, each more than its field in the link
    // record can take. They must be refused whole, as a key cut to fit could name another record.
    auto key = Pascal("K-7"), record = Pascal("Price"), longKey = Pascal(std::string(65, 'k')),
         longName = Pascal(std::string(32, 'n')), empty = Pascal("");
    PMString none, aux("A1, B2");
    uint8_t flag = 1;
    // The record returned carries a handle that now belongs to the caller, so every use below is
    // followed by DisposeHandle. An item without a link comes back with a load state other than 0,
    // and that is how the refused calls are shown to have written nothing.
    auto linkOf = [&](const UIDRef& item) {
        dbLinkRec link{};
        link.auxKey = NewHandle(0);
        LoadVarLinkFromItem(item, &link);
        return link;
    };
    // A key or a name that does not fit is refused and nothing is written.
    EXPECT_EQ(Send(1244, &frame, longKey.data(), record.data()), 1);
    EXPECT_EQ(Send(1244, &frame, key.data(), longName.data()), 1);
    dbLinkRec stored = linkOf(frame);
    EXPECT_NE(stored.loadState, 0);
    DisposeHandle(stored.auxKey);

    EXPECT_EQ(Send(1244, &frame, key.data(), record.data(), empty.data(), empty.data(), empty.data(), &flag,
                   &flag, empty.data(), &none),
              0);
    stored = linkOf(frame);
    EXPECT_EQ(stored.loadState, 0);
    EXPECT_EQ(FromPascal(stored.key), "K-7");
    EXPECT_EQ(GetHandleSize(stored.auxKey), 0);  // no auxiliary keys
    DisposeHandle(stored.auxKey);
    // The text "A1, B2" is packed into 6 bytes, two entries of a length byte and two characters,
    // against 0 bytes for the empty text in the call before. This is the reverse of what the link
    // query does.
    EXPECT_EQ(Send(1244, &frame, key.data(), record.data(), empty.data(), empty.data(), empty.data(), &flag,
                   &flag, empty.data(), &aux),
              0);
    stored = linkOf(frame);
    EXPECT_EQ(GetHandleSize(stored.auxKey), 6);
    DisposeHandle(stored.auxKey);

    // 1216 gives every link of the item the number as its key (both are
    // calls of the merge mode, whose links are its own).
    ASSERT_EQ(Send(1270, &frame, key.data(), record.data()), 0);
    int32_t number = 42;
    EXPECT_EQ(Send(1216, &frame, &number), 0);
    stored = linkOf(frame);
    EXPECT_EQ(FromPascal(stored.key), "42");
    DisposeHandle(stored.auxKey);
    EXPECT_EQ(Send(1216, &frame), 1);

    // Text links: equal ends or a refused key put no tag on.
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(hosttest::Session<ITextUtils>()->GetStoryOfFrame(textFrame)));
    ASSERT_TRUE(story);
    int32_t five = 5, thirteen = 13;
    // The lambda answers the start of the link at a position, or -1 when there is none, since
    // start keeps its first value unless a link is found. It frees the auxiliary handle a found
    // link brings along.
    auto tagAt = [&](int32_t position) {
        dbLinkRec link{};
        int32_t start = -1, length = -1;
        GetTextVarLinkAt(story.get(), position, 0, &link, &start, &length);
        if (link.auxKey) DisposeHandle(link.auxKey);
        return start;
    };
    // Both calls fail for different reasons, an empty range from 5 to 5 and a key of 65
    // characters, and answer -1. The position is looked up afterwards to make sure that neither
    // put a tag on before failing.
    EXPECT_EQ(Send(557, &textFrame, &five, &five, key.data()), -1);
    EXPECT_EQ(Send(557, &textFrame, &five, &thirteen, longKey.data()), -1);
    EXPECT_EQ(tagAt(5), -1);
    EXPECT_EQ(Send(557, &textFrame, &five, &thirteen, key.data(), record.data()), 0);
    EXPECT_EQ(tagAt(5), 5);

    // The keys of the front document's price links: the frame's and the
    // text's are equal, so without a3 the key is there once.
    PMString keys, separator("/");
    // The answer does not contain "42", although the frame's merge link has that key: just the
    // links of the price mode are collected. The separator does not show up here because one key
    // remains after duplicates are dropped.
    EXPECT_EQ(Send(568, &keys, &separator), 0);
    EXPECT_EQ(keys.GetUTF8String(), "K-7");
    PMString all;
    int16_t duplicates = 1;
    EXPECT_EQ(Send(568, &all, &separator, &duplicates), 0);
    EXPECT_EQ(all.GetUTF8String(), "K-7/K-7");

    // The rules module is not loaded here.
    EXPECT_EQ(Send(624, &frame, key.data(), record.data()), -1018);
    // The conversions answer 0 whatever they report.
    const char direction[] = "x";
    const UIDRef document = doc_->Doc();
    EXPECT_EQ(Send(1233, &document, direction), 0);
    WideString converted;
    GetStoryText(story.get(), 0, story->TotalLength(), &converted);
    // As the status is 0 either way, the result can be judged from the story alone. The text is
    // read back and searched for the start of a tag with the link's key.
    EXPECT_NE(PMString(converted).GetUTF8String().find("<!$K-7"), std::string::npos)
        << "the text link became a text tag: " << PMString(converted).GetUTF8String();
    EXPECT_EQ(Send(1233, &textFrame, direction), 1);  // no document
}

TEST_F(BusAutomation, AttachingADefinitionMakesItCurrentAndNamesItInTheDocument) {
    ASSERT_NE(LoadOrders(true), nullptr);
    uint8_t orders[32] = {};
    PutPascal(orders, "Orders");
    const UIDRef document = Document();
    MemHandle noText = nullptr;
    GetDocumentAttachedData(document, 2, &noText, MergeModuleMode);  // it carries none

    // A document that carries no definition, and a name the set lacks.
    EXPECT_EQ(Send(558, &document, ""), -6003);
    EXPECT_EQ(Send(1207, &document, ""), -6003);
    EXPECT_EQ(Send(1207, &document, "Nope"), -6002);
    // A name of 40 characters does not fit the 32-byte name fields. It has to be answered like an
    // unknown name and not shortened, as a shortened one might match another definition. After
    // these failures "Orders" is still current.
    EXPECT_EQ(Send(1207, &document, std::string(40, 'x').c_str()), -6002);
    EXPECT_EQ(FromPascal(GetCurrentRecordDefinitionName()), "Orders");

    RecordDefinitionsChangedFlag = 0;
    const int16_t reapply = 1;
    EXPECT_EQ(Send(1207, &document, "Invoices", &reapply), 0);
    EXPECT_EQ(FromPascal(GetCurrentRecordDefinitionName()), "Invoices");
    EXPECT_EQ(RecordDefinitionsChangedFlag & 1, 1);
    DocumentSettingsRecord settings{};
    // Despite its name this call reads: the settings record goes in zeroed and comes back with
    // what the document holds. 1 is the answer for success here, not 0.
    ASSERT_EQ(SetDocumentAttachedData(document, 1, &settings, MergeModuleMode), 1);
    EXPECT_EQ(FromPascal(settings.definitionName), "Invoices");
    // The definition itself comes back in a handle that the caller has to dispose of. The settings
    // checked above name the definition; this is the data stored along with it.
    MemHandle carried = nullptr;
    EXPECT_EQ(GetDocumentAttachedData(document, 1, &carried, MergeModuleMode), 1);  // stored with it
    if (carried) DisposeHandle(carried);

    // Now the document carries one: an empty name takes it, under its own
    // name or, while documents carry the built-in one, under that name.
    MakeRecordDefinitionCurrent(orders, 0);
    AppPrefs().documentCarriesDefinition = 0;
    EXPECT_EQ(Send(1207, &document, ""), 0);
    EXPECT_EQ(FromPascal(GetCurrentRecordDefinitionName()), "Invoices");
    AppPrefs().documentCarriesDefinition = 1;
    EXPECT_EQ(Send(1207, &document, ""), 0);
    PStr255 builtIn{};
    // The built-in name is taken from the message table and not written out here, so the test
    // follows the text the plug-in itself shows.
    GetMessagePStr(builtIn, 18);
    EXPECT_EQ(FromPascal(GetCurrentRecordDefinitionName()), FromPascal(builtIn));
    ClearRecordDefinitionSet(0);
}

TEST_F(BusAutomation, DefinitionQueriesReportFieldsCriteriaAndRecords) {
    RecordDefinition* definition = LoadOrders();
    ASSERT_NE(definition, nullptr);
    // The field numbers 4 and 7 differ from the positions 0 and 1 in the list, so an answer that
    // mixed up the position of a field with its number would be noticed.
    PutPascal(definition->fieldName[0].name, "zip");
    PutPascal(definition->fieldName[1].name, "city");
    definition->fieldName[0].number = 4;
    definition->fieldName[1].number = 7;
    ExtractionRecord record{};
    PutPascal(record.field, "city");
    PutPascal(record.prefix, "in ");
    uint8_t cityName[32] = {};
    PutPascal(cityName, "City");
    ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, CurrentRecordDefinition, cityName, &record, 0), 0);
    SearchCriteria criteria{};
    criteria.context = 2;
    PutPascal(criteria.slots[0].field, "zip");
    criteria.slots[0].enable = 1;
    uint8_t byZip[32] = {};
    PutPascal(byZip, "ByZip");
    ASSERT_EQ(PutSearchCriteriaIn(LoadedRecordDefinitionSets, CurrentRecordDefinition, byZip, &criteria, 0), 0);

    // 595: the name decides over the number; an unknown one leaves the
    // outputs cleared.
    struct FieldCase {
        int row;
        int16_t number;
        const char* name;
        int16_t status;
        int32_t outNumber;
        const char* outName;
    };
    // In row 1 the number 4 belongs to "zip", but the name "city" decides and the answer is 7. Row
    // 3 shows that an unknown name does not fall back to the valid number 4. In row 2 the empty
    // name lets the number count, and in row 4 the number is unknown as well.
    const FieldCase fields[] = {
        {1, 4, "city", 0, 7, "city"},
        {2, 4, "", 0, 4, "zip"},
        {3, 4, "nope", -6049, 0, ""},
        {4, 99, "", -6048, 0, ""},
    };
    for (const FieldCase& c : fields) {
        auto name = Pascal(c.name), outName = Pascal("stale");
        int16_t number = c.number;
        int32_t outNumber = -1;
        EXPECT_EQ(Send(595, &number, name.data(), &outNumber, outName.data()), c.status) << c.row;
        EXPECT_EQ(outNumber, c.outNumber) << c.row;
        EXPECT_EQ(FromPascal(outName.data()), c.outName) << c.row;
    }

    // 590 with index -1 and no name: the count, nothing else.
    int32_t minusOne = -1, count = -1, index = 77;
    auto empty = Pascal("");
    Call countCall;
    countCall.args.param[1] = &minusOne;
    countCall.args.param[2] = empty.data();
    countCall.args.param[4] = &index;
    countCall.args.param[8] = &count;
    // The index goes in as 77 and comes out as 77: a call that merely asks for the count does not
    // touch the outputs that describe a record.
    EXPECT_EQ(countCall.Send(590), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(index, 77);
    auto city = Pascal("city"), prefix = Pascal("stale");
    int32_t field = -1, type = -1;
    Call recordCall;
    recordCall.args.param[1] = &minusOne;
    recordCall.args.param[2] = city.data();
    recordCall.args.param[4] = &index;
    recordCall.args.param[6] = &field;
    recordCall.args.param[7] = &type;
    recordCall.args.param[17] = prefix.data();
    // The record answers with its index 0, and its field "city" is reported as number 7, the
    // number given to that field in the definition above. The trailing blank of the prefix "in "
    // has to survive the trip.
    EXPECT_EQ(recordCall.Send(594), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(FromPascal(prefix.data()), "in ");

    // 622 with a document and a4 set: criteria are not counted in it.
    const UIDRef document = Document();
    uint8_t flag = 1;
    auto zip = Pascal("ByZip"), fieldName = Pascal("stale");
    int32_t criteriaIndex = -1, criteriaCount = -1, context = -1;
    uint8_t enable = 9;
    Call criteriaCall;
    criteriaCall.args.param[0] = const_cast<UIDRef*>(&document);
    criteriaCall.args.param[1] = &minusOne;
    criteriaCall.args.param[2] = zip.data();
    criteriaCall.args.param[3] = &flag;
    criteriaCall.args.param[4] = &criteriaIndex;
    criteriaCall.args.param[6] = &criteriaCount;
    criteriaCall.args.param[7] = &context;
    criteriaCall.args.param[13] = &enable;
    criteriaCall.args.param[14] = fieldName.data();
    // The count of 0 is no failure here. The criteria "ByZip" are still found at index 0 and their
    // context, enable flag and field are filled in, so a client should go by the status.
    EXPECT_EQ(criteriaCall.Send(622), 0);
    EXPECT_EQ(criteriaCount, 0);
    EXPECT_EQ(criteriaIndex, 0);
    EXPECT_EQ(context, 2);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(FromPascal(fieldName.data()), "zip");

    // 596 without the rules module.
    auto rule = Pascal("Any");
    int32_t found = 5;
    EXPECT_EQ(Send(596, &minusOne, rule.data(), &found), -6050);
    // The index starts at 5 and has to come back as -1, so a client that overlooks the status does
    // not take an old index for a rule that was found.
    EXPECT_EQ(found, -1);
    ClearRecordDefinitionSet(0);
}

TEST_F(BusAutomation, DefinitionInfoHandsOutNoAccountSecret) {
    RecordDefinition* definition = LoadOrders();
    ASSERT_NE(definition, nullptr);
    definition->fileType = 5;
    PutPascal(definition->fDelimiter, "|");
    // The same marker goes into each of the four account fields, so one search for "SECRET" covers
    // them all, wherever the text might turn up.
    for (uint8_t* secret : {definition->odbcUserId, definition->odbcPassword, definition->httpUserId,
                            definition->httpPassword})
        PutPascal(secret, "SECRET-value");
    PutPascal(definition->odbcDataSourceName, "orders-db");
    // These six texts are the counterpart of the marker: they may be reported. Finding "select 1"
    // in the output below shows that the queries did fill their buffers, since a search of empty
    // buffers would find no marker either.
    for (FlaggedText256* text : {&definition->sqlPrologue, &definition->sqlEpilogue, &definition->sqlRowCount,
                                 &definition->reqPrologue, &definition->reqEpilogue, &definition->reqRowCount}) {
        text->on = 1;
        PutPascal(text->text, "select 1");
    }
    // The call has no item and answers 1, yet it leaves the plug-in in the merge mode, which is
    // what it is sent for.
    ASSERT_EQ(Send(1216), 1);  // the merge mode, whose definition this is

    // Every output given, each a buffer large enough for any of them; the
    // job log and the alerts are watched as well.
    const fs::path log = own / "secrets-job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    BusJobFlags.automation = 1;
    host::ui::Driver()->ClearEvents();
    // The numbers of those outputs, counted from 1, that receive a pointer to an allocated text
    // and not the text itself. For these the test has to follow the pointer, search the text
    // behind it and free it. An output added to the call as a pointer must be added here too.
    const std::set<int> pointers = {14, 16, 17, 18, 24, 25, 26};
    for (int selector : {593, 599}) {
        std::vector<std::vector<char>> buffers(26, std::vector<char>(2048, 0));
        int32_t current = -1;
        auto empty = Pascal("");
        Call call;
        // The loop counts arguments from 1, as the comments do, while the slots count from 0,
        // hence k - 1. The first two are the inputs, an index of -1 and an empty name, and they
        // are set apart below to ask for the current definition.
        for (int k = 3; k <= 26; ++k) call.args.param[k - 1] = buffers[k - 1].data();
        call.args.param[0] = &current;
        call.args.param[1] = empty.data();
        EXPECT_EQ(call.Send(selector), 0);
        std::string everything;
        for (int k = 3; k <= 26; ++k) {
            // The whole buffer is taken, not just the text up to its first zero byte, so bytes
            // left behind a short answer are searched as well.
            everything.append(buffers[k - 1].data(), buffers[k - 1].size());
            if (!pointers.count(k)) continue;
            char* text = nullptr;
            std::memcpy(&text, buffers[k - 1].data(), sizeof text);
            if (text) {
                everything += text;
                DisposePtr(text);
            }
        }
        EXPECT_EQ(everything.find("SECRET"), std::string::npos);
        EXPECT_NE(everything.find("select 1"), std::string::npos);
        // Two known values fix the place of the outputs: the name of the definition is a4 and the
        // delimiter a9. If the arguments shifted, this would fail before the search for the marker
        // lost its meaning.
        EXPECT_EQ(FromPascal(reinterpret_cast<uint8_t*>(buffers[3].data())), "Orders");
        EXPECT_EQ(FromPascal(reinterpret_cast<uint8_t*>(buffers[8].data())), "|");
    }
    // The other definition queries, every argument a zeroed buffer (index
    // 0, empty names): what they report holds no secret either.
    for (int selector : {590, 594, 595, 622, 1237, 596}) {
        std::vector<std::vector<char>> buffers(26, std::vector<char>(2048, 0));
        Call call;
        for (int k = 1; k <= 26; ++k) call.args.param[k - 1] = buffers[k - 1].data();
        call.Send(selector);
        for (const auto& buffer : buffers)
            EXPECT_EQ(std::string(buffer.data(), buffer.size()).find("SECRET"), std::string::npos) << selector;
    }
    // An index past the set, and a name it lacks.
    int32_t far = 9;
    auto missing = Pascal("Nope");
    // Index 9 lies past the single definition of the set, and the second call adds a name that is
    // not in it. These failing calls come before the events and the log are searched, so what they
    // may report is covered too.
    EXPECT_EQ(Send(593, &far), 1);
    EXPECT_EQ(Send(593, &far, missing.data()), 1);
    for (const auto& event : host::ui::Driver()->Events())
        EXPECT_EQ(event.text.find("SECRET"), std::string::npos) << event.subject;
    std::ifstream logText(log);
    std::stringstream logged;
    logged << logText.rdbuf();
    EXPECT_EQ(logged.str().find("SECRET"), std::string::npos) << logged.str();
    // The log path and the automation flag are global and outlast this part of the test, so both
    // are put back before the next call is made.
    DisposeLogFilePath();
    BusJobFlags.automation = 0;

    // 2021 stores the current definition and marks the definitions changed.
    Document();
    RecordDefinitionsChangedFlag = 0;
    Call save;
    save.Send(2021);
    EXPECT_EQ(RecordDefinitionsChangedFlag, 1);
    ClearRecordDefinitionSet(0);
}

TEST_F(BusAutomation, TheOldStyleLinkValueClearsItsOutputsAndAnswersInTheReply) {
    ASSERT_NE(LoadOrders(), nullptr);
    int sentinel = 0;
    struct Case {
        int row;
        int32_t record;
        const char* name;
        int16_t status;
    };
    const Case cases[] = {
        {1, 1, "Nope", -6006},  // no such extraction record
        {2, 0, "Nope", -6006},  // by key: the same
    };
    for (const Case& c : cases) {
        Call call;
        // In this old call the name of the extraction record travels in the reply block, at byte
        // 56, and the answer comes back in the same block. The name has to be written before the
        // call, and the status is read from the reply and not from the return value.
        PutPascal(reinterpret_cast<uint8_t*>(&call.reply) + 56, c.name);
        call.args.num[1] = c.record;
        // The number and both pointers are given values first. They must come back as 0 and null
        // even though the call fails, so a client does not follow a pointer it put there itself.
        call.args.num[0] = 77;
        call.args.param[0] = &sentinel;
        call.args.param[1] = &sentinel;
        PutPascal(call.args.text1, "k1");
        call.Send(525);
        EXPECT_EQ(call.reply.status, c.status) << c.row;
        EXPECT_EQ(call.args.param[0], nullptr) << c.row;
        EXPECT_EQ(call.args.param[1], nullptr) << c.row;
        EXPECT_EQ(call.args.num[0], 0) << c.row;
    }
    ClearRecordDefinitionSet(0);
    // With the set gone there is no current definition to look in. That is reported as -6002,
    // ahead of any search for a record, where a missing record gives -6006.
    Call none;
    none.args.num[1] = 1;
    none.Send(525);
    EXPECT_EQ(none.reply.status, -6002);
}

// The rule queries against the rules stand-in, which lists the rules it was
// asked to store.
TEST(BusRuleQueries, AStoredItemRuleIsFoundByNameAndIndexUntilTheSetEnds) {
    bustest::BusTestHost host({"OutsideRules"});
    ASSERT_NE(LoadOrdersDefinition(), nullptr);
    UIDRef item;
    for (const char* name : {"First", "Second"}) {
        auto key = Pascal("K-1"), rule = Pascal(name);
        querytest::Call store;
        store.Set(1, &item);
        store.Set(2, key.data());
        store.Set(3, rule.data());
        QueryItemRule(store.View(624));
    }
    struct Case {
        int row;
        int32_t index;
        const char* name;
        int16_t status;
        int32_t found;
        const char* foundName;
    };
    // Rows 1 and 2 look the same set up from both sides: the name "Second" gives index 1, and
    // index 0 gives the name "First". Rows 3 and 4 run past the two stored rules. Row 5 gives
    // neither an index nor a name, which answers 1 and not the status for a rule that is missing.
    const Case cases[] = {
        {1, -1, "Second", 0, 1, "Second"},
        {2, 0, "", 0, 0, "First"},
        {3, -1, "Third", -6046, -1, ""},  // asked until the set ended
        {4, 5, "", -6046, -1, ""},
        {5, -1, "", 1, -1, ""},
    };
    for (const Case& c : cases) {
        auto name = Pascal(c.name), outName = Pascal("stale");
        int32_t index = c.index, found = 7;
        querytest::Call call;
        call.Set(1, &index);
        call.Set(2, name.data());
        call.Set(3, &found);
        call.Set(4, outName.data());
        EXPECT_EQ(FindRule(call.View(596)), c.status) << c.row;
        EXPECT_EQ(found, c.found) << c.row;
        EXPECT_EQ(FromPascal(outName.data()), c.foundName) << c.row;
    }
    ClearRecordDefinitionSet(0);
}

// 2024 takes the rule data the rules module hands over into the current
// definition, saves the set and stores the definition with the front
// document; what the module hands over badly changes nothing. 2021 never
// asks the module.
TEST(BusRuleQueries, SavingWithTheDocumentTakesTheRulesModulesRuleData) {
    datatest::OwnFolders folders;  // before the host decides its data folders
    host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules"});
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    hosttest::TestHost host(options);
    host::ui::Driver()->SetReportStream(nullptr);
    // "Orders" in the set that start-up read from its file, made current.
    ASSERT_TRUE(LoadedRecordDefinitionSets);
    // The set must have a file behind it. The reloads further down depend on it, as they throw the
    // set in memory away and read back what a save wrote.
    ASSERT_NE(LoadedRecordDefinitionSets->filePath[0], 0);
    uint8_t orders[32] = {};
    PutPascal(orders, "Orders");
    ASSERT_EQ(InsertNewRecordDefinition(LoadedRecordDefinitionSets, orders, nullptr, 0), 0);
    MakeRecordDefinitionCurrent(orders, 0);
    RefreshCurrentRecordDefinition();
    ASSERT_NE(CurrentRecordDefinition, nullptr);
    hosttest::DocumentFixture doc{0};
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    // The definition is looked up by name each time, since a reload replaces the records and a
    // pointer kept from before would dangle. The answer keeps two cases apart: "(none)" when there
    // is no definition or no block, and an empty string for a block of size 0.
    auto ruleData = [&] {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(orders, &definition, 0);
        if (!definition || !definition->ruleSetData2) return std::string("(none)");
        return std::string(reinterpret_cast<const char*>(definition->ruleSetData2),
                           static_cast<std::size_t>(GetPtrSize(definition->ruleSetData2)));
    };
    auto ruleSetOn = [&] {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(orders, &definition, 0);
        return definition ? definition->ruleSetOn : 0xFF;
    };
    auto askedForRuleData = [&] {
        int asked = 0;
        for (const auto& call : rules->Calls()) asked += call.selector == 2014;
        return asked;
    };
    using standin::Target;
    standin::ScriptedAnswer handOver;
    handOver.result = 0;
    handOver.texts.push_back({Target::kBehindRecord, 0, Target::kBehindRecord, 8, false, "RULES-v2"});

    // Clearing the set before loading makes sure that what is checked afterwards comes from the
    // file. The reload also makes "Orders" current again, and pointers to definitions taken
    // earlier are no longer valid after it.
    auto reload = [&] {
        ClearRecordDefinitionSet(0);
        uint8_t changed = 0, currentName[32] = {};
        EXPECT_EQ(LoadRecordDefinitions(0, &changed, currentName, 0), 0);
        MakeRecordDefinitionCurrent(orders, 0);
    };

    // 2021 saves the definition as it stands and keeps its own (empty) rule
    // data.
    ASSERT_TRUE(rules->SetAnswer(2014, handOver));
    PutPascal(CurrentRecordDefinition->keyField, "OrderNo");
    querytest::Call save;
    SaveRecordDefinitionRecord(save.View(2021));
    EXPECT_EQ(askedForRuleData(), 0);
    reload();
    RecordDefinition* saved = nullptr;
    ASSERT_EQ(FindRecordDefinition(orders, &saved, 0), 0);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(FromPascal(saved->keyField), "OrderNo");
    EXPECT_EQ(ruleData(), "");

    struct Case {
        int row;
        std::optional<standin::ScriptedAnswer> answer;  // none: the module's own (no rule data)
        const char* ruleData;
    };
    standin::ScriptedAnswer refused = handOver;
    refused.result = -1;
    standin::ScriptedAnswer sizeless = handOver;
    // Without a length the text cannot be measured. It reads "OTHER" and not "RULES-v2" so that a
    // text taken by mistake would differ from what the first row stored.
    sizeless.texts[0].lengthTarget.reset();
    sizeless.texts[0].text = "OTHER";
    // The rows build on each other. Row 1 stores "RULES-v2", and the other three expect to find it
    // unchanged after an answer with no data, with an error or with no size. Put first, any of
    // those three would fail.
    const Case cases[] = {
        {1, handOver, "RULES-v2"},  // exactly the size the module reports, not its block's
        {2, std::nullopt, "RULES-v2"},
        {3, refused, "RULES-v2"},   // a block with an error answer is freed, not taken
        {4, sizeless, "RULES-v2"},  // no size: nothing to take
    };
    for (const Case& c : cases) {
        // The answers and the record of calls are emptied for each row, so the count of 1 below
        // belongs to this row's call alone and an answer scripted before does not carry over.
        rules->ClearAnswers();
        rules->ClearCalls();
        if (c.answer) ASSERT_TRUE(rules->SetAnswer(2014, *c.answer)) << c.row;
        EngineStatus = 0;
        querytest::Call call;
        SaveRecordDefinitionWithDocumentRecord(call.View(2024));
        EXPECT_EQ(EngineStatus, 0) << c.row;
        EXPECT_EQ(askedForRuleData(), 1) << c.row;
        EXPECT_EQ(ruleData(), c.ruleData) << c.row;
        EXPECT_EQ(ruleSetOn(), 1) << c.row;
        DocumentSettingsRecord settings{};
        ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &settings, MergeModuleMode), 1) << c.row;
        EXPECT_EQ(FromPascal(settings.definitionName), "Orders") << c.row;
    }
    // The document carries the definition with its rule data ("RULES-v2" in
    // hexadecimal), and the saved set reads back with it.
    MemHandle carried = nullptr;
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 1, &carried, MergeModuleMode), 1);
    // The bytes are copied into a string before the handle is disposed of. The rule data is
    // written as two hexadecimal digits a byte: R is 52, U is 55, L is 4C, and the closing "v2" is
    // 7632.
    const std::string text(*carried, static_cast<std::size_t>(GetHandleSize(carried)));
    DisposeHandle(carried);
    EXPECT_NE(text.find("52554C45532D7632"), std::string::npos) << text;
    reload();
    EXPECT_EQ(ruleData(), "RULES-v2");
    ClearRecordDefinitionSet(0);
}

}  // namespace
