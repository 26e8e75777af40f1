// The PDF export command: page lists in list order with repeats, set-up
// providers called before each page with the page rendered from the
// document as it stands after the call, cancel from the progress bar, the
// document-part tree, and the draw-event dispatcher at the walk's points.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "CPDFExportSetupProvider.h"
#include "CairoPort.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DrawEventDispatcher.h"
#include "IDrwEvtHandlerObject.h"
#include "IPDFDocumentParts.h"
#include "IPDFExportCmdData.h"
#include "IPDFPageOutput.h"
#include "IPDFPreparation.h"
#include "IPDFFormXObjectProvider.h"
#include "PDFFormXObjectRegistry.h"
#include "IStoryList.h"
#include "ITextModelCmds.h"
#include "OutputTestSupport.h"
#include "PDFExportPrefsCmd.h"
#include "PDFExportDialog.h"
#include "PDFExportPresets.h"
#include "PageRenderer.h"
#include "PdfItemListExport.h"
#include "PdfExportCommand.h"
#include "IProgressService.h"
#include "RangeProgressBar.h"
#include "SessionExportSettings.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "WideString.h"

using namespace outputtest;
using hosttest::TestHost;
using host::pdf::PdfExportCommand;

namespace {

// Many tests read exact values out of this document. The first page's items stand in the order
// text, filled frame, picture frame, which PageItems(0) relies on, and the swatch [10, 20, 30, 40]
// comes out as "0.1 0.2 0.3 0.4 k" for a fill and with "K" for a stroke. "Original" is eight
// characters long, the length the ReplaceCmd(0, 8, ...) calls replace.
const char* kTwoPages = R"({"format": "corvane-layout", "version": 1,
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
     "text": {"paragraphs": [{"runs": [{"text": "Second page", "font": "Nimbus Sans"}]}]}}]}]})";

// A set-up provider that records its events and answers through `answer`.
class TestProvider : public IPDFExportSetupProvider {
public:
    // The tests create providers on the stack, so reference counting does nothing here: a Release
    // that deleted the object would free memory the test owns. The provider therefore has to
    // outlive the run of the command it is added to.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // The event is recorded before `answer` runs, so `events` holds it whatever the answer is.
    // PagesWritten is read at the end event, while the exporter can still be asked.
    int32_t HandleExportEvent(IPDFExport* exporter, int32_t kind, int32_t index) override {
        events.emplace_back(kind, index);
        if (kind == kPDFExportEndEvent) writtenAtEnd = exporter->PagesWritten();
        return answer ? answer(exporter, kind, index) : 1;
    }
    // Pairs of (kind, index). The index is a position in the page list for a page event and -1 for
    // the begin and end events.
    std::vector<std::pair<int32_t, int32_t>> events;
    // Left empty, it stands for the answer 1, which keeps the page; 0 for a page event leaves that
    // list entry out.
    std::function<int32_t(IPDFExport*, int32_t, int32_t)> answer;
    // Starts at -1, so an end event that did not come can be told from an export that wrote 0
    // pages.
    int32_t writtenAtEnd = -1;
};

// A draw handler that records (event, item, flags) and answers through `answer`.
class TestHandler : public IDrwEvtHandler {
public:
    // The fields needed later are copied out of `data`, so `seen` does not depend on the event
    // data after the call. Without an `answer` the handler returns 0, which lets the walk go on as
    // if no handler were there.
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override {
        seen.push_back({event, data.item.GetUID(), data.flags, data.item.GetDataBase() != nullptr});
        return answer ? answer(event, data) : 0;
    }
    struct Seen {
        int32_t event;
        UID item;
        int32_t flags;
        bool hasDatabase;
    };
    // One entry per call in the order of delivery, which lets a test compare the sequence of
    // events of a single item.
    std::vector<Seen> seen;
    std::function<int32_t(int32_t, const DrawEventData&)> answer;
};

// The member order matters: `host` is built before `doc`, because OpenDescription needs a running
// session, and it is destroyed after it. If the description cannot be opened, `doc` has no
// database, so tests that use the document start with ASSERT_TRUE(DB()).
class PdfExport : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    UIDRef doc = OpenDescription(kTwoPages);
    IDataBase* DB() { return doc.GetDataBase(); }

    // Starts from the session's current settings, not from the defaults, and turns compression off
    // so that operators such as "0.1 0.2 0.3 0.4 k" can be counted in the bytes of the written
    // file.
    PDFExportSettings Uncompressed() {
        PDFExportSettings settings = host::pdf::CurrentPDFExportSettings();
        settings.compress = false;
        return settings;
    }
    // Answers the items of the spread that holds the page. In kTwoPages a spread has one page, so
    // these are the page's own items; with facing pages the result would include the neighbour's.
    // The page number counts from 0, and at() throws when it is out of range.
    std::vector<UID> PageItems(int page) {
        const UID p = host::layout::DocumentPages(DB()).at(std::size_t(page));
        return host::layout::SpreadItems(DB(), host::layout::SpreadOf(DB(), p));
    }
    // The first story in the document's list, the one that reads "Original greeting words". The
    // tests edit it to see which state of the document a page was drawn from.
    UIDRef Story() {
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
        return UIDRef(DB(), stories->GetNthStoryUID(0));
    }
    // Clears the global error code after the run, so that a failed export does not disturb the
    // commands a test processes next. The result is returned for that reason; a test that wants to
    // see the global code has to call Run itself.
    int32_t Export(PdfExportCommand& cmd, const std::string& path, std::vector<int32_t> list) {
        cmd.SetOutputFile(path);
        cmd.SetPageList(std::move(list));
        const int32_t code = cmd.Run();
        ClearGlobalErrorCode();
        return code;
    }
    // Extracts the pages one by one, numbered from 1 as pdftotext counts them, and joins the words
    // with single blanks, so that line breaks in the layout do not matter. A page without text
    // gives an empty string and still holds its place in the result.
    std::vector<std::string> PageWords(const std::string& path, int pages) {
        std::vector<std::string> out;
        for (int p = 1; p <= pages; ++p) {
            std::string joined;
            for (const std::string& w : Words(PdfText(path, p, p))) joined += (joined.empty() ? "" : " ") + w;
            out.push_back(joined);
        }
        return out;
    }
    int PageCount(const std::string& path) {
        QPDF pdf;
        pdf.processFile(path.c_str());
        return int(pdf.getAllPages().size());
    }
};

// The provider changes the story in an abortable sequence at a page event and rolls it back at the
// next event, so a page can show its record's text only if it is drawn between the two. The same
// document page is listed three times, so the extracted words alone tell the records apart.
TEST_F(PdfExport, EachPageIsRenderedAfterItsEventFromTheDocumentAsItStandsThen) {
    ASSERT_TRUE(DB());
    const UIDRef story = Story();
    ICommandSequence* seq = nullptr;
    int32_t lastEvent = -1;
    TestProvider provider;
    provider.answer = [&](IPDFExport* exporter, int32_t kind, int32_t index) {
        EXPECT_EQ(exporter->GetDocument(), doc);
        // The previous record has to be undone before the next one is put in. From "RecordA
        // greeting words" a replacement of eight characters would also take the blank and give
        // "RecordBgreeting words"; after the rollback it meets "Original" again.
        if (seq) CmdUtils::AbortCommandSequence(seq);
        seq = nullptr;
        // Begin and end events stop here, after the rollback. It is the end event that undoes the
        // last record, since no further page event follows it.
        if (kind != kPDFExportPageEvent) return 1;
        lastEvent = index;
        seq = CmdUtils::BeginAbortableCmdSeq();
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        // The list position picks the letter: index 0 gives "RecordA", index 2 gives "RecordC".
        const std::u16string text = u"Record" + std::u16string(1, char16_t(u'A' + index));
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(text))));
        EXPECT_EQ(CmdUtils::ProcessCommand(replace), 0);
        return 1;
    };
    // Every drawn item belongs to the page of the last event: nothing of a
    // page is drawn before its event.
    TestHandler handler;
    // Holds, for each draw event, the list position of the page event that came last before it.
    std::vector<int32_t> drawnUnder;
    handler.answer = [&](int32_t, const DrawEventData&) {
        drawnUnder.push_back(lastEvent);
        return 0;
    };
    SessionDrawEventDispatcher().Register(&handler, kDrawEvent);

    PdfExportCommand cmd(doc, Uncompressed());
    cmd.AddSetupProvider(&provider);
    const std::string path = TempPath("export-events.pdf");
    ASSERT_EQ(Export(cmd, path, {0, 0, 0}), 0);
    // The session's dispatcher was given a pointer to a local handler. Taking it out here also
    // keeps the second export below from adding to `drawnUnder`, which would spoil the division by
    // three.
    SessionDrawEventDispatcher().UnregisterAll(&handler);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageWords(path, 3), (std::vector<std::string>{"RecordA greeting words", "RecordB greeting words",
                                                             "RecordC greeting words"}));
    // Kind 0 is the begin event, 1 a page event and 4 the end event. The pairs fix both the order
    // and that a list entry gets one page event.
    EXPECT_EQ(provider.events, (std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {1, 0}, {1, 1}, {1, 2}, {4, -1}}));
    // Each page draws the same items (the frames and the picture in one).
    const std::size_t perPage = drawnUnder.size() / 3;
    // More events than top-level items are expected, because the picture inside its frame is sent
    // as an item too.
    ASSERT_GT(perPage, PageItems(0).size());
    // Checks that the division left no remainder, without which the positions computed in the next
    // line would be meaningless.
    ASSERT_EQ(drawnUnder.size(), 3 * perPage);
    // Dividing by the events per page gives the list position an event must belong to. With 4
    // events per page, event 5 falls under position 5 / 4 = 1, the second entry.
    for (std::size_t i = 0; i < drawnUnder.size(); ++i) EXPECT_EQ(drawnUnder[i], int32_t(i / perPage)) << i;
    // Rolled back at the end: the story reads as before.
    const std::string after = TempPath("export-after.pdf");
    // This export has no provider, so its text is the document's own state after the rollback.
    PdfExportCommand again(doc, Uncompressed());
    ASSERT_EQ(Export(again, after, {0}), 0);
    EXPECT_EQ(PageWords(after, 1), std::vector<std::string>{"Original greeting words"});
}

