// RecordDefinition: one data source and everything linked to it.
//
// The record is a fixed 74,776-byte layout: index files carry a byte copy of
// it and the edit block a copy of its scalar part (the first 57,968 bytes),
// so its offsets never change. The pointers it holds (signature, entry lists,
// rule data) lead to blocks of the memory pool of the set that owns the
// definition; in a byte copy they mean nothing.
//
// Texts named "text n" hold a length byte and at most n - 1 bytes; C texts
// are NUL-terminated; flags are one byte, 0 or 1; numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMaxFieldEntries = 1500;
inline constexpr int kMaxSearchCriteria = 500;
inline constexpr int kMaxExtractionRecords = 1500;
inline constexpr int kMaxStyleRecords = 100;
inline constexpr int kFieldSearchSlots = 3;
inline constexpr int kPricePairs = 3;
inline constexpr std::size_t kRecordDefinitionScalarSize = 57968;

#pragma pack(push, 1)

// A flag followed by a text 256 (SQL and request fragments, prologues, ...).
struct FlaggedText256 {
    uint8_t on;
    uint8_t text[256];
};
static_assert(sizeof(FlaggedText256) == 257);

struct FieldEntry {
    int16_t number;  // position of the field in a record of the data source
    uint8_t name[32];
};
static_assert(sizeof(FieldEntry) == 34);

struct PictureSearch {
    uint8_t enable;
    char searchPath[1024];
    uint8_t subDirs;
};
static_assert(sizeof(PictureSearch) == 1026);

struct FieldSearchSlot {
    uint8_t enable;
    uint8_t field[32];
    uint8_t string[32];  // the search text; an empty one ends the used slots
};
static_assert(sizeof(FieldSearchSlot) == 65);

struct SearchCriteria {
    uint8_t name[32];
    uint8_t prefixOn;
    uint8_t prefix[32];
    uint8_t suffixOn;
    uint8_t suffix[32];
    FieldSearchSlot slots[kFieldSearchSlots];
    FlaggedText256 sqlFragment;
    FlaggedText256 reqFragment;
    int16_t context;  // 0 none, 1 and, 2 or
    uint8_t caseSense;
};
static_assert(sizeof(SearchCriteria) == 810);

// A variable link of the definition.
struct ExtractionRecord {
    uint8_t name[32];
    uint8_t useColorAttr;
    uint16_t color[3];  // red, green, blue
    uint8_t field[32];
    FlaggedText256 sqlFragment;
    FlaggedText256 reqFragment;
    uint8_t locked;
    uint8_t associateMe;
    uint8_t shared;
    uint8_t mailMerge;
    uint8_t ignoreLink;
    int16_t type;
    int16_t pdfExportType;
    uint8_t notes[256];
    int16_t nodata;
    uint8_t nodatastring[32];
    int16_t deleteline;
    uint8_t prefixOn;
    uint8_t prefix[256];
    uint8_t suffixOn;
    uint8_t suffix[256];
    int16_t magicKey[3];
    uint8_t magicKeyText[256];
    int16_t missingasset;
    char missingassetstring[1024];
    int16_t importFilter;
    int16_t articleImportFilter;
    uint8_t resetStyles;
    uint8_t isafile;
    uint8_t dataFunctionName[32];
    int16_t dataFunction;
    uint8_t dataFormatName[32];
    uint8_t dataFormatOn;
    int16_t dataFormat;
    int16_t picturePosition;
    int16_t hAlign;
    int16_t vAlign;
    int16_t pictureBoxAction;
    uint8_t addPicBoxToGroup;
    int16_t importPosition;
};
static_assert(sizeof(ExtractionRecord) == 2774);
static_assert(offsetof(ExtractionRecord, field) == 39);
static_assert(offsetof(ExtractionRecord, missingassetstring) == 1664);

inline constexpr int16_t kImportFilterXpressTags = 4;

struct PriceFormat {
    int16_t format;  // 0 none, 1 dollars, 2 cents, 3 all
    int16_t useRadix;
    uint8_t underline;
    uint8_t specialCents;
    int32_t specialCentsFirst;
    int32_t specialCentsSecond;
    uint8_t kernCents;
    int32_t kernCentsAmount;
    uint8_t xpressTagString[256];
};
static_assert(sizeof(PriceFormat) == 275);

