// Text import into story ranges: the filter indexes, every import mode
// through a temporary story, the end-of-story mark, the markup import that
// keeps the first character's paragraph, failed imports that leave the
// story as it was, the tagged-text file import with a translation table
// and its error paths, and the preview that the tagged-text import opens.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "IBoolData.h"
#include "IDocument.h"
#include "IStoryList.h"
#include "IStringData.h"
#include "ITextImportPrefs.h"
#include "SessionWorkspace.h"
#include "TestHome.h"
#include "TextTestSupport.h"
#include "UIRecord.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/import/LinkedTextFile.h"
#include "docops/import/RangeImport.h"
#include "docops/import/TaggedTextFileImport.h"
#include "docops/import/TextImportFilters.h"
#include "docops/text/TaggedTextHeader.h"
#include "links/TransTable.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "ui/tools/TagsPreviewDialog.h"

namespace {

using namespace texttest;
namespace fs = std::filesystem;

// Drives the import functions against a story in a test document and reads the results back. A
// typical test fills the story with SetText, imports over an index and length, then checks the
// text, the attributes in effect at chosen indexes and the status, where 0 is success. Two derived
// fixtures cover files on disk; they change process-wide state (the current record definition, the
// file calls, a preference) in their constructors or tests and put it back in their destructors.
// Dialogs and file choosers are answered by a UI script, which has to be loaded before the call
// that opens them.
class TextImport : public TextHost {
protected:
    // The fields start at -9, a value that none of the tests expects, so an output the import
    // never wrote fails its comparison instead of passing by chance.
    struct Result {
        int16_t status = -9;
        int16_t imported = -9;
        int32_t importedLength = -9;
        int32_t modeUsed = -9;
    };
    // The index is this helper's own copy, so a change the import makes through the pointer stays
    // here and callers can keep passing literal positions. The text goes in as raw bytes up to its
    // first NUL; tests that need a Unicode string call the import directly with
    // PMString::FromUTF8.
    Result Import(int32_t index, int32_t length, const std::string& text, int32_t mode) {
        Result r;
        r.status = ImportTaggedTextIntoRange(model.get(), &index, length, PMString(text.c_str(), PMString::kNoTranslate),
                                             &r.imported, &r.importedLength, mode, &r.modeUsed);
        return r;
    }
    // Gives -1 when the document has no story list, which cannot be mistaken for a real count.
    int32_t StoryCount() {
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc.Doc()));
        return stories ? stories->GetStoryCount() : -1;
    }
    // An empty string means either that no style attribute was found at the index or that its
    // value is empty; the tests read both as "no style applied".
    std::string FontStyleAt(int32_t index) {
        InterfacePtr<IStringData> s = InEffect<IStringData>(index, kTextAttrFontStyleBoss);
        return s ? s->GetString().GetUTF8String() : "";
    }
    fs::path File(const std::string& name, const std::string& bytes) {
        const fs::path path = hosttest::TestHome::Current() / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned. Binary mode keeps line ends and high bytes exactly as
        // given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(TextImport, FilterIndexesByNameAndTheTextFilterForAnUnknownName) {
    const int32_t rtf = FindTextImportFilter("RTF Import Filter");
    const int32_t tagged = FindTextImportFilter("InDesign Tagged Text");
    const int32_t text = FindTextImportFilter("Text Import Filter");
    EXPECT_NE(rtf, tagged);
    EXPECT_NE(tagged, text);
    for (int32_t index : {rtf, tagged, text}) EXPECT_TRUE(index >= 0 && index < CountImportProviders());
    // An unknown name and a null name both fall back to the text filter, so a caller gets a usable
    // index rather than an error value.
    EXPECT_EQ(FindTextImportFilter("Excel Import Filter"), text);
    EXPECT_EQ(FindTextImportFilter(nullptr), text);
    EXPECT_EQ(RtfImportFilterIndex(), rtf);
    EXPECT_EQ(TaggedTextImportFilterIndex(), tagged);
    EXPECT_EQ(TextImportFilterIndex(), text);
}

