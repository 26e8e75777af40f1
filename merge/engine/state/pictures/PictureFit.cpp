/*
 * Measures how far a frame reaches beyond its picture once the picture's bounds are grown by
 * margins or replaced by a fixed size. Both measurements read the shared PictureFit values, so
 * these must be set beforehand, and both return four edge distances packed in a PMRect, not a
 * rectangle.
 */
#include "engine/state/pictures/PictureFit.h"

#include "Fixed16.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {


// Only the first child counts as content. The two results are written only when it returns true.
bool ContentBounds(const UIDRef& frame, PMRect* frameBounds, PMRect* content) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return false;
    *frameBounds = GetItemSpreadBounds(frame);
    *content = GetItemSpreadBounds(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
    return true;
}

}  // namespace

PictureFitValues& PictureFit() {
    static PictureFitValues values;
    return values;
}

// A left margin of 131072 is 2 points and moves a left edge from 10 to 8.
PMRect GrowByMargins(const PMRect& content) {
    const PictureFitValues& fit = PictureFit();
    return PMRect(content.Left() - Fixed16ToPMReal(fit.leftMargin), content.Top() - Fixed16ToPMReal(fit.topMargin),
                  content.Right() + Fixed16ToPMReal(fit.rightMargin), content.Bottom() + Fixed16ToPMReal(fit.bottomMargin));
}

// The content gives only its centre: centred at 50 with a fixed width of 40, it spans 30 to 70.
PMRect ResizeToFixedSize(const PMRect& content) {
    const PictureFitValues& fit = PictureFit();
    const PMPoint centre = content.GetCenter();
    const PMReal width = Fixed16ToPMReal(fit.fixedWidth);
    const PMReal height = Fixed16ToPMReal(fit.fixedHeight);
    return PMRect(centre.X() - width / 2, centre.Y() - height / 2, centre.X() + width / 2, centre.Y() + height / 2);
}

void FitRectToFrame(PMRect* edges, const UIDRef& frame) {
    if (!edges) return;
    *edges = PMRect();
    PMRect bounds, content;
    if (ContentBounds(frame, &bounds, &content)) *edges = OverhangBeyond(bounds, GrowByMargins(content));
}

void InsetRectToFrame(PMRect* edges, const UIDRef& frame) {
    if (!edges) return;
    *edges = PMRect();
    PMRect bounds, content;
    if (ContentBounds(frame, &bounds, &content)) *edges = OverhangBeyond(bounds, ResizeToFixedSize(content));
}