// The index a provider gets is a position in the list, not a page of the document. With the list
// {1, 0, 1, 1} and position 0 left out, the first "Second page" is dropped and the file holds one,
// two, two.
TEST_F(PdfExport, PageListsAreWrittenInListOrderAndAProviderCanLeaveAPageOut) {
    ASSERT_TRUE(DB());
    const std::string one = "Original greeting words", two = "Second page";
    struct Case {
        std::vector<int32_t> list;
        int32_t leaveOut;  // the list position answered 0, -1 for none
        std::vector<std::string> pages;
    } cases[] = {
        {{0, 0, 1}, -1, {one, one, two}},
        {{0, 0, 1}, 1, {one, two}},
        {{1, 0, 1, 1}, 0, {one, two, two}},
    };
    int n = 0;
    for (const Case& c : cases) {
        TestProvider provider;
        provider.answer = [&](IPDFExport* exporter, int32_t kind, int32_t index) {
            if (kind == kPDFExportPageEvent) {
                // DocumentPageIndexAt turns the list position into the document's page number: in
                // {1, 0, 1, 1}, position 2 gives page 1.
                EXPECT_EQ(exporter->DocumentPageIndexAt(index), c.list[std::size_t(index)]);
            }
            return kind == kPDFExportPageEvent && index == c.leaveOut ? 0 : 1;
        };
        PdfExportCommand cmd(doc, Uncompressed());
        cmd.AddSetupProvider(&provider);
        const std::string path = TempPath("export-list-" + std::to_string(n++) + ".pdf");
        ASSERT_EQ(Export(cmd, path, c.list), 0);
        ASSERT_TRUE(QpdfChecks(path));
        EXPECT_EQ(PageCount(path), int(c.pages.size()));
        EXPECT_EQ(PageWords(path, int(c.pages.size())), c.pages);
        // Counts the pages that reached the file, not the entries of the list: {0, 0, 1} with
        // position 1 left out gives 2.
        EXPECT_EQ(provider.writtenAtEnd, int32_t(c.pages.size()));
        EXPECT_FALSE(cmd.WasCancelled());
        // With no draw handler the first page's fill and picture are there.
        const std::string pdf = ReadFile(path);
        EXPECT_GT(Count(pdf, "0.1 0.2 0.3 0.4 k"), 0);
        EXPECT_GT(Count(pdf, "/Subtype /Image"), 0);
    }
}

// Cancelling is not a failure. The page being drawn is finished, the remaining entries get no page
// event, and the command answers 0 with a valid file of the pages written so far.
TEST_F(PdfExport, CancelOnTheProgressStopsAfterTheCurrentPageAndStillSendsTheEndEvent) {
    ASSERT_TRUE(DB());
    TestProvider provider;
    // Cancel is pressed while the first page is drawn.
    TestHandler handler;
    handler.answer = [&](int32_t, const DrawEventData&) {
        // The handler runs inside the export, so the current bar is the one the export opened. The
        // null check after the expectation turns a missing bar into a test failure instead of a
        // crash.
        RangeProgressBar* bar = RangeProgressBar::Current();
        EXPECT_TRUE(bar);
        if (bar) bar->PressCancel();
        return 0;
    };
    // The end-shape event comes several times on a page, so Cancel is pressed again for later
    // items; the page is still completed and one page is written.
    SessionDrawEventDispatcher().Register(&handler, kEndShapeEvent);
    PdfExportCommand cmd(doc, Uncompressed());
    cmd.AddSetupProvider(&provider);
    const std::string path = TempPath("export-cancel.pdf");
    EXPECT_EQ(Export(cmd, path, {0, 0, 1}), 0);
    SessionDrawEventDispatcher().UnregisterAll(&handler);
    EXPECT_TRUE(cmd.WasCancelled());
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageCount(path), 1);
    // Only position 0 has a page event: the entries at 1 and 2 were not reached, yet the end event
    // came, so a provider can still undo its last change.
    EXPECT_EQ(provider.events, (std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {1, 0}, {4, -1}}));
    EXPECT_EQ(provider.writtenAtEnd, 1);
}

// A provider may have a sequence open when an export fails, so it must get the end event on the
// failing path as well.
TEST_F(PdfExport, AnIndexOutsideTheDocumentFailsLeavesNoFileAndStillSendsTheEndEvent) {
    ASSERT_TRUE(DB());
    TestProvider provider;
    PdfExportCommand cmd(doc, Uncompressed());
    cmd.AddSetupProvider(&provider);
    const std::string path = TempPath("export-bad-index.pdf");
    // Run is called directly instead of through Export, which would clear the global error code
    // before it can be checked.
    cmd.SetOutputFile(path);
    // The document has two pages, numbered 0 and 1, so 0 is a good entry and 7 lies outside.
    cmd.SetPageList({0, 7});
    EXPECT_NE(cmd.Run(), 0);
    EXPECT_NE(GetGlobalErrorCode(), 0);
    ClearGlobalErrorCode();
    EXPECT_FALSE(std::filesystem::exists(path));
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(provider.events.empty());
    EXPECT_EQ(provider.events.back().first, kPDFExportEndEvent);
}

