// StoryComposition: a story and its thread of frames as the composer's
// input, and the composition the session keeps per story.
//
// The cache holds one Composition per story of an open document. Asking
// with `recompose` builds the composer's input again and composes when it
// differs from the input of the kept composition (text, attributes in
// effect, frame sizes) or the session's fonts changed since, so a second recompose of an unchanged story gives
// the same composition without composing. Asking without it answers the
// kept composition as it stands, composing only a story never composed or
// whose thread is no longer the frames it was composed in.
// Answers are null for what is no story of a document, or when no session
// font catalog exists. A Composition answered stays valid until the next
// call for the same story.
#pragma once

#include <cstdint>
#include <vector>

#include "Composition.h"
#include "HostExport.h"
#include "IDataBase.h"
#include "PMRect.h"
#include "StyledText.h"
#include "TextFrameGeometry.h"
#include "UID.h"

namespace host {

// The text model's paragraph alignment (0..9: left, center, right,
// justify full, justify left, justify center, justify right, auto, toward
// the spine, away from the spine) as the composer's. Out-of-range values
// are left aligned.
HOST_API ParagraphAlignment ComposerAlignment(int32_t alignment);

// The story's text with the attributes in effect at each character.
HOST_API StyledText StoryStyledText(IDataBase* db, UID story);
// The geometry of each frame of the story's frame list, in thread order.
HOST_API std::vector<TextFrameGeometry> StoryFrameGeometries(IDataBase* db, UID story);

// The story's composition (see above).
HOST_API const Composition* ComposeStory(IDataBase* db, UID story, bool recompose);
// Recomposes every story of the document; false when one could not be.
HOST_API bool ComposeDocument(IDataBase* db);
// Forgets what is kept for the stories of `db` (a document that closes).
HOST_API void ForgetCompositions(IDataBase* db);

// Overset: the story (flag 0 asks, 1 recomposes first); false when it
// cannot be composed.
HOST_API bool IsStoryOverset(IDataBase* db, UID story, int32_t recompose);
// Whether text stays in or after the frame chain ending with `textItem`'s
// frame: overset of its story as set in the frames up to and including
// that frame.
HOST_API bool IsFrameChainOverset(IDataBase* db, UID textItem, int32_t recompose);
// Some story of the document that a frame shows is overset (flag as
// above).
HOST_API bool IsDocumentOverset(IDataBase* db, int32_t recompose);
// The frame (index in the frame list) and column that show `index`; -1 and
// false when it is not composed.
HOST_API int32_t FrameIndexOfTextIndex(IDataBase* db, UID story, int32_t index);
HOST_API bool ColumnOfTextIndex(IDataBase* db, UID story, int32_t index, int32_t* frame, int32_t* column);
// The bounds of [start, end) in its frame's inner coordinates (the origin
// at the frame's top-left corner); 0 when every character was measured, 1
// otherwise (the bounds then hold what was, inverted when nothing was).
// With `recompose` false, as last composed.
HOST_API int32_t TextRangeBounds(IDataBase* db, UID story, int32_t start, int32_t end, PMRect* bounds,
                                 bool recompose = true);

}  // namespace host
