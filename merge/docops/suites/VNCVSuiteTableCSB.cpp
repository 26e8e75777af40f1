// The table suite's side on the host's table selection: every selected
// cell's text handed, range by range, to the data-tag manager and the
// merge engine's story callbacks.
#include <cstring>
#include <functional>
#include <vector>

#include <type_traits>

#include "CPMUnknown.h"
#include "GlobalErrorCode.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "IStoryThreadDict.h"
#include "ITableTextContainer.h"
#include "ITableTarget.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/suites/DataTagSteps.h"
#include "docops/suites/IVNCVSuiteTable.h"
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
#include "records/sources/RecordEngine.h"
#include "records/utilities/HostQueries.h"

namespace {

// One reachable cell: its text model and the range of its text, without
// the cell's end mark.
struct SuiteTableCell {
    // Borrowed: the walk holds the reference only while the visitor runs, so a visitor must not
    // keep this pointer without taking a reference of its own.
    ITextModel* story;
    int32_t start;
    // Zero for an empty cell, which the visitors have to test for themselves.
    int32_t length;
};

// Walks the area's anchor cells, rows top to bottom and columns left to
// right; a cell whose text cannot be reached ends its row.
void WalkSuiteTableCells(ITableModel* model, const GridArea& area,
                         const std::function<void(const SuiteTableCell&)>& visit) {
    InterfacePtr<IStoryThreadDict> threads(model, IID_ISTORYTHREADDICT);
    // Bottom and right bounds are exclusive: topRow 1 with bottomRow 3 visits rows 1 and 2, and
    // equal bounds visit nothing.
    for (int32_t row = area.topRow; row < area.bottomRow; ++row) {
        if (!model->IsValidRow(row)) continue;
        for (int32_t column = area.leftCol; column < area.rightCol; ++column) {
            // Positions covered by a merged cell are not anchors, so that cell's text is visited
            // once and not once for each position it spans.
            if (!model->IsValidColumn(column) || !model->IsAnchor(row, column)) continue;
            const int32_t gridID = model->GetGridID(row, column);
            ITextModel* text = nullptr;
            int32_t start = 0, span = 0;
            // The break leaves only the column loop, so the following rows are still tried.
            // Without the thread dictionary each row ends at its first anchor and the visitor is
            // never called.
            if (gridID == ITableModel::kInvalidGridID || !threads ||
                !threads->GetThread(gridID, &text, &start, &span) || !text)
                break;
            // Takes over the reference that came with the thread's text model and releases it at
            // the end of this pass, after the visitor has returned.
            InterfacePtr<ITextModel> held(text);
            // The span counts the end mark: a span of 5 gives a length of 4, and a span of 1, an
            // empty cell, gives 0.
            visit(SuiteTableCell{text, start, span - 1});
        }
    }
}

// Most operations follow one path: return a nonzero incoming status, take the model from the table
// target, walk the caller's area, hand each non-empty cell to the data-tag manager or a callback,
// then reselect if asked. The attribute calls stop at the model and walk no cells, while the tag
// steps and InsertDataTag start from the text focus instead. A result of 0 also covers cases where
// there was nothing to work on, such as no target.
class VNCVSuiteTableCSB : public CPMUnknown<IVNCVSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;

    // Answers without looking at the target: being reached on this side is already the answer.
    int16_t HasCellSelection() const override { return 1; }

    int32_t GetCellArea(GridArea& area) override {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        // Without a target the area keeps the caller's values, and the result is 0 either way.
        if (target) area = target->GetRange();
        return 0;
    }

