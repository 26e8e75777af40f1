// The text suite's side on the host's text selection: links as data tags
// of the active mode, read and written through the data-tag manager, and
// record data pulled into the selected range.
#include <type_traits>

#include "CPMUnknown.h"
#include "GlobalErrorCode.h"
#include "ISession.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "docops/suites/SuiteSupport.h"
#include "docops/text/TextRanges.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/TextLinkEditCallbacks.h"
#include "links/actions/VarTableAttrRec.h"
#include "engine/state/VNCVMergeState.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tagger/SequenceNumberGrid.h"
#include "links/tagger/TableTagger.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/HostQueries.h"

namespace {

using suites::ClampToStoryText;
using TextFocusOfSuite = suites::TextFocus;

// Answers text requests against the host's current text selection. Most editing methods follow one
// path: take the focus of the text target, clamp the given range to the story, work on the story
// directly or through the session's data-tag manager, then pass the resulting range to
// SelectStoryRange. The three link readers share ReadLink, while ChangeKeys and ProofTextRange
// share RunOverLinks, whose range comes from LinkRangeOfFocus just as it does for MergeTextRange.
// A nonzero incoming status ends a method that takes one before it touches the story, so calls can
// be chained. A missing focus mostly counts as nothing to do and returns 0.
class VNCVSuiteTextCSB : public CPMUnknown<IVNCVSuiteText> {
public:
    using CPMUnknown::CPMUnknown;

    int16_t HasTextFocus() const override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        return target && target->HasTextFocus() ? 1 : 0;
    }

