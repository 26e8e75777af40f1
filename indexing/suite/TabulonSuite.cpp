// Tabulon's selection suite: the abstract part on the abstract selection,
// the common concrete part and its layout and text forms.
#include "suite/ITabulonSuite.h"

#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IHierarchy.h"
#include "ILayoutTarget.h"
#include "IMultiColumnTextFrame.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "ITextTarget.h"
#include "IToolManager.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "system/SystemServices.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "SuiteDispatch.h"
#include "import/TagFileImport.h"
#include "tags/ItemIndexTags.h"

namespace {

// The limit is per item and only AddTag checks it: an item with 9 tags takes a tenth, one with 10
// refuses. AddTags and SetTags can go past it.
constexpr int32_t kTabulonMostTagsForAddTag = 10;
constexpr char kTabulonTooManyTagsKey[] = "0x13c700kTabulonTooManyTagsErrorKey";

// Without a tool manager the answer is kInvalidClass, so the tool comparison in
// IsSelectionToolOnSingleItem fails rather than going through a null pointer.
ClassID ActiveToolClass() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IToolManager> tools(app, IID_ITOOLMANAGER);
    return tools ? tools->GetActiveTool() : kInvalidClass;
}

// Holds no state and decides nothing itself: each method hands a lambda to SuiteDispatch, through
// Query where a number is answered and Visit where nothing is. The lambda repeats the same call on
// the suite it is given, so a new operation needs a forwarder here as well as its work in the
// concrete part.
class TabulonSuiteASB : public CPMUnknown<ITabulonSuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t HasTags() override {
        return SuiteDispatch::Query<ITabulonSuite>(this, [](ITabulonSuite* s) { return s->HasTags(); });
    }
    void GetTags(IndexTagList& tags) override {
        SuiteDispatch::Visit<ITabulonSuite>(this, [&](ITabulonSuite* s) { s->GetTags(tags); });
    }
    int16_t IsSelectionToolOnSingleItem() override {
        return SuiteDispatch::Query<ITabulonSuite>(
            this, [](ITabulonSuite* s) { return s->IsSelectionToolOnSingleItem(); });
    }
    void AddTag(const IndexTag& tag) override {
        SuiteDispatch::Visit<ITabulonSuite>(this, [&](ITabulonSuite* s) { s->AddTag(tag); });
    }
    void AddTags(const IndexTagList& tags) override {
        SuiteDispatch::Visit<ITabulonSuite>(this, [&](ITabulonSuite* s) { s->AddTags(tags); });
    }
    void SetTags(const IndexTagList& tags) override {
        SuiteDispatch::Visit<ITabulonSuite>(this, [&](ITabulonSuite* s) { s->SetTags(tags); });
    }
    int16_t HasStorySelection() override {
        return SuiteDispatch::Query<ITabulonSuite>(this, [](ITabulonSuite* s) { return s->HasStorySelection(); });
    }
    void ImportTagMarkup() override {
        SuiteDispatch::Visit<ITabulonSuite>(this, [](ITabulonSuite* s) { s->ImportTagMarkup(); });
    }
};

// Does the tag work of both selection forms on top of two virtual hooks, GetTargetItems and
// GetStorySelection, which the derived classes override. The defaults give no items and no story,
// so a form that overrode neither would report no tags and change nothing.
class TabulonSuiteBaseCSB : public CPMUnknown<ITabulonSuiteCSB> {
public:
    using CPMUnknown::CPMUnknown;

    UIDList GetTargetItems() override { return UIDList(); }
    void GetStorySelection(int32_t& start, int32_t& length, UIDRef& story) override {
        start = 1;
        length = 1;
        story = UIDRef::gNull;
    }

