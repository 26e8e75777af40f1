// Printing to PostScript: the DSC structure, fonts as resources, the
// insertion providers at their sections, draw events with the PostScript
// output port, the print set-up hooks with pages rendered after their hook,
// the page-list hook, the print dialog, placed EPS and PDF pages. Every
// file written is run through Ghostscript.
#include <algorithm>
#include <functional>

#include "CmdUtils.h"
#include "DrawEventDispatcher.h"
#include "ErrorStrings.h"
#include "IEPSExportCmdData.h"
#include "IObjectModel.h"
#include "IPrintCmdData.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "OutputTestSupport.h"
#include "PDFExportIDs.h"
#include "PrintCommand.h"
#include "PsPort.h"
#include "PsWriter.h"
#include "RangeProgressBar.h"
#include "Type1Program.h"
#include "UIDriver.h"
#include "WideString.h"

using namespace outputtest;
using hosttest::TestHost;
using host::print::PrintCommand;

namespace {

// Three spreads of one page each, so a page index also picks a spread. The first page's items
// stand in the order text frame, filled frame, picture frame, and the tests index them by that
// order. Nimbus Sans goes out as Type 1 and DejaVu Sans as TrueType, which covers both font paths.
// The swatch's 10, 20, 30, 40 percent is looked for in the output as ".1 .2 .3 .4 k". Changing a
// word, an order or a colour here breaks expectations further down.
const char* kTwoFonts = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "First", "cmyk": [10, 20, 30, 40]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Original greeting words", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "bounds": [36, 200, 200, 300], "fill": "First"},
    {"type": "frame", "content": "graphic", "bounds": [300, 300, 400, 400], "stroke": "First", "strokeWeight": 2,
     "items": [{"type": "image", "bounds": [300, 300, 400, 400], "file": "@FIXTURES@/picture.jpg"}]}]},
   {"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Second page", "font": "DejaVu Sans"}]}]}}]},
   {"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Third leaf", "font": "DejaVu Sans"}]}]}}]}]})";

// Records every call and writes "%%Insert <kind> <flag>" without a line end.
class TestInserter : public IPrintInsertPSProcProvider {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Counting does nothing because the tests keep the inserter on the stack and hand its address
    // to the command. It therefore has to be alive while Run() works.
    void AddRef() const override {}
    void Release() const override {}
    PMString GetProviderName() const override { return PMString("TestInserter", PMString::kNoTranslate); }
    // The missing line end is deliberate. The test later looks for the text as a whole line, which
    // holds only if the writer closes the line itself.
    void InsertPSProc(int16_t* handled, int32_t kind, int32_t flag, PostScriptStream* stream) override {
        calls.emplace_back(kind, flag);
        stream->Write("%%Insert " + std::to_string(kind) + " " + std::to_string(flag));
        *handled = 1;
    }
    // The (kind, flag) pairs in call order, compared as a whole with the expected sequence, so an
    // extra or repeated call fails too.
    std::vector<std::pair<int32_t, int32_t>> calls;
};

// Notes the name of each hook as it comes and then runs the test's callback where one is set. An
// empty callback is skipped, so a test fills in just the hooks it needs.
class TestSetup : public IPrintSetupProvider {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void PreparePrintData(int16_t* s, PrintData* d) override { Note("prepare", s, d); }
    void ApplyPrintData(int16_t* s, PrintData* d) override { Note("apply", s, d); }
    // The one hook here that can change the status. Without a callback it stays 0, which leaves
    // the print data's own pages in force; a callback's 1 puts the job's selected pages in their
    // place.
    void CollectPrintJob(int16_t* s, PrintData* d, IPrintJob* job) override {
        Note("collect", s, d);
        if (collect) *s = collect(job);
    }
    void StartPrint(int16_t* s, PrintData* d) override { Note("start", s, d); }
    // The number counts printed pages from 1 and is not a document page index: the page list {0,
    // 0, 0} gives 1, 2 and 3. The hook is noted before the callback runs, so it is on record
    // whatever the callback does.
    void NotePrintPage(int16_t* s, PrintData* d, int32_t page) override {
        Note("page " + std::to_string(page), s, d);
        if (onPage) onPage(page);
    }
    // Comes once after each rendered page, which makes it the place to undo what onPage changed in
    // the document.
    void EndPageRollBack(int16_t* s, PrintData* d) override {
        Note("rollback", s, d);
        if (onRollBack) onRollBack();
    }
    void EndPageKeep(int16_t* s, PrintData* d) override { Note("keep", s, d); }
    void EndPrint(int16_t* s, PrintData* d) override { Note("end", s, d); }

    // The status has to arrive as 0 at each hook, also at those that follow a CollectPrintJob
    // which set it to 1. A status carried over from one hook to the next fails here.
    void Note(const std::string& hook, int16_t* status, PrintData* data) {
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(data);
        hooks.push_back(hook);
    }
    std::vector<std::string> hooks;
    std::function<int16_t(IPrintJob*)> collect;
    std::function<void(int32_t)> onPage;
    std::function<void()> onRollBack;
};

class TestHandler : public IDrwEvtHandler {
public:
    // The event is recorded and its marker written before the answer is worked out, so an item
    // that is then left out still has its marker in the file. The answer 0 lets drawing go on and
    // 1 leaves the item out.
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override {
        seen.push_back({event, data.item.GetUID(), data.flags, data.page.GetUID()});
        // The marker carries its own line end, unlike the inserter's text. Its form "%%Event
        // <event> <uid>" is a PostScript comment, so it does not disturb the page.
        if (data.postScriptPort)
            data.postScriptPort->Write("%%Event " + std::to_string(event) + " " +
                                       std::to_string(data.item.GetUID().Get()) + "\n");
        return answer ? answer(event, data) : 0;
    }
    // Holds the ids and flags the checks need, so that they can be made after the print has
    // finished.
    struct Seen {
        int32_t event;
        UID item;
        int32_t flags;
        UID page;
    };
    std::vector<Seen> seen;
    std::function<int32_t(int32_t, const DrawEventData&)> answer;
};

class PostScriptPrint : public ::testing::Test {
protected:
    // Must stay declared before doc: members are initialised in this order, and the document is
    // opened inside the running host. Destruction goes the other way round, so the host goes last.
    TestHost host{NoPlugIns()};
    // A failed load cannot stop the test from an initialiser, so the tests that use the document
    // begin with ASSERT_TRUE(DB()).
    UIDRef doc = OpenDescription(kTwoFonts);
    IDataBase* DB() { return doc.GetDataBase(); }