TEST_F(TextImport, EveryModeReplacesTheRangeThroughATemporaryStory) {
    // Taken before the first import; a temporary story left behind by one of the cases would raise
    // the later counts above it.
    const int32_t stories = StoryCount();
    // In the last three cases the import picks the mode from the start of the text: a tagged-text
    // header gives 1, an opening {\rtf gives 2, and neither gives -1 with the text inserted as it
    // stands. Explicit tagged mode leaves a line end after the text, hence "bold\r world", while
    // the automatic mode does not. In the Mac case byte 0x8E is é, which reads back as C3 A9 in
    // UTF-8.
    const struct {
        int32_t mode;
        std::string text, result;
        int32_t modeUsed;
    } cases[] = {
        {0, "plain <B>", "Hello plain <B> world", 0},
        {kImportModeTagged, "<ct:Bold>bold", "Hello bold\r world", 1},
        // A text with its own Mac header keeps it and is read as Mac text.
        {kImportModeTagged, "<ASCII-MAC><ct:Bold>caf\x8E", "Hello caf\xC3\xA9\r world", 1},
        {kImportModeRtf, "{\\rtf1 {\\b rich}}", "Hello rich world", 2},
        {kImportModeKvt, "<B>kvt<P>", "Hello kvt world", 3},
        {kImportModeAny, "<ASCII-WIN>\r\n<ct:Bold>auto", "Hello auto world", 1},
        {kImportModeAny, "{\\rtf1 {\\b rich}}", "Hello rich world", 2},
        {kImportModeAny, "just text", "Hello just text world", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case needs the fresh text: "Hello " fills indexes 0 to 5, so index 6 with length 5
        // covers exactly the X characters.
        SetText(u"Hello XXXXX world");
        const Result r = Import(6, 5, c.text, c.mode);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.imported, 1);
        EXPECT_EQ(r.modeUsed, c.modeUsed);
        EXPECT_EQ(Utf8(), c.result);
        EXPECT_EQ(StoryCount(), stories);  // the temporary story is gone
    }
    // Mode 1 and mode 3 carry the tags' formatting; mode 3 leaves no extra
    // line end behind.
    SetText(u"Hello XXXXX world");
    // The length counts the characters that reached the story, not the markup: "<B>kvt<P>" is nine
    // characters long but yields 3.
    ASSERT_EQ(Import(6, 5, "<B>kvt<P>", kImportModeKvt).importedLength, 3);
    EXPECT_EQ(FontStyleAt(6), "Bold");
    // In "Hello kvt world" the imported word takes 6 to 8 and the space 9, so index 10 is the w of
    // "world"; the bold must not spill onto it.
    EXPECT_EQ(FontStyleAt(10), "");
    EXPECT_EQ(Import(0, 0, "x", kImportModeAny).status, 0);  // an empty range is an insert
    EXPECT_EQ(Utf8(), "xHello kvt world");
}

