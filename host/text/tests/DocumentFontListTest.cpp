// A document's fonts: families by name, fonts set on text, the used-font
// list and the missing-font list.
#include "TextTestSupport.h"

#include <filesystem>

#include "IDocument.h"
#include "IDocumentFontList.h"
#include "IDocumentFontManager.h"
#include "IFontFamilyList.h"
#include "IFontManager.h"
#include "IStringData.h"
#include "ITextFontUtils.h"
#include "IUIDData.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// The string is marked as not to be translated, so a font name is compared and stored as written.
PMString Name(const char* utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

// The tests rely on no installed font having this family name.
const char* const kNotInstalled = "KVTNoSuchFamily";

class DocumentFontListTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    // Its initializer uses doc, so it has to stay declared after doc, and doc after host.
    UIDRef story = NewStory(doc.DB());

    // Ten characters, at indexes 0 to 9. Index 10 is the story's final mark, and the ranges in the
    // tests below count on both.
    void SetUp() override { ASSERT_EQ(Insert(story, 0, u"abcdefghij"), 0); }

    // The font manager and the family list are interfaces of the document's workspace, while the
    // used-font list is queried from the document itself.
    InterfacePtr<IDocumentFontManager> Manager() {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        return InterfacePtr<IDocumentFontManager>(InstantiateAs<IDocumentFontManager>(document->GetDocWorkSpace()));
    }
    InterfacePtr<IFontFamilyList> Families() {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        return InterfacePtr<IFontFamilyList>(InstantiateAs<IFontFamilyList>(document->GetDocWorkSpace()));
    }
    // Refreshes before returning, so callers see the fonts as they stand now. The result may be
    // null, which is why tests assert it before use.
    InterfacePtr<IDocumentFontList> Refreshed() {
        InterfacePtr<IDocumentFontList> list(InstantiateAs<IDocumentFontList>(doc.Doc()));
        if (list) list->Refresh();
        return list;
    }
    // The result is saved before the global error code is cleared. A failure that a test expects
    // thus reaches it as a return value and does not linger for the commands that follow.
    int32_t ApplyFont(const UIDRef& to, int32_t start, int32_t length, const char* family, const char* style = "") {
        const int32_t result = Session<ITextFontUtils>()->ApplyFont(to, start, length, Name(family), Name(style));
        ClearGlobalErrorCode();
        return result;
    }
    // Answers "(none)" when the range has no single family, so a refusal cannot be taken for a
    // family with an empty name. The UID is filled in for callers that pass a pointer.
    std::string FamilyOf(const UIDRef& of, int32_t start, int32_t length, UID* uid = nullptr) {
        PMString family;
        if (!Session<ITextFontUtils>()->GetFontFamilyOfRange(of, start, length, &family, uid)) return "(none)";
        return family.GetUTF8String();
    }
};

// "family/style" of each used font, and "family:status" of each missing one.
std::vector<std::string> Used(const IDocumentFontList& list) {
    std::vector<std::string> fonts;
    for (int32_t n = 0; n < list.GetUsedFontCount(); ++n) {
        // A family without a known style gives "family/" with nothing after the slash, and the
        // tests below compare with that form.
        fonts.push_back(list.GetUsedFontFamilyName(n).GetUTF8String() + "/" + list.GetUsedFontStyleName(n).GetUTF8String());
    }
    return fonts;
}
// The tests expect status 1 for a family the host lacks, and 2 for a family it has without the
// style asked for.
std::vector<std::string> Missing(const IDocumentFontList& list) {
    std::vector<std::string> fonts;
    for (int32_t n = 0; n < list.GetMissingFontCount(); ++n) {
        fonts.push_back(list.GetMissingFontFamilyName(n).GetUTF8String() + ":" +
                        std::to_string(list.GetMissingFontStatus(n)));
    }
    return fonts;
}

TEST_F(DocumentFontListTest, TheManagerFindsOrAddsAFamilyByName) {
    InterfacePtr<IDocumentFontManager> manager = Manager();
    ASSERT_TRUE(manager);
    // With false the manager merely looks: a miss gives an invalid UID and leaves the family list
    // empty.
    EXPECT_FALSE(manager->GetFamilyUID(Name("Helvetica"), false).IsValid());
    EXPECT_EQ(Families()->GetFamilyCount(), 0);

    const UID helvetica = manager->GetFamilyUID(Name("Helvetica"), true);
    ASSERT_TRUE(helvetica.IsValid());
    // Names match whatever their case, and asking with true for a family already listed returns
    // the same UID. This is why the count below is 2 and not more: Helvetica and the family the
    // host lacks.
    EXPECT_EQ(manager->GetFamilyUID(Name("HELVETICA"), false), helvetica);
    EXPECT_EQ(manager->GetFamilyUID(Name("helvetica"), true), helvetica);
    // The document keeps the name it was given, not the face it sets in.
    EXPECT_EQ(Families()->GetFamilyName(helvetica).GetUTF8String(), "Helvetica");
    // A family the host lacks is still the document's.
    EXPECT_TRUE(manager->GetFamilyUID(Name(kNotInstalled), true).IsValid());
    EXPECT_EQ(Families()->GetFamilyCount(), 2);
    // An empty name is refused even when adding is allowed, and the count stays at 2.
    EXPECT_FALSE(manager->GetFamilyUID(PMString(), true).IsValid());
    ClearGlobalErrorCode();
    EXPECT_EQ(Families()->GetFamilyCount(), 2);
}