    // The result is 0 with and without a focus, so it does not tell the two apart: without a focus
    // the three outputs keep the values they came in with. With a focus but no text model, start
    // and length are set and story becomes gNull.
    int32_t GetTextFocus(int32_t& start, int32_t& length, UIDRef& story) override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->HasTextFocus()) return 0;
        start = target->GetStart();
        length = target->GetLength();
        InterfacePtr<ITextModel> model(target->QueryTextModel());
        story = model ? target->GetStory() : UIDRef::gNull;
        return 0;
    }

    // Leaves the story's text alone: the trimming is done on a copy of the clamped range, and
    // start and length come back as the trimmed range in story positions.
    int16_t TrimTextRange(int32_t& start, int32_t& length, int16_t select, int16_t status) override {
        if (status != 0) return status;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        WideString text;
        focus.story->CopyRange(start, length, &text);
        int32_t from = 0, count = length;
        SkipWhiteSpaceInWideString(text, &from, &count, true, AppPrefs().tagTrimDollar != 0);
        // The offset counts from the beginning of the copy, so it is added to start, while the
        // count replaces the length outright. Start 10 and length 6 with an offset of 1 and a
        // count of 4 become 11 and 4.
        start += from;
        length = count;
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), start, length, 1);
        return 0;
    }

    // A result of 0 also covers the cases where no tag is written: a null link, no focus, an empty
    // range without text, no encoded record or no manager. outStart and outLength are written at
    // the very end, so they keep the caller's values on each early return.
    int16_t ApplyVarLink(int32_t start, int32_t length, const PMString* text, int16_t select, const dbLinkRec* link,
                         int32_t& outStart, int32_t& outLength, int16_t status) override {
        if (!link) return 0;
        if (status != 0) return status;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        // Given text replaces the range before it is tagged; null or empty text means that the
        // characters already there get the link.
        if (text && !text->IsEmpty()) {
            if (length > 0) DeleteTextRange(focus.story.get(), start, length);
            int32_t at = start;
            InsertTextWithAttrs(focus.story.get(), &at, *text);
            // The length is taken from how far the insertion moved the position, not from the
            // string: a move from 20 to 27 gives 7. The tag and the selection below both build on
            // it.
            length = at - start;
        }
        // A caret without text to insert has no characters that could carry a tag.
        if (length == 0) return 0;
        void* encoded = nullptr;
        const int16_t encodeStatus = EncodeVarLinkRec(link, &encoded, 0);
        if (encodeStatus != 0) return encodeStatus;
        if (!encoded) return 0;
        // With select at 0 the tag ends one character before the range does, so a length of 5 is
        // tagged as 4. The same shortened length is passed to the selection and reported in
        // outLength.
        const int32_t linkLength = select != 0 ? length : length - 1;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) {
            // The encoded record has been handed to nobody yet, so this exit has to free it
            // itself.
            DisposePtr(encoded);
            return 0;
        }
        suites::TagKeys keys;
        if (manager->ApplyDataTag(focus.story.get(), keys.keys, encoded, start, linkLength) != 0) {
            // The user is told; the suite's result and the error code stay
            // clear so that the links already stored are not rolled back.
            ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
            ClearGlobalErrorCode();
        }
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), start, linkLength, 1);
        outStart = start;
        outLength = linkLength;
        return 0;
    }

    // Works in two steps: the range is turned into a list, then the numbers are written from that
    // list. The status of the first step is passed on as the last argument of the second rather
    // than tested here, so the list is freed whatever either step returns.
    int16_t InsertSequenceNumbers(int32_t start, int32_t length, int32_t select, const dbLinkRec* settings,
                                  int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status) override {
        if (!settings) return 0;
        if (status != 0) return status;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        SequenceNumberList* grid = nullptr;
        const int16_t listStatus = BuildTextSequenceNumberList(focus.story.get(), start, length, &grid, 0);
        const int16_t result = InsertSequenceNumberText(focus.story.get(), grid, settings,
                                                        static_cast<int16_t>(numberingType), valueA, valueB, listStatus);
        FreeSequenceNumberList(&grid);
        // select arrives with 32 bits here. Comparing it with 0 before narrowing keeps a value
        // such as 65536, whose low 16 bits are 0, from being taken for no selection.
        suites::SelectStoryRange(focus.target.get(), static_cast<int16_t>(select != 0), focus.story.get(), start,
                                 length, 1);
        return result;
    }

    int16_t GetVarLink(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                       int32_t& linkLength, int16_t status) override {
        return ReadLink(Lookup::kRange, start, length, select, out, linkStart, linkLength, status);
    }
    int16_t GetVarLinkAtStart(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                              int32_t& linkLength, int16_t status) override {
        return ReadLink(Lookup::kStart, start, length, select, out, linkStart, linkLength, status);
    }
    int16_t GetVarLinkAtEnd(int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                            int32_t& linkLength, int16_t status) override {
        return ReadLink(Lookup::kEnd, start, length, select, out, linkStart, linkLength, status);
    }

    int16_t RemoveVarLinks(int32_t start, int32_t length, int16_t select, int16_t status) override {
        if (status != 0) return status;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        // Start and length go in by address, so the range selected next is the one the manager
        // leaves in them, which may differ from the clamped one.
        manager->RemoveDataTag(focus.story.get(), &start, &length);
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), start, length, 1);
        return 0;
    }

    int16_t MergeTextRange(int32_t start, int32_t length, int16_t select, int16_t status) override {
        if (status != 0) return status;
        // Shared with the pull and read again after it to decide on the reselection. A value left
        // over from an earlier run would suppress the selection here.
        VarTableAppliedFlag = 0;
        TextFocusOfSuite focus;
        InterfacePtr<IVNCVDataTagManager> manager;
        if (!LinkRangeOfFocus(&focus, &manager, &start, &length)) return 0;
        // The length compared is that of the resolved range, so a caret inside a long tag counts
        // with the tag's full length.
        const int16_t progress = length >= suites::kSuiteProgressThreshold && AppPrefs().showProgress != 0 ? 1 : 0;
        VNCVPullStoryCallback pull(progress, length, PMString("0x1B9B00kVNCVProcessingTextSelectionMessageStringKey"),
                                   nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
        // A constructor cannot return a code, so the callback is asked for its status before it is
        // used. The code returned is the shared EngineStatus, not the value of GetStatus.
        if (pull.GetStatus() != 0) return EngineStatus;
        // Raised by the pull when what it changed needs the document
        // brought up to date.
        MergeState.recomposeFlag = 0;
        // Pulled data can be longer or shorter than the text it replaces, so the length that comes
        // back takes the place of the old one for the selection.
        length = suites::PullRangeInTwoPasses(focus.story.get(), &pull,
                                              PMString("0x1B9B00kVNCVPriceRangeStringKey"), start, length);
        // A variable table that the pull rebuilt no longer holds the range.
        const int16_t reselect = select != 0 && VarTableAppliedFlag == 0 ? 1 : 0;
        suites::SelectStoryRange(focus.target.get(), reselect, focus.story.get(), start, length, 1);
        suites::RefreshMergedDocument(::GetDataBase(focus.story.get()), 0);
        return 0;
    }

    // The three attribute methods find the table through textIndex in the focused story and ignore
    // the unnamed parameters. No table there is not an error: status is returned, which is 0 by
    // then. A failing helper becomes a code of its own for each method, 372 for setting, 373 for
    // reading and 374 for clearing.
    int16_t SetVarTableAttr(int32_t textIndex, int32_t, int16_t, VarTableAttrRec* rec, int16_t status) override {
        if (!rec) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> table(TableAt(textIndex));
        if (!table) return status;
        return SetVarTableAttrRec(table.get(), rec) != 0 ? 372 : 0;
    }
    int16_t GetVarTableAttr(int32_t textIndex, int32_t, int16_t, VarTableAttrRec* rec, int16_t status) override {
        if (!rec) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> table(TableAt(textIndex));
        if (!table) return status;
        return GetVarTableAttrRec(table.get(), rec) != 0 ? 373 : 0;
    }
    int16_t ClearVarTableAttr(int32_t textIndex, int32_t, int16_t, int16_t status) override {
        if (status != 0) return status;
        InterfacePtr<ITableModel> table(TableAt(textIndex));
        if (!table) return status;
        return ClearVarTableAttrRec(table.get()) != 0 ? 374 : 0;
    }

    // The key is checked before the focus is taken, so one that does not fit is reported even when
    // no text is selected, and no link has been touched when 1 comes back.
    int16_t ChangeKeys(int32_t start, int32_t length, int16_t select, uint8_t* newKey, int16_t status) override {
        if (status != 0) return status;
        if (!KeyFitsLinkRecord(newKey)) {
            ShowErrorAlertCStr(suites::kKeyTooLongKey);
            return 1;
        }
        return RunOverLinks<VNCVChangeKeysTextCallback>(start, length, select, newKey, suites::KeyChangeSequenceName());
    }

    // Takes the active mode's attribute off the text itself instead of asking the data-tag manager
    // as RemoveVarLinks does. An empty range is not widened to the tag under the caret.
    int16_t RemoveDataTagAttribute(int32_t start, int32_t length, int16_t select, int16_t status) override {
        if (status != 0) return status;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        RemoveTextAttribute(focus.story.get(), start, length, {GetModeOwnerClassID()});
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), start, length, 1);
        return 0;
    }

    int16_t ProofTextRange(int32_t start, int32_t length, int16_t select, int16_t status) override {
        if (status != 0) return status;
        // The key can be null because RunOverLinks passes it on to the key-change callback alone.
        const int16_t result = RunOverLinks<VNCVProofStoryCallback>(start, length, select, nullptr,
                                                                    PMString("0x1B9B00kVNCVProofRangeStringKey"));
        // Reset whatever the run returned, but left as it was when a nonzero status came in, since
        // that case returns earlier.
        PlaceholderKeyFlag = 0;
        return result;
    }

    int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) override {
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        return suites::InsertDataTagAtFocus(focus, tag, data);
    }

    int32_t ApplyToPanel(IPanelControlData*) override { return 2; }

