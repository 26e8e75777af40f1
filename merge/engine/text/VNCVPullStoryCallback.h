// VNCVPullStoryCallback: the story callback that fills every variable link
// of a document's text with the current record's data. For each link run of
// the active mode it finds the link's search key, fetches the value from the
// record engine, prepares it (missing-data texts, trimming, keyword links,
// prefix and suffix, placeholders, the link's rule), replaces the link's
// text with it (in its first character's format, or through an import, or
// from an article file), applies the price style, and records the link for
// the report. FinishStory deletes emptied lines, copy-fits, recomposes the
// story once and notes overset frames.
//
// Built on the caller's stack for one walk; GetStatus 0 means ready, any
// other value means it must not be used. Errors travel in EngineStatus and
// end the scan at the next link; stops (bad references in the Corvane mode,
// fatal source errors, rule errors, a cancelled import) set the stop word.
// Text commands only mark the composition damaged: nothing recomposes
// while links are replaced. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "AttributeBossList.h"
#include "IDataBase.h"
#include "PMString.h"
#include "WideString.h"
#include "engine/walk/RuleBlocks.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "links/VarLinkRec.h"
#include "strings/PStr255.h"

struct RecordDefinition;
struct ExtractionRecord;
struct StyleRecord;
struct DataSource;

class VNCVPullStoryCallback : public VNCVStoryCallback {
public:
    VNCVPullStoryCallback(int16_t showProgress, int32_t itemTotal, PMString title, int16_t* storyChangedOut,
                          int16_t* keepPromptingFiles, int16_t* keepPromptingArticles, RecordDefinition* definition,
                          DataSource* source, int16_t sourceStatus, const uint8_t* sourceLabel, int16_t dataEncoding);
    ~VNCVPullStoryCallback() override;
    VNCVPullStoryCallback(const VNCVPullStoryCallback&) = delete;
    VNCVPullStoryCallback& operator=(const VNCVPullStoryCallback&) = delete;

    int16_t AcceptStory(ITextModel* story, int32_t* start, int32_t* length) override;
    int32_t FinishStory(ITextModel* story) override;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;

    void GetRecordSource(int16_t* status, PStr255 label) const;
    // Walks one page item as the document walker does: groups member by
    // member, frames and shapes to the frame callback, then a text frame's
    // story (and the story of its text on a path) to the story callback.
    void WalkItemText(IDataBase* db, UID uid, FrameWalkCallback* frameCallback, StoryWalkCallback* storyCallback);

    // Story recompositions this callback made (one per finished story
    // whose text it changed).
    int32_t GetRecomposeCount() const { return recomposeCount; }

private:
    struct LineToDelete {
        int32_t index;
        int16_t deleteAlways;
    };

    int16_t PrepareTextLink(ITextModel* story, bool* process);
    int16_t FindRelativeKey(ITextModel* story, int16_t keyType, const ExtractionRecord* extraction);
    int16_t FetchLinkValue();
    int16_t BuildLinkValue();
    int16_t ApplyLinkRules();
    int16_t ClassifyLinkValue();
    int16_t CaptureOldLinkText(ITextModel* story);
    int16_t ReplaceLinkText(ITextModel* story);
    int16_t RemoveLinkText(ITextModel* story, int32_t replaceLength);
    int16_t ImportLinkText(ITextModel* story, int32_t replaceLength, PMString text, int16_t importCode,
                           bool isArticle, bool* imported);
    int16_t ApplyPriceStyle(ITextModel* story);
    int16_t FormatPriceParts(ITextModel* story);
    int16_t RunRuleActions(ITextModel* story);
    int16_t AddLinkReportEntry();
    int16_t DeleteEmptiedLines(ITextModel* story);
    int16_t ExpandPlaceholders();
    void ChangeLinkLength(int32_t delta);
    void ReapplyLinkTag(ITextModel* story, int32_t start, int32_t length);
    void ReadPriceAttributes(ITextModel* story, int32_t index);
    void FreeValue();
    bool HasReport() const;

    PMString modeWord;
    RecordDefinition* recordDefinition = nullptr;
    DataSource* recordSource = nullptr;
    int16_t sourceStatus = -1;
    int16_t dataEncoding = 0;
    PStr255 sourceLabel{};
    dbLinkRec link{};
    std::vector<uint8_t> linkBytes;
    uint8_t pullOn = 0, hasValue = 0, removeLink = 0, keepText = 0, associated = 0, replacing = 0, isPrice = 0;
    int16_t deleteLineMode = 0;
    uint8_t assetListActive = 0;
    int16_t valueStatus = 0;
    int32_t articleIndex = -1;
    PMString articlePath;
    int32_t assetIndex = -1;
    uint8_t* value = nullptr;
    int32_t valueLength = 0;
    ExtractionRecord* extraction = nullptr;
    StyleRecord* priceStyle = nullptr;
    int16_t recordMode = 1;
    int32_t recordIndex = 0;
    RuleBlockLease ruleBlocks;
    uint8_t* ruleActions = nullptr;  // taken when a link asks its rule
    double pricePointSize = 0, priceBaseline = 0, priceTracking = 0;
    WideString oldText, newText;
    std::vector<LineToDelete> linesToDelete;
    int16_t storyTouched = 0;
    int16_t* storyChangedOut = nullptr;
    int16_t* keepPromptingFiles = nullptr;
    int16_t* keepPromptingArticles = nullptr;
    int32_t priceTailLength = 0;
    int32_t trailingSymbolLength = 0;
    int16_t priceFormat = 0;
    int16_t pricePart = 0;
    uint8_t barcodeSymbolFont = 0;
    uint8_t valueIsBarcodeData = 0;
    int32_t recomposeCount = 0;
    ITextModel* currentStory = nullptr;
};
