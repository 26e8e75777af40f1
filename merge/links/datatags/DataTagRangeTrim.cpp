/*
 * Clearing goes through one host command, built for the class of the mode in force at the call.
 * The range function measures the unwanted characters on a copy of the text, clears the tagged
 * part and tags the rest anew. It moves the caller's start and length, so the caller must go on
 * with the new values.
 */
#include "links/datatags/DataTagRangeTrim.h"

#include <vector>

#include "CmdUtils.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "records/settings/MergeModuleMode.h"

namespace {

bool IsBreakOrTab(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

int32_t ClearModeAttr(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils) return 1;
    InterfacePtr<ICommand> cmd(utils->BuildClearOverridesCmd(story, start, length, {GetModeOwnerClassID()}));
    return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
}

}  // namespace

void ClearDataTagAttrInStory(const UIDRef& frame) {
    InterfacePtr<ITextUtils> textUtils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!textUtils) return;
    const UIDRef story = textUtils->GetStoryOfFrame(frame);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    // A story of length 1 holds just its final mark.
    if (!model || model->TotalLength() <= 1) return;
    ClearModeAttr(story, 0, model->TotalLength() - 1);
}

int32_t ClearDataTagAttrInRange(const ITextModel* story, int32_t* start, int32_t* length, int32_t tail,
                                WideString* scratch, const AttributeBossList& attributes) {
    if (!story || !start || !length || !scratch) return 0;
    scratch->Clear();
    story->CopyRange(*start, *length - tail, scratch);
    // Counted in code units, reading pairs as one character.
    const int32_t units = scratch->Length();
    int32_t lead = 0;
    while (lead < units) {
        int32_t width = 1;
        if (!IsBreakOrTab(scratch->CharAt(lead, &width))) break;
        lead += width;
    }
    // Stopping at lead keeps a text of tabs alone from being counted twice: three tabs give lead 3
    // and trail 0. Single units suffice, since no half of a surrogate pair equals one of these
    // characters.
    int32_t trail = 0;
    while (units - trail > lead && IsBreakOrTab((*scratch)[units - trail - 1])) ++trail;
    scratch->Clear();
    if (lead == 0 && trail == 0) return 0;

    const UIDRef storyRef = GetUIDRef(story);
    // Must come before start and length move, or the characters trimmed off would keep the
    // attribute.
    ClearModeAttr(storyRef, *start, *length - tail);
    *start += lead;
    *length -= lead + trail;
    // For start 10, length 8, tail 1 and a tagged part of TAB, "Name", CR, CR, lead is 1 and trail
    // 2: start becomes 11, length 5, four characters are tagged again and 3 is returned.
    if (*length - tail > 0) {
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        InterfacePtr<ICommand> cmd(utils ? utils->BuildApplyAttributesCmd(storyRef, *start, *length - tail, attributes)
                                         : nullptr);
        if (cmd) CmdUtils::ProcessCommand(cmd);
    }
    return lead + trail;
}
