// Speed of composition: a story of 300 words in an A4 frame, set as one
// paragraph and as ten, one word changed between compositions; and the
// overset test of a document of 1,000 single-frame stories, unchanged and
// after one edit.
//
//   bench_composition [rounds]
//
// Each story is measured three ways: the composer composing the whole
// story (its shaping of unchanged paragraphs kept), the composer going on
// from an earlier composition of the story (what the session does after an
// edit), and the session's own path: the replace command, then the
// composition query, which builds the composer's input from the story.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "Composer.h"
#include "FontManager.h"
#include "GlobalErrorCode.h"
#include "BenchHome.h"
#include "HostSession.h"
#include "IDocumentUtils.h"
#include "INewPageItemCmdData.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "StoryComposition.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The words are 1 to 8 letters long, so replacing one usually shifts the index of everything after
// it.
const char16_t* const kWords[] = {u"the",     u"quick",   u"brown",    u"fox",    u"jumps",  u"over",
                                  u"lazy",    u"dog",     u"printing", u"press",  u"merges", u"records",
                                  u"into",    u"pages",   u"variable", u"data",   u"with",   u"every",
                                  u"customer", u"letter", u"offer",    u"price",  u"today",  u"a"};
// The paragraph counts used, 1 and 10, divide this evenly. With a count that does not, the text
// would end in a space instead of a paragraph end, and ShapingParts counts on that last character.
constexpr int kWordCount = 300;

// 300 words, as `paragraphs` paragraphs of equal length.
struct Story {
    // Must hold kWordCount entries before Text or ParagraphStart is called, as both index it
    // unchecked.
    std::vector<std::u16string> words;
    int paragraphs = 1;

    std::u16string Text() const {
        std::u16string text;
        const int perParagraph = kWordCount / paragraphs;
        for (int w = 0; w < kWordCount; ++w) {
            text += words[std::size_t(w)];
            // Exactly one character follows each word, which the + 1 in the index sums relies on.
            // With ten paragraphs, words 29, 59 and so on up to 299 are followed by a paragraph
            // end; with one, only word 299 is.
            text += (w + 1) % perParagraph == 0 ? u'\r' : u' ';
        }
        return text;
    }
    // The first index of the paragraph of word `w`.
    int32_t ParagraphStart(int w) const {
        const int perParagraph = kWordCount / paragraphs;
        int32_t at = 0;
        // Rounds `w` down to the first word of its paragraph and adds up all the words before
        // that. With ten paragraphs, word 47 gives 47 - 17 = 30, so words 0 to 29 and their
        // separators are counted.
        for (int v = 0; v < w - w % perParagraph; ++v) at += int32_t(words[std::size_t(v)].size()) + 1;
        return at;
    }
};

// Gives the whole text, paragraph ends included, a single 10 pt character run.
host::StyledText Styled(const std::u16string& text) {
    host::StyledText styled;
    styled.text = text;
    host::CharacterRun run;
    run.length = int32_t(text.size());
    run.style.pointSize = 10;
    styled.characterRuns.push_back(run);
    return styled;
}

// An A4 page less 36 pt margins.
host::TextFrameGeometry A4() { return host::TextFrameGeometry(595 - 72, 842 - 72); }

void ComposerRounds(host::FontCatalog& catalog, int paragraphs, int rounds) {
    // The fixed seed makes each run of the program draw the same words and edits. The second mode
    // goes on with the words and the random sequence the first one left, so the two modes do not
    // compose the same texts.
    std::mt19937 random(42);
    Story story{{}, paragraphs};
    for (int w = 0; w < kWordCount; ++w) story.words.emplace_back(kWords[random() % std::size(kWords)]);
    const std::vector<host::TextFrameGeometry> frames{A4()};

    for (bool resume : {false, true}) {
        // Each mode gets a composer of its own, so it does not start with what the other's has
        // kept. The first composition is made before the clock starts and serves as the earlier
        // one of round 0.
        host::Composer composer(catalog);
        host::Composition earlier = composer.Compose(Styled(story.Text()), frames);
        const auto start = Clock::now();
        std::size_t lines = 0;
        for (int r = 0; r < rounds; ++r) {
            const int w = int(random() % kWordCount);
            story.words[std::size_t(w)] = kWords[random() % std::size(kWords)];
            // Building the input is inside the timed loop, in both modes alike.
            const host::StyledText input = Styled(story.Text());
            // What follows the word's paragraph is as it was.
            const int perParagraph = kWordCount / paragraphs;
            // The first word of the next paragraph: with ten paragraphs, word 47 gives 47 - 17 +
            // 30 = 60. A word of the last paragraph gives 300, where no word is left, and the end
            // of the text is used instead. With one paragraph that is so in every round, so the
            // range from the paragraph's start to `unchanged` is the whole story.
            const int next = w - w % perParagraph + perParagraph;
            const int32_t unchanged = next < kWordCount ? story.ParagraphStart(next) : int32_t(input.text.size());
            // Both indexes refer to the new text, as the word has already been exchanged. Each
            // result replaces `earlier`, so the next round goes on from the text just before its
            // own edit.
            earlier = resume ? composer.Compose(input, frames, &earlier, story.ParagraphStart(w), unchanged)
                             : composer.Compose(input, frames);
            lines += earlier.Lines().size();
        }
        const double seconds = Seconds(start);
        std::printf("  composer, %-2d paragraph%s, %-22s %8.0f compositions/s  %7.3f ms each  (%zu lines)\n",
                    paragraphs, paragraphs == 1 ? " " : "s", resume ? "going on from earlier:" : "whole story:",
                    rounds / seconds, seconds * 1000 / rounds, lines / std::size_t(rounds));
    }
}