    // Leaves the page list at its default, which the tests rely on to print the whole document. A
    // test that wants certain pages sets pageList afterwards with indices from 0.
    PrintData ToFile(const std::string& name) {
        PrintData data;
        data.printToFile = true;
        data.destination = PrintData::kPostScriptFile;
        data.outputFile = TempPath(name);
        return data;
    }
    // Gives the items of the spread the page lies on. That equals the page's items just because
    // the layouts here have one page per spread. The index counts from 0, and at() throws when it
    // is out of range.
    std::vector<UID> PageItems(int page) {
        const UID p = host::layout::DocumentPages(DB()).at(std::size_t(page));
        return host::layout::SpreadItems(DB(), host::layout::SpreadOf(DB(), p));
    }
    // The document's first story, which the set-up test relies on being the one that starts with
    // "Original".
    UIDRef Story() {
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
        return UIDRef(DB(), stories->GetNthStoryUID(0));
    }
    // The text of each page of `path` as Ghostscript extracts it (its run
    // also shows the file runs without error).
    std::vector<std::string> PageTexts(const std::string& path) {
        std::vector<std::string> out;
        EXPECT_TRUE(PostScriptPageTexts(path, &out));
        return out;
    }
};

TEST_F(PostScriptPrint, TwoPagesMakeDscPostScriptWithFontResourcesAndInsertionsAtTheirSections) {
    ASSERT_TRUE(DB());
    PrintCommand cmd(doc, ToFile("two.ps"));
    // GetPrintData() returns a const reference, and the page list has to change in the command's
    // own data. The cast is allowed because cmd is not a const object, and the change has to come
    // before Run().
    PrintData& data = const_cast<PrintData&>(cmd.GetPrintData());
    data.pageList = {0, 1};
    TestInserter inserter;
    cmd.AddInsertProvider(&inserter);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    const std::string path = cmd.GetPrintData().outputFile;
    const std::string ps = ReadFile(path);
    // With a start position of 0, rfind can match at offset 0 alone, so this is a test for the
    // file's very first line.
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(ps.find("\n%%Pages: 2\n"), std::string::npos);
    // The colon and space keep "%%Pages:" and "%%PageTrailer" out of the count.
    EXPECT_EQ(Count(ps, "\n%%Page: "), 2);
    EXPECT_NE(ps.find("\n%%EOF\n"), std::string::npos);
    // Each font once, as a resource: the Type 1 face and the TrueType one.
    EXPECT_EQ(Count(ps, "%%BeginResource: font NimbusSans-Regular\n"), 1);
    EXPECT_EQ(Count(ps, "%%BeginResource: font DejaVuSans\n"), 1);
    // Type 42 is PostScript's wrapping for TrueType outlines, so this shows that DejaVu Sans was
    // not turned into another font type.
    EXPECT_NE(ps.find("/FontType 42 def"), std::string::npos);
    EXPECT_TRUE(FontResourceLoads(ps, "NimbusSans-Regular"));
    EXPECT_TRUE(FontResourceLoads(ps, "DejaVuSans"));
    EXPECT_NE(ps.find("setcmykcolor"), std::string::npos);
    EXPECT_NE(ps.find("/DCTDecode filter"), std::string::npos);
    EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"Original greeting words", "Second page"}));

    // The sections in stream order; the page sections once per page.
    std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    // Each page adds kinds 4 to 7 with flags 0 and 1, eight calls. With the six calls before the
    // pages and the two after them, a two-page file has 6 + 16 + 2 = 24.
    for (int page = 0; page < 2; ++page)
        for (int kind = 4; kind <= 7; ++kind) expected.insert(expected.end(), {{kind, 0}, {kind, 1}});
    // Kind 3 belongs to the document trailer, so it follows the pages although its number is lower
    // than theirs.
    expected.insert(expected.end(), {{3, 0}, {3, 1}});
    EXPECT_EQ(inserter.calls, expected);
    // Each text on its own line, in the file in the same order, each in its
    // DSC section.
    std::size_t at = 0;
    // Each search starts where the last one matched, so page two's "4 0" is not mistaken for page
    // one's. This turns a set of finds into a check of the order.
    for (const auto& [kind, flag] : expected) {
        const std::string line = "\n%%Insert " + std::to_string(kind) + " " + std::to_string(flag) + "\n";
        const std::size_t found = ps.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        // One past the leading line end, not past the whole match: the closing line end of this
        // line may be the leading one of the next.
        at = found + 1;
    }
    // Each find gives the first occurrence, so the page sections are compared on the first page.
    // The loop above has already shown that the inserted lines are there.
    EXPECT_LT(ps.find("%%EndComments"), ps.find("%%Insert 0 0"));
    EXPECT_LT(ps.find("%%BeginProlog"), ps.find("%%Insert 1 0"));
    EXPECT_LT(ps.find("%%Insert 1 1"), ps.find("%%EndProlog"));
    EXPECT_LT(ps.find("%%BeginSetup"), ps.find("%%Insert 2 0"));
    EXPECT_LT(ps.find("%%Insert 2 1"), ps.find("%%EndSetup"));
    EXPECT_LT(ps.find("%%BeginPageSetup"), ps.find("%%Insert 4 0"));
    EXPECT_LT(ps.find("%%Insert 4 1"), ps.find("%%EndPageSetup"));
    EXPECT_LT(ps.find("%%PageTrailer"), ps.find("%%Insert 7 0"));
    // "%%Trailer" does not match inside "%%PageTrailer", since there the two percent signs are
    // followed by "Page".
    EXPECT_LT(ps.find("%%Trailer"), ps.find("%%Insert 3 0"));
}