// No page written (an empty list, or every page left out by a provider):
// the export fails with its reason and leaves no file, which readers would
// refuse.
TEST_F(PdfExport, AnExportThatWritesNoPageFailsAndLeavesNoFile) {
    ASSERT_TRUE(DB());
    // The first case has no entry at all, the second has two that the provider refuses. The source
    // line names the case in a failure message and keeps the two output files apart.
    const struct {
        int line;
        std::vector<int32_t> list;
    } cases[] = {{__LINE__, {}}, {__LINE__, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TestProvider provider;
        // Refuses page events alone; the begin and end events are answered 1, so the failure comes
        // from the absence of pages.
        provider.answer = [](IPDFExport*, int32_t kind, int32_t) { return kind == kPDFExportPageEvent ? 0 : 1; };
        PdfExportCommand cmd(doc, Uncompressed());
        cmd.AddSetupProvider(&provider);
        const std::string path = TempPath("export-no-page-" + std::to_string(c.line) + ".pdf");
        cmd.SetOutputFile(path);
        cmd.SetPageList(c.list);
        EXPECT_NE(cmd.Run(), 0);
        ClearGlobalErrorCode();
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_FALSE(cmd.Warnings().empty());
        EXPECT_NE(cmd.Warnings().back().find("no page was exported"), std::string::npos);
    }
}

// A handler's answer of 1 means different things at different points of the walk. At the
// draw-shape event it keeps the whole item out; at the begin-shape event the frame's stroke is
// still drawn and only its contents are left out.
TEST_F(PdfExport, DrawHandlersKeepItemsOrTheirDataOutAndGetOnlyTheirEventsInOrder) {
    ASSERT_TRUE(DB());
    const std::vector<UID> items = PageItems(0);
    ASSERT_EQ(items.size(), 3u);  // text, filled frame, picture frame
    const UID text = items[0], filled = items[1], picture = items[2];
    // `all` answers 0 and just records, `shape` refuses the filled frame and `data` refuses the
    // picture frame's contents. `all` sees the combined effect of the other two.
    TestHandler all, shape, data;
    shape.answer = [&](int32_t, const DrawEventData& d) { return d.item.GetUID() == filled ? 1 : 0; };
    data.answer = [&](int32_t, const DrawEventData& d) { return d.item.GetUID() == picture ? 1 : 0; };
    DrawEventDispatcher& dispatcher = SessionDrawEventDispatcher();
    // The events are registered in another order than they are sent, so the sequences checked
    // below come from the walk and not from the registration.
    for (int32_t event : {kEndShapeEvent, kBeginShapeEvent, kDrawShapeEvent, kDrawEvent})
        dispatcher.Register(&all, event);
    dispatcher.Register(&shape, kDrawShapeEvent);
    dispatcher.Register(&data, kBeginShapeEvent);
    dispatcher.HandleOperation(kDrawEventStartupOp);  // accepted, changes nothing

    PdfExportCommand cmd(doc, Uncompressed());
    const std::string path = TempPath("export-draw-events.pdf");
    ASSERT_EQ(Export(cmd, path, {0}), 0);
    ASSERT_TRUE(QpdfChecks(path));
    const std::string pdf = ReadFile(path);
    // The filled frame and the picture frame's stroke use the same swatch. Only the operator's
    // case tells them apart: in PDF, "k" sets the CMYK fill colour and "K" the stroke colour.
    EXPECT_EQ(Count(pdf, "0.1 0.2 0.3 0.4 k"), 0) << "the filled frame was kept out";
    EXPECT_GT(Count(pdf, "0.1 0.2 0.3 0.4 K"), 0) << "the picture frame's stroke is drawn";
    EXPECT_EQ(Count(pdf, "/Subtype /Image"), 0) << "the picture frame's image is kept out";
    EXPECT_EQ(Words(PdfText(path)), (std::vector<std::string>{"Original", "greeting", "words"}));

    // Only registered events; the output flag and the item's database on each.
    for (const TestHandler::Seen& s : shape.seen) EXPECT_EQ(s.event, kDrawShapeEvent);
    for (const TestHandler::Seen& s : data.seen) EXPECT_EQ(s.event, kBeginShapeEvent);
    // The three top-level items. The image inside the picture frame is not among them, since
    // `data` keeps the frame's contents out.
    EXPECT_EQ(shape.seen.size(), 3u);
    // The text and the picture frame get the begin-shape event; the filled frame was already
    // refused at the draw-shape event before it.
    EXPECT_EQ(data.seen.size(), 2u);  // not for the item kept out
    std::vector<int32_t> textEvents, filledEvents;
    for (const TestHandler::Seen& s : all.seen) {
        // Compared under the mask, so other bits in the flags do not matter.
        EXPECT_EQ(s.flags & kDrawForOutputFlag, kDrawForOutputFlag);
        EXPECT_TRUE(s.hasDatabase);
        if (s.item == text) textEvents.push_back(s.event);
        if (s.item == filled) filledEvents.push_back(s.event);
    }
    EXPECT_EQ(textEvents, (std::vector<int32_t>{kDrawEvent, kDrawShapeEvent, kBeginShapeEvent, kEndShapeEvent}));
    // The refused frame gets no begin-shape event but still its end-shape event. A handler that
    // pairs its work with the end event can count on it for items that were kept out.
    EXPECT_EQ(filledEvents, (std::vector<int32_t>{kDrawEvent, kDrawShapeEvent, kEndShapeEvent}));
    for (const TestHandler::Seen& s : all.seen) EXPECT_NE(s.item, UID(0));

    // A raster preview sends the same events without the output flag.
    all.seen.clear();
    // One pixel per point for the 612 x 792 page.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 612, 792);
    cairo_t* cr = cairo_create(surface);
    {
        // The inner block ends the life of the port, the hook and the renderer before the cairo
        // context they draw on is destroyed.
        host::CairoPort port(cr);
        const UID page = host::layout::DocumentPages(DB()).front();
        // The last argument, false, says that the drawing is not for output, and the hook sends
        // its events without the output flag accordingly.
        DispatchingDrawHook hook(dispatcher, UIDRef(DB(), page), false);
        host::PageRenderer renderer(DB(), &port, &hook);
        EXPECT_TRUE(renderer.RenderPage(page));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    ASSERT_FALSE(all.seen.empty());
    for (const TestHandler::Seen& s : all.seen) EXPECT_EQ(s.flags & kDrawForOutputFlag, 0);
    // All three handlers are local to this test while the dispatcher belongs to the session, so
    // they are taken out before they go out of scope.
    dispatcher.UnregisterAll(&all);
    dispatcher.UnregisterAll(&shape);
    dispatcher.UnregisterAll(&data);
}

// Lower priority numbers come first, and handlers of equal priority keep the order of their
// registration. An answer of 1 does not end the round: `b` answers 1 first, and `a` and `c` are
// still called.
TEST(DrawEventDispatcher, CallsHandlersInPriorityOrderAndAnswersOneWhenAnyDoes) {
    DrawEventDispatcher dispatcher;
    std::vector<int> calls;
    // The handlers write into one shared vector, which makes the order between them visible and
    // not just the count.
    struct Handler : IDrwEvtHandler {
        int id, answer;
        std::vector<int>* calls;
        Handler(int i, int a, std::vector<int>* c) : id(i), answer(a), calls(c) {}
        int32_t HandleDrawEvent(int32_t, const DrawEventData&) override {
            calls->push_back(id);
            return answer;
        }
    } a(1, 0, &calls), b(2, 1, &calls), c(3, 0, &calls);
    dispatcher.Register(&a, kDrawShapeEvent, 5);
    dispatcher.Register(&b, kDrawShapeEvent, 1);
    dispatcher.Register(&c, kDrawShapeEvent, 5);
    // A second registration of the same handler for the same event has no effect, so 3 appears
    // once in the expected calls.
    dispatcher.Register(&c, kDrawShapeEvent, 5);  // once only
    // Registers `a` for another event as well; the draw-shape dispatch below must still call it
    // once.
    dispatcher.Register(&a, kDrawEvent, 1);
    EXPECT_EQ(dispatcher.Dispatch(kDrawShapeEvent, {}), 1);
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 3}));
    calls.clear();
    // With `b` gone no handler answers 1, so the combined answer falls to 0 while the other two
    // keep their order.
    dispatcher.Unregister(&b, kDrawShapeEvent);
    EXPECT_EQ(dispatcher.Dispatch(kDrawShapeEvent, {}), 0);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    // An event without handlers is answered 0, the same as when no handler objects.
    EXPECT_EQ(dispatcher.Dispatch(kEndShapeEvent, {}), 0);
    EXPECT_TRUE(calls.empty());
}

// A plug-in's handler made through the host by its class: a host object
// like any other, it takes part in dispatch while registered and is gone
// with its last reference.
TEST(DrawEventDispatcher, AHandlerMadeByClassTakesPartWhileRegistered) {
    TestHost host(hosttest::Only(hosttest::TestPlugInFolder("output"), {"TestExportProvider"}));
    const ClassID handlerClass{0x7E4302};
    // Taken before the handler is made, so the later counts do not depend on what else lives in
    // the host.
    const int64_t before = host->Model().LiveObjects();
    DrawEventDispatcher& dispatcher = SessionDrawEventDispatcher();
    {
        // The block holds the handler's last reference; leaving it must destroy the object, which
        // the count after the block checks.
        InterfacePtr<IDrwEvtHandlerObject> handler(CreateObject2<IDrwEvtHandlerObject>(handlerClass));
        ASSERT_TRUE(handler);
        EXPECT_EQ(GetClass(handler), handlerClass);
        // Asking the object for the same interface again must give the same pointer. The temporary
        // InterfacePtr releases its reference at the end of the statement, so the count in the
        // next check is not changed by it.
        EXPECT_EQ(InterfacePtr<IDrwEvtHandlerObject>(handler, IID_IDRWEVTHANDLER).get(), handler.get());
        EXPECT_EQ(host->Model().LiveObjects(), before + 1);
        handler->Register(dispatcher);
        EXPECT_EQ(dispatcher.Dispatch(kDrawShapeEvent, {}), 1);
        EXPECT_EQ(dispatcher.Dispatch(kDrawEvent, {}), 0);  // only the event it registered for
        handler->Unregister(dispatcher);
        // This handler was the only one registered in this host, so the dispatcher must be empty
        // after it leaves.
        EXPECT_FALSE(dispatcher.HasHandlers());
        EXPECT_EQ(dispatcher.Dispatch(kDrawShapeEvent, {}), 0);
    }
    EXPECT_EQ(host->Model().LiveObjects(), before);
    // A class without the interface makes no handler.
    EXPECT_EQ(CreateObject(ClassID{0x7E4301}, IID_IDRWEVTHANDLER), nullptr);
}