private:
    // Tells ReadLink how to treat the range: kRange keeps it as clamped, the other two collapse it
    // to an empty range at its first or last character.
    enum class Lookup { kRange, kStart, kEnd };

    // The focus, the data-tag manager and the range a merge, key change or
    // proof works on: inside the story, the whole tag under a caret; false
    // when one is missing or a caret is on no tag.
    bool LinkRangeOfFocus(TextFocusOfSuite* focus, InterfacePtr<IVNCVDataTagManager>* manager, int32_t* start,
                          int32_t* length) {
        if (!Focus(focus)) return false;
        *manager = InterfacePtr<IVNCVDataTagManager>(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!*manager) return false;
        ClampToStoryText(focus->story.get(), start, length);
        // A range that is not empty is taken as it stands, without a check that it holds a tag. An
        // empty one has to be widened to a tag of the active mode, or the caller stops.
        return *length != 0 || TagUnderCaret(manager->get(), focus->story.get(), start, length);
    }

    // A key change or a proof of the range (the whole tag under a caret)
    // in one named sequence of the data-tag manager.
    template <class Callback>
    int16_t RunOverLinks(int32_t start, int32_t length, int16_t select, const uint8_t* newKey,
                         const PMString& sequenceName) {
        TextFocusOfSuite focus;
        InterfacePtr<IVNCVDataTagManager> manager;
        if (!LinkRangeOfFocus(&focus, &manager, &start, &length)) return 0;
        const int16_t progress = length >= suites::kSuiteProgressThreshold && AppPrefs().showProgress != 0 ? 1 : 0;
        Callback callback(progress, length, PMString("0x1B9B00kVNCVProcessingTextSelectionMessageStringKey"));
        if (callback.GetStatus() != 0) return EngineStatus;
        // Decided at compile time, so the proof callback needs no SetNewKey; with a plain if the
        // call would have to compile for both callbacks.
        if constexpr (std::is_same_v<Callback, VNCVChangeKeysTextCallback>) callback.SetNewKey(newKey);
        // The manager gets start and length by address, so the selection below follows any change
        // it makes to them.
        manager->MergeDataTag(focus.story.get(), &callback, &sequenceName, &start, &length);
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), start, length, 1);
        return 0;
    }

    // The common checks: the text target, its focus and its story.
    bool Focus(TextFocusOfSuite* focus) const { return suites::TakeTextFocus(this, focus); }

    // The range of the active mode's tag under a caret; false when none.
    static bool TagUnderCaret(IVNCVDataTagManager* manager, ITextModel* story, int32_t* start, int32_t* length) {
        suites::TagKeys keys;
        // Preset to -1 so that a lookup which writes nothing is read as no tag by the test below.
        int32_t tagStart = -1, tagLength = -1;
        // Null stands where ReadLink passes its buffer pointer: the range is all that is wanted,
        // so there is no encoded record to free afterwards.
        manager->GetDataTagAt(story, keys.keys, start, length, nullptr, &tagStart, &tagLength);
        if (tagStart < 0 || !keys.OfActiveMode()) return false;
        *start = tagStart;
        *length = tagLength;
        return true;
    }

    // out->loadState tells whether a link was read: it is set to -1 before the lookups and to 0
    // after a successful decode. The result alone does not tell, since no focus, no manager and no
    // tag return 0 as well. With a null out or a nonzero status, loadState is not touched.
    int16_t ReadLink(Lookup lookup, int32_t start, int32_t length, int16_t select, dbLinkRec* out, int32_t& linkStart,
                     int32_t& linkLength, int16_t status) {
        if (!out) return 0;
        if (status != 0) return status;
        out->loadState = -1;
        TextFocusOfSuite focus;
        if (!Focus(&focus)) return 0;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        ClampToStoryText(focus.story.get(), &start, &length);
        // At the start or the end the tag looked up is the one holding that
        // character alone.
        if (lookup == Lookup::kStart) {
            length = 0;
        } else if (lookup == Lookup::kEnd) {
            // The last character of a range with start 10 and length 5 is at 14. An empty range
            // keeps its start, because subtracting 1 would look before the caret.
            start = length > 0 ? start + length - 1 : start;
            length = 0;
        }
        suites::TagKeys keys;
        void* encoded = nullptr;
        int32_t tagStart = -1, tagLength = -1;
        manager->GetDataTagAt(focus.story.get(), keys.keys, &start, &length, &encoded, &tagStart, &tagLength);
        if (tagStart < 0 || !keys.OfActiveMode()) {
            // The lookup can deliver a record for a tag that is not the active mode's; it would
            // leak if this exit did not free it.
            if (encoded) DisposePtr(encoded);
            return 0;
        }
        // The range is reported before the record is looked at, so a tag without a record, or with
        // one that cannot be decoded, still gives the caller its position.
        linkStart = tagStart;
        linkLength = tagLength;
        if (!encoded) return 0;
        // The decoding call also frees the buffer, so no exit from here on may dispose of it
        // again.
        const int16_t decoded = DecodeVarLinkRecAndFree(encoded, true, out, 0);
        if (decoded != 0) return decoded;
        out->loadState = 0;
        // Selects the whole tag found, not the range that was asked for.
        suites::SelectStoryRange(focus.target.get(), select, focus.story.get(), tagStart, tagLength, 1);
        return 0;
    }

    // The table whose cells hold `textIndex` of the focus's story, or the
    // one anchored there (one reference); null without a focus or a table.
    ITableModel* TableAt(int32_t textIndex) const {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        if (!target || !target->HasTextFocus() || !tables) return nullptr;
        const UIDRef table = tables->GetTableAt(target->GetStory(), textIndex);
        // The raw pointer hands its reference to the caller; the attribute methods take it over by
        // wrapping it in an InterfacePtr at once.
        return table.ExistsInDB() ? InstantiateAs<ITableModel>(table) : nullptr;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVSuiteTextCSB, 0x1B9B09);