struct CurrencySymbol {
    uint8_t enable;
    uint8_t string[255];  // at most 254 characters
    uint8_t insAfter;
    uint8_t superior;
    uint8_t sizeSymbol;
    int32_t size;  // 16.16 fixed point, 65,536 = 100 percent
    int32_t offset;
    uint8_t kernSymbol;
    int32_t kernAmount;
};
static_assert(sizeof(CurrencySymbol) == 272);

struct PricePair {
    PriceFormat price;
    CurrencySymbol currency;
};

// A price style.
struct StyleRecord {
    uint8_t name[32];
    uint8_t checkPrice;
    PricePair pairs[kPricePairs];
};
static_assert(sizeof(StyleRecord) == 1674);

// A rule-data block: bytes of the outside rules module, stored and handed on.
// The block is a pool pointer; its length is its pointer size (GetPtrSize).
using RuleDataBlock = uint8_t*;

// Aligned so that its pointer lists (at multiples of 8) really are aligned.
struct alignas(8) RecordDefinition {
    uint8_t* signature;  // length-prefixed, length + 1 bytes in the set's pool
    int32_t lastUpdate;
    char databasePath[1024];
    char databaseFullPath[1024];
    uint8_t odbcDataSourceName[256];
    uint8_t odbcUserId[256];
    uint8_t odbcPassword[256];
    uint8_t httpDataSourceName[256];
    uint8_t httpUserId[256];
    uint8_t httpPassword[256];
    uint8_t name[32];
    FieldEntry fieldName[kMaxFieldEntries];
    uint8_t keyField[32];
    uint8_t useKeyfieldCase;
    uint8_t moduleSourceUnconfirmed;  // came from a document or an import; not yet confirmed
    int16_t dataAccessMode;
    int16_t dataType;
    int16_t fileType;
    uint8_t fDelimiter[32];
    uint8_t textQualifierOn;
    uint8_t textQualifier[32];
    uint8_t vtTranslationOn;
    uint8_t vtTranslation[32];
    uint8_t importTransTableOn;
    uint8_t importTransTable[256];
    uint8_t exportTransTableOn;
    uint8_t exportTransTable[256];
    uint8_t bsrSetOn1;
    uint8_t bsrSet1[32];
    uint8_t bsrSetOn2;
    uint8_t bsrSet2[32];
    uint8_t ruleSetOn;
    uint8_t ruleSet[32];
    uint8_t reserved2[5];
    RuleDataBlock ruleSetData2;
    int16_t osType;
    FlaggedText256 sqlPrologue;
    FlaggedText256 sqlEpilogue;
    FlaggedText256 sqlRowCount;
    FlaggedText256 reqPrologue;
    FlaggedText256 reqEpilogue;
    FlaggedText256 reqRowCount;
    PictureSearch pictureSearch;
    uint8_t reserved3[6];
    SearchCriteria* searchCriteria[kMaxSearchCriteria];
    ExtractionRecord* extractionRecords[kMaxExtractionRecords];
    StyleRecord* styleRecords[kMaxStyleRecords];
    RuleDataBlock ruleSetData;
};

#pragma pack(pop)