// Root / Record / Page for records of two pages each, as a record-range
// export builds it: a record node and its page node at the record's first
// page event.
class PartsProvider : public TestProvider {
public:
    // Sets `answer` instead of overriding HandleExportEvent, so the recording of TestProvider
    // still works. The lambda captures `this`: a copied provider would go on changing the nodes of
    // the original, so the object must stay where it was made.
    explicit PartsProvider(int32_t leaveOut) {
        answer = [this, leaveOut](IPDFExport* exporter, int32_t kind, int32_t index) {
            IPDFDocumentParts* parts = exporter->GetDocumentParts();
            if (kind == kPDFExportBeginEvent) {
                parts->SetNodeNames({WideString(std::u16string_view(u"Root")), WideString(std::u16string_view(u"Record")),
                                     WideString(std::u16string_view(u"Page"))});
                // Switches on the writing of the tree. Without this call the nodes are accepted
                // but do not reach the file, as a later test checks.
                parts->SetHierarchy(true);
                root = parts->CreateRootNode();
                PDFPartMetadata meta{"Metadata", "", {{"Conformance", "base", {}}, {"Creator", "Corvane test", {}},
                                                      {"ModificationDate", "MODIFICATION_DATE_PLACEHOLDER", {}},
                                                      {"JobID", "JOB_ID_PLACEHOLDER", {}}}};
                // The nesting becomes nested dictionaries in the file: the values are read back
                // from the root node under /DPM, /CIP4:Root and /Metadata.
                parts->AttachMetadata(root, {PDFPartMetadata{"CIP4:Root", "", {meta}}});
            } else if (kind == kPDFExportPageEvent) {
                // Positions 0, 2 and 4 start a record: the inner call makes the record node below
                // the root, the outer one the page node below that. An odd position reuses the
                // `leaf` of the position before it.
                if (index % 2 == 0) leaf = parts->CreateNode(parts->CreateNode(root));
                // The page is added before the answer is given, so a refused page has been
                // announced as well. The tree in the file must follow the pages really written.
                parts->AddPage(leaf, index, index % 2 == 1);
                return index == leaveOut ? 0 : 1;
            }
            return 1;
        };
    }
    // Node numbers handed out by CreateRootNode and CreateNode. They are kept as members because
    // the lambda needs them across several events.
    int32_t root = 0, leaf = 0;
};

// Answers a readable marker for a missing or wrongly typed entry, so that the comparison fails
// with a message that shows the cause.
std::string Text(QPDFObjectHandle h) { return h.isString() ? h.getUTF8Value() : std::string("(not a string)"); }

// The six entries make three records of two pages. Leaving out position 5 shortens the last
// record; leaving out position 2 takes the first page of the middle one, so that record must start
// at its second page.
TEST_F(PdfExport, TheDocumentPartTreeHasARecordNodePerRecordAndEveryPagePointsBackAtItsNode) {
    ASSERT_TRUE(DB());
    struct Case {
        int32_t leaveOut;
        std::vector<int> pagesPerRecord;
    } cases[] = {{-1, {2, 2, 2}}, {5, {2, 2, 1}}, {2, {2, 1, 2}}};
    int n = 0;
    for (const Case& c : cases) {
        PartsProvider provider(c.leaveOut);
        PdfExportCommand cmd(doc, Uncompressed());
        cmd.AddSetupProvider(&provider);
        const std::string path = TempPath("export-parts-" + std::to_string(n++) + ".pdf");
        ASSERT_EQ(Export(cmd, path, {0, 1, 0, 1, 0, 1}), 0);
        ASSERT_TRUE(QpdfChecks(path));

        QPDF pdf;
        pdf.processFile(path.c_str());
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFObjectHandle partRoot = pdf.getRoot().getKey("/DPartRoot");
        ASSERT_TRUE(partRoot.isDictionary());
        EXPECT_EQ(partRoot.getKey("/Type").getName(), "/DPartRoot");
        std::vector<std::string> names;
        for (QPDFObjectHandle name : partRoot.getKey("/NodeNameList").getArrayAsVector()) names.push_back(name.getName());
        EXPECT_EQ(names, (std::vector<std::string>{"/Root", "/Record", "/Page"}));

        QPDFObjectHandle root = partRoot.getKey("/DPartRootNode");
        ASSERT_TRUE(root.isDictionary());
        // Comparing object and generation numbers shows that both references lead to the same
        // object of the file, not merely to one with equal contents.
        EXPECT_EQ(root.getKey("/Parent").getObjGen(), partRoot.getObjGen());
        QPDFObjectHandle meta = root.getKey("/DPM").getKey("/CIP4:Root").getKey("/Metadata");
        EXPECT_EQ(Text(meta.getKey("/Conformance")), "base");
        EXPECT_EQ(Text(meta.getKey("/Creator")), "Corvane test");
        EXPECT_EQ(Text(meta.getKey("/ModificationDate")), "MODIFICATION_DATE_PLACEHOLDER");
        EXPECT_EQ(Text(meta.getKey("/JobID")), "JOB_ID_PLACEHOLDER");

        // /DParts is an array of arrays, hence the extra getArrayItem(0) before the record nodes
        // can be counted.
        QPDFObjectHandle records = root.getKey("/DParts").getArrayItem(0);
        ASSERT_EQ(records.getArrayNItems(), int(c.pagesPerRecord.size()));
        // Runs on through the records as an index into the pages of the file. With {2, 1, 2} the
        // records start at pages 0, 2 and 3.
        std::size_t page = 0;
        for (int r = 0; r < records.getArrayNItems(); ++r) {
            QPDFObjectHandle record = records.getArrayItem(r);
            EXPECT_EQ(record.getKey("/Parent").getObjGen(), root.getObjGen());
            QPDFObjectHandle leaf = record.getKey("/DParts").getArrayItem(0).getArrayItem(0);
            ASSERT_TRUE(leaf.isDictionary()) << r;
            EXPECT_EQ(leaf.getKey("/Parent").getObjGen(), record.getObjGen());
            // Checks the index of the record's last page before `pages` is read: a record of two
            // pages starting at 3 needs page 4 to exist.
            ASSERT_LT(page + std::size_t(c.pagesPerRecord[std::size_t(r)]) - 1, pages.size());
            EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[page].getObjGen()) << r;
            // /End is written for a node that spans more than one page; a single page is described
            // by /Start alone.
            if (c.pagesPerRecord[std::size_t(r)] == 2)
                EXPECT_EQ(leaf.getKey("/End").getObjGen(), pages[page + 1].getObjGen()) << r;
            else
                EXPECT_FALSE(leaf.hasKey("/End")) << r;
            // Advances `page` together with `k`, so after the loop it stands at the first page of
            // the next record.
            for (int k = 0; k < c.pagesPerRecord[std::size_t(r)]; ++k, ++page)
                EXPECT_EQ(pages[page].getKey("/DPart").getObjGen(), leaf.getObjGen()) << r << " " << k;
        }
        // No page may be left over that belongs to no record.
        EXPECT_EQ(page, pages.size());
    }
}