TEST_F(PostScriptPrint, ACffFontWithoutItsType1FileIsRefusedWithAMessageNamingIt) {
    // A copy of a CFF face under a PostScript name no Type 1 file has.
    std::string data = ReadFile("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    ASSERT_FALSE(data.empty());
    // Both names have 18 characters, so the font's table offsets and lengths still hold after the
    // swap. The loop ends because the new name does not contain the old one.
    auto replace = [&](const std::string& from, const std::string& to) {
        for (std::size_t at; (at = data.find(from)) != std::string::npos;) data.replace(at, from.size(), to);
    };
    replace("NimbusSans-Regular", "CorvaneCffTestFace");
    // OpenType name records may hold text as big-endian 16-bit units, where an ASCII letter is a
    // zero byte and then the letter. The name is swapped in this form too, or the font could still
    // report the old one.
    std::string wide16From, wide16To;
    // The zero byte is built with a count because the literal "\0" would be read as an empty C
    // string.
    for (char c : std::string("NimbusSans-Regular")) wide16From += std::string(1, '\0') + c;
    for (char c : std::string("CorvaneCffTestFace")) wide16To += std::string(1, '\0') + c;
    replace(wide16From, wide16To);
    const std::string font = TempPath("cff-only.otf");
    WriteFile(font, data);

    const std::string path = TempPath("cff.ps");
    std::string error;
    // The test works on the writer and its port directly, without PrintCommand, because the font
    // comes from a file path and not from a document.
    auto writer = host::ps::PsWriter::OpenFile(path, {}, nullptr, &error);
    ASSERT_TRUE(writer) << error;
    {
        // The block ends the port's life before Close(), since the port is built on a reference to
        // the writer.
        host::ps::PsPort port(*writer);
        writer->BeginPage(200, 200);
        FontFace face;
        face.file = font;
        PortGlyph glyph{36, 10, 50, 0, 1};
        port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), &glyph, 1, u"A");
        // Drawn a second time with the same face to show that the warning comes once per font and
        // not once per call.
        port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), &glyph, 1, u"A");
        writer->EndPage();
    }
    // A refused font is a warning and not an error, so closing still succeeds and leaves a file.
    ASSERT_TRUE(writer->Close(&error)) << error;
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(writer->Warnings().size(), 1u);
    EXPECT_NE(writer->Warnings()[0].find("\"CorvaneCffTestFace\""), std::string::npos) << writer->Warnings()[0];
    EXPECT_EQ(Count(ReadFile(path), "%%BeginResource: font"), 0);
    EXPECT_TRUE(Ghostscript(path, "nullpage"));
}

TEST_F(PostScriptPrint, DrawEventsComeWithThePrintedPageAndTheirLinesStandAroundTheItem) {
    ASSERT_TRUE(DB());
    // The order follows the layout: items[0] is the text frame, items[1] the filled frame and
    // items[2] the picture frame.
    const std::vector<UID> items = PageItems(0);
    ASSERT_EQ(items.size(), 3u);
    const UID textFrame = items[0], pictureFrame = items[2];
    // One row per way of answering events. A skipEvent of 0 is none of the events registered
    // below, so nothing is left out. A real skipEvent with an invalid UID means the picture inside
    // the picture frame, whose UID is not in the list of the spread's items.
    struct Case {
        const char* name;
        int32_t skipEvent;  // answered 1 for `skip`
        UID skip;
        const char* words;
        bool image;
    } cases[] = {
        {"all drawn", 0, kInvalidUID, "Original greeting words", true},
        {"the text frame left out", kDrawShapeEvent, textFrame, "", true},
        {"the picture's data left out", kBeginShapeEvent, kInvalidUID, "Original greeting words", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHandler handler;
        // Answers 1 for the row's one target and 0 otherwise. The lambda reads the loop's row by
        // reference, which holds because the handler does not outlive the iteration.
        handler.answer = [&](int32_t event, const DrawEventData& data) {
            if (event != c.skipEvent) return 0;
            if (c.skip != kInvalidUID) return data.item.GetUID() == c.skip ? 1 : 0;
            // The picture itself: the frame's child.
            return host::layout::Parent(DB(), data.item.GetUID()) == pictureFrame ? 1 : 0;
        };
        for (int32_t event : {kDrawEvent, kDrawShapeEvent, kBeginShapeEvent, kEndShapeEvent})
            SessionDrawEventDispatcher().Register(&handler, event);
        PrintData data = ToFile("events.ps");
        data.pageList = {0};
        PrintCommand cmd(doc, data);
        ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
        // The dispatcher belongs to the session and holds the address of a handler that lives for
        // one iteration. Left registered, it would be called in the next row after its end.
        SessionDrawEventDispatcher().UnregisterAll(&handler);
        const std::string ps = ReadFile(data.outputFile);
        // The page is still there when its text frame is left out. Its text is then an empty
        // string, not a missing entry.
        EXPECT_EQ(PageTexts(data.outputFile), (std::vector<std::string>{c.words}));
        EXPECT_EQ(ps.find("/DCTDecode filter") != std::string::npos, c.image);
        // The picture frame's stroke is drawn whatever its picture does.
        // (in the swatch's colour, current since the frame filled with it)
        const std::size_t stroke = ps.find("300 300 400 400 R\ns\n");
        ASSERT_NE(stroke, std::string::npos);
        // Finds the colour in force at the stroke: the last colour operator before it, whichever
        // of the four kinds that is. The latest position wins, and npos stands for none found yet.
        std::size_t colour = std::string::npos;
        for (const char* set : {" k\n", " r\n", " g\n", " setcolor\n"}) {
            const std::size_t at = ps.rfind(set, stroke);
            if (at != std::string::npos && (colour == std::string::npos || at > colour)) colour = at;
        }
        ASSERT_NE(colour, std::string::npos);
        // The found position is the space before the operator, so the previous line end plus one
        // is the start of that line. Its 14 characters are the four components with their spaces
        // (12), the "k" and the line end.
        EXPECT_EQ(ps.compare(ps.rfind('\n', colour) + 1, 14, ".1 .2 .3 .4 k\n"), 0);

        const UID page = host::layout::DocumentPages(DB())[0];
        ASSERT_FALSE(handler.seen.empty());
        for (const auto& s : handler.seen) {
            // Masking first lets other flags be set as well.
            EXPECT_EQ(s.flags & kDrawForOutputFlag, kDrawForOutputFlag);
            EXPECT_EQ(s.page, page);
        }
        // Per item: 10524 and 10518 always; a drawn one 10519, its content,
        // 10520.
        for (UID item : items) {
            // The closing line end keeps UID 12 from matching the start of UID 123.
            const std::string id = " " + std::to_string(item.Get()) + "\n";
            const std::size_t draw = ps.find("%%Event 10524" + id), shape = ps.find("%%Event 10518" + id);
            const std::size_t begin = ps.find("%%Event 10519" + id), end = ps.find("%%Event 10520" + id);
            ASSERT_NE(draw, std::string::npos);
            ASSERT_NE(shape, std::string::npos);
            EXPECT_LT(draw, shape);
            // An item answered 1 at kDrawShapeEvent has its first two markers but never gets to
            // 10519. In the last row no item is equal to the invalid UID, so all three are checked
            // as drawn, the picture frame among them.
            if (item == c.skip) {
                EXPECT_EQ(begin, std::string::npos);
                continue;
            }
            ASSERT_NE(begin, std::string::npos);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LT(shape, begin);
            EXPECT_LT(begin, end);
            // The item's own PostScript stands between 10519 and 10520.
            const std::string inside = ps.substr(begin, end - begin);
            // (fill, stroke, or text shown by the font's advances and kerns or by
            // steps)
            bool drawn = false;
            // The leading line ends on the fill and stroke operators keep them from matching the
            // tail of a longer word. One of the operators is enough: the picture frame passes by
            // its stroke even when its picture is left out.
            for (const char* paint : {"\nf\n", "\ns\n", "S\n", "K\n", "]J\n", "]X\n", "]Y\n"})
                drawn = drawn || inside.find(paint) != std::string::npos;
            EXPECT_TRUE(drawn) << inside.substr(0, 300);
        }
    }
}

TEST_F(PostScriptPrint, SetupHooksComeInOrderAndEachPageIsRenderedFromTheDocumentAfterItsHook) {
    ASSERT_TRUE(DB());
    const UIDRef story = Story();
    // Shared by the two callbacks: the page hook opens the sequence and the rollback hook aborts
    // it, so at most one is open at a time.
    ICommandSequence* seq = nullptr;
    TestSetup setup;
    // Changes the document between the hook and the page's rendering. If the pages were rendered
    // before their hooks, the printed text would still say "Original".
    setup.onPage = [&](int32_t page) {
        seq = CmdUtils::BeginAbortableCmdSeq();
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        const std::u16string text = u"Record" + std::u16string(1, char16_t(u'A' + page - 1));
        // Replaces the eight characters of "Original" by the seven of "RecordA". The range fits
        // the next page only if the rollback has put "Original" back. Otherwise page two would
        // replace "RecordA " with its space and print "RecordBgreeting words".
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(text))));
        EXPECT_EQ(CmdUtils::ProcessCommand(replace), 0);
    };
    setup.onRollBack = [&]() {
        if (seq) CmdUtils::AbortCommandSequence(seq);
        // Cleared so that a further rollback without a new page does not abort the same sequence
        // twice.
        seq = nullptr;
    };
    PrintData data = ToFile("pages.ps");
    // One document page printed three times: the differences in the output can come from the hooks
    // alone.
    data.pageList = {0, 0, 0};
    PrintCommand cmd(doc, data);
    cmd.AddSetupProvider(&setup);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    EXPECT_EQ(PageTexts(data.outputFile), (std::vector<std::string>{"RecordA greeting words", "RecordB greeting words",
                                                                    "RecordC greeting words"}));
    // Each page is followed by its own rollback, while "keep" comes once, after the last of them.
    EXPECT_EQ(setup.hooks, (std::vector<std::string>{"prepare", "apply", "collect", "start", "page 1", "rollback",
                                                     "page 2", "rollback", "page 3", "rollback", "keep", "end"}));
    // Rolled back: the document is as before.
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    ASSERT_TRUE(model);
    WideString text;
    model->CopyRange(0, 8, &text);
    EXPECT_EQ(text, WideString(std::u16string_view(u"Original")));
}