// The parts of composing one paragraph of 300 words: shaping it and
// finding its break opportunities.
void ShapingParts(host::FontCatalog& catalog, int rounds) {
    // The same seed as in ComposerRounds, so this is the text its one-paragraph story starts with.
    std::mt19937 random(42);
    Story story{{}, 1};
    for (int w = 0; w < kWordCount; ++w) story.words.emplace_back(kWords[random() % std::size(kWords)]);
    const std::u16string text = story.Text();
    host::TextShaper shaper(catalog);
    const std::optional<FontFace> face = catalog.ResolveFace(host::CharacterStyle{}.fontFamily, PMString());
    // Without a face there is nothing to shape, and the line is left out of the report.
    if (!face) return;
    // The span stops before the closing paragraph end. Its size is the 10 pt that Styled sets.
    const std::vector<host::ShapeSpan> spans{{0, int32_t(text.size()) - 1, *face, 10}};
    auto start = Clock::now();
    std::size_t glyphs = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const host::ShapedPiece& piece : shaper.Shape(text, spans)) glyphs += piece.glyphs.size();
    }
    const double shaping = Seconds(start);
    start = Clock::now();
    std::size_t breaks = 0;
    for (int r = 0; r < rounds; ++r) breaks += shaper.Breaks(text).size();
    const double breaking = Seconds(start);
    std::printf("  of which, per paragraph of 300 words: shaping %.3f ms, break opportunities %.3f ms  (%zu glyphs)\n",
                shaping * 1000 / rounds, breaking * 1000 / rounds, glyphs / std::size_t(rounds));
}

template <class T>
InterfacePtr<T> Session() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

int32_t Process(ICommand* adopted) {
    // Takes over the caller's reference, so a command made in the argument list is released on
    // return.
    InterfacePtr<ICommand> cmd(adopted);
    if (!cmd) return -1;
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    // A failure is reported through the result alone; the global error does not linger into the
    // next command.
    ClearGlobalErrorCode();
    return result;
}

UIDRef NewDocument() {
    UIDRef doc;
    NewDocumentSettings settings;
    settings.pageWidth = 595;
    settings.pageHeight = 842;
    if (Session<IDocumentUtils>()->CreateNewDocument(settings, 0, &doc) != 0) return UIDRef::gNull;
    return doc;
}

UIDRef NewFramedStory(IDataBase* db, const PMRect& bounds, const std::u16string& text) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    if (!data) return UIDRef::gNull;
    data->Set(UIDRef::gNull, bounds, IFrameContentKind::kText);
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    if (CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    // The item list went in with the database's root and is read back after processing as the new
    // frame, so this works only once the command has succeeded.
    const UIDRef story = Session<ITextUtils>()->GetStoryOfFrame(cmd->GetItemList().GetRef(0));
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    // If the insertion fails, the null reference is returned but the empty frame stays in the
    // document.
    if (!cmds || Process(cmds->InsertCmd(0, WideString(text))) != 0) return UIDRef::gNull;
    return story;
}

