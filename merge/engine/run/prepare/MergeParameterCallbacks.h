// The walk behind GatherMergeParameters: a frame callback and a story
// callback that read the links of a document without changing it and add
// what they find to the caller's tally: link counts, the highest numeric
// key, the link-key set, and the kinds of links that the output
// preparation warns about or checks first.
//
// Both look up each link's extraction record in the record definition in
// use: a link whose record is not there ends the walk with 1, and the
// gathering counts as failed. Without a record definition in use the
// callbacks are not built and nothing is counted. Built on the caller's
// stack for one walk; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "links/VarLinkRec.h"

struct RecordDefinition;
struct ExtractionRecord;

// What one walk adds up; the callbacks only add to it.
struct LinkParameterTally {
    int32_t linkCount = 0;
    int32_t maxKeyNumber = 1;
    int16_t usesConsecutiveNumber = 0;
    int16_t usesBarcode = 0;
    int16_t usesItemGroups = 0;
    int32_t articleLinkCount = 0;
    int32_t formattedTextLinkCount = 0;
    PMString firstArticleName;
    PMString firstFormattedTextName;
    int32_t copyFitItemCount = 0;
    PMString firstReadBarcodeName;
    int16_t nestedInFrameFlag = 0;
    int16_t ruleKindsFlag = 0;
    // Set for a linked inline item whose anchor no frame shows (overset).
    int16_t inlineItemFlag = 0;
    // The action frames of the stories walked (the pulls walk such a
    // document twice).
    int32_t actionFrameCount = 0;
    // A link met whose extraction record the definition lacks (the walk
    // ended there).
    bool unknownRecord = false;
};

class VNCVGetCvFrameParamsCallback : public VNCVFrameCallback {
public:
    VNCVGetCvFrameParamsCallback(int16_t showProgress, PMString title, int32_t frameMode, LinkParameterTally* tally);
    ~VNCVGetCvFrameParamsCallback() override;
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    PMString ownerWord;
    dbLinkRec linkRec{};
    const RecordDefinition* recDef = nullptr;
    LinkParameterTally* tally;
};

class VNCVGetCvTextParamsCallback : public VNCVStoryCallback {
public:
    VNCVGetCvTextParamsCallback(int16_t showProgress, PMString title, LinkParameterTally* tally);
    ~VNCVGetCvTextParamsCallback() override;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    // Counts the story's action frames into the tally; 0.
    int32_t FinishStory(ITextModel* story) override;

private:
    PMString ownerWord;
    dbLinkRec linkRec{};
    std::vector<uint8_t> linkBytes;
    const RecordDefinition* recDef = nullptr;
    LinkParameterTally* tally;
};

// The walk GatherMergeParameters runs: the counting walk with the frame
// callback alone (its findings are dropped), the collecting walk with both,
// whose findings go into `parameters`.
int16_t WalkDocumentMergeParameters(IDocument* document, bool collecting, VNCVMergeParameters* parameters);

// All links of the document: frame links + text links + the walker's extra
// items, from a counting and a collecting walk into counters of its own; 0
// without document or when either walk fails (a link whose extraction
// record the definition in use lacks). The link-key set is filled as ever.
int32_t CountDocumentLinks(IDocument* document);
