// The table suite's side on the host's table selection: every selected
// cell's text handed, range by range, to the data-tag manager and the
// merge engine's story callbacks.
#include <functional>

#include <type_traits>

#include "CPMUnknown.h"
#include "GlobalErrorCode.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "IStoryThreadDict.h"
#include "ITableTarget.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/SuiteSupport.h"
#include "docops/text/TextRanges.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/TextLinkEditCallbacks.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/HostQueries.h"

namespace {

// One reachable cell: its text model and the range of its text, without
// the cell's end mark.
struct SuiteTableCell {
    ITextModel* story;
    int32_t start;
    int32_t length;
};

// Walks the area's anchor cells, rows top to bottom and columns left to
// right; a cell whose text cannot be reached ends its row.
void WalkSuiteTableCells(ITableModel* model, const GridArea& area,
                         const std::function<void(const SuiteTableCell&)>& visit) {
    InterfacePtr<IStoryThreadDict> threads(model, IID_ISTORYTHREADDICT);
    for (int32_t row = area.topRow; row < area.bottomRow; ++row) {
        if (!model->IsValidRow(row)) continue;
        for (int32_t column = area.leftCol; column < area.rightCol; ++column) {
            if (!model->IsValidColumn(column) || !model->IsAnchor(row, column)) continue;
            const int32_t gridID = model->GetGridID(row, column);
            ITextModel* text = nullptr;
            int32_t start = 0, span = 0;
            if (gridID == ITableModel::kInvalidGridID || !threads ||
                !threads->GetThread(gridID, &text, &start, &span) || !text)
                break;
            InterfacePtr<ITextModel> held(text);
            visit(SuiteTableCell{text, start, span - 1});
        }
    }
}

class VNCVSuiteTableCSB : public CPMUnknown<IVNCVSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;

    int16_t HasCellSelection() const override { return 1; }

    int32_t GetCellArea(GridArea& area) override {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        if (target) area = target->GetRange();
        return 0;
    }

