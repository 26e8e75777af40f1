// Deleting the stories of a document that no text frame shows: after the
// user agreed to the count, each one is deleted in its own undo step, from
// the last story of the list to the first. A deletion that fails is rolled
// back alone and the others go on; the end tells how many were deleted,
// or that some could not be. Main thread only.
#pragma once

class IDocument;

void DeleteOrphanedStories(IDocument* document);