TEST_F(DocumentFontListTest, ApplyFontSetsFamilyAndStyleInOneUndoStep) {
    ASSERT_EQ(ApplyFont(story, 2, 3, "DejaVu Sans", "Bold"), 0);
    UID uid;
    EXPECT_EQ(FamilyOf(story, 2, 3, &uid), "DejaVu Sans");
    EXPECT_EQ(uid, Manager()->GetFamilyUID(Name("DejaVu Sans"), false));
    // Index 4 is the last character of the range 2 + 3, so the style must have reached its end.
    // The cast is valid because the interface asked for is the one it casts to.
    InterfacePtr<IStringData> style(static_cast<IStringData*>(
        Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, 4, kTextAttrFontStyleBoss, IID_ISTRINGDATA)));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetString().GetUTF8String(), "Bold");

    // An empty style is the family's default one.
    ASSERT_EQ(ApplyFont(story, 5, 2, "Helvetica"), 0);
    style.reset(static_cast<IStringData*>(
        Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, 5, kTextAttrFontStyleBoss, IID_ISTRINGDATA)));
    // The empty style was resolved to a real name when the font was applied, not stored as an
    // empty string.
    EXPECT_EQ(style->GetString().GetUTF8String(), "Regular");

    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    // One undo has to take back the family on the text, the style and the document's new Helvetica
    // entry together. The earlier DejaVu Sans step must survive it.
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(FamilyOf(story, 5, 2), "Nimbus Sans");  // the default again
    EXPECT_FALSE(Manager()->GetFamilyUID(Name("Helvetica"), false).IsValid());
    EXPECT_EQ(FamilyOf(story, 2, 3), "DejaVu Sans");
}

TEST_F(DocumentFontListTest, AFailedApplyLeavesNoFamilyBehind) {
    // The document has no DejaVu Sans yet, so a family added before the range was rejected would
    // show in the count below.
    EXPECT_NE(ApplyFont(story, 50, 2, "DejaVu Sans"), 0);  // outside the story
    EXPECT_EQ(Families()->GetFamilyCount(), 0);
    EXPECT_NE(ApplyFont(story, 0, 2, ""), 0);
    // The root UID is a valid object of the database but not a story, so this tests the kind of
    // target and not just a missing one.
    EXPECT_NE(ApplyFont(UIDRef(doc.DB(), doc.DB()->GetRootUID()), 0, 2, "DejaVu Sans"), 0);  // no story
    EXPECT_EQ(Families()->GetFamilyCount(), 0);
    EXPECT_EQ(FamilyOf(story, 0, 10), "Nimbus Sans");
}