    int16_t ApplyVarLink(GridArea area, int16_t select, const dbLinkRec* link, int32_t& firstStart,
                         int32_t& firstLength, int16_t status) override {
        if (!link) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        bool linkedOne = false;
        int16_t result = 0;
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            int32_t start = cell.start, length = cell.length;
            if (AppPrefs().priceModeLinks != 0 && length > 0) {  // the trim-linked-text switch
                WideString text;
                cell.story->CopyRange(start, length, &text);
                int32_t from = 0;
                SkipWhiteSpaceInWideString(text, &from, &length, true, AppPrefs().tagTrimDollar != 0);
                start += from;
            }
            if (length <= 0 || result != 0) return;
            void* encoded = nullptr;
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
            if (!linkedOne) {
                linkedOne = true;
                firstStart = start;
                firstLength = length;
            }
        });
        SelectCellArea(model.get(), select);
        return result;
    }

    int16_t InsertSequenceNumbers(GridArea, int16_t, const dbLinkRec*, int32_t, int32_t, int32_t,
                                  int16_t status) override {
        // The numbering of table cells is not part of this plug-in yet.
        return status;
    }

    int16_t GetVarLink(GridArea area, int16_t, dbLinkRec* out, int32_t& linkStart, int32_t& linkLength,
                       int16_t status) override {
        if (!out) return 0;
        if (status != 0) return status;
        out->loadState = -1;
        InterfacePtr<ITableModel> model(Model(true));
        if (!model) return 0;
        bool found = false;
        int16_t result = 0;
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (found || cell.length <= 0) return;
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) return;
            suites::TagKeys keys;
            int32_t start = cell.start, length = cell.length, tagStart = -1, tagLength = -1;
            void* encoded = nullptr;
            manager->GetDataTagAt(cell.story, keys.keys, &start, &length, &encoded, &tagStart, &tagLength);
            if (tagStart < 0 || !keys.OfActiveMode() || !encoded) {
                if (encoded) DisposePtr(encoded);
                return;
            }
            found = true;
            linkStart = tagStart;
            linkLength = tagLength;
            result = DecodeVarLinkRecAndFree(encoded, true, out, 0);
            if (result == 0) out->loadState = 0;
        });
        return result;
    }

    int32_t FindNextDataTag(tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                            int32_t& tagStart, int32_t& tagLength) override {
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
        int32_t total = 0;
        WalkSuiteTableCells(model.get(), area, [&total](const SuiteTableCell& cell) { total += cell.length; });
        // The table's merge shows progress by its size alone.
        VNCVPullStoryCallback pull(total >= suites::kSuiteProgressThreshold ? 1 : 0, total,
                                   PMString("0x1B9B00kVNCVProcessingTableSelectionMessageStringKey"), nullptr, nullptr,
                                   nullptr, nullptr, nullptr, 0, nullptr, 0);
        if (pull.GetStatus() != 0) return EngineStatus;
        const PMString sequenceName("0x1B9B00kVNCVPriceTableStringKey");
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (cell.length > 0) suites::PullRangeInTwoPasses(cell.story, &pull, sequenceName, cell.start, cell.length);
        });
        SelectCellArea(model.get(), select);
        return 0;
    }

    int16_t SetVarTableAttr(GridArea, int16_t, VarTableAttrRec* rec, int16_t status) override {
        return VarTableStep(rec != nullptr, 372, status);
    }
    int16_t GetVarTableAttr(GridArea, int16_t, VarTableAttrRec* rec, int16_t status) override {
        return VarTableStep(rec != nullptr, 373, status);
    }
    int16_t ClearVarTableAttr(GridArea, int16_t, int16_t status) override { return VarTableStep(true, 374, status); }

    int16_t ChangeKeys(GridArea area, int16_t select, uint8_t* newKey, int16_t status) override {
        if (status != 0) return status;
        if (!KeyFitsLinkRecord(newKey)) {
            ShowErrorAlertCStr(suites::kKeyTooLongKey);
            return 1;
        }
        return RunOverCellLinks<VNCVChangeKeysTextCallback>(area, select, newKey, suites::KeyChangeSequenceName());
    }
    int16_t ProofTableCells(GridArea area, int16_t select, int16_t status) override {
        if (status != 0) return status;
        const int16_t result = RunOverCellLinks<VNCVProofStoryCallback>(area, select, nullptr,
                                                                        PMString("0x1B9B00kVNCVProofRangeStringKey"));
        PlaceholderKeyFlag = 0;
        return result;
    }
    int32_t InsertDataTag(tagDataRec&, uint8_t*) override { return 0; }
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
        WalkSuiteTableCells(model.get(), area, [&total](const SuiteTableCell& cell) { total += cell.length; });
        Callback callback(total >= suites::kSuiteProgressThreshold ? 1 : 0, total,
                          PMString("0x1B9B00kVNCVProcessingTableSelectionMessageStringKey"));
        if (callback.GetStatus() != 0) return EngineStatus;
        if constexpr (std::is_same_v<Callback, VNCVChangeKeysTextCallback>) callback.SetNewKey(newKey);
        WalkSuiteTableCells(model.get(), area, [&](const SuiteTableCell& cell) {
            if (cell.length <= 0) return;
            int32_t start = cell.start, length = cell.length;
            manager->MergeDataTag(cell.story, &callback, &sequenceName, &start, &length);
        });
        SelectCellArea(model.get(), select);
        return 0;
    }

    // The table target's model (one reference); null without a target, or
    // without a model (after the alert when `alert` is set).
    ITableModel* Model(bool alert) const {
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
        if (utils && target)
            utils->SelectTableArea(::GetUIDRef(model), target->GetRange(), ISelectionUtils::kReplace, 0, 0);
    }

    int32_t StepToTag(bool next, tagDataRec& tag, int32_t start, int32_t length, int16_t select, uint8_t** data,
                      int32_t& tagStart, int32_t& tagLength) {
        if (data) *data = nullptr;
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target) return 0;
        if (!target->HasTextFocus()) {
            ShowErrorAlertCStr("0x1B9B00kVNCVErrorNoTextFocus");
            return 0;
        }
        InterfacePtr<ITextModel> story(target->QueryTextModel());
        if (!story) {
            ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
            return 0;
        }
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        suites::TagKeys keys;
        void* encoded = nullptr;
        int32_t from = start, count = length, foundStart = -1, foundLength = -1;
        if (next)
            manager->GetNextDataTag(story.get(), keys.keys, &from, &count, data ? &encoded : nullptr, &foundStart,
                                    &foundLength);
        else
            manager->GetPreviousDataTag(story.get(), keys.keys, &from, &count, data ? &encoded : nullptr, &foundStart,
                                        &foundLength);
        if (foundStart < 0) return 0;
        for (int i = 0; i < 4; ++i) tag.keys[i] = keys.keys[i];
        if (data) *data = static_cast<uint8_t*>(encoded);
        tagStart = foundStart;
        tagLength = foundLength;
        suites::SelectStoryRange(target.get(), select, story.get(), tagStart, tagLength, 0);
        return 0;
    }

    // The variable-table records are not kept by this plug-in yet: with a
    // record and a table the operation answers its numbered failure, for
    // the caller to show.
    int16_t VarTableStep(bool haveRecord, int16_t failure, int16_t status) const {
        if (!haveRecord) return 0;
        if (status != 0) return status;
        InterfacePtr<ITableModel> model(Model(false));
        return model ? failure : status;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVSuiteTableCSB, 0x1B9B0B);
