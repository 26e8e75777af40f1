// StoryComposition: a story and its thread of frames as the composer's
// input, and the composition the session keeps per story.
//
// Compositions are current: every question answered here answers from a
// composition that matches the story as it stands. The session keeps one
// composition per story of each open document (as many as the document
// has) and knows, from its database's change log, whether anything it was
// built from changed since (the story, its strands, its frames and their
// splines, the items anchored in it, the document's styles and font list,
// the session's fonts): a change by any command, a rollback, an undo or a
// redo. A story found changed has its composer input built again; where the
// input differs, it is composed again from the paragraph of the first
// difference (what was set before it is kept), so an unchanged story is
// never composed twice.
//
// `recompose` (and the overset tests' flag 1) asks to compare the input
// itself even when the change log says nothing changed (unless it was
// built from the story at the database's current change count); answers
// are the same either way. ("Without recomposing" therefore answers the current
// text too: nothing in the system relies on an answer that is out of date.)
//
// A composition answered is shared: it stays valid, and unchanged, for as
// long as its holder keeps it, whatever is composed meanwhile; a later
// change gives later questions a new one. Closing a document, or its
// database going away, frees what the session keeps for it.
// Answers are null for what is no story of a document, or when no session
// font catalog exists.
#pragma once

#include <cstdint>
#include <memory>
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
HOST_API std::shared_ptr<const Composition> ComposeStory(IDataBase* db, UID story, bool recompose);
// Brings every story of the document up to date; false when one could not
// be composed.
HOST_API bool ComposeDocument(IDataBase* db);
// Forgets what is kept for the stories of `db` (a document that closes).
HOST_API void ForgetCompositions(IDataBase* db);
// How many times the session has composed a story (for tests and
// benchmarks: an answer from a kept composition does not count).
HOST_API uint64_t StoriesComposed();
// The first index from which the story's kept composition does not match
// its text (the start of that paragraph; 0 when none is kept or its frames
// changed), -1 when it matches.
HOST_API int32_t StoryDamageStart(IDataBase* db, UID story);
// Has the story composed again from `start` the next time it is asked for,
// whatever is kept.
HOST_API void DamageStory(IDataBase* db, UID story, int32_t start);

// Overset: the story (flag 1 also compares the input, see above); false
// when it cannot be composed.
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
HOST_API int32_t TextRangeBounds(IDataBase* db, UID story, int32_t start, int32_t end, PMRect* bounds,
                                 bool recompose = true);

}  // namespace host