// The provider builds nodes and adds pages but does not call SetHierarchy. The export must accept
// the calls and leave out both the tree in the catalog and the /DPart entries that would point
// into it.
TEST_F(PdfExport, WithoutTheHierarchySwitchedOnNoDocumentPartTreeIsWritten) {
    ASSERT_TRUE(DB());
    TestProvider provider;
    provider.answer = [](IPDFExport* exporter, int32_t kind, int32_t index) {
        IPDFDocumentParts* parts = exporter->GetDocumentParts();
        if (kind == kPDFExportBeginEvent) parts->CreateRootNode();
        if (kind == kPDFExportPageEvent) parts->AddPage(1, index, false);
        return 1;
    };
    PdfExportCommand cmd(doc, Uncompressed());
    cmd.AddSetupProvider(&provider);
    const std::string path = TempPath("export-no-parts.pdf");
    ASSERT_EQ(Export(cmd, path, {0, 1}), 0);
    ASSERT_TRUE(QpdfChecks(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    EXPECT_FALSE(pdf.getRoot().hasKey("/DPartRoot"));
    EXPECT_FALSE(QPDFObjectHandle(pdf.getAllPages().front()).hasKey("/DPart"));
}

// A form-XObject provider with scripted answers: per visit of a document
// page, the codes for its top-level items in order; a close code takes the
// next ID, unless the page's group was written before (then kind 3).
class ScriptedFormProvider : public IPDFFormXObjectProvider {
public:
    // An item past the end of this list gets code 0 and is drawn on its own.
    std::vector<int32_t> codes;  // per top-level item of the page
    std::vector<std::string> calls;
    int32_t nextID = 0;
    std::map<int32_t, std::vector<int32_t>> pageIDs;  // the provider's own list A
    // The page and the item position say where in the script the provider stands; both are set
    // anew at the start of a page.
    int32_t page = -1;
    std::size_t item = 0;
    // True while a group is open. If it is still true when the page ends, EndFormXObjectPage has
    // to close the group, or its items would belong to no form.
    bool pending = false;

    bool IsProviderActive() override { return true; }
    // Hands the lists kept from earlier exports of the job to the registry. In the first export
    // `pageIDs` is empty and nothing is passed on.
    void BeginFormXObjectExport(PDFFormXObjectRegistry* registry) override {
        calls.push_back("begin export");
        for (const auto& [key, ids] : pageIDs) registry->SetListAEntry(key, ids);
    }
    void BeginFormXObjectPage(int32_t index) override {
        calls.push_back("begin page " + std::to_string(index));
        page = index;
        item = 0;
        pending = false;
    }
    // Traced for the codes {1, 2, 5} on a first visit: the text opens a group, the filled frame
    // joins it, and the picture's 5 goes through RegisterFormXObject, which gives the group ID 1.
    // On a later visit the same 5 comes back as a reuse with ID 0.
    void ClassifyPageItem(const UIDRef&, int32_t* kind, int32_t* id) override {
        calls.push_back("classify");
        const int32_t code = item < codes.size() ? codes[item] : 0;
        ++item;
        *kind = code;
        *id = 0;
        // The codes 4, 5 and 6 close a group and need an ID; the smaller ones are passed on
        // unchanged.
        if (code >= kFormXObjectCloseWith) RegisterFormXObject(code, kInvalidUID, kind, id);
        // Reads `*kind` and not `code`, since the registration may have turned a close-and-open
        // into a reuse, which leaves no group open.
        pending = *kind == kFormXObjectOpen || *kind == kFormXObjectAdd || *kind == kFormXObjectCloseAndOpen;
    }
    // New IDs are given during the first visit to a page alone. `visits` grows when the page ends,
    // so several groups of that first visit get IDs of their own, while later visits answer reuse
    // for each group they close.
    void RegisterFormXObject(int32_t code, UID, int32_t* kind, int32_t* id) override {
        // Written before for this page: reuse, by position.
        if (visits[page] > 0) {
            *kind = kFormXObjectReuse;
            *id = 0;
            return;
        }
        *id = ++nextID;
        *kind = code;
        pageIDs[page].push_back(*id);
    }
    // Closes a group still open at the page's end and hands back the page's IDs in the order the
    // groups were closed. With the codes {1, 6, 2} the 6 gives ID 1 and this call gives ID 2. When
    // nothing is pending, `kind` and `id` are left untouched.
    void EndFormXObjectPage(int32_t* kind, int32_t* id, std::vector<int32_t>* hostIDs) override {
        calls.push_back("end page");
        if (pending) RegisterFormXObject(kFormXObjectCloseBefore, kInvalidUID, kind, id);
        pending = false;
        // Counted after the closing above: counted before, the last group of a first visit would
        // be taken for one already written.
        ++visits[page];
        *hostIDs = pageIDs[page];
    }
    // Takes the registry's lists back into the provider, so the next export of the job starts from
    // what this one ended with.
    int32_t EndFormXObjectExport(PDFFormXObjectRegistry* registry) override {
        calls.push_back("end export");
        for (const auto& [key, ids] : registry->ListA()) pageIDs[key] = ids;
        return 1;
    }
    // Not reset between exports, so in a second export with the same provider even the first page
    // reuses its groups.
    std::map<int32_t, int> visits;
};

// The content of every form XObject a page places, by page.
std::vector<std::vector<std::string>> FormsByPage(const std::string& path, std::set<QPDFObjGen>* distinct) {
    // The file is open only inside this function. The stream contents are therefore copied into
    // strings, and `distinct` keeps plain object numbers that stay usable afterwards.
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<std::vector<std::string>> out;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        std::vector<std::string> forms;
        // A page without placed objects has no such dictionary. It still gets an empty entry in
        // the result, so the positions match the page numbers.
        QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
        if (xobjects.isDictionary())
            for (const std::string& key : xobjects.getKeys()) {
                QPDFObjectHandle x = xobjects.getKey(key);
                // Images are listed in the same resource dictionary and are passed over here.
                if (x.getDict().getKey("/Subtype").getName() != "/Form") continue;
                // A set, so a form placed on two pages counts once; its size is the number of
                // separate forms in the file.
                distinct->insert(x.getObjGen());
                // getStreamData decodes the stream, so the operators can be searched in the bytes
                // that come back.
                std::shared_ptr<Buffer> data = x.getStreamData();
                forms.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            }
        out.push_back(forms);
    }
    return out;
}

// Looks for the PDF operators that show text, Tj and TJ. The three predicates work on the
// operators of one content stream, so text or pictures inside a placed form do not count for the
// page that places it.
bool HasText(const std::string& ops) { return ops.find(" Tj") != std::string::npos || ops.find("TJ") != std::string::npos; }
bool HasFill(const std::string& ops) { return ops.find("0.1 0.2 0.3 0.4 k") != std::string::npos; }
bool HasImage(const std::string& ops) { return ops.find("/Im") != std::string::npos; }

// The provider's codes decide which items share a form. Two visits to the same page must place the
// same objects, so the file holds one form per group and not one per group and page.
TEST_F(PdfExport, GroupsAreWrittenOnceAsFormXObjectsAndReusedOnTheNextRecord) {
    ASSERT_TRUE(DB());
    // Items: text, filled frame, picture frame.
    struct Case {
        const char* name;
        // One code per top-level item, in the order text, filled frame, picture frame.
        std::vector<int32_t> codes;
        // Per form (in resource order) whether it holds text, the fill, the picture.
        std::vector<std::array<bool, 3>> forms;
        // Whether the page's own content draws the picture, outside of any form.
        bool pictureOnItsOwn;
    } cases[] = {
        // 1, 2, then 5: the picture closes the group and is drawn on its own.
        {"close before", {1, 2, 5}, {{true, true, false}}, true},
        // 4: the filled frame closes the group with itself in it.
        {"close with", {1, 4, 0}, {{true, true, false}}, true},
        // 6: the filled frame closes the text's group and opens its own,
        // which the end of the page closes with the picture in it.
        {"close and open", {1, 6, 2}, {{true, false, false}, {false, true, true}}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFormProvider provider;
        provider.codes = c.codes;
        // Made anew for each case, so no group of one case can be reused in the next.
        PDFFormXObjectRegistry registry;
        PdfExportCommand cmd(doc, Uncompressed());
        cmd.SetFormXObjectProvider(&provider, &registry);
        const std::string path = TempPath("export-forms-" + std::to_string(n++) + ".pdf");
        ASSERT_EQ(Export(cmd, path, {0, 0}), 0);  // one page, two records
        ASSERT_TRUE(QpdfChecks(path));
        std::set<QPDFObjGen> distinct;
        const auto forms = FormsByPage(path, &distinct);
        ASSERT_EQ(forms.size(), 2u);
        EXPECT_EQ(distinct.size(), c.forms.size()) << "one form XObject per group, referenced from both pages";
        for (const auto& pageForms : forms) {
            ASSERT_EQ(pageForms.size(), c.forms.size());
            for (std::size_t f = 0; f < pageForms.size(); ++f) {
                EXPECT_EQ(HasText(pageForms[f]), c.forms[f][0]) << f;
                EXPECT_EQ(HasFill(pageForms[f]), c.forms[f][1]) << f;
                EXPECT_EQ(HasImage(pageForms[f]), c.forms[f][2]) << f;
            }
        }
        // The text stays readable on both pages, and the picture drawn on
        // its own sits in the page's content.
        EXPECT_EQ(PageWords(path, 2), (std::vector<std::string>{"Original greeting words", "Original greeting words"}));
        QPDF pdf;
        pdf.processFile(path.c_str());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            // Just the page's own operators. A picture inside a form appears here as the placing
            // of the form, which HasImage does not match.
            std::shared_ptr<Buffer> data = page.getKey("/Contents").getStreamData();
            const std::string ops(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            EXPECT_EQ(HasImage(ops), c.pictureOnItsOwn);
        }
        EXPECT_EQ(registry.PageIDs(0).size(), c.forms.size());
        EXPECT_EQ(provider.calls.front(), "begin export");
        EXPECT_EQ(provider.calls.back(), "end export");
        // Three items on two visits: the provider is asked about the items again even when their
        // group is reused.
        EXPECT_EQ(std::count(provider.calls.begin(), provider.calls.end(), "classify"), 6);
    }
}

// A form is an object of one file and cannot be referred to from another. The second export is
// told to reuse the group from its first page on, and must still write the form once into its own
// file.
TEST_F(PdfExport, ALaterExportOfTheJobWritesAReusedFormIntoItsOwnFile) {
    ASSERT_TRUE(DB());
    // The provider and the registry live across both runs; together they carry the IDs from the
    // first export to the second.
    ScriptedFormProvider provider;
    provider.codes = {1, 2, 5};
    PDFFormXObjectRegistry registry;  // one per job
    for (int run = 0; run < 2; ++run) {
        PdfExportCommand cmd(doc, Uncompressed());
        cmd.SetFormXObjectProvider(&provider, &registry);
        const std::string path = TempPath("export-job-" + std::to_string(run) + ".pdf");
        ASSERT_EQ(Export(cmd, path, {0, 0}), 0);
        ASSERT_TRUE(QpdfChecks(path));
        std::set<QPDFObjGen> distinct;
        const auto forms = FormsByPage(path, &distinct);
        EXPECT_EQ(distinct.size(), 1u) << run;
        for (const auto& pageForms : forms) {
            ASSERT_EQ(pageForms.size(), 1u) << run;
            EXPECT_TRUE(HasText(pageForms[0]) && HasFill(pageForms[0])) << run;
        }
    }
    // Four visits in two files took a single new ID: the first visit registered the group and the
    // other three reused it.
    EXPECT_EQ(provider.nextID, 1) << "the second export reused the job's ID";
    ASSERT_EQ(registry.ListB().count(1), 1u);
    EXPECT_EQ(registry.ListB().at(1), std::vector<int32_t>{2});
}

// The export as the command class a plug-in creates: the inputs on its data
// interface, the job's preparation object on its page output.
struct ExportRun {
    // The member order matters: `data` and `output` are interfaces asked of `cmd` in their
    // initializers, so the command has to be made first.
    InterfacePtr<ICommand> cmd{CmdUtils::CreateCommand(kPDFExportCmdBoss)};
    InterfacePtr<IPDFExportCmdData> data{cmd, IID_IPDFEXPORTCMDDATA};
    InterfacePtr<IPDFPageOutput> output{cmd, IID_IPDFPAGEOUTPUT};

    ExportRun(const UIDRef& doc, const PDFExportSettings& settings, const std::string& path,
              const std::vector<int32_t>& pages) {
        // Leaves the run without inputs when the command has no data interface, so that a test's
        // own assertion can report it instead of a null pointer being used here.
        if (!data) return;
        data->SetDocument(doc);
        data->SetSettings(settings);
        data->SetOutputFile(IDFile(path));
        data->SetPageList(pages);
    }
    // Clears the global error code for the same reason as PdfExport::Export and returns the
    // command's result.
    int32_t Process() {
        const int32_t code = CmdUtils::ProcessCommand(cmd);
        ClearGlobalErrorCode();
        return code;
    }
};

// Here the export is itself a processed command, and the provider opens and aborts sequences while
// it runs. Rolling back a record must undo just that record and leave the export going.
TEST_F(PdfExport, TheCommandClassExportsEachPageAfterItsEventWhileProvidersRunTheirOwnSequences) {
    ASSERT_TRUE(DB());
    const UIDRef story = Story();
    ICommandSequence* seq = nullptr;
    TestProvider provider;
    provider.answer = [&](IPDFExport*, int32_t kind, int32_t index) {
        if (seq) CmdUtils::AbortCommandSequence(seq);
        seq = nullptr;
        if (kind != kPDFExportPageEvent) return 1;
        seq = CmdUtils::BeginAbortableCmdSeq();
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        const std::u16string text = u"Record" + std::u16string(1, char16_t(u'A' + index));
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(text))));
        EXPECT_EQ(CmdUtils::ProcessCommand(replace), 0);
        // The refused entry's record is still put in and rolled back, so the third entry starts
        // from "Original" again and reads "RecordC greeting words".
        return index == 1 ? 0 : 1;  // the second entry is left out
    };
    const std::string path = TempPath("export-command-class.pdf");
    ExportRun run(doc, Uncompressed(), path, {0, 0, 0, 1});
    // Checks the three interfaces that the constructor may have left empty before they are used.
    ASSERT_TRUE(run.cmd && run.data && run.output);
    run.data->AddSetupProvider(&provider);
    run.data->SetShowProgress(false);
    ASSERT_EQ(run.Process(), 0);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageWords(path, 3),
              (std::vector<std::string>{"RecordA greeting words", "RecordC greeting words", "Second page"}));
    // Four entries less the refused one.
    EXPECT_EQ(run.data->PagesWritten(), 3);
    EXPECT_FALSE(run.data->WasCancelled());
    EXPECT_EQ(provider.events.back(), std::make_pair(kPDFExportEndEvent, int32_t(-1)));

    // A failure is the command's: the global error code, no file, a warning.
    const std::string bad = TempPath("export-command-class-bad.pdf");
    // Entry 9 lies outside the two pages of the document.
    ExportRun failing(doc, Uncompressed(), bad, {0, 9});
    EXPECT_NE(failing.Process(), 0);
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(failing.data->GetWarnings().empty());
}

