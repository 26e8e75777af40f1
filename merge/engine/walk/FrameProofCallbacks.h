// Two frame callbacks that rewrite linked page items for a proof or a
// smaller output, and the global the proof text reads:
// - VNCVOptimizeTextFrameCallback cuts the story of each linked text frame
//   down to its first character (the final end-of-story mark stays); locked
//   links, locked or no-data records, and bar-code frames keep their text;
// - VNCVProofFrameCallback writes the proof text of each linked item,
//   chevrons around the extraction-record name and "(key)", into a text
//   frame (in place of its text, with the first character's attributes) or
//   over any other item.
// Both take the frame-mode filter. Main thread only.
#pragma once

#include <cstdint>

#include "engine/walk/VNCVUtilityCallbacks.h"

struct ExtractionRecord;

// Set by the output run when the document's links use more than one key
// number; the proof text leaves out the key "1" while it is 0.
extern int16_t severalKeysInUse;
// Set by the link drop targets before they proof, cleared by the proof of
// the selection: while set, the proof text shows the key "1" too.
extern int16_t PlaceholderKeyFlag;
// The same word under the name the numbering of selected items uses: one
// flag, so a numbering's proof and a drop target's proof agree.
inline int16_t& ProofShowKeyFlag = PlaceholderKeyFlag;

// The proof text of a link: left chevron, record name, "(key)" unless the
// key is "1" while neither severalKeysInUse nor PlaceholderKeyFlag is set,
// right chevron.
PMString LinkProofText(const dbLinkRec& link);

class VNCVOptimizeTextFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVOptimizeTextFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, int32_t frameMode);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    int16_t OptimizeFrameText(const ExtractionRecord* record, int16_t status);
};

class VNCVProofFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVProofFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, int32_t frameMode);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    int16_t WriteFrameProof(int16_t status);
};