    int16_t ApplyVarLink(GridArea area, int16_t select, const dbLinkRec* link, int32_t& firstStart,
                         int32_t& firstLength, int16_t status) override {
        // Tested before the status, so a null link gives 0 even when an earlier step has failed.
        if (!link) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        bool linkedOne = false;
        int16_t result = 0;
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            // Working copies, because trimming moves the start and shortens the length while the
            // visited cell is const.
            int32_t start = cell.start, length = cell.length;
            if (AppPrefs().priceModeLinks != 0 && length > 0) {  // the trim-linked-text switch
                WideString text;
                cell.story->CopyRange(start, length, &text);
                int32_t from = 0;
                // The trim counts from the beginning of the copied text, so its offset has to be
                // added to the story position. With a cell at 40 and length 6, a trim that leaves
                // from at 2 and length at 3 puts the link on positions 42 to 44.
                SkipWhiteSpaceInWideString(text, &from, &length, true, AppPrefs().tagTrimDollar != 0);
                start += from;
            }
            // The length is tested again since trimming may have left nothing. The walk cannot be
            // stopped from inside, so after a failed encoding the remaining cells are passed over
            // here.
            if (length <= 0 || result != 0) return;
            void* encoded = nullptr;
            // Encoded anew for each cell, so that every ApplyDataTag call gets a block of its own.
            // The block is disposed of here only when there is no manager to hand it to.
            result = EncodeVarLinkRec(link, &encoded, 0);
            if (result != 0 || !encoded) return;
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) {
                DisposePtr(encoded);
                return;
            }
            suites::TagKeys keys;
            if (manager->ApplyDataTag(cell.story, keys.keys, encoded, start, length) != 0) {
                // Told once per cell; the other cells are still linked and
                // the result stays clear so that their links are kept.
                ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
                ClearGlobalErrorCode();
            }
            // Reports the trimmed range of the first cell handed to the manager; later cells leave
            // the two outputs alone.
            if (!linkedOne) {
                linkedOne = true;
                firstStart = start;
                firstLength = length;
            }
        });
        SelectCellArea(model.get(), select);
        return result;
    }

    int16_t InsertSequenceNumbers(GridArea area, int16_t select, const dbLinkRec* settings, int32_t numberingType,
                                  int32_t valueA, int32_t valueB, int16_t status) override {
        if (!settings) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        // Column offsets from the area's left column; -1 is its last column.
        const auto column = [&area](int32_t offset) {
            // For an area with leftCol 2 and rightCol 6, offset 1 gives column 3 and offset -1
            // gives 2 + (6 - 2 - 1) = 5, the last column inside the exclusive right bound.
            return area.leftCol + (offset == -1 ? area.rightCol - area.leftCol - 1 : offset);
        };
        // Checked before the list is built, so this exit has nothing to free.
        if (!model->IsValidColumn(column(valueA)) || !model->IsValidColumn(column(valueB))) return 0;
        SequenceNumberList* grid = nullptr;
        // The list's status is not acted on at once: it goes into the insertion as its incoming
        // status, or is returned directly when there is no text model. Both ways out free the
        // list.
        const int16_t listStatus = BuildSequenceNumberList(model.get(), area, &grid, 0);
        InterfacePtr<ITableTextContainer> container(model, IID_ITABLETEXTCONTAINER);
        InterfacePtr<ITextModel> text(container ? container->QueryTextModel() : nullptr);
        if (!text) {
            ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
            FreeSequenceNumberList(&grid);
            return listStatus;
        }
        // The offsets are passed on as given, with -1 still meaning the last column; the absolute
        // columns worked out above served only for the validity check.
        const int16_t result = InsertSequenceNumberText(text.get(), grid, settings, static_cast<int16_t>(numberingType),
                                                        valueA, valueB, listStatus);
        FreeSequenceNumberList(&grid);
        SelectCellArea(model.get(), select);
        return result;
    }

    int16_t GetVarLink(GridArea area, int16_t, dbLinkRec* out, int32_t& linkStart, int32_t& linkLength,
                       int16_t status) override {
        if (!out) return 0;
        if (status != 0) return status;
        // Set before the model is looked up, so that every exit from here on without a decoded
        // link leaves -1. A result of 0 alone does not mean a link was found; the caller has to
        // look at loadState.
        out->loadState = -1;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        bool found = false;
        int16_t result = 0;
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            // The first link in walking order wins; the cells after it are still visited but do
            // nothing.
            if (found || cell.length <= 0) return;
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) return;
            suites::TagKeys keys;
            int32_t start = cell.start, length = cell.length, tagStart = -1, tagLength = -1;
            void* encoded = nullptr;
            manager->GetDataTagAt(cell.story, keys.keys, &start, &length, &encoded, &tagStart, &tagLength);
            // tagStart went in as -1, so a negative value means no tag was reported. A tag outside
            // the active mode is passed over too, and a block may have come back with it, which is
            // why it is disposed of before moving on to the next cell.
            if (tagStart < 0 || !keys.OfActiveMode() || !encoded) {
                if (encoded) DisposePtr(encoded);
                return;
            }
            // Set before decoding: a link that fails to decode still ends the search, its status
            // is returned, and loadState stays -1.
            found = true;
            linkStart = tagStart;
            linkLength = tagLength;
            // Decoding also frees the block, so it must not be disposed of or read after this.
            result = DecodeVarLinkRecAndFree(encoded, true, out, 0);
            if (result == 0) out->loadState = 0;
        });
        return result;
    }

    int32_t FindNextDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                            int32_t& tagStart, int32_t& tagLength) override {
        // Both directions share StepToTag and differ only in its first argument.
        return StepToTag(true, tag, start, length, select, data, tagStart, tagLength);
    }
    int32_t FindPreviousDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                                int32_t& tagStart, int32_t& tagLength) override {
        return StepToTag(false, tag, start, length, select, data, tagStart, tagLength);
    }

    int16_t RemoveVarLinks(GridArea area, int16_t select, int16_t status) override {
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (cell.length <= 0) return;
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) return;
            // Copies, since the manager takes both by address and the visited cell is const.
            int32_t start = cell.start, length = cell.length;
            manager->RemoveDataTag(cell.story, &start, &length);
        });
        SelectCellArea(model.get(), select);
        return 0;
    }

    int16_t MergeTableCells(GridArea area, int16_t select, int16_t status) override {
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        // Cleared before the pull so that the test ahead of the reselection sees only what this
        // merge did.
        VarTableAppliedFlag = 0;
        int32_t total = 0;
        // A first walk only to add up the lengths, because the callback needs the total when it is
        // constructed. Cells of 4, 0 and 7 characters give 11, with end marks left out.
        WalkSuiteTableCells(model.get(), area, [&total](const SuiteTableCell& cell) { total += cell.length; });
        // The table's merge shows progress by its size alone.
        VNCVPullStoryCallback pull(total >= suites::kSuiteProgressThreshold ? 1 : 0, total,
                                   PMString("0x1B9B00kVNCVProcessingTableSelectionMessageStringKey"), nullptr, nullptr,
                                   nullptr, nullptr, nullptr, 0, nullptr, 0);
        // Leaves before any cell is pulled, so neither the selection nor the document refresh is
        // touched.
        if (pull.GetStatus() != 0) return EngineStatus;
        MergeState.recomposeFlag = 0;
        const PMString sequenceName("0x1B9B00kVNCVPriceTableStringKey");
        // Each cell's range is read from the thread dictionary when the walk reaches it, not kept
        // from the first walk, so text that changed length in an earlier cell leaves no stale
        // positions. One callback serves every cell, which lets its progress run against the
        // single total.
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (cell.length > 0) suites::PullRangeInTwoPasses(cell.story, &pull, sequenceName, cell.start, cell.length);
        });
        // A variable table that the pull rebuilt has other cells now.
        SelectCellArea(model.get(), select != 0 && VarTableAppliedFlag == 0 ? 1 : 0);
        // Runs whether or not the area was reselected, and after that, so the refresh meets the
        // final selection.
        suites::RefreshMergedDocument(::GetDataBase(model.get()), 1);
        return 0;
    }

    int16_t SetVarTableAttr(GridArea, int16_t, VarTableAttrRec* rec, int16_t status) override {
        if (!rec) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(false));
        // The status is known to be 0 by now, so a missing model counts as nothing to do, and
        // Model(false) keeps it free of an alert.
        if (!model) return status;
        // Any nonzero result becomes 372; reading and clearing use 373 and 374 in the same way, so
        // the code names the operation that failed but not the underlying cause.
        return SetVarTableAttrRec(model.get(), rec) != 0 ? 372 : 0;
    }
    int16_t GetVarTableAttr(GridArea, int16_t, VarTableAttrRec* rec, int16_t status) override {
        if (!rec) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(false));
        if (!model) return status;
        return GetVarTableAttrRec(model.get(), rec) != 0 ? 373 : 0;
    }
    int16_t ClearVarTableAttr(GridArea, int16_t, int16_t status) override {
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(false));
        if (!model) return status;
        return ClearVarTableAttrRec(model.get()) != 0 ? 374 : 0;
    }

    int16_t ChangeKeys(GridArea area, int16_t select, uint8_t* newKey, int16_t status) override {
        if (status != 0) return status;
        // The key is checked before the model is looked for, so a key that is too long raises the
        // alert and gives 1 even when no table can be reached.
        if (!KeyFitsLinkRecord(newKey)) {
            ShowErrorAlertCStr(suites::kKeyTooLongKey);
            return 1;
        }
        return RunOverCellLinks<VNCVChangeKeysTextCallback>(area, select, newKey, suites::KeyChangeSequenceName());
    }
    int16_t ProofTableCells(GridArea area, int16_t select, int16_t status) override {
        if (status != 0) return status;
        // No key is passed: the branch that would use it is compiled only for the key-change
        // callback.
        const int16_t result = RunOverCellLinks<VNCVProofStoryCallback>(area, select, nullptr,
                                                                        PMString("0x1B9B00kVNCVProofRangeStringKey"));
        // Cleared once the run is over whatever its result, so the flag does not carry over into
        // later work. The early return on a nonzero status leaves it alone.
        PlaceholderKeyFlag = 0;
        return result;
    }
    int32_t InsertDataTag(tagDataRec& tag, uint8_t* data) override {
        suites::TextFocus focus;
        // Without a text focus nothing is inserted and the result is 0.
        if (!suites::TakeTextFocus(this, &focus)) return 0;
        return suites::InsertDataTagAtFocus(focus, tag, data);
    }
    int32_t ApplyToPanel(IPanelControlData*) override { return 2; }