// The document is changed between two exports of a job to show where a reused group comes from:
// with the kept preparation object the old text appears, without it the new one.
TEST_F(PdfExport, ALaterExportOfTheJobWritesAReusedFormFromThePreparationObjectNotFromTheDocument) {
    ASSERT_TRUE(DB());
    ScriptedFormProvider provider;
    provider.codes = {1, 2, 5};  // text and fill in one group, the picture on its own
    PDFFormXObjectRegistry registry;
    const UID firstPage = host::layout::DocumentPages(DB()).front();

    // The first export of the job: the distinct pages, the preparation
    // object taken from the command's set-up and kept.
    const std::string first = TempPath("export-prepared-1.pdf");
    ExportRun one(doc, Uncompressed(), first, {0, 0});
    ASSERT_TRUE(one.output);
    // The list names page 0 twice, but the preparation is given the page once.
    UIDList distinct(DB());
    distinct.Append(firstPage);
    one.output->SetPageUIDs(distinct);
    // This reference is taken before the export runs and stays valid for the later one,
    // independent of what the first command does with its own.
    InterfacePtr<IPDFPreparation> preparation(one.output->QueryPreparation());
    ASSERT_TRUE(preparation);
    one.data->SetFormXObjectProvider(&provider, &registry);
    ASSERT_EQ(one.Process(), 0);
    ASSERT_TRUE(QpdfChecks(first));
    EXPECT_EQ(preparation->GetPages().Length(), 1);
    // ID 1 is the first that the provider gives out, for the group of text and fill.
    EXPECT_TRUE(preparation->HasForm(1));
    EXPECT_EQ(preparation->CountForms(), 1);

    // The document changes between the exports.
    {
        // Made without a sequence to abort, so the change stays for the two exports that follow.
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(Story()));
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(u"Replaced"))));
        ASSERT_EQ(CmdUtils::ProcessCommand(replace), 0);
    }

    // A later export of the job, given the kept object: the reused group is
    // written into its own file from the kept drawing.
    const std::string second = TempPath("export-prepared-2.pdf");
    ExportRun two(doc, Uncompressed(), second, {0});
    // Has to be set before the command is processed, since the reused form is drawn during the
    // run.
    two.output->SetPreparation(preparation);
    two.data->SetFormXObjectProvider(&provider, &registry);
    ASSERT_EQ(two.Process(), 0);
    ASSERT_TRUE(QpdfChecks(second));
    std::set<QPDFObjGen> forms;
    const auto placed = FormsByPage(second, &forms);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].size(), 1u);
    EXPECT_TRUE(HasText(placed[0][0]) && HasFill(placed[0][0]));
    // The document now reads "Replaced greeting words", so the old words can only come from the
    // drawing kept in the preparation object.
    EXPECT_EQ(PageWords(second, 1), std::vector<std::string>{"Original greeting words"});
    EXPECT_EQ(provider.nextID, 1) << "the second export reused the job's ID";
    EXPECT_EQ(registry.ListB().at(1), std::vector<int32_t>{2});
    InterfacePtr<IPDFPreparation> given(two.output->QueryPreparation());
    EXPECT_EQ(given.get(), preparation.get()) << "the command keeps the object it was given";

    // Without the preparation object the group is drawn from the document.
    const std::string third = TempPath("export-prepared-3.pdf");
    // Uses the same provider and registry as before. The preparation object is the one thing not
    // passed on, so it alone accounts for the different text.
    ExportRun three(doc, Uncompressed(), third, {0});
    three.data->SetFormXObjectProvider(&provider, &registry);
    ASSERT_EQ(three.Process(), 0);
    ASSERT_TRUE(QpdfChecks(third));
    EXPECT_EQ(PageWords(third, 1), std::vector<std::string>{"Replaced greeting words"});
}