TEST_F(DocumentFontListTest, TheFamilyOfARangeHoldsOverAllOfIt) {
    ASSERT_EQ(ApplyFont(story, 3, 3, "DejaVu Sans"), 0);
    // Characters 3 to 5 now lie in separate runs with one family between them. The answer must
    // depend on the family and not on the run boundaries.
    ASSERT_EQ(Apply(story, 4, 1, List({Real(kTextAttrPointSizeBoss, 20)})), 0);  // a run break, same family
    UID uid;
    EXPECT_EQ(FamilyOf(story, 0, 3, &uid), "Nimbus Sans");
    EXPECT_FALSE(uid.IsValid());  // the document names no default family
    // The range 2+2 covers one character on each side of the border at 3, and 5+2 does the same at
    // 6, so neither has one family. An empty range answers for the character at its start, as 4+0
    // shows. 9+2 and 10+1 take in the final mark at index 10 and are still valid; 11+0 is past the
    // end and refused even though it is empty.
    const struct {
        int32_t start, length;
        const char* family;
    } cases[] = {
        {3, 3, "DejaVu Sans"}, {4, 0, "DejaVu Sans"}, {2, 2, "(none)"},  {5, 2, "(none)"},
        {0, 11, "(none)"},     {-1, 2, "(none)"},      {9, 2, "Nimbus Sans"}, {10, 1, "Nimbus Sans"}, {11, 0, "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(FamilyOf(story, c.start, c.length), c.family) << c.start << "+" << c.length;
}

TEST_F(DocumentFontListTest, UsedFontsOnceInTextOrderAndMissingOnlyTheOnesTheHostLacks) {
    // The lower-case "bold" here and the "dejavu sans" in the second story must fold into a single
    // "DejaVu Sans/Bold" entry.
    ASSERT_EQ(ApplyFont(story, 3, 3, "DejaVu Sans", "bold"), 0);
    ASSERT_EQ(ApplyFont(story, 6, 2, kNotInstalled), 0);
    ASSERT_EQ(ApplyFont(story, 8, 2, "Liberation Serif", "Black"), 0);  // no such face
    // A second story, and a character style that sets the font.
    const UIDRef second = NewStory(doc.DB());
    ASSERT_EQ(Insert(second, 0, u"xyz"), 0);
    ASSERT_EQ(ApplyFont(second, 0, 1, "dejavu sans", "Bold"), 0);
    // The style's font is given as a family attribute that refers to the document's own entry. No
    // font style comes with it, so the text it sets is listed as Regular.
    InterfacePtr<IUIDData> serif(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
    serif->Set(UIDRef(doc.DB(), Manager()->GetFamilyUID(Name("Liberation Serif"), true)));
    InterfacePtr<ICommand> newStyle(Session<ITextUtils>()->BuildNewStyleCmd(
        doc.DB(), Name("Serif"), false, kInvalidUID, List({InterfacePtr<IPMUnknown>(serif, IID_IUNKNOWN)})));
    ASSERT_EQ(CmdUtils::ProcessCommand(newStyle), 0);
    // The style covers characters 1 and 2 of "xyz", right after the one set in DejaVu Sans.
    ASSERT_EQ(Process(Cmds(second)->ApplyStyleCmd(1, 2, newStyle->GetItemList().At(0))), 0);

    InterfacePtr<IDocumentFontList> list = Refreshed();
    ASSERT_TRUE(list);
    // The order is that of first use: four fonts from the first story, then Liberation Serif
    // Regular from the second. The missing style Black remains an entry of its own beside Regular.
    EXPECT_EQ(Used(*list), (std::vector<std::string>{"Nimbus Sans/Regular", "DejaVu Sans/Bold",
                                                     std::string(kNotInstalled) + "/", "Liberation Serif/Black",
                                                     "Liberation Serif/Regular"}));
    EXPECT_EQ(Missing(*list), (std::vector<std::string>{std::string(kNotInstalled) + ":1", "Liberation Serif:2"}));
    // Entry 0 is the default font, which the document never named, so it has no family UID.
    EXPECT_FALSE(list->GetUsedFontFamilyUID(0).IsValid());
    EXPECT_EQ(list->GetUsedFontFamilyUID(1), Manager()->GetFamilyUID(Name("DejaVu Sans"), false));
    // Entries 3 and 4 differ in style alone, and the UID names the family.
    EXPECT_EQ(list->GetUsedFontFamilyUID(4), Manager()->GetFamilyUID(Name("Liberation Serif"), false));
    // Outside the lists.
    EXPECT_EQ(list->GetUsedFontFamilyName(5), PMString());
    // The used list has indexes 0 to 4 and the missing list 0 and 1. An index just past the end or
    // below zero gives an empty, invalid or zero answer.
    EXPECT_EQ(list->GetUsedFontStyleName(-1), PMString());
    EXPECT_FALSE(list->GetUsedFontFamilyUID(5).IsValid());
    EXPECT_EQ(list->GetMissingFontFamilyName(2), PMString());
    EXPECT_EQ(list->GetMissingFontStatus(-1), 0);
    // What sets their text: the session's default face for a family the
    // host lacks, the family's default style for a style it lacks.
    EXPECT_EQ(list->GetMissingFontSubstituteName(0).GetUTF8String(), "Nimbus Sans Regular");
    EXPECT_EQ(list->GetMissingFontSubstituteName(1).GetUTF8String(), "Liberation Serif Regular");
    EXPECT_EQ(list->GetMissingFontSubstituteName(2), PMString());
}

// Characters no installed font has are set in the missing-glyph shape: the
// list names them per frame, each time they stand, and nothing else (text
// that some font shows, through fall-back too, is not in it).
TEST_F(DocumentFontListTest, CharactersNoInstalledFontShowsAreListedPerFrame) {
    const UIDRef frame = NewFrame(doc.DB());
    ASSERT_TRUE(frame.GetDataBase());
    const UIDRef shown = StoryOfFrame(frame);
    ASSERT_TRUE(shown.GetDataBase());
    // Private-use characters: no font of a test machine has them.
    ASSERT_EQ(Insert(shown, 0, u"Caf\u00E9 \uE000x\uE001\uE000 \u2192 ok"), 0);
    InterfacePtr<IDocumentFontList> list = Refreshed();
    ASSERT_TRUE(list);
    // One entry for the frame, not one for each character. Its text keeps the repeated U+E000 and
    // leaves out the x between them, as well as the accented letter and the arrow.
    ASSERT_EQ(list->GetUnshownTextCount(), 1);
    EXPECT_EQ(list->GetUnshownTextCharacters(0).UTF16(), u"\uE000\uE001\uE000");
    EXPECT_TRUE(list->GetUnshownTextFrame(0).IsValid());
    EXPECT_FALSE(list->GetUnshownTextFrame(1).IsValid());
    EXPECT_EQ(list->GetUnshownTextCharacters(-1), PMString());

    // Removes indexes 4 to 8, from the first space to the last private-use character. What remains
    // can be shown.
    ASSERT_EQ(Delete(shown, 4, 5), 0);
    list->Refresh();
    EXPECT_EQ(list->GetUnshownTextCount(), 0);
}

TEST_F(DocumentFontListTest, ListsChangeOnlyOnRefreshAndIgnoreTheFinalMark) {
    InterfacePtr<IDocumentFontList> list(InstantiateAs<IDocumentFontList>(doc.Doc()));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetUsedFontCount(), 0);  // never refreshed
    list->Refresh();
    EXPECT_EQ(Used(*list), std::vector<std::string>{"Nimbus Sans/Regular"});
    EXPECT_EQ(list->GetMissingFontCount(), 0);

    ASSERT_EQ(ApplyFont(story, 0, 10, kNotInstalled), 0);
    // The final mark has a font of its own, yet the list below must not name DejaVu Serif, because
    // the mark is not text that anyone sees set.
    ASSERT_EQ(ApplyFont(story, 10, 1, "DejaVu Serif"), 0);  // the final mark alone
    // The list still gives its answer from before both changes, until the next refresh.
    EXPECT_EQ(Used(*list), std::vector<std::string>{"Nimbus Sans/Regular"});
    list->Refresh();
    EXPECT_EQ(Used(*list), std::vector<std::string>{std::string(kNotInstalled) + "/"});
    EXPECT_EQ(Missing(*list), std::vector<std::string>{std::string(kNotInstalled) + ":1"});

    // Stories without text use no font.
    ASSERT_EQ(Delete(story, 0, 10), 0);
    list->Refresh();
    EXPECT_EQ(list->GetUsedFontCount(), 0);
    EXPECT_EQ(list->GetMissingFontCount(), 0);
}

// The list keeps what each family and style value stands for from one
// refresh to the next: fonts installed or removed in between count.
TEST_F(DocumentFontListTest, AFamilyInstalledOrRemovedBetweenRefreshesIsSeen) {
    // Must match the family name inside the font file copied below, or the family would stay
    // missing after the folder is added.
    const char* const family = "KVTTestDocumentFont";
    ASSERT_EQ(ApplyFont(story, 0, 10, family), 0);
    InterfacePtr<IDocumentFontList> list = Refreshed();
    ASSERT_TRUE(list);
    const std::vector<std::string> missing{std::string(family) + ":1"};
    EXPECT_EQ(Missing(*list), missing);

    InterfacePtr<IFontManager> fonts = Session<IFontManager>();
    ASSERT_TRUE(fonts);
    const auto folder = hosttest::TestHome::Current() / "text" / "list fonts";
    std::filesystem::create_directories(folder);
    // Overwriting lets the copy succeed when the file is already there from an earlier run.
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               folder / "KVTTestDocumentFont.otf", std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(fonts->AddFontFolder(folder), 0);
    ASSERT_EQ(Insert(story, 0, u"more "), 0);  // the text changes, its fonts do not
    list->Refresh();
    EXPECT_EQ(list->GetMissingFontCount(), 0);
    // The inserted characters took the family of the text around them, so there is still a single
    // used font.
    ASSERT_EQ(list->GetUsedFontCount(), 1);
    EXPECT_EQ(list->GetUsedFontFamilyName(0).GetUTF8String(), family);

    // The text does not change between the last two refreshes. The family can become missing again
    // only if the list notices that the installed fonts have changed.
    ASSERT_TRUE(fonts->RemoveFontFolder(folder));
    list->Refresh();
    EXPECT_EQ(Missing(*list), missing);
}

}  // namespace