private:
    // A key change or a proof of every non-empty cell, one named sequence
    // of the data-tag manager per cell.
    template <class Callback>
    int16_t RunOverCellLinks(GridArea area, int16_t select, const uint8_t* newKey, const PMString& sequenceName) {
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        int32_t total = 0;
        // Sums the lengths first, as the merge does, because the callback takes the progress
        // switch and the total in its constructor.
        WalkSuiteTableCells(model.get(), area, [&total](const SuiteTableCell& cell) { total += cell.length; });
        Callback callback(total >= suites::kSuiteProgressThreshold ? 1 : 0, total,
                          PMString("0x1B9B00kVNCVProcessingTableSelectionMessageStringKey"));
        if (callback.GetStatus() != 0) return EngineStatus;
        // Decided at compile time, so only the key-change callback has to offer SetNewKey. It must
        // come before the walk, which is where the callback is put to use.
        if constexpr (std::is_same_v<Callback, VNCVChangeKeysTextCallback>) callback.SetNewKey(newKey);
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (cell.length <= 0) return;
            int32_t start = cell.start, length = cell.length;
            // The same callback goes to the manager for each cell, while the start and length are
            // fresh copies that the call may change without affecting the walk.
            manager->MergeDataTag(cell.story, &callback, &sequenceName, &start, &length);
        });
        SelectCellArea(model.get(), select);
        return 0;
    }

    // The table target's model (one reference); null without a target, or
    // without a model (after the alert when `alert` is set).
    ITableModel* Model(bool alert) const {
        // The target is released on return, but the model carries the reference from QueryModel.
        // Callers must put the result in an InterfacePtr, as the methods above do, or that
        // reference is never given back.
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        if (!target) return nullptr;
        ITableModel* model = target->QueryModel();
        if (!model && alert) ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
        return model;
    }

    void SelectCellArea(ITableModel* model, int16_t select) const {
        if (select == 0 || !model) return;
        InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        // Selects the range the target reports at this moment, not the area the caller passed in,
        // so the two can differ if the caller worked on another area.
        if (utils && target)
            utils->SelectTableArea(::GetUIDRef(model), target->GetRange(), ISelectionUtils::kReplace, 0, 0);
    }

    // A new pointer block with the tag's encoded link; null without one.
    static void* CopyOfTagData(const IDataTagTextAttr* attr) {
        std::vector<uint8_t> bytes;
        // An attribute without data and one with empty data look the same to the caller: both give
        // null, as does a failed allocation.
        if (!attr->GetData(&bytes) || bytes.empty()) return nullptr;
        void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
        if (block) std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }

    int32_t StepToTag(bool next, tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                      int32_t& tagStart, int32_t& tagLength) {
        // Cleared first so that every early return leaves null and not a stale pointer. Callers
        // that do not want the link may pass null for data, and then no block is made.
        if (data) *data = nullptr;
        suites::TextFocus focus;
        if (!suites::TakeTextFocus(this, &focus)) return 0;
        // Plain pointers into the focus, which owns the references; they are good only as long as
        // it stays in scope.
        ITextTarget* target = focus.target.get();
        ITextModel* story = focus.story.get();
        suites::SteppedTag found;
        const bool any = next ? suites::FindNextDataTag(story, start, length, &found)
                              : suites::FindPreviousDataTag(story, start, length, &found);
        // With no further tag the record and both range outputs keep the caller's values, and the
        // result is 0, the same as after a successful step.
        if (!any) return 0;
        // GetText counts from 1 and the record from 0: keys[0] takes text 1 and keys[3] takes text
        // 4.
        for (int32_t i = 0; i < 4; ++i) tag.keys[i] = found.attr->GetText(i + 1);
        // The block is a separate copy, so it outlives the found attribute; it belongs to the
        // caller, who has to dispose of it.
        if (data) *data = static_cast<uint8_t*>(CopyOfTagData(found.attr.get()));
        tagStart = found.start;
        tagLength = found.length;
        // Comes last, after the outputs have been set, because it selects exactly the range being
        // reported.
        suites::SelectStoryRange(target, select, story, tagStart, tagLength, 0);
        return 0;
    }

};

}  // namespace

// Ties the class to its ID, the one directly after the table suite's abstract side; each
// implementation needs an ID of its own.
REGISTER_IMPLEMENTATION(VNCVSuiteTableCSB, 0x1B9B0B);
