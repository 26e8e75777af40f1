// Page-item utilities: frames, stories and text containers. Answers only;
// a reference that names nothing gives the invalid reference or 0.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "UIDRef.h"
#include "items/PageItemLists.h"

class IPMUnknown;
class ITextModel;

// The reference of a persistent object; the invalid reference for null.
UIDRef RefOfObject(const IPMUnknown* object);
// The first frame above the item (its parent first, never the item itself).
UIDRef GetOwningFrame(const IPMUnknown* item);
// The frame of a multi-column text container: 0 found, 1 not found.
int32_t GetFrameOfColumnItem(const UIDRef& container, UIDRef* frame);
// The outermost group or frame that holds the item (an anchored item starts
// from the frame that anchors it); spreads, pages, spread layers and master
// spreads come back as they are.
UIDRef GetTopLevelItem(const UIDRef& item);
// The item's parent, or the item itself when it has none.
UIDRef GetItemParentRef(const UIDRef& item);
// The story of a text frame (with onPath, of text on its path) and, in
// `frame` (may be null), that frame; the invalid reference for others.
UIDRef GetItemParentRef(const UIDRef& item, int16_t onPath, UIDRef* frame);
int16_t ParentIsFrame(const UIDRef& item);
int16_t IsFrameItem(const UIDRef& item);
int16_t IsGraphicFrameWithoutText(const UIDRef& item);
// The story of a text frame (its first child's); with onPath, of text on
// the frame's path. `container` (may be null) gets the text container.
UIDRef GetStoryOfFrame(UIDRef* story, const UIDRef& frame, int16_t onPath, UIDRef* container);
UIDRef GetFirstFrameOfModel(const ITextModel* model);
UIDRef GetFirstFrameOfStory(const UIDRef& story);
// The text container that shows `index`; unchanged when it is not composed.
void GetColumnOfTextIndex(const ITextModel* model, int32_t index, UIDRef* container);
// The frame that shows `index`; unchanged for overset text.
void GetFrameOfTextIndex(const ITextModel* model, int32_t index, UIDRef* frame);
// The frame of the story's first text frame, or the invalid reference.
UIDRef GetStoryFirstFrame(const ITextModel* model);