    int16_t HasTags() override {
        const UIDList items = GetTargetItems();
        for (int32_t i = 0; i < items.Length(); ++i) {
            IndexTagList tags;
            GetItemIndexTags(items.GetRef(i), tags);
            if (!tags.empty()) return 1;
        }
        return 0;
    }
    void GetTags(IndexTagList& tags) override {
        // Emptied once, before the loop, because GetItemIndexTags appends: two items with 2 and 3
        // tags give a list of 5.
        tags.clear();
        const UIDList items = GetTargetItems();
        for (int32_t i = 0; i < items.Length(); ++i) GetItemIndexTags(items.GetRef(i), tags);
    }
    int16_t IsSelectionToolOnSingleItem() override {
        // The count is of resolved targets, so a text range running through two frames answers 0.
        // The active tool is looked up only when the count is exactly one.
        return GetTargetItems().Length() == 1 && ActiveToolClass() == kLayoutSelectionToolBoss ? 1 : 0;
    }
    void AddTag(const IndexTag& tag) override {
        const UIDList items = GetTargetItems();
        // Every target is checked before any changes, so a refusal leaves
        // all of them as they were.
        for (int32_t i = 0; i < items.Length(); ++i) {
            // Has to start empty for each item, since GetItemIndexTags appends: with one shared
            // list, two items of 6 tags each would count as 12 and be refused.
            IndexTagList held;
            GetItemIndexTags(items.GetRef(i), held);
            if (static_cast<int32_t>(held.size()) >= kTabulonMostTagsForAddTag) {
                CAlert::ErrorAlert(PMString(kTabulonTooManyTagsKey, PMString::kTranslateDuringCall));
                return;
            }
        }
        // Works on the same list that was just checked, rather than asking the selection for its
        // targets again.
        StoreOnEachTarget(items, [&](IndexTagList& held) { held.push_back(tag); });
    }
    void AddTags(const IndexTagList& tags) override {
        StoreOnEachTarget(GetTargetItems(),
                          [&](IndexTagList& held) { held.insert(held.end(), tags.begin(), tags.end()); });
    }
    void SetTags(const IndexTagList& tags) override {
        StoreOnEachTarget(GetTargetItems(), [&](IndexTagList& held) { held = tags; });
    }
    int16_t HasStorySelection() override {
        int32_t start = 0, length = 0;
        UIDRef story;
        GetStorySelection(start, length, story);
        // The hooks leave the story at UIDRef::gNull when the selection has none, which answers 0
        // here.
        return story.ExistsInDB() ? 1 : 0;
    }
    void ImportTagMarkup() override {
        int32_t start = 0, length = 0;
        UIDRef story;
        GetStorySelection(start, length, story);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        // A selection without a text model ends here, before a file is chosen. Otherwise start and
        // length go on exactly as the hook set them, including the -1 values of the layout form.
        if (!model) return;
        // Held modifier 0x0800 imports the markup without its styles.
        const int16_t styled = (GetModifierKeys() & 0x0800) ? 0 : 1;
        ChooseAndImportTagFile(story, styled, start, length);
    }

private:
    // One undo step for the whole change of every target.
    template <class Change>
    static void StoreOnEachTarget(const UIDList& items, Change change) {
        // Returns before the sequence opens, so an empty target list starts no sequence at all.
        if (items.Length() == 0) return;
        CmdUtils::SequenceContext sequence;
        for (int32_t i = 0; i < items.Length(); ++i) {
            // Each target is read afresh, so the change works on that item's own tags: push_back
            // extends them, while the assignment in SetTags discards them.
            IndexTagList held;
            GetItemIndexTags(items.GetRef(i), held);
            change(held);
            // Tags read from an item name that item, and tags handed in by a caller may name a
            // different one. The field is not part of the stored form, so it is cleared before the
            // list is passed on.
            for (IndexTag& tag : held) tag.item = UIDRef::gNull;
            SetItemIndexTags(items.GetRef(i), held);
        }
    }
};

class TabulonSuiteLayoutCSB : public TabulonSuiteBaseCSB {
public:
    using TabulonSuiteBaseCSB::TabulonSuiteBaseCSB;