static_assert(sizeof(RecordDefinition) == 74776);
static_assert(offsetof(RecordDefinition, signature) == 0);
static_assert(offsetof(RecordDefinition, lastUpdate) == 8);
static_assert(offsetof(RecordDefinition, databasePath) == 12);
static_assert(offsetof(RecordDefinition, databaseFullPath) == 1036);
static_assert(offsetof(RecordDefinition, odbcDataSourceName) == 2060);
static_assert(offsetof(RecordDefinition, odbcPassword) == 2572);
static_assert(offsetof(RecordDefinition, httpDataSourceName) == 2828);
static_assert(offsetof(RecordDefinition, httpPassword) == 3340);
static_assert(offsetof(RecordDefinition, name) == 3596);
static_assert(offsetof(RecordDefinition, fieldName) == 3628);
static_assert(offsetof(RecordDefinition, keyField) == 54628);
static_assert(offsetof(RecordDefinition, useKeyfieldCase) == 54660);
static_assert(offsetof(RecordDefinition, moduleSourceUnconfirmed) == 54661);
static_assert(offsetof(RecordDefinition, dataAccessMode) == 54662);
static_assert(offsetof(RecordDefinition, dataType) == 54664);
static_assert(offsetof(RecordDefinition, fileType) == 54666);
static_assert(offsetof(RecordDefinition, fDelimiter) == 54668);
static_assert(offsetof(RecordDefinition, textQualifierOn) == 54700);
static_assert(offsetof(RecordDefinition, textQualifier) == 54701);
static_assert(offsetof(RecordDefinition, vtTranslationOn) == 54733);
static_assert(offsetof(RecordDefinition, vtTranslation) == 54734);
static_assert(offsetof(RecordDefinition, importTransTableOn) == 54766);
static_assert(offsetof(RecordDefinition, exportTransTable) == 55024);
static_assert(offsetof(RecordDefinition, bsrSetOn1) == 55280);
static_assert(offsetof(RecordDefinition, bsrSet2) == 55314);
static_assert(offsetof(RecordDefinition, ruleSetOn) == 55346);
static_assert(offsetof(RecordDefinition, ruleSet) == 55347);
static_assert(offsetof(RecordDefinition, ruleSetData2) == 55384);
static_assert(offsetof(RecordDefinition, osType) == 55392);
static_assert(offsetof(RecordDefinition, sqlPrologue) == 55394);
static_assert(offsetof(RecordDefinition, sqlEpilogue) == 55651);
static_assert(offsetof(RecordDefinition, sqlRowCount) == 55908);
static_assert(offsetof(RecordDefinition, reqPrologue) == 56165);
static_assert(offsetof(RecordDefinition, reqRowCount) == 56679);
static_assert(offsetof(RecordDefinition, pictureSearch) == 56936);
static_assert(offsetof(RecordDefinition, searchCriteria) == kRecordDefinitionScalarSize);
static_assert(offsetof(RecordDefinition, extractionRecords) == 61968);
static_assert(offsetof(RecordDefinition, styleRecords) == 73968);
static_assert(offsetof(RecordDefinition, ruleSetData) == 74768);

// The defaults every new definition starts from: zeroed, keys compare
// case-sensitively, "," as custom delimiter, the double quote as qualifier,
// "URL" as HTTP source name. The name, the signature and the empty second
// rule-data block are the creator's to set.
void InitNewRecordDefinition(RecordDefinition* definition);

// A new style record's three pairs size their symbol at 100 percent.
void InitNewStyleRecord(StyleRecord* style);

// Entry accessors. Each takes the status last and returns it unchanged when
// it is not 0 (the result is then left alone); otherwise the result is
// cleared first (null, or -1 for indexes) and 0 is returned. A null
// definition, entry or name, or an empty name, leaves the cleared result.
int16_t GetExtractionRecordAt(const RecordDefinition* definition, int32_t index, ExtractionRecord** result,
                              int16_t status);
int16_t FindExtractionRecordByName(const RecordDefinition* definition, const uint8_t* name,
                                   ExtractionRecord** result, int16_t status);
int16_t GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* entry,
                                 int32_t* index, int16_t status);
int16_t GetSearchCriteriaAt(const RecordDefinition* definition, int32_t index, SearchCriteria** result,
                            int16_t status);
// `nameGiven` (may be null) becomes 1 when a non-empty name was given.
int16_t FindSearchCriteriaByName(const RecordDefinition* definition, const uint8_t* name, SearchCriteria** result,
                                 uint8_t* nameGiven, int16_t status);
int16_t GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* entry, int32_t* index,
                               int16_t status);
int16_t GetStyleRecordAt(const RecordDefinition* definition, int32_t index, StyleRecord** result, int16_t status);
int16_t FindStyleRecordByName(const RecordDefinition* definition, const uint8_t* name, StyleRecord** result,
                              int16_t status);