TEST_F(PostScriptPrint, APageListHookWithStatusOneReplacesThePrintDatasPages) {
    ASSERT_TRUE(DB());
    struct Case {
        int16_t status;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {"Original greeting words", "Third leaf"}},
        {0, {"Original greeting words", "Second page", "Third leaf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TestSetup setup;
        // Both rows make the same selection, so the status alone decides the outcome. Index 3 is
        // refused because the three pages have indices 0 to 2.
        setup.collect = [&](IPrintJob* job) {
            EXPECT_EQ(job->GetDocument(), doc);
            job->ResetPageSet();
            EXPECT_TRUE(job->SelectPage(0));
            EXPECT_TRUE(job->SelectPage(2));
            EXPECT_FALSE(job->SelectPage(3));
            return c.status;
        };
        PrintData data = ToFile("list.ps");
        PrintCommand cmd(doc, data);
        cmd.AddSetupProvider(&setup);
        ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
        // With status 1 the two selected pages are counted, and with status 0 all three, since the
        // selection is then ignored.
        EXPECT_EQ(cmd.PagesPrinted(), int32_t(c.texts.size()));
        EXPECT_EQ(PageTexts(data.outputFile), c.texts);
    }
}

// Claims the output file while it is on.
class TestStrategy : public IPrintDataHelperStrategy {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Claims just the output file and leaves other settings to the dialog. With `on` false it
    // claims nothing, so the same strategy can be added in each row.
    bool IsDriverControlledSetting(int32_t id) const override { return on && id == kOutputFileItem; }
    bool on = false;
};

TEST_F(PostScriptPrint, ThePrintDialogShowsOnlyWithDialogFlagsAndItsCancelWritesNothing) {
    ASSERT_TRUE(DB());
    host::ui::IUIDriver* driver = host::ui::Driver();
    ASSERT_TRUE(driver);
    driver->SetReportStream(nullptr);
    const std::string scripted = TempPath("from-dialog.ps");
    // `written` is about the file named in the print data and `scriptedWritten` about the one
    // typed into the dialog. Checking both shows which name won, and that a cancel creates
    // neither.
    struct Case {
        const char* name;
        int32_t flags;
        const char* actions;  // null: no script
        bool claimed;
        int32_t result;
        bool written, scriptedWritten;
    } cases[] = {
        {"no dialogs", kPrintNoDialogs, nullptr, false, 0, true, false},
        {"the dialog's file", kPrintWithDialogs, R"([{"set": "0x7F4421", "text": "@FILE@"}, {"press": "kOKButtonWidgetID"}])",
         false, 0, false, true},
        {"a claimed file stays", kPrintWithDialogs,
         R"([{"set": "0x7F4421", "text": "@FILE@"}, {"press": "kOKButtonWidgetID"}])", true, 0, true, false},
        {"cancelled", kPrintWithDialogs, R"([{"press": "kCancelButtonWidgetID"}])", false, kPrintUserCancelled, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share both file names, so leftovers have to go first or the existence checks
        // would see the row before.
        std::filesystem::remove(scripted);
        PrintData data = ToFile("dialog.ps");
        std::filesystem::remove(data.outputFile);
        // A script left over from the last row would answer a dialog this row does not expect.
        driver->ClearEvents();
        driver->ClearScript();
        if (c.actions) {
            std::string actions = c.actions;
            // Replaces the six characters of "@FILE@" with the real path, which is known only at
            // run time. The cancel row has no placeholder and passes through unchanged.
            if (const std::size_t at = actions.find("@FILE@"); at != std::string::npos) actions.replace(at, 6, scripted);
            std::string error;
            // The row's actions become the "do" list for the one dialog the script answers.
            ASSERT_TRUE(driver->LoadScript(
                std::string(R"([{"dialog": 4400, "plugin": "0x7F0000", "do": )") + actions + "}]", &error))
                << error;
        }
        TestStrategy strategy;
        strategy.on = c.claimed;
        PrintCommand cmd(doc, data);
        cmd.AddStrategy(&strategy);
        cmd.SetUIFlags(c.flags);
        EXPECT_EQ(cmd.Run(), c.result) << cmd.ErrorText();
        // The global error code outlasts the command, so what one row leaves there must not reach
        // the next.
        ClearGlobalErrorCode();
        EXPECT_EQ(std::filesystem::exists(data.outputFile), c.written);
        EXPECT_EQ(std::filesystem::exists(scripted), c.scriptedWritten);
        if (c.written) {
            EXPECT_TRUE(Ghostscript(data.outputFile, "nullpage"));
        }
        if (c.scriptedWritten) {
            EXPECT_TRUE(Ghostscript(scripted, "nullpage"));
        }
    }
    driver->ClearScript();
}

TEST(PrintData, CopiesBothWaysWithEverySetting) {
    PrintData a;
    a.printToFile = true;
    a.outputFile = "/tmp/x.ps";
    a.destination = PrintData::kFile;
    a.printerName = "Press";
    a.printAtDocumentSize = false;
    a.paperTop = 1, a.paperBottom = 2, a.paperLeft = 3, a.paperRight = 4;
    a.orientation = 1;
    a.firstOption = true;
    a.secondOption = 3;
    // Takes page numbers from 1 and stores indices from 0, so 1 and 3 become 0 and 2 in pageList.
    a.SetPageNumbers({1, 3});
    a.SetSetting(61, 7);
    PrintData b;
    b = a;
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.pageList, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(b.GetSetting(61), 7);
    PrintData c(b);
    // Changing the copy must make the two differ. That fails if the copies share their settings or
    // if the comparison leaves the settings out.
    c.SetSetting(61, 8);
    EXPECT_NE(c, b);
    // Assigns over data that already has setting 61, so the old 7 has to give way to 8.
    a = c;
    EXPECT_EQ(a.GetSetting(61), 8);
}

// A PDF page and an EPS, each filling its frame. Together they reach from 36 to 336 across and
// from 36 to 500 down, which the box check at the end of the test relies on.
const char* kPlaced = R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [36, 36, 336, 236],
     "items": [{"type": "pdf", "bounds": [36, 36, 336, 236], "file": "@FIXTURES@/three-pages.pdf"}]},
    {"type": "frame", "content": "graphic", "bounds": [36, 300, 236, 500],
     "items": [{"type": "eps", "bounds": [36, 300, 236, 500], "file": "@FIXTURES@/placed.eps"}]}]}]})";

