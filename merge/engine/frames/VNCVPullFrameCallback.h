// VNCVPullFrameCallback: the frame callback that fills every page item
// carrying a variable link with the current record's data. For each linked
// item it finds the link's extraction record, works out the record that
// applies, fetches and prepares the value (missing-data texts, keyword
// links, prefix and suffix, placeholders, the link's rule) and then either
// writes it as the text of a text frame (an item that is neither a text nor
// a graphic frame becomes a text frame first) or takes it as the name of a
// file placed into the frame (pictures, PDF and document pages, articles,
// item groups, generated bar-code files), with the missing-file and
// damaged-file questions, the markers and the placed-picture cache.
//
// Built on the caller's stack for one walk; GetStatus 0 means ready, any
// other value means it must not be used. Errors travel in EngineStatus and
// make the later items' steps do nothing; stops (bad references in the
// Corvane mode, rule errors, Abort) set the stop word. FinishFrame never
// stops the walk. Main thread only.
#pragma once

#include "engine/walk/PriceAttributes.h"

#include <cstdint>
#include <vector>

#include "IDFile.h"
#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"
#include "engine/walk/RuleBlocks.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "links/VarLinkRec.h"
#include "strings/PStr255.h"

struct RecordDefinition;
struct ExtractionRecord;
struct StyleRecord;
struct DataSource;

// Results of placing a file into a frame.
inline constexpr int16_t kPlaceDone = 0;
inline constexpr int16_t kPlaceGroupFailed = 1000;
inline constexpr int16_t kPlaceFileDamaged = 1001;
inline constexpr int16_t kPlacePageDiffers = 1002;
inline constexpr int16_t kPlaceFileMissing = 20000;

// The item-group plug-in's failure ends the merge with this job result.
inline constexpr int32_t kGroupImportJobResult = -1006;

class VNCVPullFrameCallback : public VNCVFrameCallback {
public:
    // `frameMode` 0 takes text frames, 1 the other page items. Without a
    // definition or source the active definition and its record are loaded.
    VNCVPullFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, int32_t frameMode,
                          int16_t* changedOut, int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                          RecordDefinition* definition, DataSource* source, int16_t sourceStatus,
                          const uint8_t* sourceLabel, int16_t dataEncoding);
    ~VNCVPullFrameCallback() override;
    VNCVPullFrameCallback(const VNCVPullFrameCallback&) = delete;
    VNCVPullFrameCallback& operator=(const VNCVPullFrameCallback&) = delete;

    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int32_t FinishFrame() override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

    // The source's status and label, for later callbacks on the same source.
    void GetRecordSource(int16_t* status, PStr255 label) const;

    // What the file route looked up for the current item.
    struct FileLookup {
        int32_t promptChoice = -1;
        int32_t assetIndex = -1;
        uint8_t fileFound = 0;
        int32_t placedKind = 0;  // 0 file, 1 document or item group, 2 a page of this document, 3 bar code
    };

    // The last item's outcome (kept until the next item is parsed).
    int16_t GetPlaceResult() const { return placeResult; }
    const PMString& GetNewFileName() const { return newFileName; }

private:
    // The text route.
    int16_t PrepareFrameLink(bool* process);
    int16_t FetchFrameLinkValue();
    int16_t ShapeFrameLinkValue();
    // The data placeholders of the value, expanded for the record and the
    // item, the value keeping its encoding.
    int16_t ExpandFramePlaceholders();
    int16_t ApplyValueRules();
    int16_t EvaluateDataStatus();
    int16_t FillTextFrame();
    int16_t WriteFrameText(ITextModel* story);
    void RunRuleActions(ITextModel* story);
    // The file route.
    int16_t ResolveFrameFile(int16_t status);
    int16_t PlaceFrameFile(int16_t status);
    void ReadPlacedFileName();
    int16_t PlaceOrPrompt(bool apply, bool ask, bool barcodeFlag);
    int16_t PlaceResolvedFile(bool barcodeFlag);
    void NameDamagedFile() const;
    int16_t ImportArticleFile();
    // True when a clone prepared before the merge took the frame's place.
    bool UsePreparedClone() const;
    uint8_t UseMissingAssetFile();
    void HandleMissingValue();
    void MarkFrameByMissingAsset();
    // The merge report's entry of the frame just processed.
    int16_t AddFrameReportEntry();
    int16_t ResolveDataText(const char* text, int16_t status);
    void RecordAssetUse(int32_t assetIndex, int32_t page, int32_t cropTo, int16_t transparent);
    // Shared by both routes.
    void ShowTextOrMessage(const PMString& text);
    int16_t AskMissingLink(int16_t* answer);
    bool IsTextFrameItem() const;
    int16_t ExtractionType() const;
    void FreeValue();
    void SetStop();

    PMString ownerWord;
    RecordDefinition* recordDefinition = nullptr;
    DataSource* recordSource = nullptr;
    int16_t sourceStatus = -1;
    int16_t dataEncoding = 0;
    PStr255 sourceLabel{};
    dbLinkRec link{};
    uint8_t pullOn = 0;
    uint8_t assetListActive = 0;
    uint8_t hasValue = 0;
    uint8_t deleteFrame = 0;
    uint8_t locked = 0;
    uint8_t associated = 0;
    uint8_t resetStyles = 0;
    uint8_t barcodeFile = 0;
    int16_t valueStatus = 0;
    FileLookup fileLookup;
    uint8_t* value = nullptr;
    int32_t valueLength = 0;
    ExtractionRecord* extractionRecord = nullptr;
    StyleRecord* styleRecord = nullptr;
    PStr255 lookupKey{};
    int16_t picturePosition = 0, placeResult = 0, hAlign = 0, vAlign = 0;
    int32_t pdfPage = -1;
    int32_t pdfCropTo = 0;
    int16_t pdfTransparent = 0;
    int32_t recordMode = 1;
    int32_t recordIndex = 0;
    RuleBlockLease ruleBlocks;
    uint8_t* ruleActions = nullptr;  // taken when a link asks its rule
    PriceAttributes priceAttributes;  // of the frame's first character
    PMString currentFileName;
    PMString newFileName;
    int16_t linkProcessed = 0;
    int16_t* changedOut = nullptr;
    int16_t* keepPromptingArticles = nullptr;
    int16_t* keepPromptingFiles = nullptr;
    int32_t textStart = 0, textEnd = 0, insertedLength = 0;
    int16_t barcodeSymbolFont = 0;
    int16_t valueIsBarcodeData = 0;
    bool textRoute = false;
    bool progressOpen = false;
    IDFile resolvedFile;
    std::vector<uint32_t> codePoints;  // reused for every item's text
};