// The page is made from the union of the items' bounds, not from the document's page. Left to
// right it spans 36 to 400 and top to bottom 200 to 400.
TEST_F(PdfExport, AnItemListGivesOnePageSizedToTheItemsPlusBleedWithOnlyThoseItems) {
    ASSERT_TRUE(DB());
    const std::vector<UID> items = PageItems(0);
    // The filled frame [36, 200, 200, 300] and the picture frame
    // [300, 300, 400, 400]: 364 x 200 points, plus 5 points of bleed each side.
    PDFExportSettings settings = Uncompressed();
    settings.bleedMode = 1;
    settings.bleedTop = settings.bleedBottom = settings.bleedInside = settings.bleedOutside = 5;
    const std::string path = TempPath("export-items.pdf");
    // The call adds the pages it wrote to the caller's count, so starting from 3 tells adding
    // apart from overwriting: the result is 4.
    int32_t count = 3;
    TestHandler handler;
    SessionDrawEventDispatcher().Register(&handler, kDrawShapeEvent);
    ASSERT_EQ(host::pdf::ExportUIDListToPDF(DB(), {items[1], items[2]}, path, settings, &count), 0);
    SessionDrawEventDispatcher().UnregisterAll(&handler);
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(QpdfChecks(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    ASSERT_EQ(pdf.getAllPages().size(), 1u);
    QPDFObjectHandle page = pdf.getAllPages().front();
    const auto box = [&](const char* key) {
        std::vector<double> v;
        for (QPDFObjectHandle n : page.getKey(key).getArrayAsVector()) v.push_back(n.getNumericValue());
        return v;
    };
    // 364 + 2 * 5 = 374 wide and 200 + 2 * 5 = 210 high; the trim box lies 5 points inside on each
    // side and ends at 369 and 205.
    EXPECT_EQ(box("/MediaBox"), (std::vector<double>{0, 0, 374, 210}));
    EXPECT_EQ(box("/TrimBox"), (std::vector<double>{5, 5, 369, 205}));
    const std::string pdfBytes = ReadFile(path);
    EXPECT_GT(Count(pdfBytes, "0.1 0.2 0.3 0.4 k"), 0);
    EXPECT_GT(Count(pdfBytes, "/Subtype /Image"), 0);
    EXPECT_TRUE(Words(PdfText(path)).empty()) << "the text frame is not in the list";
    EXPECT_FALSE(handler.seen.empty());
    for (const TestHandler::Seen& seen : handler.seen) EXPECT_EQ(seen.flags & kDrawForOutputFlag, kDrawForOutputFlag);
    // An empty list writes nothing and fails.
    const std::string none = TempPath("export-no-items.pdf");
    EXPECT_NE(host::pdf::ExportUIDListToPDF(DB(), {}, none, settings, &count), 0);
    ClearGlobalErrorCode();
    // The failed call must leave the count as it was.
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(std::filesystem::exists(none));
}

// The three possible sources have different top bleeds, so the result tells which one was taken: 9
// from "Press", 3 from the current settings, 0 from the first preset.
TEST_F(PdfExport, PresetsByNameAndTheLastUsedName) {
    PDFExportPresets& presets = SessionPDFExportPresets();
    PDFExportSettings press;
    press.bleedTop = 9;
    presets.Add(PMString("Press", PMString::kNoTranslate), press);
    PDFExportSettings current = host::pdf::CurrentPDFExportSettings();
    current.bleedTop = 3;
    host::pdf::SetCurrentPDFExportSettings(current);
    // A name that is given wins over the last used one. An empty name falls back to the last used
    // name, and from there to the preset, the current settings or the first preset.
    struct Case {
        const char* name;
        const char* lastUsed;
        double bleedTop;
    } cases[] = {
        {"Press", "", 9},
        {"No such preset", "", 0},  // the first preset
        {"", "Press", 9},
        {"", "Press (modified)", 3},  // the current settings
        {"", "[Custom]", 3},  // the translated "GenStlEdtCustomName"
        {"", "GenStlEdtCustomName", 0},  // the key itself names no preset
    };
    for (const Case& c : cases) {
        presets.SetLastUsedName(PMString(c.lastUsed, PMString::kNoTranslate));
        // Bound to the document first, because applying a preset replaces the values but has to
        // keep the document.
        PDFExportSettings settings = PDFExportSettings().BoundTo(doc);
        presets.Apply(&settings, PMString(c.name, PMString::kNoTranslate));
        EXPECT_EQ(double(settings.bleedTop), c.bleedTop) << c.name << " / " << c.lastUsed;
        EXPECT_EQ(settings.document, doc);
    }
}

// The dialog is answered by a script in place of a user. Confirming takes over the edited values;
// cancelling, or having no answer, leaves the settings and the last used name as they were.
TEST_F(PdfExport, TheExportDialogTakesAScriptsAnswersAndOtherwiseKeepsTheCurrentSettings) {
    ASSERT_TRUE(DB());
    host::ui::IUIDriver* driver = host::ui::Driver();
    ASSERT_TRUE(driver);
    driver->SetReportStream(nullptr);
    PDFExportPresets& presets = SessionPDFExportPresets();
    PDFExportSettings press;
    press.bleedTop = 9;
    // The opposite of the value that the unedited cases expect, so that choosing the preset shows
    // in more than the bleed.
    press.compress = false;
    presets.Add(PMString("Press", PMString::kNoTranslate), press);
    presets.SetLastUsedName(PMString("[Default]", PMString::kNoTranslate));
    const PDFExportSettings start = PDFExportSettings().BoundTo(doc);

    struct Case {
        const char* name;
        const char* actions;  // the dialog step's actions; null: no step at all
        bool confirmed;
        double bleedTop;
        bool compress, cropMarks;
        int32_t compatibility;
        const char* lastUsed;
        // The number of dialogs that came up without a step in the script.
        int32_t unexpected;
    } cases[] = {
        {"edited and confirmed",
         R"([{"check": "0x7F4322", "state": 2}, {"set": "0x7F4323", "state": 2}, {"set": "0x7F4329", "value": 12},
             {"set": "0x7F4321", "value": 13}, {"press": "kOKButtonWidgetID"}])",
         true, 12, true, true, 13, "[Default] (modified)", 0},
        {"a preset chosen", R"([{"selectText": "Press", "set": "0x7F4320"}, {"check": "0x7F4329", "value": 9},
             {"press": "kOKButtonWidgetID"}])", true, 9, false, false, 0, "Press", 0},
        {"the document's bleed disables the bleeds",
         R"([{"set": "0x7F4328", "state": 2}, {"check": "0x7F432C", "enabled": false}, {"press": "kOKButtonWidgetID"}])",
         true, 0, true, false, 0, "[Default] (modified)", 0},
        {"cancelled", R"([{"set": "0x7F4329", "value": 30}, {"press": "kCancelButtonWidgetID"}])", false, 0, true, false,
         0, "[Default]", 0},
        {"no answer in the script", nullptr, false, 0, true, false, 0, "[Default]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A confirmed case changes the last used name, so it is put back before each case;
        // otherwise the next one would start from "Press" or from a modified preset.
        presets.SetLastUsedName(PMString("[Default]", PMString::kNoTranslate));
        driver->ClearEvents();
        driver->ClearScript();
        if (c.actions) {
            std::string error;
            // Wraps the case's actions into the one script step for this dialog, so the table
            // holds just what differs.
            ASSERT_TRUE(driver->LoadScript(std::string(R"([{"dialog": 4300, "plugin": "0x7F0000", "do": )") +
                                               c.actions + "}]",
                                           &error))
                << error;
        }
        // A fresh copy for each case, so the edits of one do not reach the next.
        PDFExportSettings settings = start;
        EXPECT_EQ(RunPDFExportDialog(&settings), c.confirmed);
        EXPECT_EQ(double(settings.bleedTop), c.bleedTop);
        EXPECT_EQ(settings.compress, c.compress);
        EXPECT_EQ(settings.cropMarks, c.cropMarks);
        EXPECT_EQ(settings.compatibility, c.compatibility);
        EXPECT_EQ(settings.document, doc);
        EXPECT_EQ(presets.LastUsedName().GetUTF8String(), c.lastUsed);
        EXPECT_EQ(driver->UnexpectedCount(), c.unexpected);
        // The step must have been consumed; one left over would mean that the dialog did not come
        // up.
        EXPECT_EQ(driver->RemainingSteps(), 0u);
    }
}