TEST(PostScriptPlaced, APlacedEpsAndAPdfPagePrintInsideThePageAndWithoutGhostscriptThePdfIsAGreyBox) {
    TestHost host{NoPlugIns()};
    const UIDRef doc = OpenDescription(kPlaced);
    ASSERT_TRUE(doc.GetDataBase());
    for (const bool withGhostscript : {true, false}) {
        SCOPED_TRACE(withGhostscript);
        PrintData data;
        data.printToFile = true;
        data.outputFile = TempPath(withGhostscript ? "placed.ps" : "placed-nogs.ps");
        PrintCommand cmd(doc, data);
        // A program path that does not exist makes the conversion fail, while the print itself
        // still has to succeed.
        if (!withGhostscript) cmd.SetGhostscript("/nonexistent/gs");
        ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
        const std::string ps = ReadFile(data.outputFile);
        // The EPS as it stands, between its markers.
        const std::string eps = ReadFile(Fixture("placed.eps"));
        const std::size_t begin = ps.find("%%BeginDocument: placed.eps\n");
        ASSERT_NE(begin, std::string::npos);
        // The marker line is 28 characters long with its line end, so the file's own bytes start
        // right there and are compared one for one.
        EXPECT_EQ(ps.compare(begin + 28, eps.size(), eps), 0);
        // A converted PDF page goes in as an embedded document as well, which makes two. Without
        // Ghostscript the EPS alone is left.
        EXPECT_EQ(Count(ps, "%%BeginDocument:"), withGhostscript ? 2 : 1);
        std::size_t warnings = 0;
        // Counts the warnings that name the PDF file, so warnings about other things do not matter
        // here.
        for (const std::string& w : cmd.Warnings()) warnings += w.find("three-pages.pdf") != std::string::npos;
        EXPECT_EQ(warnings, withGhostscript ? 0u : 1u);
        if (!withGhostscript) {
            // A grey box filled where the page would be.
            const std::size_t grey = ps.find(".5 g\n");
            ASSERT_NE(grey, std::string::npos);
            // The line after the grey is the box's path. Its last two characters, its line end and
            // the fill after it are the five characters compared: " R", a line end, "f" and a line
            // end.
            const std::size_t path = ps.find('\n', grey) + 1, end = ps.find('\n', path);
            EXPECT_EQ(ps.compare(end - 2, 5, " R\nf\n"), 0) << ps.substr(grey, 80);
        }
        // Everything inside the page.
        double box[4];
        ASSERT_TRUE(DrawnBox(data.outputFile, box));
        // PostScript measures from the bottom, so the 36 to 500 from the top become 292 to 756 on
        // a page 792 high. The limits 291 and 757, and 35 and 337 across, allow a point for
        // rounding.
        EXPECT_GE(box[0], 35);
        EXPECT_LE(box[2], 337);
        EXPECT_GE(box[1], 792 - 501);
        EXPECT_LE(box[3], 792 - 35);
    }
}

}  // namespace

