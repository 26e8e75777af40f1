/*
 * Copies story text into strings, measures text ranges and recomposes stories. GetFrameText and
 * GetTextRangeString take a start and a length and share ReadRange, which clamps them to the
 * story. GetStoryText and GetTextRangeBounds take first and end indexes and use them unclamped.
 * RecomposeStory can run the host's recompose command before it reads the overset state.
 */
#include "docops/items/TextReaders.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IComposedLines.h"
#include "IComposition.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/FramesAndStories.h"

namespace {

// Appends to `text` without clearing it; the callers have done that.
void ReadRange(const ITextModel* model, PMString* text, int32_t start, int32_t length) {
    int32_t first = 0, end = 0;
    ClampTextRange(model->TotalLength(), start, length, &first, &end);
    WideString read;
    model->CopyRange(first, end - first, &read);
    // Surrogate pairs come out joined as one character.
    for (int32_t i = 0; i < read.Length();) {
        int32_t units = 1;
        text->Append(read.CharAt(i, &units));
        // A count of 0 still moves on by one unit, so the loop ends.
        i += units > 0 ? units : 1;
    }
}

}  // namespace

void ClampTextRange(int32_t totalLength, int32_t start, int32_t length, int32_t* first, int32_t* end) {
    // `last` is the index of the end mark, which stays outside the range. For a total of 10 (last
    // 9), start 4 and length 3 give 4..7, and length 20 gives 4..9. The end is worked out from
    // `start` as passed: start 12 and length 3 give 0..9.
    const int32_t last = totalLength - 1;
    *first = start > 0 && start < last ? start : 0;
    *end = length <= 0 || start + length > last ? last : start + length;
    // Keeps end - first from going negative: an empty model gives last -1, and start -5 with
    // length 3 gives end -2. Both become 0..0.
    if (*end < *first) *end = *first;
}

void GetFrameText(const UIDRef& frame, PMString* text, int32_t start, int32_t length) {
    if (!text) return;
    text->Clear();
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!types || !utils || !types->IsTextFrame(frame)) return;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(frame)));
    if (model) ReadRange(model, text, start, length);
}

void GetTextRangeString(const ITextModel* model, PMString* text, int32_t start, int32_t length, PMRect* bounds) {
    if (!text) return;
    text->Clear();
    if (!model) return;
    ReadRange(model, text, start, length);
    // The same clamping as in ReadRange, so the box belongs to the text just read. The measuring
    // result is dropped here; an inverted box is the sign that nothing was measured. With a null
    // model `bounds` is not written.
    if (bounds) {
        int32_t first = 0, end = 0;
        ClampTextRange(model->TotalLength(), start, length, &first, &end);
        GetTextRangeBounds(model, first, end, bounds);
    }
}

int32_t GetTextRangeBounds(const ITextModel* model, int32_t first, int32_t end, PMRect* bounds) {
    // Starts inside out, so that the first box united with it replaces all four sides.
    PMRect measured(1000000, 1000000, -1000000, -1000000);
    int32_t result = 1;
    if (model) {
        InterfacePtr<IComposedLines> lines(model, IID_ICOMPOSEDLINES);
        if (lines) result = lines->GetTextRangeBounds(first, end, &measured) == 0 ? 0 : 1;
    }
    if (bounds) *bounds = measured;
    return result;
}

void GetStoryText(const ITextModel* model, int32_t first, int32_t end, WideString* text) {
    if (!text) return;
    text->Clear();
    // An empty or reversed range leaves the text empty; the caller must keep `end` within the
    // model.
    if (model && end > first) model->CopyRange(first, end - first, text);
}

int32_t RecomposeStory(ITextModel* model, int16_t recompose, int16_t* overset) {
    if (!model) return 1;
    if (recompose) {
        InterfacePtr<IComposition> composition(model, IID_ICOMPOSITION);
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        if (!composition || !utils) return 1;
        // TotalLength() - 1 is the story's last index, so composing through it covers the whole
        // story.
        InterfacePtr<ICommand> cmd(utils->BuildRecomposeThruTextIndexCmd(RefOfObject(model), model->TotalLength() - 1));
        if (!cmd) return 1;
        cmd->SetName(PMString("RecomposeThruTextIndex", PMString::kNoTranslate));
        if (const int32_t error = CmdUtils::ProcessCommand(cmd)) {
            // The error goes back as the return value, so clearing the global code does not lose
            // it.
            ClearGlobalErrorCode();
            return error;
        }
    }
    InterfacePtr<IStoryFrameList> frames(model, IID_ISTORYFRAMELIST);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    // After a successful recompose this still counts as success, but `overset` is not written; a
    // caller should preset it.
    if (!frames || !utils) return recompose ? 0 : 1;
    if (overset) *overset = utils->IsFrameListOverset(frames) ? 1 : 0;
    return 0;
}