// With the preview on, a tagged-text import shows the text it built (its
// header included): an edit confirmed with OK is what goes in, Cancel
// imports the text as built, and a preview switched off stays away.
TEST_F(TextImport, TheTaggedTextPreviewShowsTheBuiltTextAndImportsWhatItHoldsAfterwards) {
    // The hook is a global, so the installed value is kept and put back at the end of the test.
    // The checks in between are EXPECTs, which do not leave the test early and skip that step.
    TaggedTextPreviewProc installed = TaggedTextPreviewHook;
    TaggedTextPreviewHook = &PreviewTaggedText;  // as start-up installs it
    SetText(u"Hello XXXXX world");
    // A text as the import builds it (with its header), as a JSON string's
    // content.
    auto built = [this](const std::string& text) {
        // The header is built for position 6, the same index the import below uses, so that the
        // string matches what the preview shows. Carriage returns, line feeds and quotes are then
        // escaped, because the result is pasted into a JSON script.
        std::string bytes = text, json;
        AddTaggedTextHeader(&bytes, model.get(), 6, 0);
        for (const char ch : bytes) json += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : ch == '"' ? "\\\"" : std::string(1, ch);
        return json;
    };
    // The order of the cases matters, because the option is set to 1 only once, before the loop.
    // The first two leave it on, the third switches it off inside the dialog, and the fourth
    // relies on that: it has no actions and expects no dialog. The line number only labels a
    // failure.
    struct Case {
        int line;
        std::string actions;
        const char* result;
        uint8_t option;
    } cases[] = {
        {__LINE__, R"({ "check": "0x1B9DF6", "text": ")" + built("<ct:Bold>bold") + R"(" }, { "set": "0x1B9DF6", "text": ")" +
                       built("<ct:Italic>edited") + R"(" }, { "press": "kOKButtonWidgetID" })",
         "Hello edited\r world", 1},
        {__LINE__, R"({ "set": "0x1B9DF6", "text": ")" + built("edited") + R"(" }, { "press": "kCancelButtonWidgetID" })",
         "Hello bold\r world", 1},
        {__LINE__, R"({ "set": "0x1B9DF9", "state": 0 }, { "press": "kOKButtonWidgetID" })", "Hello bold\r world", 0},
        {__LINE__, "", "Hello bold\r world", 0},  // no preview any more
    };
    AppPrefs().taggedTextOption = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetText(u"Hello XXXXX world");
        // Drops the events of the previous case, so the dialog check below sees this import alone.
        host::ui::Driver()->ClearEvents();
        if (!c.actions.empty()) hosttest::LoadUIScript(R"([ { "dialog": 303, "do": [ )" + c.actions + " ] } ]");
        EXPECT_EQ(Import(6, 5, "<ct:Bold>bold", kImportModeTagged).status, 0);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        // Holds in both directions: a case with actions must have opened a dialog, and the case
        // without must not have.
        EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).empty(), c.actions.empty());
        EXPECT_EQ(Utf8(), c.result);
        EXPECT_EQ(AppPrefs().taggedTextOption, c.option);
    }
    TaggedTextPreviewHook = installed;
}

TEST_F(TextImport, ReplacingTheLastRangeKeepsTheEndOfStoryMark) {
    // The int32_t{...} around each mode gives the list a single element type, which a loop over a
    // braced list needs.
    for (const int32_t mode : {int32_t{0}, int32_t{kImportModeTagged}, int32_t{kImportModeKvt}, int32_t{kImportModeAny}}) {
        SCOPED_TRACE(mode);
        SetText(u"abc def");
        // The range reaches the story's total length, its mark included.
        const Result r = Import(4, 4, "xyz", mode);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(Utf8().substr(0, 7), "abc xyz");
        EXPECT_EQ(model->GetChar(model->TotalLength() - 1), u'\r');
    }
    SetText(u"abc def");
    EXPECT_EQ(ReplaceTextRangeWithAttrs(model.get(), 4, 4, PMString("q", PMString::kNoTranslate), 0), 0);
    EXPECT_EQ(Utf8(), "abc q");
    // Five characters of "abc q" and the mark; a total of 5 would mean that the mark went with the
    // replaced range.
    EXPECT_EQ(model->TotalLength(), 6);
}