namespace {

TEST_F(PostScriptPrint, ThePrintAndEpsCommandClassesRunAndAWriteFailureGivesItsOwnCode) {
    ASSERT_TRUE(DB());
    struct Case {
        const char* name;
        std::string file;
        int32_t result;
    } cases[] = {
        {"written", TempPath("command.ps"), 0},
        {"an output folder that is not there", TempPath("missing/folder/command.ps"), kPostScriptWriteError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through the command class and its data interface, the way other code would start a
        // print, and not through PrintCommand.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
        ASSERT_TRUE(cmd);
        InterfacePtr<IPrintCmdData> data(cmd, IID_IPRINTCMDDATA);
        ASSERT_TRUE(data);
        PrintData print;
        print.printToFile = true;
        print.outputFile = c.file;
        // Out of order on purpose: the pages have to come out in the order of the list.
        print.pageList = {1, 0};
        data->SetDocument(doc);
        data->SetPrintData(print);
        data->SetUIFlags(kPrintNoDialogs);
        // The return value is not looked at, because the outcome is read from the command's data
        // and from the global error code, which must agree.
        CmdUtils::ProcessCommand(cmd);
        EXPECT_EQ(data->GetResult(), c.result) << data->GetErrorText();
        EXPECT_EQ(GetGlobalErrorCode(), c.result);
        // Cleared before the next row and before the EPS export below, which expects the code to
        // be 0.
        ClearGlobalErrorCode();
        if (c.result == 0) {
            EXPECT_EQ(PageTexts(c.file), (std::vector<std::string>{"Second page", "Original greeting words"}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(c.file));
            EXPECT_FALSE(data->GetErrorText().empty());
            // The code must lead to a message of its own in the error string table.
            EXPECT_EQ(GetErrorString(c.result).GetUTF8String(), "The PostScript file could not be written.");
        }
    }
    InterfacePtr<ICommand> eps(CmdUtils::CreateCommand(kEPSExportCmdBoss));
    InterfacePtr<IEPSExportCmdData> epsData(eps, IID_IEPSEXPORTCMDDATA);
    ASSERT_TRUE(epsData);
    const std::string path = TempPath("command.eps");
    epsData->SetDocument(doc);
    epsData->SetOutputFile(IDFile(path));
    epsData->SetPageItemSelection(false);
    CmdUtils::ProcessCommand(eps);
    EXPECT_EQ(GetGlobalErrorCode(), 0) << epsData->GetErrorText();
    ASSERT_TRUE(Ghostscript(path, "nullpage"));
    // The EPS header differs from a print's first line by the "EPSF-3.0" at its end.
    EXPECT_EQ(ReadFile(path).rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
}

TEST(ObjectModel, NamesThePageItemClassesAndNoneElse) {
    TestHost host{NoPlugIns()};
    InterfacePtr<IObjectModel> model(GetExecutionContextSession(), IID_IOBJECTMODEL);
    ASSERT_TRUE(model);
    // Numbers are written out instead of the constants, so that a changed constant cannot hide a
    // changed mapping. Not all names end in "Boss"; they are returned as they stand.
    const std::pair<uint32_t, const char*> names[] = {
        {551, "kFrameItemBoss"}, {610, "kInlineBoss"},       {611, "kMultiColumnItemBoss"},
        {1295, "kPageBoss"},     {5890, "kImageItem"},       {9473, "kPlacedPDFItemBoss"},
        {25089, "kSplineItemBoss"}, {26113, "kEPSItem"},     {45848, "kTOPFrameItemBoss"}};
    for (const auto& [id, name] : names) EXPECT_EQ(model->GetClassName(ClassID{id}).GetUTF8String(), name);
    EXPECT_EQ(model->GetClassName(kSplineItemBoss).GetUTF8String(), "kSplineItemBoss");
    // The session is a known class but not a page item, and 12345 in the next check is no listed
    // class: both give an empty string.
    EXPECT_TRUE(model->GetClassName(kSessionBoss).IsEmpty());
    EXPECT_TRUE(model->GetClassName(ClassID{12345}).IsEmpty());
}

}  // namespace

namespace {

TEST(PostScriptFonts, TheBarCodeFontGoesInAsType42AndDraws) {
    TestHost host{NoPlugIns()};
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [200, 200]}], "items": [
        {"type": "frame", "content": "text", "bounds": [20, 20, 180, 100],
         "text": {"paragraphs": [{"runs": [{"text": "AAPA", "font": "KVTBarCode2D-Regular", "pointSize": 40, "leading": 40}]}]}}]}]})");
    ASSERT_TRUE(doc.GetDataBase());
    PrintData data;
    data.printToFile = true;
    data.outputFile = TempPath("barcode.ps");
    PrintCommand cmd(doc, data);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    // The message is built only on failure, and then the list has an element, so reading the first
    // one is fine. The same form is used in other tests here.
    EXPECT_TRUE(cmd.Warnings().empty()) << cmd.Warnings()[0];
    const std::string ps = ReadFile(data.outputFile);
    EXPECT_EQ(Count(ps, "%%BeginResource: font KVTBarCode2D-Regular\n"), 1);
    EXPECT_TRUE(FontResourceLoads(ps, "KVTBarCode2D-Regular"));
    // Three dark columns of four modules and a light one: marks drawn.
    double box[4];
    ASSERT_TRUE(DrawnBox(data.outputFile, box));
    // At 40 points a quarter em is 10 points, so the text's four columns are 40 points wide. The
    // dark columns are four modules of 10 high, which gives the same height.
    EXPECT_NEAR(box[2] - box[0], 40.0, 1.0);  // four columns of a quarter em
    EXPECT_NEAR(box[3] - box[1], 40.0, 1.0);
}

}  // namespace

namespace {

// Skips the first printed page by a filter at its setup that reads up to
// the marker at the next page's setup (or the trailer).
class SkipFirstPage : public TestInserter {
public:
    // The marker goes out at the start of each page set-up and of the document trailer, so a skip
    // that starts on the last page would find an end too. It is a PostScript comment and does
    // nothing on pages that are not skipped.
    void InsertPSProc(int16_t* handled, int32_t kind, int32_t flag, PostScriptStream* stream) override {
        *handled = 1;
        if (flag != 0 || (kind != kPSPageSetup && kind != kPSDocumentTrailer)) return;
        stream->Write("%%KVT_END_SKIP_PAGE\n");
        // The marker is written before the filter, so the first page's own marker is already
        // behind it. The count of 1 makes the filter's data end after the next marker, and
        // flushfile reads and drops everything up to there. What the second page's set-up has
        // before its marker is dropped as well. The count goes up for page set-ups alone.
        if (kind == kPSPageSetup && ++pages == 1)
            stream->Write("currentfile 1 (%%KVT_END_SKIP_PAGE) /SubFileDecode filter flushfile\n");
    }
    int pages = 0;
};

TEST_F(PostScriptPrint, APageSkippedFromItsSetupToTheNextLeavesAValidFile) {
    ASSERT_TRUE(DB());
    PrintData data = ToFile("skip.ps");
    data.pageList = {0, 1, 2};
    PrintCommand cmd(doc, data);
    SkipFirstPage skip;
    cmd.AddInsertProvider(&skip);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    std::string text;
    ASSERT_TRUE(Ghostscript(data.outputFile, "txtwrite", &text));
    // The first page's words are gone, and the two pages after it still find all they need.
    EXPECT_EQ(Joined(text), "Second page Third leaf");
}

}  // namespace

