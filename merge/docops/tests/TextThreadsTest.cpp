// Text threads across record copies: the thread records written on the
// template's frames, the threads rebuilt within one page range at a time,
// and the threading of two frames.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ICommandProcessor.h"
#include "IDocument.h"
#include "docops/text/TextThreads.h"
#include "links/AttachedData.h"
#include "links/tests/DataTagSupport.h"
#include "memory/Pointers.h"

namespace datatagtest {
namespace {

// Page 1: thread A (a1, a2) going on to page 2 (a3), thread B from page 1
// (b1) to page 2 (b2), an unthreaded frame; pages 3 and 4: four unthreaded
// text frames and a graphic frame.
constexpr const char* kThreadPages = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "a1", "type": "frame", "content": "text", "bounds": [10, 10, 100, 100],
       "text": {"paragraphs": [{"runs": [{"text": "Alpha"}]}]}},
      {"id": "b1", "type": "frame", "content": "text", "bounds": [10, 200, 100, 300],
       "text": {"paragraphs": [{"runs": [{"text": "Beta"}]}]}},
      {"id": "a2", "type": "frame", "content": "text", "bounds": [200, 10, 300, 100], "threadFrom": "a1"},
      {"id": "solo", "type": "frame", "content": "text", "bounds": [200, 200, 300, 300],
       "text": {"paragraphs": [{"runs": [{"text": "Solo"}]}]}}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "a3", "type": "frame", "content": "text", "bounds": [10, 10, 100, 100], "threadFrom": "a2"},
      {"id": "b2", "type": "frame", "content": "text", "bounds": [10, 200, 100, 300], "threadFrom": "b1"}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "c1", "type": "frame", "content": "text", "bounds": [10, 10, 100, 100],
       "text": {"paragraphs": [{"runs": [{"text": "One"}]}]}},
      {"id": "c2", "type": "frame", "content": "text", "bounds": [10, 200, 100, 300],
       "text": {"paragraphs": [{"runs": [{"text": "Two"}]}]}},
      {"id": "g", "type": "frame", "content": "graphic", "bounds": [200, 200, 300, 300]}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "c3", "type": "frame", "content": "text", "bounds": [10, 10, 100, 100]},
      {"id": "c4", "type": "frame", "content": "text", "bounds": [10, 200, 100, 300]}]}]})";

// Must list the ids in the order in which kThreadPages describes the items, spread by spread,
// because At and NameOf use the position here as the document's item index: "a1" is item 0, "a3"
// item 4 and "g" item 8. An item added to the description needs its name at the same place.
const std::vector<std::string> kThreadNames = {"a1", "b1", "a2", "solo", "a3", "b2", "c1", "c2", "g", "c3", "c4"};

class TextThreads : public ::testing::Test {
protected:
    UIDRef At(const std::string& name) const {
        for (size_t i = 0; i < kThreadNames.size(); ++i)
            if (kThreadNames[i] == name) return doc->Item(static_cast<int>(i));
        return UIDRef::gNull;
    }
    // The reverse of At. "none" means there is no item, while "?" means an item that the
    // description does not contain, so a wrong frame shows up as a different failure from a
    // missing one.
    std::string NameOf(const UIDRef& item) const {
        for (size_t i = 0; i < kThreadNames.size(); ++i)
            if (doc->Item(static_cast<int>(i)) == item) return kThreadNames[i];
        return item == UIDRef::gNull ? "none" : "?";
    }
    // The frame's record as "thread,position", or "none".
    std::string RecordOf(const std::string& name) const {
        void* block = nullptr;
        int32_t length = 0;
        // A result of 1 means that the record was found. The block then belongs to this method,
        // which has to dispose of it.
        if (GetItemAttachedData(At(name), kItemLevel, kAttachedThreadInfo, &block, &length, 0) != 1) return "none";
        // The values stay at -1 unless the record is exactly 8 bytes long, so a record of the
        // wrong size reads as "-1,-1" and not as "none".
        int32_t values[2] = {-1, -1};
        if (length == 8) std::memcpy(values, block, 8);
        DisposePtr(block);
        return std::to_string(values[0]) + "," + std::to_string(values[1]);
    }
    // Writes the same layout that RecordOf reads, two 32-bit integers with the thread first and
    // the position second, so a test can plant records without calling RecordTextThreads.
    void Record(const std::string& name, int32_t thread, int32_t position) {
        void* block = NewPtr(8);
        const int32_t values[2] = {thread, position};
        std::memcpy(block, values, 8);
        ASSERT_EQ(SetItemAttachedData(At(name), kItemLevel, kAttachedThreadInfo, block, 8, 0), 1);
    }
    std::string Next(const std::string& name) const { return NameOf(GetNextThreadedFrame(At(name))); }
    InterfacePtr<IDocument> Document() const { return InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc->Doc())); }

    // The pages as described, in a new document.
    void Fresh() {
        // Closes the old document before the new one is opened; the assignment alone would open
        // the second while the first still existed.
        doc.reset();
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kThreadPages});
    }

    // Declared before the document because the document can only be opened in a running host and
    // must be closed before that host ends.
    hosttest::TestHost host_{Options()};
    std::unique_ptr<hosttest::DocumentFixture> doc =
        std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kThreadPages});
};