TEST_F(TextImport, MarkupOverARangeKeepsTheFirstCharactersParagraphAndNoExtraLineEnd) {
    SetText(u"Hello world\rnext");
    ASSERT_EQ(Apply(0, 1, List({Int(kTextAttrAlignmentBoss, 1).get()})), 0);  // centred
    // Sets the size on the w alone, the first character of the range replaced below, so that a
    // size of 20 on the new text can only come from that character.
    ASSERT_EQ(Apply(6, 1, List({Real(kTextAttrPointSizeBoss, 20).get()})), 0);
    int32_t count = -1;
    const std::string markup = "New";
    EXPECT_EQ(ImportKvtMarkupIntoRange(model.get(), reinterpret_cast<const uint8_t*>(markup.data()), 3, 6, 5, &count, 0),
              0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Utf8(), "Hello New\rnext");
    EXPECT_EQ(AlignmentAt(6), 1);
    EXPECT_EQ(SizeAt(6), 20);  // the first character's size came with the header
    // "Hello New" and its line end take 0 to 9, so index 11 lies in "next"; the centring must stay
    // in the first paragraph.
    EXPECT_EQ(AlignmentAt(11), 0);
    // Index and length 0: the whole story.
    EXPECT_EQ(ImportKvtMarkupIntoRange(model.get(), reinterpret_cast<const uint8_t*>("All"), 3, 0, 0, &count, 0), 0);
    EXPECT_EQ(Utf8(), "All");
    EXPECT_EQ(ImportKvtMarkupIntoRange(nullptr, nullptr, 0, 0, 0, &count, 0), 1);
}

TEST_F(TextImport, AFailedImportLeavesTheStoryAsItWas) {
    // Unicode ends at 0x10FFFF, so this is the first value past it. The valid "ok" in front means
    // the failure comes after some good text, which must not stay in the story either.
    const std::string bad = "ok<0x110000>";  // no such character: the host's importer refuses it
    for (const int32_t mode : {int32_t{kImportModeTagged}, int32_t{kImportModeKvt}}) {
        SCOPED_TRACE(mode);
        SetText(u"Hello there world");
        // Gives "there", indexes 6 to 10, a size of its own. Reading its last character after the
        // failure shows that formatting was restored as well as text.
        ASSERT_EQ(Apply(6, 5, List({Real(kTextAttrPointSizeBoss, 20).get()})), 0);
        const Result r = Import(6, 5, bad, mode);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.imported, 0);
        EXPECT_EQ(Utf8(), "Hello there world");
        EXPECT_EQ(SizeAt(10), 20);
    }
    int32_t count = -1;
    EXPECT_EQ(ImportKvtMarkupIntoRange(model.get(), reinterpret_cast<const uint8_t*>(bad.data()),
                                       static_cast<int32_t>(bad.size()), 6, 5, &count, 1),
              1);
    EXPECT_EQ(Utf8(), "Hello there world");
    EXPECT_EQ(SizeAt(10), 20);  // the style reset was rolled back with it
    // Two groups are opened and neither is closed, so the RTF importer fails and the range must
    // stay untouched.
    EXPECT_EQ(Import(6, 5, "{\\rtf1 {", kImportModeRtf).status, 1);
    EXPECT_EQ(Utf8(), "Hello there world");
}

TEST_F(TextImport, TheGuardSwitchesTheDocumentTextOptionOffAroundTheReplace) {
    SetText(u"abc");
    // The option has to be on to begin with; otherwise finding it on after the replace would say
    // nothing about it being put back.
    ASSERT_TRUE(GetDocumentTextOption(doc.DB()));
    EXPECT_EQ(ReplaceTextRangeWithAttrs(model.get(), 0, 1, PMString("z", PMString::kNoTranslate), 1), 0);
    EXPECT_EQ(Utf8(), "zbc");
    EXPECT_TRUE(GetDocumentTextOption(doc.DB()));
    EXPECT_EQ(SetDocumentTextOption(doc.DB(), false), 0);
    EXPECT_FALSE(GetDocumentTextOption(doc.DB()));
}