namespace {

TEST(PostScriptPlaced, APlacedEpsFilesNeededFontsAreNamedInThePagesAndTheDocumentsComments) {
    TestHost host{NoPlugIns()};
    const std::string eps = TempPath("needs-times.eps");
    // The file names Times-Roman in its comments and uses it without bringing it along, so the
    // printed file has to pass the need on.
    WriteFile(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 20\n%%DocumentNeededResources: font Times-Roman\n"
                   "%%EndComments\n/Times-Roman findfont 10 scalefont setfont 2 5 moveto (Needs Times) show\n%%EOF\n");
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [300, 200]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [10, 10, 110, 30],
         "items": [{"type": "eps", "bounds": [10, 10, 110, 30], "file": ")" + eps + R"("}]}]}]})");
    ASSERT_TRUE(doc.GetDataBase());
    PrintData data;
    data.printToFile = true;
    data.outputFile = TempPath("needs.ps");
    PrintCommand cmd(doc, data);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    const std::string ps = ReadFile(data.outputFile);
    EXPECT_NE(ps.find("\n%%PageNeededResources: font Times-Roman\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%DocumentNeededResources: font Times-Roman\n"), std::string::npos);
    // The placed file's own copy of this comment stands inside the page, so the order is what
    // shows that the document's header has one too.
    EXPECT_LT(ps.find("%%DocumentNeededResources"), ps.find("%%EndComments"));
    std::string text;
    ASSERT_TRUE(Ghostscript(data.outputFile, "txtwrite", &text));
    EXPECT_EQ(Joined(text), "Needs Times");
}

}  // namespace

namespace {

TEST_F(PostScriptPrint, CancelOnTheProgressStopsBeforeTheNextPageAndLeavesNoFile) {
    ASSERT_TRUE(DB());
    TestSetup setup;
    // Cancels from inside the second page's hook, while that page is being prepared. If there were
    // no progress bar at that moment nothing would be pressed, and the result check below would
    // fail.
    setup.onPage = [](int32_t page) {
        if (page == 2)
            if (RangeProgressBar* bar = RangeProgressBar::Current()) bar->PressCancel();
    };
    PrintData data = ToFile("cancelled.ps");
    data.pageList = {0, 1, 2};
    PrintCommand cmd(doc, data);
    cmd.AddSetupProvider(&setup);
    EXPECT_EQ(cmd.Run(), kPrintUserCancelled);
    // The page during which the cancel came is still finished and counted; the third is not
    // started.
    EXPECT_EQ(cmd.PagesPrinted(), 2);
    EXPECT_FALSE(std::filesystem::exists(data.outputFile));
    // The closing hook comes after a cancel too, so a provider can rely on it to clean up.
    EXPECT_EQ(setup.hooks.back(), "end");
    ClearGlobalErrorCode();
}

}  // namespace

namespace {

TEST(PostScriptWriter, FilesBesideTheOutputUnderSimilarNamesAreLeftAlone) {
    TestHost host{NoPlugIns()};
    const std::string path = TempPath("beside.ps");
    // Stands for files of the user's that happen to have names a writer might pick for its own
    // temporary files.
    for (const char* other : {".pages", ".part"}) WriteFile(path + other, std::string("kept ") + other);
    std::string error;
    auto writer = host::ps::PsWriter::OpenFile(path, {}, nullptr, &error);
    ASSERT_TRUE(writer) << error;
    writer->BeginPage(100, 100);
    writer->EndPage();
    ASSERT_TRUE(writer->Close(&error)) << error;
    EXPECT_TRUE(Ghostscript(path, "nullpage"));
    for (const char* other : {".pages", ".part"}) EXPECT_EQ(ReadFile(path + other), std::string("kept ") + other);
    // Nothing else is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += entry.path().filename().string().rfind("beside.ps", 0) == 0;
    // The output and the two files written before it. A temporary file left under the output's
    // name would make it four.
    EXPECT_EQ(files, 3);
}

}  // namespace

namespace {

TEST(PostScriptPlaced, APdfPageIsConvertedOncePerFileAndPageWhereverItIsPlaced) {
    TestHost host{NoPlugIns()};
    // A square frame of 100 points with the given page of the PDF in it. Top edges of 36 and 200
    // keep two of them apart on one page.
    auto frame = [](int top, int page) {
        const std::string bounds = "[36, " + std::to_string(top) + ", 136, " + std::to_string(top + 100) + "]";
        return R"({"type": "frame", "content": "graphic", "bounds": )" + bounds + R"(, "items": [{"type": "pdf", "bounds": )" +
               bounds + R"(, "file": "@FIXTURES@/three-pages.pdf", "page": )" + std::to_string(page) + "}]}";
    };
    // Page 2 of the file three times on two pages, page 3 once.
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [300, 400]}], "items": [)" + frame(36, 2) + ", " + frame(200, 2) + R"(]},
                  {"pages": [{"size": [300, 400]}], "items": [)" + frame(36, 2) + ", " + frame(200, 3) + "]}]}");
    ASSERT_TRUE(doc.GetDataBase());
    // Ghostscript through a wrapper that notes each run.
    const std::string runs = TempPath("gs-runs.txt"), wrapper = TempPath("counting-gs");
    // Adds a line to the log and then hands over with exec, so the arguments, output and exit
    // status are those of Ghostscript itself.
    WriteFile(wrapper, "#!/bin/sh\necho run >> '" + runs + "'\nexec gs \"$@\"\n");
    // A newly written file is not executable, and the wrapper could not be started without this.
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    PrintData data;
    data.printToFile = true;
    data.outputFile = TempPath("converted-once.ps");
    PrintCommand cmd(doc, data);
    cmd.SetGhostscript(wrapper);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    EXPECT_TRUE(cmd.Warnings().empty()) << cmd.Warnings()[0];
    // The four placements are pages 2, 2, 2 and 3 of one file, which makes two different pairs of
    // file and page, so two runs.
    EXPECT_EQ(Count(ReadFile(runs), "run\n"), 2);
    // Sharing the conversion does not merge the placements: each still has its own embedded
    // document.
    EXPECT_EQ(Count(ReadFile(data.outputFile), "%%BeginDocument:"), 4);
    EXPECT_TRUE(Ghostscript(data.outputFile, "nullpage"));
}

}  // namespace

