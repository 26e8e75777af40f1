/*
 * Replaces the text of a frame's story, or applies the default font to a range of a story. Both
 * entry points can reach the story through StoryOfFrame, and both leave the changes to the shared
 * text range helpers. Applying the font depends on order: the family must be in the document
 * before its attribute is built, because that attribute stores the UID which the add command
 * yields.
 */
#include "docops/items/FrameTextEdits.h"

#include "CmdUtils.h"
#include "FontFace.h"
#include "GlobalErrorCode.h"
#include "IFontManager.h"
#include "IStringData.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IUIDData.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/import/RangeImport.h"
#include "docops/text/TextRanges.h"

namespace {

InterfacePtr<ITextModel> StoryOfFrame(const UIDRef& frame) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return InterfacePtr<ITextModel>();
    const UIDRef story = utils->GetStoryOfFrame(frame);
    // A frame without a story gives a null pointer, which callers must test for.
    return InterfacePtr<ITextModel>(story == UIDRef::gNull ? nullptr : InstantiateAs<ITextModel>(story));
}

}  // namespace

void ReplaceFrameText(const UIDRef& frame, const PMString& text) {
    InterfacePtr<ITextModel> story = StoryOfFrame(frame);
    if (!story) return;
    const int32_t total = story->TotalLength();
    // Everything after the first character goes, so that the new text takes
    // the first character's formatting.
    if (total > 2) DeleteTextRange(story.get(), 1, total - 2);
    // The total includes the final mark. With a total of 10, characters 1 to 8 were deleted above
    // and character 0 is replaced here, leaving the mark alone. With a total of 1 there is just
    // the mark, and the text is inserted before it.
    ReplaceTextRangeWithAttrs(story.get(), 0, total > 1 ? 1 : 0, text, 0);
}

int16_t ApplyFontToRange(IPMUnknown* owner, int32_t start, int32_t length) {
    if (!owner) return 1;
    InterfacePtr<ITextModel> story(owner, IID_ITEXTMODEL);
    // The owner is first asked for a text model of its own; failing that, it is taken as a frame.
    if (!story) story = StoryOfFrame(::GetUIDRef(owner));
    IDataBase* db = story ? ::GetDataBase(story.get()) : nullptr;
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!db || !fonts || !utils) return 1;
    const PMString family = fonts->GetDefaultFontFamily();
    FontFace face;
    // The face is not used afterwards; the call tests that the family can be found.
    if (family.IsEmpty() || !fonts->FindFont(family, PMString(), &face)) return 1;
    const PMString style = fonts->GetDefaultStyleName(family);

    InterfacePtr<ICommand> add(utils->BuildAddFontFamilyCmd(db, family));
    if (!add || CmdUtils::ProcessCommand(add) != 0) {
        ClearGlobalErrorCode();
        return 1;
    }
    // The item list is read after the command has run, when it holds the UID of the family in this
    // document.
    const UID familyUID = add->GetItemList().At(0);
    InterfacePtr<IUIDData> familyAttr(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
    InterfacePtr<IStringData> styleAttr(CreateObject2<IStringData>(kTextAttrFontStyleBoss));
    if (!familyAttr || !styleAttr) return 1;
    familyAttr->Set(UIDRef(db, familyUID));
    styleAttr->Set(style);
    AttributeBossList familyList, styleList;
    familyList.ApplyAttribute(familyAttr);
    styleList.ApplyAttribute(styleAttr);
    ApplyTextAttributes(story.get(), start, length, familyList);
    ApplyTextAttributes(story.get(), start, length, styleList);
    return 1;
}
