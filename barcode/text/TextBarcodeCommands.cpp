/*
 * Wraps the host's text operations as plain functions on a story or frame reference. The editing
 * ones fetch an interface, let it build a command and pass that to ProcessAdoptedCommand; those
 * that set text attributes first fill an AttributeBossList and share ApplyAttributes for the rest.
 * The reading ones run no command and report a missing interface through their return value. No
 * function here opens a sequence, so grouping the steps for undo is up to the caller.
 */
#include "text/TextBarcodeCommands.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IAttributeStrand.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "IStyleNameTable.h"
#include "ITextAttributeUtils.h"
#include "ITextFrameOptions.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "fonts/SolidPointSize.h"
#include "system/AdoptedCommands.h"

namespace {

// May hold null; the callers test it before they build a command.
InterfacePtr<ITextModelCmds> CommandsOf(const UIDRef& story) {
    return InterfacePtr<ITextModelCmds>(InstantiateAs<ITextModelCmds>(story));
}

// The whole list goes into one command, so several attributes change in a single step.
int32_t ApplyAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeBossList& list) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    return utils ? ProcessAdoptedCommand(utils->BuildApplyAttributesCmd(story, start, length, list)) : 1;
}

// The way leads from the story's database to its root object, the document, and on to the
// document's workspace, which holds the paragraph styles. A break on the way gives a null pointer.
InterfacePtr<IStyleNameTable> ParagraphStylesOf(const UIDRef& story) {
    IDataBase* db = story.GetDataBase();
    if (!db) return InterfacePtr<IStyleNameTable>();
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    if (!doc) return InterfacePtr<IStyleNameTable>();
    return InterfacePtr<IStyleNameTable>(InstantiateAs<IStyleNameTable>(doc->GetDocWorkSpace(), IID_IPARASTYLETABLE));
}

// The text frame options sit on the frame's first child in the hierarchy, not on the frame itself.
// A frame without children gives the null reference.
UIDRef TextItemOf(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() == 0) return UIDRef::gNull;
    return UIDRef(frame.GetDataBase(), node->GetChildUID(0));
}

}  // namespace

// The new text may be longer or shorter than `length`, so a range computed before this call no
// longer holds; EditFrameText works out its length anew afterwards.
int32_t ReplaceStoryText(const UIDRef& story, int32_t start, int32_t length, const WideString& text) {
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    return cmds ? ProcessAdoptedCommand(cmds->ReplaceCmd(start, length, text)) : 1;
}

int32_t InsertStoryText(const UIDRef& story, int32_t start, const WideString& text) {
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    return cmds ? ProcessAdoptedCommand(cmds->InsertCmd(start, text)) : 1;
}

int32_t DeleteStoryText(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    return cmds ? ProcessAdoptedCommand(cmds->DeleteCmd(start, length)) : 1;
}

bool HasRootParagraphStyle(const UIDRef& story, int32_t index) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    InterfacePtr<IStyleNameTable> styles = ParagraphStylesOf(story);
    // "Cannot tell" counts as root style, so EditFrameText leaves the style alone and goes on
    // instead of failing the build.
    if (!model || !styles) return true;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (!strand) return true;
    const UID style = strand->GetStyleAt(index, nullptr);
    return style == kInvalidUID || style == styles->GetRootStyleUID();
}

int32_t ApplyRootParagraphStyle(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<IStyleNameTable> styles = ParagraphStylesOf(story);
    InterfacePtr<ITextModelCmds> cmds = CommandsOf(story);
    if (!styles || !cmds) return 1;
    return ProcessAdoptedCommand(cmds->ApplyStyleCmd(start, length, styles->GetRootStyleUID()));
}

int32_t SetPointSizeAndLeading(const UIDRef& story, int32_t start, int32_t length, PMReal size) {
    AttributeBossList list;
    // A list that cannot be filled ends here, before a command is built, so the text is unchanged.
    if (!AddSolidPointSize(&list, size)) return 1;
    return ApplyAttributes(story, start, length, list);
}

bool GetPointSizeAt(const UIDRef& story, int32_t index, PMReal* size) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils) return false;
    // The value in effect is asked for, so the size may come from a style as well as from a local
    // setting. When there is none, `size` is not written.
    InterfacePtr<IRealNumberData> value(static_cast<IRealNumberData*>(
        utils->QueryAttributeInEffect(story, index, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA)));
    if (!value) return false;
    *size = value->Get();
    return true;
}

int32_t SetParagraphAlignment(const UIDRef& story, int32_t start, int32_t length, int32_t alignment) {
    InterfacePtr<IIntData> value(CreateObject2<IIntData>(kTextAttrAlignmentBoss));
    if (!value) return 1;
    // The pointer holds the attribute until the function returns, so it outlives the command that
    // applies it.
    value->Set(alignment);
    AttributeBossList list;
    list.ApplyAttribute(value.get());
    return ApplyAttributes(story, start, length, list);
}

int32_t SetVerticalJustification(const UIDRef& frame, int32_t justification) {
    InterfacePtr<ITextFrameOptions> current(InstantiateAs<ITextFrameOptions>(TextItemOf(frame)));
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!current || !utils) return 1;
    // Works on a copy of the current options, so that the rest of them go back unchanged. The
    // options are read from the text item, but the command is given the frame.
    ITextFrameOptions::Options options = current->GetOptions();
    options.verticalJustification = static_cast<ITextFrameOptions::VerticalJustification>(justification);
    // No command runs when nothing would change.
    if (options == current->GetOptions()) return 0;
    return ProcessAdoptedCommand(utils->BuildSetFrameOptionsCmd(UIDList(frame), options));
}

int32_t ClearSpacingAttributes(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<IRealNumberData> kerning(CreateObject2<IRealNumberData>(kTextAttrKerningBoss));
    InterfacePtr<IRealNumberData> tracking(CreateObject2<IRealNumberData>(kTextAttrTrackingBoss));
    InterfacePtr<IBoolData> ligatures(CreateObject2<IBoolData>(kTextAttrLigaturesBoss));
    // The three attributes are checked before the list is built: either they are applied together
    // or none is.
    if (!kerning || !tracking || !ligatures) return 1;
    kerning->Set(0);
    tracking->Set(0);
    ligatures->Set(false);
    AttributeBossList list;
    list.ApplyAttribute(kerning.get());
    list.ApplyAttribute(tracking.get());
    list.ApplyAttribute(ligatures.get());
    return ApplyAttributes(story, start, length, list);
}

bool GetFrameColumnSize(const UIDRef& frame, PMReal* width, PMReal* height) {
    InterfacePtr<ITextFrameOptions> options(InstantiateAs<ITextFrameOptions>(TextItemOf(frame)));
    // Width and height stay as the caller set them; FitTextToFrame counts on that and starts them
    // at 0.
    if (!options) return false;
    options->GetColumnSize(width, height);
    return true;
}