TEST_F(TextImport, SavingTheImportPrefsSwitchesThemAndRestoringGivesBackTheSavedValues) {
    InterfacePtr<ITextImportPrefs> prefs(InstantiateAs<ITextImportPrefs>(GetSessionWorkspace()));
    ASSERT_TRUE(prefs);
    struct Case {
        bool textOption;
        int16_t first, second;
        int16_t switchedFirst;
    };
    // The switched first value follows the document's option, 1 for on and 0 for off, whatever was
    // there before, and the second becomes 0. With the option on, 7 and -3 turn into 1 and 0, are
    // overwritten with 42 and 43, and come back as 7 and -3. The last two cases start from the
    // opposite first value, so the switch is visible there too.
    for (const Case c : {Case{true, 7, -3, 1}, Case{false, 7, -3, 0}, Case{true, 0, 0, 1}, Case{false, 1, 5, 0}}) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(SetDocumentTextOption(doc.DB(), c.textOption), 0);
        prefs->Set(c.first, c.second);
        SaveTextImportPrefs(doc.DB());
        EXPECT_EQ(prefs->GetFirst(), c.switchedFirst);
        EXPECT_EQ(prefs->GetSecond(), 0);
        prefs->Set(42, 43);  // changed while saved
        RestoreTextImportPrefs();
        EXPECT_EQ(prefs->GetFirst(), c.first);
        EXPECT_EQ(prefs->GetSecond(), c.second);
        prefs->Set(9, 9);
        // A restore uses up the saved values, so a second one without a new save must leave 9 and
        // 9 alone.
        RestoreTextImportPrefs();  // nothing kept any more
        EXPECT_EQ(prefs->GetFirst(), 9);
        EXPECT_EQ(prefs->GetSecond(), 9);
    }
}