namespace {

TEST(PostScriptFonts, APfbFontGoesInAsSevenBitPfaThatLoads) {
    TestHost host{NoPlugIns()};
    // A PFB of Nimbus Sans: its three parts in binary segments.
    host::pdf::Type1Parts parts;
    std::string why;
    ASSERT_TRUE(host::pdf::SplitType1Program(ReadFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"),
                                             &parts, &why))
        << why;
    std::string pfb;
    // A PFB segment is the byte 0x80, a kind (1 for text, 2 for binary), the length in four bytes
    // with the lowest first, and then the data. A length of 300, for example, is written as 2C 01
    // 00 00.
    auto segment = [&](uint8_t kind, std::string_view bytes) {
        pfb += char(0x80);
        pfb += char(kind);
        for (int shift = 0; shift < 32; shift += 8) pfb += char((bytes.size() >> shift) & 0xFF);
        pfb += bytes;
    };
    const std::string_view program(parts.program);
    // The parts follow each other in the program: clear text, encrypted portion, trailer. Each
    // starts where the lengths before it end, so the three lengths have to be used in this order.
    segment(1, program.substr(0, parts.length1));
    segment(2, program.substr(parts.length1, parts.length2));
    segment(1, program.substr(parts.length1 + parts.length2, parts.length3));
    // The closing segment has a kind but no length and no data.
    pfb += "\x80\x03";
    const std::string font = TempPath("NimbusSansCopy.pfb");
    WriteFile(font, pfb);

    const std::string path = TempPath("pfb.ps");
    std::string error;
    auto writer = host::ps::PsWriter::OpenFile(path, {}, nullptr, &error);
    ASSERT_TRUE(writer) << error;
    {
        host::ps::PsPort port(*writer);
        writer->BeginPage(200, 200);
        FontFace face;
        face.file = font;
        PortGlyph glyph{36, 10, 50, 0, 1};
        port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), &glyph, 1, u"A");
        writer->EndPage();
    }
    ASSERT_TRUE(writer->Close(&error)) << error;
    EXPECT_TRUE(writer->Warnings().empty()) << writer->Warnings()[0];
    const std::string ps = ReadFile(path);
    EXPECT_EQ(Count(ps, "%%BeginResource: font NimbusSans-Regular\n"), 1);
    // The file says it is clean 7-bit text: the binary segments went in as hex.
    EXPECT_NE(ps.find("%%DocumentData: Clean7Bit"), std::string::npos);
    // The cast is needed because char may be signed, and bytes from 0x80 up would then be negative
    // and pass the comparison.
    EXPECT_TRUE(std::all_of(ps.begin(), ps.end(), [](char c) { return uint8_t(c) < 0x80; }));
    EXPECT_TRUE(FontResourceLoads(ps, "NimbusSans-Regular"));
    EXPECT_TRUE(Ghostscript(path, "nullpage"));
    // Only the glyph shown went in (the whole font is some 200 KB as hex),
    // and it still draws its letter (glyph 36 of this font is "Aring").
    const std::size_t from = ps.find("%%BeginResource: font NimbusSans-Regular");
    EXPECT_LT(ps.find("%%EndResource", from) - from, 20000u);
    std::vector<std::string> pages;
    ASSERT_TRUE(PostScriptPageTexts(path, &pages));
    // The draw call was given "A" as its text, but the extraction goes by the glyph in the font,
    // so its own letter comes out.
    EXPECT_EQ(pages, std::vector<std::string>{"\u00C5"});
}

}  // namespace

namespace {

TEST(PostScriptPlaced, APlacedFilesNameAndBytesCannotBreakTheDscStructure) {
    TestHost host{NoPlugIns()};
    // A name with a line end that would start PostScript code of its own,
    // and a comment in Latin-1 inside the file.
    const std::string eps = TempPath("two\nshowpage quit.eps");
    WriteFile(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 20\n%%EndComments\n% caf\xE9\n"
                   "/DejaVuSans findfont 10 scalefont setfont 2 5 moveto (Still here) show\n%%EOF\n");
    struct Case {
        const char* name;
        bool placed;
        const char* documentData;
    } cases[] = {{"plain text", false, "Clean7Bit"}, {"an 8-bit placed file", true, "Clean8Bit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string items = R"({"type": "frame", "content": "text", "bounds": [10, 100, 200, 140],
          "text": {"paragraphs": [{"runs": [{"text": "Page text", "font": "DejaVu Sans"}]}]}})";
        // The name goes into the layout as a backslash and an "n", since a JSON string may not
        // hold a bare line end. Reading the layout turns them back into the line end of the real
        // file name.
        if (c.placed)
            items += R"(, {"type": "frame", "content": "graphic", "bounds": [10, 10, 110, 30], "items": [{"type": "eps",
              "bounds": [10, 10, 110, 30], "file": ")" + std::string(TempPath("two\\nshowpage quit.eps")) + "\"}]}";
        const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [300, 200]}], "items": [)" + items + "]}]}");
        ASSERT_TRUE(doc.GetDataBase());
        PrintData data;
        data.printToFile = true;
        data.outputFile = TempPath("names.ps");
        PrintCommand cmd(doc, data);
        ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
        EXPECT_TRUE(cmd.Warnings().empty()) << cmd.Warnings()[0];
        const std::string ps = ReadFile(data.outputFile);
        // The single Latin-1 byte in the placed file is enough to change the declaration to 8-bit;
        // the row without that file stays at 7-bit.
        EXPECT_NE(ps.find(std::string("\n%%DocumentData: ") + c.documentData + "\n"), std::string::npos);
        // The line end in the name comes out as "?", which keeps the whole name inside the
        // comment.
        EXPECT_EQ(ps.find("%%BeginDocument: two?showpage quit.eps\n") != std::string::npos, c.placed);
        std::string text;
        ASSERT_TRUE(Ghostscript(data.outputFile, "txtwrite", &text));
        // Had the second half of the name run as code, its quit would have ended the job before
        // the words were drawn.
        EXPECT_EQ(Joined(text), c.placed ? "Still here Page text" : "Page text");
    }
    // The file under the odd name is still in place after the print.
    EXPECT_TRUE(std::filesystem::exists(eps));
}

}  // namespace
