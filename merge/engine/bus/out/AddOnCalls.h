// The merge plug-in's calls to the add-on plug-ins of the system: 2-D bar
// codes ("Zvq6"), item groups ("ZVQE"), catalogue indexing ("ZVQq"), the
// administrator ("ZVQl") and pre-rendering ("ZvqE").
//
// Argument pointers are passed as the receivers define them: a value given
// by value is passed by the address of a copy that lives for the call.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"
#include "bus/BusStrings.h"

// 2-D bar codes: preset -1, a reply record naming the merge plug-in and an
// argument record. -1708 when the result is not 0 (plug-in absent or its
// handler failed), else the reply status.
inline constexpr int16_t kQuadrixNotAnswered = -1708;

int16_t UpdateQuadrixFrameBarcode(const UIDRef* frame, uint8_t writeEps, uint8_t storeDefinition,
                                  const void* data, uint32_t length, uint8_t* hasDefinition, IDFile* epsFile,
                                  int32_t* chunkVersion, uint8_t* sizeModeFive);
int16_t ClearQuadrixTempFiles();
// 1332, 1333: the bar-code dialog on the frame, the frame's bar code removed
// (null or invalid: the current selection).
int16_t EditQuadrixFrameBarcode(const UIDRef* frame);
int16_t RemoveQuadrixFrameBarcode(const UIDRef* frame);
int16_t CreateQuadrixBarcodeFromPStr(const UIDRef* frame, const void* data, int32_t length, uint8_t encode,
                                     uint8_t storeData, uint8_t reportErrors, int16_t* stopped);
// The text goes as UTF-8 bytes with its length, put into the frame as it
// is (not encoded); errors are reported, nothing is stored.
int16_t CreateQuadrixBarcodeFromText(const UIDRef* frame, const PMString& text);
int16_t RunQuadrixTemplateEditor(const PMString* templateData);
int16_t ReadQuadrixFrameData(const UIDRef* frame, PMString* data);

// Item groups: preset -1018, no first record, an argument record; each
// returns the result (-1018: the plug-in is absent).
int16_t PlaceItemGroupFile(const UIDRef* root, UIDRef* target, PMReal* left, PMReal* top, IDFile* file,
                      int16_t pictureBoxAction, uint8_t addFrameToGroup, int16_t arrangement, int32_t* textIndex,
                      int32_t* replaceCount);
// As 56 with the name (PStr255) of a master spread in place of the file.
int16_t PlaceItemGroupMaster(const UIDRef* root, UIDRef* target, PMReal* left, PMReal* top,
                      const unsigned char* masterName, int16_t pictureBoxAction, uint8_t addFrameToGroup,
                      int16_t arrangement, int32_t* textIndex, int32_t* replaceCount);
int16_t QueryPlacedItemGroup(const UIDRef* item, uint8_t* hasGroup, uint8_t* replacePrevious);
int16_t RemovePlacedItemGroup(const UIDRef* item);
int16_t QueryItemGroupMenuState(uint8_t* canSaveFile, uint8_t* canImportFile, uint8_t* canSaveMaster,
                      uint8_t* canImportMaster);
// 61 to 65, the menu commands: the selection saved as a group file or to a
// master, a group imported from either, the preferences dialog.
int16_t SaveItemGroupFile();
int16_t ImportItemGroupFile();
int16_t SaveItemGroupMaster();
int16_t ImportItemGroupMaster();
int16_t ShowItemGroupPreferences();

// Catalogue indexing: preset -1018, no first record, an argument record.
int16_t QueryTabulonState(uint8_t* documentOpen, uint8_t* canBuild, uint8_t* taggerShown, uint8_t* canImport,
                          uint8_t* canSetPreferences);
int16_t RequestTabulonPageProof();
int16_t BuildTabulonIndex();
int16_t ToggleIndexingPalette();
// 1375: a tag-markup file imported into the text selection.
int16_t ImportTabulonTagMarkup();
int16_t ShowTabulonDialog();

// Administrator and pre-rendering: preset -1018, a reply record naming the
// merge plug-in and an empty argument record; the result.
int16_t RequestOpenSupportFolder();
// The administrator's download of `url` to `localPath` (1322): the URL as
// an 8-bit string, the full path as a wide string; `timeValue` -1 asks for
// the head only (no file), 0 downloads. Out: the transfer status (0
// success), its error text and the HTTP response code. The result (-1018:
// absent).
int16_t DownloadUrlToFile(const BusByteString* url, const BusWideString* localPath, int32_t* timeValue,
                          int32_t* transferStatus, std::string* errorText, int32_t* httpCode);
int16_t RunPruvoWithMergeSettings();