TEST_F(TextImport, EveryImportLeavesTheImportPrefsAsItFoundThem) {
    InterfacePtr<ITextImportPrefs> prefs(InstantiateAs<ITextImportPrefs>(GetSessionWorkspace()));
    ASSERT_TRUE(prefs);
    struct Case {
        const char* text;
        int32_t mode;
        int16_t status;
    };
    // The pair 5 and 6 set before each import differs from the 0 and 1 that saving switches to, so
    // a missing restore shows up. The refused RTF is there because the error path has to restore
    // as well.
    const Case cases[] = {
        {"plain", 0, 0},
        {"<ct:Bold>bold<ct:>", kImportModeTagged, 0},
        {"{\\rtf1 rich}", kImportModeRtf, 0},
        {"{\\rtf1 {", kImportModeRtf, 1},  // refused by the importer
        {"@:x", kImportModeKvt, 0},
        {"any", kImportModeAny, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetText(u"Hello world");
        prefs->Set(5, 6);
        EXPECT_EQ(Import(0, 5, c.text, c.mode).status, c.status);
        EXPECT_EQ(prefs->GetFirst(), 5);
        EXPECT_EQ(prefs->GetSecond(), 6);
    }
}

TEST_F(TextImport, ATextFileIsReadThroughTheTextFilter) {
    PMString text;
    EXPECT_EQ(ImportTextFile(IDFile(File("in.txt", "line one\nline two\n").string()), doc.DB(), &text), 0);
    // The text filter turns each line feed into a carriage return, the story's own line end.
    EXPECT_EQ(text.GetUTF8String(), "line one\rline two\r");
    const int32_t stories = StoryCount();
    EXPECT_EQ(ImportTextFile(IDFile((hosttest::TestHome::Current() / "absent.txt").string()), doc.DB(), &text), 1);
    // A file that cannot be read must not leave a temporary story in the document.
    EXPECT_EQ(StoryCount(), stories);
}

// ---- the tagged-text file ----------------------------------------------------------

class TaggedTextFile : public TextImport {
protected:
    // Writes a one-line table into the translation table folder and makes a record definition that
    // names it current. The definition is zeroed first, so just the two table fields carry values.
    // The name is stored with its length first: byte 0 holds 7, followed by the seven characters
    // of "kvt.txt" with no terminator needed.
    TaggedTextFile() {
        char path[1024];
        GetTransTableFolder(nullptr, path, nullptr);
        std::ofstream(fs::path(path) / "kvt.txt", std::ios::binary) << "<~>\t<e>\r\n";  // "~" becomes "e"
        definition = std::make_unique<RecordDefinition>();
        std::memset(definition.get(), 0, sizeof(RecordDefinition));
        definition->importTransTableOn = 1;
        definition->importTransTable[0] = 7;
        std::memcpy(definition->importTransTable + 1, "kvt.txt", 7);
        CurrentRecordDefinition = definition.get();
    }
    // The global pointer is cleared while the definition still exists, since the member is
    // destroyed only after this body and would leave it dangling. Resetting the file calls here
    // also covers a test that stopped early with its replacements in place.
    ~TaggedTextFile() override {
        CurrentRecordDefinition = nullptr;
        LoadImportTransTable(nullptr);
        KvtFileCalls() = DefaultKvtFileCalls();
    }
    std::unique_ptr<RecordDefinition> definition;
};

TEST_F(TaggedTextFile, ImportsThroughTheTranslationTableAsMarkupOrAsText) {
    const fs::path file = File("in.kvt", "H~llo <B>bold<P>");
    SetText(u"Start XXXX end");
    EXPECT_EQ(ImportKvtTaggedTextFile(model.get(), file.string().c_str(), 1, 6, 4), 0);
    EXPECT_EQ(Utf8(), "Start Hello bold end");
    // "Start " takes 0 to 5 and "Hello " 6 to 11, so index 12 is the b of "bold" and index 6 the H
    // in front of the tag.
    EXPECT_EQ(FontStyleAt(12), "Bold");
    EXPECT_EQ(FontStyleAt(6), "");
    EXPECT_TRUE(Alerts().empty());

    // As text: the Tagged Text with its header goes in as it is.
    SetText(u"Start XXXX end");
    EXPECT_EQ(ImportKvtTaggedTextFile(model.get(), file.string().c_str(), 0, 6, 4), 0);
    const std::string text = Utf8();
    // rfind with position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(text.rfind("Start <ASCII-WIN>", 0), 0u);
    EXPECT_NE(text.find("Hello <ct:><ct:Bold>bold<ct:>"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), " end");

    // A zero-length file imports an empty text over the whole story.
    SetText(u"Everything");
    EXPECT_EQ(ImportKvtTaggedTextFile(model.get(), File("empty.kvt", "").string().c_str(), 1, 0, 0), 0);
    EXPECT_EQ(Utf8(), "");
}

// Counts what the import opened, closed, allocated and freed.
struct FileCounts {
    // Static, because the replacement calls below are lambdas without captures and can reach only
    // data of this kind.
    static inline int opened, closed, allocated, freed;
    static void Reset() { opened = closed = allocated = freed = 0; }
};

TEST_F(TaggedTextFile, EveryFileErrorShowsItsAlertClosesTheFileFreesTheBufferAndReturnsMinusOne) {
    const fs::path file = File("in.kvt", "text");
    // Each case replaces one call and leaves the others null, meaning unchanged. A failing length
    // stops before the buffer is allocated, so 0 allocations; a failing read comes after it, so 1
    // allocation and 1 release. The failing allocate takes the place of the counting one and
    // therefore counts 0.
    const struct {
        int32_t alert;
        KvtFileLayer calls;
        int allocations;
    } cases[] = {
        {206, {nullptr, [](std::FILE*) -> int64_t { return -1; }, nullptr, nullptr, nullptr, nullptr}, 0},
        {70, {nullptr, nullptr, nullptr, nullptr, [](std::size_t) -> void* { return nullptr; }, nullptr}, 0},
        {35, {nullptr, nullptr, [](std::FILE*, void*, int64_t) -> int64_t { return -1; }, nullptr, nullptr, nullptr}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        host::ui::Driver()->ClearEvents();
        FileCounts::Reset();
        const KvtFileLayer real = DefaultKvtFileCalls();
        KvtFileLayer& calls = KvtFileCalls();
        // Starts again from the real calls, so the failure put in by the previous case does not
        // carry over. The wrappers below forward to DefaultKvtFileCalls, because going through
        // KvtFileCalls would make them call themselves.
        calls = real;
        calls.open = [](const char* path) {
            ++FileCounts::opened;
            return DefaultKvtFileCalls().open(path);
        };
        calls.close = [](std::FILE* f) {
            ++FileCounts::closed;
            DefaultKvtFileCalls().close(f);
        };
        calls.allocate = [](std::size_t size) {
            ++FileCounts::allocated;
            return DefaultKvtFileCalls().allocate(size);
        };
        calls.release = [](void* block) {
            ++FileCounts::freed;
            DefaultKvtFileCalls().release(block);
        };
        // Has to come after the counting wrappers are in place, as they would otherwise overwrite
        // the failing call.
        if (c.calls.length) calls.length = c.calls.length;
        if (c.calls.read) calls.read = c.calls.read;
        if (c.calls.allocate) calls.allocate = c.calls.allocate;
        SetText(u"keep me");
        EXPECT_EQ(ImportKvtTaggedTextFile(model.get(), file.string().c_str(), 1, 0, 0), -1);
        EXPECT_EQ(FileCounts::opened, 1);
        EXPECT_EQ(FileCounts::closed, 1);
        EXPECT_EQ(FileCounts::allocated, c.allocations);
        // Equal to the allocations: a buffer that was obtained is released once, and a null one is
        // not released at all.
        EXPECT_EQ(FileCounts::freed, c.allocations);
        EXPECT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Utf8(), "keep me");
    }
    // Error 34: the file cannot be opened.
    KvtFileCalls() = DefaultKvtFileCalls();
    host::ui::Driver()->ClearEvents();
    EXPECT_EQ(ImportKvtTaggedTextFile(model.get(), (hosttest::TestHome::Current() / "absent.kvt").string().c_str(), 1,
                                      0, 0),
              -1);
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Utf8(), "keep me");
}

}  // namespace