// The preferences belong to the session, so a caller that changes them for one export has to save
// the old values first and set them again afterwards.
TEST_F(PdfExport, ThePreferenceCommandsTenValuesAreSetAndRestoredByACallerThatSavesThem) {
    ASSERT_TRUE(DB());
    const PDFExportPrefValues saved = GetPDFExportPrefs();
    PDFExportPrefValues set;
    set.rangeMode = 1;
    // Four different bleeds, so that sides swapped or mixed up change the page size: the width
    // grows by 3 + 4 to 619 and the height by 1 + 2 to 795.
    set.bleedTop = 1;
    set.bleedBottom = 2;
    set.bleedInside = 3;
    set.bleedOutside = 4;
    set.bleedMode = 1;
    set.value = 2;
    set.omitEPS = 1;
    set.omitTIFF = 1;
    set.imageMode = 1;
    ASSERT_EQ(ProcessPDFExportPrefsCmd(set), 0);
    EXPECT_EQ(GetPDFExportPrefs(), set);
    // The export takes them: bleeds grow the page, the picture data is left out.
    PDFExportSettings settings = host::pdf::CurrentPDFExportSettings();
    settings.compress = false;
    PdfExportCommand cmd(doc, settings);
    const std::string path = TempPath("export-prefs.pdf");
    ASSERT_EQ(Export(cmd, path, {0}), 0);
    ASSERT_TRUE(QpdfChecks(path));
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(Count(pdf, "/Subtype /Image"), 0);
    EXPECT_GT(Count(pdf, "0.1 0.2 0.3 0.4 K"), 0) << "the picture's frame is still drawn";
    EXPECT_NE(pdf.find("/MediaBox [0 0 619 795]"), std::string::npos);

    // Values out of range change nothing.
    PDFExportPrefValues bad = set;
    // One value of an otherwise valid set is spoiled at a time. The command must refuse the whole
    // set, and the comparison below shows that the earlier values are still in place.
    bad.omitTIFF = 3;
    EXPECT_NE(ProcessPDFExportPrefsCmd(bad), 0);
    ClearGlobalErrorCode();
    bad = set;
    bad.bleedTop = -1;
    EXPECT_NE(ProcessPDFExportPrefsCmd(bad), 0);
    ClearGlobalErrorCode();
    EXPECT_EQ(GetPDFExportPrefs(), set);

    ASSERT_EQ(ProcessPDFExportPrefsCmd(saved), 0);
    EXPECT_EQ(GetPDFExportPrefs(), saved);
}

// The base class sends the event kinds to three virtual methods and answers the rest itself. The
// exporter pointer may be null here because none of the overrides uses it.
TEST(PdfExportSetupProvider, KindsOtherThanBeginPageAndEndAreAnsweredOne) {
    struct Provider : CPDFExportSetupProvider {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        void AddRef() const override {}
        void Release() const override {}
        // Answers 0 so that its result can be told from the 1 that the other kinds get.
        int32_t PageEvent(IPDFExport*, int32_t) override { return 0; }
        void BeginExport(IPDFExport*) override { ++begun; }
        void EndExport(IPDFExport*) override { ++ended; }
        int begun = 0, ended = 0;
    } provider;
    EXPECT_EQ(provider.HandleExportEvent(nullptr, kPDFExportBeginEvent, -1), 1);
    EXPECT_EQ(provider.HandleExportEvent(nullptr, kPDFExportPageEvent, 0), 0);
    EXPECT_EQ(provider.HandleExportEvent(nullptr, kPDFExportEndEvent, -1), 1);
    for (int32_t kind : {2, 3, 5, 99, -1}) EXPECT_EQ(provider.HandleExportEvent(nullptr, kind, 0), 1) << kind;
    // Still one after the unknown kinds, so none of those was taken for a begin or an end.
    EXPECT_EQ(provider.begun, 1);
    EXPECT_EQ(provider.ended, 1);
}

// With progress switched off the display is suspended for the length of the export and resumed
// afterwards, so the quiet export adds no bar to the recorded events.
TEST_F(PdfExport, TheProgressBarIsShownUnlessProgressIsOffThenTheDisplayIsSuspendedAroundTheExport) {
    ASSERT_TRUE(DB());
    InterfacePtr<IProgressService> service(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
    TestProvider provider;
    bool suspendedDuring = false;
    provider.answer = [&](IPDFExport*, int32_t, int32_t) {
        // Overwritten at each event, so after an export it holds the state at the end event, while
        // the export is still running.
        suspendedDuring = service->IsSuspended();
        return 1;
    };
    PdfExportCommand shown(doc, Uncompressed());
    shown.AddSetupProvider(&provider);
    ASSERT_EQ(Export(shown, TempPath("export-progress.pdf"), {0, 0, 1}), 0);
    EXPECT_FALSE(suspendedDuring);
    PdfExportCommand quiet(doc, Uncompressed());
    quiet.AddSetupProvider(&provider);
    quiet.SetShowProgress(false);
    ASSERT_EQ(Export(quiet, TempPath("export-quiet.pdf"), {0}), 0);
    EXPECT_TRUE(suspendedDuring);
    EXPECT_FALSE(service->IsSuspended());
    const auto bars = hosttest::UIEvents(host::ui::UIEvent::Kind::Progress);
    // Two exports but one bar, the one of the export that shows its progress.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].text, "Exporting PDF");
    // The bar ran to its end: three list entries over the range 0..30 make ten steps for an entry.
    EXPECT_EQ(bars[0].answer, 30);
    EXPECT_EQ(bars[0].detail, "range 0..30");
}

// Bars nest like scopes: a new one becomes the current bar, and its end makes the one around it
// current again.
TEST(RangeProgressBarCancel, OnlyABarWithCancelCanBeCancelledAndCurrentIsTheInnermost) {
    EXPECT_EQ(RangeProgressBar::Current(), nullptr);
    // The last argument gives the bar its Cancel; the inner bar below is made without it.
    RangeProgressBar outer(PMString("Outer", PMString::kNoTranslate), 0, 10, true);
    {
        RangeProgressBar inner(PMString("Inner", PMString::kNoTranslate), 0, 10);
        EXPECT_EQ(RangeProgressBar::Current(), &inner);
        // Has no effect on a bar without Cancel and is not passed on to the outer bar, as the
        // check after the block shows.
        inner.PressCancel();
        EXPECT_FALSE(inner.WasCancelled());
    }
    EXPECT_EQ(RangeProgressBar::Current(), &outer);
    EXPECT_FALSE(outer.WasCancelled());
    RangeProgressBar::Current()->PressCancel();
    EXPECT_TRUE(outer.WasCancelled());
}

// No provider is added to the command here. The one from the plug-in has to be found by the export
// itself, which is why this test makes its own host with the plug-in instead of using the
// fixture's.
TEST(PdfExportRegistry, SetUpProvidersAreFoundThroughTheServiceRegistry) {
    TestHost host(hosttest::Only(hosttest::TestPlugInFolder("output"), {"TestExportProvider"}));
    const UIDRef doc = OpenDescription(kTwoPages);
    ASSERT_TRUE(doc.GetDataBase());
    PDFExportSettings settings;
    settings.compress = false;
    PdfExportCommand cmd(doc, settings);
    const std::string path = TempPath("export-registry.pdf");
    cmd.SetOutputFile(path);
    cmd.SetPageList({0, 0, 1});
    ASSERT_EQ(cmd.Run(), 0);
    ASSERT_TRUE(QpdfChecks(path));
    // The plug-in's provider left the second entry out.
    EXPECT_EQ(Words(PdfText(path, 2, 2)), (std::vector<std::string>{"Second", "page"}));
    // Three entries less the one that the plug-in's provider refused.
    EXPECT_EQ(cmd.PagesWritten(), 2);
}

}  // namespace
