/*
 * Walks a document's stories with the smart-tag callback and answers the walk's result. The link,
 * key, item and story counts are needed by the calls but dropped afterwards.
 */
#include "engine/run/output/SmartTagsPass.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "core/prefs/AppPrefs.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/text/VNCVSmartTagsCallback.h"

int16_t RunSmartTagsPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 0;
    int32_t links = 0, highestKey = 0;
    VNCVSmartTagsCallback smartTags(AppPrefs().showProgress, &links, &highestKey, PMString());
    // A callback that could not set itself up ends the pass before the walk starts.
    if (smartTags.GetStatus() != 0) return smartTags.GetStatus();
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    return static_cast<int16_t>(
        WalkDocument(doc.get(), nullptr, &smartTags, 0, 0, 2, 0, 0, &items, &stories, &stop, 0));
}