// ---- the linked text file ------------------------------------------------------------

namespace {

class LinkedTextFile : public TextImport {
protected:
    // The preference belongs to the application, not to the document, so the fixture keeps it and
    // the destructor puts it back for later tests.
    LinkedTextFile() { saved = AppPrefs().askOnPlaceFailure; }
    ~LinkedTextFile() override { AppPrefs().askOnPlaceFailure = saved; }
    int16_t Load(const std::string& name, int16_t locateOnly = 0) {
        // Cleared on each call, so an empty text afterwards proves that nothing was read rather
        // than showing the previous file.
        text = PMString();
        return LoadLinkedTextFile(PMString(name.c_str(), PMString::kNoTranslate), doc.DB(), 1, locateOnly, nullptr,
                                  nullptr, &ask, nullptr, nullptr, &abort, &text);
    }
    uint8_t saved;
    // Passed by address and kept between calls: once a dialog answer has set ask to 0, the next
    // Load starts with it.
    int16_t ask = 1, abort = 0;
    PMString text;
};

TEST_F(LinkedTextFile, FoundFilesAreReadAndOnlyPlainExistingLocalPathsAreFound) {
    // With the question switched off, a file that is not found just returns 1; the checks at the
    // end confirm that no alert or dialog appeared.
    AppPrefs().askOnPlaceFailure = 0;
    const std::string path = File("linked.txt", "linked text").string();
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(text.GetUTF8String(), "linked text");
    EXPECT_EQ(Load(path, 1), 0);
    EXPECT_EQ(text.GetUTF8String(), "");  // located, not read
    // The same existing file is refused once it is written as a URL, so the form of the path
    // decides here and not the file's presence.
    EXPECT_EQ(Load("file://" + path), 1);
    EXPECT_EQ(Load("http://example.com/a.txt"), 1);
    EXPECT_EQ(Load(hosttest::TestHome::Current().string()), 1);  // a folder
    EXPECT_EQ(Load(path + std::string(1100, 'x')), 1);            // past 1,024 bytes
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(LinkedTextFile, AMissingFileIsAskedForWhenThePreferenceIsOn) {
    AppPrefs().askOnPlaceFailure = 1;
    const std::string missing = (hosttest::TestHome::Current() / "gone.txt").string();
    const std::string chosen = File("chosen.txt", "chosen text").string();
    // Three answers to the same dialog are played in turn. This one gives up and sets abort, the
    // second leads to a file chooser whose file is then read, and the third sets ask to 0. That
    // one must come last, because no dialog opens after it.
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC1" } ] } ])");
    EXPECT_EQ(Load(missing), 1);
    EXPECT_EQ(abort, 1);
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" } ] },
                               { "choose": "open", "file": ")" + chosen + R"(" } ])");
    EXPECT_EQ(Load(missing), 0);
    EXPECT_EQ(text.GetUTF8String(), "chosen text");
    hosttest::LoadUIScript(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC2" } ] } ])");
    EXPECT_EQ(Load(missing), 1);
    EXPECT_EQ(ask, 0);
    // No Prompt holds: no further question.
    EXPECT_EQ(Load(missing), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

}  // namespace