// Thread A starts first on page 1 and gets number 0, thread B gets 1. Positions follow the thread
// and not the order of the items: b1 lies between a1 and a2 in the description, yet a2 is "0,1".
// The solo frame makes no thread, and the planted record on c1 has to disappear because c1 is
// unthreaded.
TEST_F(TextThreads, EveryThreadOfTwoOrMoreFramesIsNumberedInPageOrderAndOldRecordsGo) {
    ASSERT_EQ(Next("a1"), "a2");
    ASSERT_EQ(Next("a2"), "a3");
    EXPECT_EQ(NameOf(GetPreviousThreadedFrame(At("a3"))), "a2");
    EXPECT_EQ(NameOf(GetPreviousThreadedFrame(At("a1"))), "none");
    Record("c1", 7, 7);  // left from an earlier merge
    RecordTextThreads(Document().get());
    const std::map<std::string, std::string> expected = {
        {"a1", "0,0"}, {"a2", "0,1"}, {"a3", "0,2"}, {"b1", "1,0"}, {"b2", "1,1"},
        {"solo", "none"}, {"c1", "none"}, {"c2", "none"}, {"g", "none"},
    };
    for (const auto& [name, record] : expected) EXPECT_EQ(RecordOf(name), record) << name;
}

TEST_F(TextThreads, ThreadsAreRebuiltWithinEachPageRangeAndStopAtAMissingPosition) {
    struct Case {
        const char* what;
        // Frame name, then thread number and position.
        std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> records;
        // First and last page of each range, counted from 1 and both included.
        std::vector<std::pair<int32_t, int32_t>> ranges;
        // The expected next frame by name; frames left out are not checked.
        std::map<std::string, std::string> next;
    };
    // In the first case both pages use thread number 0, and only the separate ranges keep c2 from
    // going on to c3. In the second, page 3 has no position 1 and page 4 no position 0, so nothing
    // is joined. In the third, position 1 is absent, so the search ends at c1 and never reaches c2
    // at position 2.
    const Case cases[] = {
        {"each record's own pages",
         {{"c1", {0, 0}}, {"c2", {0, 1}}, {"c3", {0, 0}}, {"c4", {0, 1}}},
         {{3, 3}, {4, 4}},
         {{"c1", "c2"}, {"c2", "none"}, {"c3", "c4"}}},
        {"a thread split between two ranges", {{"c1", {0, 0}}, {"c3", {0, 1}}}, {{3, 3}, {4, 4}}, {{"c1", "none"}}},
        {"a gap in the positions", {{"c1", {0, 0}}, {"c2", {0, 2}}}, {{3, 3}}, {{"c1", "none"}, {"c2", "none"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Threading changes the frames and their stories, so each case starts from an untouched
        // document.
        Fresh();
        // All records are in place before the first range is rebuilt, so a search that strayed out
        // of its range would find the other page's frames and fail the test.
        for (const auto& [name, record] : c.records) Record(name, record.first, record.second);
        for (const auto& [first, last] : c.ranges) RestoreTextThreads(Document().get(), first, last);
        for (const auto& [name, next] : c.next) EXPECT_EQ(Next(name), next) << name;
        EXPECT_EQ(NameOf(GetPreviousThreadedFrame(At("c3"))), "none") << "no thread from one range into another";
        // A depth of 0 shows that each command sequence that was begun has also been ended.
        EXPECT_EQ(Session<ICommandProcessor>()->GetSequenceDepth(), 0);
        EXPECT_EQ(GetGlobalErrorCode(), 0);
    }
}

TEST_F(TextThreads, ThreadingJoinsTheTargetsTextFirstAndAMissingStoryEndsItsSequence) {
    IDataBase* db = doc->DB();
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    // Taken before the failing calls, so that a sequence left open by either of them shows as a
    // greater depth.
    const int32_t depth = processor->GetSequenceDepth();
    // The graphic frame is tried as target and then as source, since either end may lack a story.
    // Both calls report 1 through their result alone and leave the global error code at 0.
    EXPECT_EQ(ThreadTextFrames(db, At("c1").GetUID(), At("g").GetUID()), 1) << "a graphic frame has no story";
    EXPECT_EQ(ThreadTextFrames(db, At("g").GetUID(), At("c1").GetUID()), 1);
    EXPECT_EQ(processor->GetSequenceDepth(), depth) << "the sequence was ended";
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    EXPECT_EQ(Next("c1"), "none");

    EXPECT_EQ(ThreadTextFrames(db, At("c1").GetUID(), At("c2").GetUID()), 0);
    EXPECT_EQ(Next("c1"), "c2");
    // Reading the story of c1 is enough, as both frames now share it. "One", the paragraph end and
    // "Two" make 7 characters; substr cuts off whatever follows them.
    EXPECT_EQ(Text(StoryOfFrame(At("c1"))).substr(0, 7), u"One\rTwo") << "the target's text follows the source's";
    EXPECT_EQ(processor->GetSequenceDepth(), depth);
}

}  // namespace
}  // namespace datatagtest
