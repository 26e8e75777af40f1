/*
 * Edits stories through host commands that are run with RunAdoptedCommand. The two insert
 * functions share one path and move the caller's index along, so DeleteTextRange hands them a copy
 * of its own index for its fallback. FindTextLinkRange just reads the story. The inline functions
 * build on each other: ReanchorCloneAsInline finds the anchor, lets InsertItemAsInline place the
 * clone there and then deletes the source.
 */
#include "docops/text/TextRanges.h"

#include <algorithm>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IComposition.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IMultiColumnTextFrame.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "TextChar.h"
#include "docops/items/ItemLists.h"
#include "system/AdoptedCommands.h"

namespace {

InterfacePtr<ITextModelCmds> CommandsOf(ITextModel* story) {
    return story ? InterfacePtr<ITextModelCmds>(story, IID_ITEXTMODELCMDS) : InterfacePtr<ITextModelCmds>();
}

}  // namespace

int32_t InsertWideTextWithAttrs(ITextModel* story, int32_t* index, const WideString& text) {
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    if (!cmds || !index) return 1;
    // Counted in UTF-16 units, so a character written as a surrogate pair moves the index by 2.
    const int32_t length = static_cast<int32_t>(text.UTF16().size());
    if (length == 0) return 0;
    const int32_t result = RunAdoptedCommand(cmds->InsertCmd(*index, text));
    if (result == 0) *index += length;
    return result;
}

int32_t InsertTextWithAttrs(ITextModel* story, int32_t* index, const PMString& text) {
    return InsertWideTextWithAttrs(story, index, WideString(text));
}

int32_t DeleteTextRange(ITextModel* story, int32_t index, int32_t length) {
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    if (!cmds) return 1;
    const int32_t before = story->TotalLength();
    int32_t result = RunAdoptedCommand(cmds->DeleteCmd(index, length));
    // Only a one-character delete gets the second try below, and the story's length decides on it,
    // not the command's result.
    if (length != 1) return result;
    const int32_t after = story->TotalLength();
    if (after < before) return result;
    // The character stayed (a mark the host keeps with its neighbour): a
    // space goes in before it and both go together.
    int32_t at = index;
    result = InsertTextWithAttrs(story, &at, PMString(" ", PMString::kNoTranslate));
    if (result != 0) return result;
    // index still marks the space, as the insert moved the copy in at. With a length of 10 before
    // and after, 1 + 0 + 1 = 2 characters go: the space and the character that stayed.
    return RunAdoptedCommand(cmds->DeleteCmd(index, 1 + (after - before) + 1));
}

int32_t ApplyTextAttributes(ITextModel* story, int32_t start, int32_t length, const AttributeBossList& attributes) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!story || !utils) return 1;
    return RunAdoptedCommand(utils->BuildApplyAttributesCmd(::GetUIDRef(story), start, length, attributes));
}

int32_t ApplyTextAttributesToLink(ITextModel* story, int32_t index, int32_t length,
                                  const AttributeBossList& attributes) {
    if (!story) return 0;
    // Keeps the end-of-story mark out. In a story of length 10, index 4 with length 6 becomes
    // length 5 and covers 4 to 8, leaving the mark at 9. An index at or past the mark gives 0 or
    // less, and nothing is applied.
    if (index + length >= story->TotalLength()) length = story->TotalLength() - 1 - index;
    if (length > 0) ApplyTextAttributes(story, index, length, attributes);
    return 0;
}

int32_t RemoveTextAttribute(ITextModel* story, int32_t start, int32_t length, const std::vector<ClassID>& classes) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!story || !utils) return 1;
    return RunAdoptedCommand(utils->BuildClearOverridesCmd(::GetUIDRef(story), start, length, classes));
}

int32_t FindTextLinkRange(ITextModel* story, int32_t index, int32_t* start, int32_t* length,
                          int32_t* enclosingStart, int32_t* enclosingLength) {
    int32_t paraStart = 0, paraLength = 0;
    if (!story || !story->GetParagraphSpan(index, &paraStart, &paraLength)) return 1;
    const int32_t paraEnd = paraStart + paraLength;
    // Back to the character after the line end before index (or the
    // paragraph's start), then on to the next line end (or its end).
    int32_t from = std::clamp(index, paraStart, paraEnd);
    while (from > paraStart && !IsLineBreak(story->GetChar(from - 1))) --from;
    // An index on a line break belongs to the line which that break ends. In a paragraph of "ab",
    // LF, "cd", CR that starts at 0, index 4 gives from 3 and to 5, a length of 2.
    int32_t to = from;
    while (to < paraEnd && !IsLineBreak(story->GetChar(to))) ++to;
    int32_t covered = to - from;
    // No break was met, so the last character counted is the paragraph's own end and is dropped.
    // An empty line stays at 0.
    if (to == paraEnd && covered > 0) --covered;
    if (start) *start = from;
    if (length) *length = covered;
    if (enclosingStart) *enclosingStart = paraStart;
    if (enclosingLength) *enclosingLength = paraLength;
    return 0;
}

int32_t InsertItemAsInline(const UIDRef& story, int32_t index, const UIDRef& item) {
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!cmds || !utils) return 1;
    const int32_t inserted =
        RunAdoptedCommand(cmds->InsertCmd(index, WideString(std::u16string(1, static_cast<char16_t>(kTextChar_ObjectReplacement)))));
    // Without the placeholder there is no character to hang the item on, so the inline command is
    // not built.
    if (inserted != 0) return inserted;
    return RunAdoptedCommand(utils->BuildInlineCmd(story, index, item));
}

int32_t ReanchorCloneAsInline(const UIDRef& source, const UIDRef& clone) {
    InterfacePtr<IHierarchy> sourceNode(InstantiateAs<IHierarchy>(source));
    InterfacePtr<IHierarchy> cloneNode(InstantiateAs<IHierarchy>(clone));
    if (!sourceNode || !cloneNode) return 1;
    // An inline item's parent in the hierarchy is the object that knows its anchor. A parent
    // without this interface leads to the answer 1 below.
    InterfacePtr<IInlineData> anchor(
        InstantiateAs<IInlineData>(UIDRef(source.GetDataBase(), sourceNode->GetParentUID())));
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!anchor || !utils) return 1;
    const UIDRef story = utils->GetStoryOfFrame(UIDRef(source.GetDataBase(), anchor->GetAnchorFrameUID()));
    if (story == UIDRef::gNull) return 1;
    // The inline command takes the clone out of its parent itself.
    const int32_t result = InsertItemAsInline(story, anchor->GetAnchorIndex(), clone);
    // The source goes last, so it stays in place when the clone could not be inserted.
    if (result != 0) return result;
    return DeleteItem(source);
}

int32_t SetStoryRecompose(IPMUnknown* storyOrDocument, int16_t reset) {
    InterfacePtr<IComposition> composition(storyOrDocument, IID_ICOMPOSITION);
    if (!composition) return 0;
    // Marks everything from position 0 on as damaged, so that Recompose takes in the whole text.
    if (reset) composition->ResetDamage(0);
    composition->Recompose();
    return 0;
}

int32_t RecomposeDocument(const UIDRef& document, int16_t reset) {
    InterfacePtr<IComposition> composition(InstantiateAs<IComposition>(document));
    return SetStoryRecompose(composition.get(), reset);
}

int16_t IsTextFrameEmpty(const UIDRef& textItem) {
    InterfacePtr<IMultiColumnTextFrame> frame(InstantiateAs<IMultiColumnTextFrame>(textItem));
    return frame && frame->IsEmpty() ? 1 : 0;
}