namespace {

TEST_F(TaggedTextFile, TheMenuActionImportsTheChosenFileAndNothingWhenCancelled) {
    const fs::path file = File("menu.kvt", "<B>menu<P>");
    SetText(u"before");
    // The cancelled chooser comes first, while the story still holds "before", so any import at
    // all would show. The 0, 0 range in both calls stands for the whole story.
    hosttest::LoadUIScript(R"([ { "choose": "open", "cancel": true } ])");
    ChooseAndImportTaggedText(model.get(), 1, 0, 0);
    EXPECT_EQ(Utf8(), "before");
    hosttest::LoadUIScript(R"([ { "choose": "open", "file": ")" + file.string() + R"(" } ])");
    ChooseAndImportTaggedText(model.get(), 1, 0, 0);
    EXPECT_EQ(Utf8(), "menu");
    EXPECT_EQ(FontStyleAt(0), "Bold");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

}  // namespace

namespace {

TEST_F(TextImport, AccentedTextComesThroughEveryMode) {
    for (const int32_t mode : {int32_t{0}, int32_t{kImportModeTagged}, int32_t{kImportModeKvt}, int32_t{kImportModeAny}}) {
        SCOPED_TRACE(mode);
        SetText(u"Hello XXXXX world");
        int32_t index = 6;
        int16_t imported = 0;
        int32_t count = 0;
        // Called directly, with a Unicode string and a null pointer for the mode used, which the
        // function accepts.
        ASSERT_EQ(ImportTaggedTextIntoRange(model.get(), &index, 5, PMString::FromUTF8("caf\u00e9 \u00fcber"), &imported,
                                            &count, mode, nullptr),
                  0);
        const std::string expected = "Hello caf\u00e9 \u00fcber";
        // Only the start is compared, since explicit tagged mode puts a line end after the text.
        EXPECT_EQ(Utf8().substr(0, expected.size()), expected);
    }
    // A character Windows lacks, and curly quotes, inside a text with its
    // own header.
    SetText(u"Hello XXXXX world");
    int32_t index = 6;
    int16_t imported = 0;
    int32_t count = 0;
    // The header in the text makes the automatic mode read it as tagged text and is itself dropped
    // from the result. The Windows encoding has the curly quotes but not π, so π must get through
    // by another way than a plain byte.
    ASSERT_EQ(ImportTaggedTextIntoRange(model.get(), &index, 5,
                                        PMString::FromUTF8("<ASCII-WIN>\r\n\u201cpi \u03c0\u201d"), &imported, &count,
                                        kImportModeAny, nullptr),
              0);
    EXPECT_EQ(Utf8(), "Hello \u201cpi \u03c0\u201d world");
    // Plain text keeps what the platform encoding lacks.
    SetText(u"Hello XXXXX world");
    // The import receives the index by pointer, so it is set again before each call instead of
    // relying on what the last one left in it.
    index = 6;
    ASSERT_EQ(ImportTaggedTextIntoRange(model.get(), &index, 5, PMString::FromUTF8("\u65e5\u672c \u00e9"), &imported,
                                        &count, 0, nullptr),
              0);
    EXPECT_EQ(Utf8(), "Hello \u65e5\u672c \u00e9 world");
}

}  // namespace