void SessionRounds(int paragraphs, int rounds) {
    std::mt19937 random(7);
    Story story{{}, paragraphs};
    for (int w = 0; w < kWordCount; ++w) story.words.emplace_back(kWords[random() % std::size(kWords)]);
    const UIDRef doc = NewDocument();
    IDataBase* db = doc.GetDataBase();
    // The bounds are 523 by 770 pt, the same area as A4() gives the composer rounds.
    const UIDRef ref = NewFramedStory(db, PMRect(36, 36, 595 - 36, 842 - 36), story.Text());
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(ref));
    // Composed once before the clock starts, so round 0 already measures an edit to a composed
    // story.
    if (!cmds || !host::ComposeStory(db, ref.GetUID(), false)) return;
    double commands = 0;
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        const int w = int(random() % kWordCount);
        // The word's index is its paragraph's start plus the words before it in that paragraph.
        // For word 32 of ten paragraphs, that adds words 30 and 31 with a separator each.
        const int32_t at = story.ParagraphStart(w) + [&] {
            int32_t in = 0;
            for (int v = w - w % (kWordCount / paragraphs); v < w; ++v) in += int32_t(story.words[std::size_t(v)].size()) + 1;
            return in;
        }();
        // The old length has to be read before the next line overwrites the word; the command
        // replaces that many characters in the story.
        const int32_t length = int32_t(story.words[std::size_t(w)].size());
        story.words[std::size_t(w)] = kWords[random() % std::size(kWords)];
        const auto edit = Clock::now();
        Process(cmds->ReplaceCmd(at, length, WideString(story.words[std::size_t(w)])));
        // Adds up the commands alone, the making of each included. The loop's total also covers
        // the query, so the difference is mostly the query's share.
        commands += Seconds(edit);
        if (!host::ComposeStory(db, ref.GetUID(), false)) return;
    }
    const double seconds = Seconds(start);
    std::printf("  session,  %-2d paragraph%s, replace + query:       %8.0f compositions/s  %7.3f ms each  (the command %.3f ms)\n",
                paragraphs, paragraphs == 1 ? " " : "s", rounds / seconds, seconds * 1000 / rounds,
                commands * 1000 / rounds);
}

void OversetOfAThousandStories() {
    const UIDRef doc = NewDocument();
    IDataBase* db = doc.GetDataBase();
    std::vector<UIDRef> stories;
    for (int n = 0; n < 1000; ++n) {
        // Twenty-five positions, 30 pt apart, with tops from 36 to 756; the last frame ends at
        // 784, inside the page. Forty stories share each position.
        const PMReal top = 36 + (n % 25) * 30;
        stories.push_back(NewFramedStory(db, PMRect(36, top, 300, top + 28), u"a story of a few words, number " +
                                                                                std::u16string(1, u'a' + n % 26)));
    }
    InterfacePtr<ITextUtils> utils = Session<ITextUtils>();
    auto timed = [&](const char* what, int32_t flag) {
        // The counter only grows, so its difference over the call tells how many stories the test
        // itself composed.
        const uint64_t composed = host::StoriesComposed();
        const auto start = Clock::now();
        // The result is stored first, so the time taken in the print call covers the test but not
        // the printing.
        const bool overset = utils->IsDocumentOverset(db, flag);
        std::printf("  overset test of 1,000 stories, %-34s %9.3f ms  (%llu composed%s)\n", what, Seconds(start) * 1000,
                    static_cast<unsigned long long>(host::StoriesComposed() - composed), overset ? ", overset" : "");
    };
    // The order of these calls matters: the first meets stories that have not been tested yet, and
    // the next two repeat the test with nothing changed in between.
    timed("first (composes each):", 0);
    timed("unchanged:", 0);
    timed("unchanged, comparing the input (1):", 1);
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(stories[500]));
    // Changes one story from the middle of the list, so the composed count of the last test shows
    // how far a single edit reaches.
    Process(cmds->InsertCmd(0, WideString(u"edited ")));
    timed("after one edit:", 0);
}

}  // namespace

int main(int argc, char** argv) {
    // Zero, a negative number or text that is no number becomes 1, as the reports divide by the
    // rounds.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-bench");
    if (!home) return 1;
    const fs::path folder = *home;
    // Stays 1 unless the session starts and has a font catalog, so a run that measured nothing
    // does not end as a success.
    int status = 1;
    {
        host::HostOptions options = bench::BenchHostOptions(folder);
        auto session = host::HostSession::Start(options);
        if (session) {
            session->RunStartup();
            host::FontCatalog* catalog = host::SessionFontCatalog();
            if (catalog) {
                std::printf("Composition of 300 words in an A4 frame (10 pt), one word changed each time, %d rounds\n",
                            rounds);
                for (int paragraphs : {1, 10}) ComposerRounds(*catalog, paragraphs, rounds);
                ShapingParts(*catalog, rounds);
                for (int paragraphs : {1, 10}) SessionRounds(paragraphs, rounds);
                std::printf("\n");
                OversetOfAThousandStories();
                status = 0;
            }
        }
    }
    // The block above has ended the session by now, so its folder is no longer in use when it is
    // removed.
    fs::remove_all(folder);
    return status;
}
