/*
 * Decides whether a page item is the marker frame by testing its type, lock, stroke and story text
 * in turn, and answers 0 at the first test that fails. The story search comes last because it
 * copies the whole text, so a frame with another stroke never costs that much.
 */
#include "links/texttags/TaggedTextMarkerFrame.h"

#include <cmath>
#include <string>

#include "IGraphicAttributeUtils.h"
#include "IGraphicStyle.h"
#include "IItemLockUtils.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "links/texttags/TextTagWriter.h"
#include "system/SessionInterface.h"

namespace {

bool StoryHoldsMarkerText(const UIDRef& frame) {
    InterfacePtr<ITextUtils> textUtils = SessionInterface<ITextUtils>();
    if (!textUtils) return false;
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(textUtils->GetStoryOfFrame(frame)));
    if (!story) return false;
    WideString text;
    // The whole story is searched, so the marker may stand anywhere in it with other text around
    // it.
    story->CopyRange(0, story->TotalLength(), &text);
    return text.UTF16().find(u"_KVTTAGGEDTEXT_") != std::u16string::npos;
}

}  // namespace

int16_t IsTaggedTextMarkerFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    InterfacePtr<IItemLockUtils> locks = SessionInterface<IItemLockUtils>();
    InterfacePtr<IGraphicAttributeUtils> graphics = SessionInterface<IGraphicAttributeUtils>();
    if (!types || !locks || !graphics) return 0;
    if (!types->IsTextFrame(item) || locks->IsLocked(item)) return 0;
    InterfacePtr<IGraphicStyle> style(InstantiateAs<IGraphicStyle>(item));
    if (!style) return 0;
    if (graphics->GetStrokeSwatchName(style.get()) != PMString(kTextTagSwatchName, PMString::kNoTranslate)) return 0;
    // The weight is a floating-point number, so a tiny difference is allowed: 10.000000001 passes
    // and 10.0001 does not.
    if (std::fabs(static_cast<double>(style->GetStrokeWeight()) - 10.0) > 1e-8) return 0;
    if (style->GetStrokeAlignment() != IGraphicStyle::kInside) return 0;
    return StoryHoldsMarkerText(item) ? 1 : 0;
}