    UIDList GetTargetItems() override {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        UIDList items = target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
        // Groups are kept, so a selected group carries tags itself instead of giving way to a
        // parent.
        NormaliseTargetItems(items, true);
        return items;
    }
    void GetStorySelection(int32_t& start, int32_t& length, UIDRef& story) override {
        // Set first, so that each early return below answers no story. Start and length stay -1
        // even when a story is found, because selected page items give no text range.
        start = -1;
        length = -1;
        story = UIDRef::gNull;
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        const UIDList items = target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
        if (items.Length() != 1) return;
        // The story shown by the item's first child, when that is text.
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(items.GetRef(0)));
        if (!node || node->GetChildCount() == 0) return;
        InterfacePtr<IMultiColumnTextFrame> text(
            InstantiateAs<IMultiColumnTextFrame>(UIDRef(items.GetDataBase(), node->GetChildUID(0))));
        if (text && text->GetTextModelUID().IsValid()) story = UIDRef(items.GetDataBase(), text->GetTextModelUID());
    }
};

class TabulonSuiteTextCSB : public TabulonSuiteBaseCSB {
public:
    using TabulonSuiteBaseCSB::TabulonSuiteBaseCSB;

    // The frames the selected range runs through, from the one holding its
    // start to the one holding its end.
    UIDList GetTargetItems() override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        // Without text focus, or with a negative start, there is no range to match against frames,
        // so nothing is a target.
        if (!target || !target->HasTextFocus() || target->GetStart() < 0) return UIDList();
        const UIDRef story = target->GetStory();
        UIDList frames(story.GetDataBase());
        InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(story));
        if (!list) return frames;
        const int32_t start = target->GetStart();
        // The index of the last selected character, inclusive: start 5 with length 3 ends at 7. An
        // insertion point has length 0 and ends at its own start, so it can still match a frame.
        const int32_t end = start + (target->GetLength() > 0 ? target->GetLength() - 1 : 0);
        for (int32_t n = 0; n < list->GetFrameCount(); ++n) {
            const UIDRef textItem(story.GetDataBase(), list->GetNthFrameUID(n));
            InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(textItem));
            if (!text) continue;
            const int32_t from = text->GetTextStart(), span = text->GetTextSpan();
            // For the range 5 to 7, a frame from 0 with span 5 is passed over, as 5 < 5 fails, and
            // one from 5 with span 10 is taken. A frame without text is taken only when it begins
            // exactly at the start of the range.
            const bool holdsPartOfRange = span > 0 ? from <= end && start < from + span : from == start;
            if (!holdsPartOfRange) continue;
            InterfacePtr<IUIDData> frame(InstantiateAs<IUIDData>(textItem, IID_ICOLUMNFRAMEUID));
            // Tags are kept on the frame named by IID_ICOLUMNFRAMEUID, not on the text item found
            // in the story's list, so the frame's UID is the one appended.
            if (frame && frame->GetUID().IsValid()) frames.Append(frame->GetUID());
        }
        return frames;
    }
    void GetStorySelection(int32_t& start, int32_t& length, UIDRef& story) override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->HasTextFocus()) {
            start = -1;
            length = -1;
            story = UIDRef::gNull;
            return;
        }
        start = target->GetStart();
        length = target->GetLength();
        story = target->GetStory();
    }
};

}  // namespace

// Each step tolerates a missing predecessor, so callers have to test for null. The suite is
// returned without an InterfacePtr around it; by the host's Query convention the caller releases
// it.
ITabulonSuite* QueryTabulonSelectionSuite() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    return selection ? static_cast<ITabulonSuite*>(selection->QueryIntegratorSuite(IID_ITABULONSUITE)) : nullptr;
}

// The common concrete base is not registered, as it serves only as a parent of the layout and text
// forms.
REGISTER_IMPLEMENTATION(TabulonSuiteASB, 0x13C719);
REGISTER_IMPLEMENTATION(TabulonSuiteLayoutCSB, 0x13C71A);
REGISTER_IMPLEMENTATION(TabulonSuiteTextCSB, 0x13C71B);
