// The import of a file in the plug-in's tag markup into the text selection:
// the file is read whole, converted to Tagged Text and imported through the
// host's "InDesign Tagged Text" filter (styled), or put into the story as
// the Tagged Text's characters (unstyled). The change is one undo step, and
// a failed import rolls it back whole.
#pragma once

#include <cstdint>
#include <string>

#include "ITextModel.h"
#include "UIDRef.h"

inline constexpr char kTabulonTagsFileOpenErrorKey[] = "0x13c700kTabulonBNXTagsFileOpenErrorKey";
inline constexpr char kTabulonTagsFileLengthErrorKey[] = "0x13c700kTabulonBNXTagsFileFileLengthErrorKey";
inline constexpr char kTabulonTagsSourceMemoryErrorKey[] = "0x13c700kTabulonNoBNXTagsSrcBufMemErrorKey";
inline constexpr char kTabulonTagsFileReadErrorKey[] = "0x13c700kTabulonBNXTagsFileReadErrorKey";
inline constexpr char kTabulonTagsOutputMemoryErrorKey[] = "0x13c700kTabulonNoBNXTagsDstBufMemErrorKey";
inline constexpr char kTabulonTagsImportErrorKey[] = "0x13c700kTabulonBNXTagsImportErrorKey";
inline constexpr char kTabulonImportTagsSequenceKey[] = "0x13c700kImportKVTTagsCommandSequenceNameKey";
// A chosen path is used only when it fits the path buffers.
inline constexpr std::size_t kTabulonMostTagFilePathBytes = 1024;

// Asks for the file ("Choose a file:") and imports it as ImportTagFile does.
void ChooseAndImportTagFile(const UIDRef& story, int16_t styled, int32_t start, int32_t length);

// Imports the file at `path` (UTF-8) over [start, start + length) of the
// story; start and length both -1 stand for the whole story but its final
// mark. 0 on success; 0xFFFFFFFF after an error alert, the story then as it
// was.
uint32_t ImportTagFile(const UIDRef& story, const std::string& path, int16_t styled, int32_t start,
                       int32_t length);

// Mode 1 (the only one this plug-in uses): `taggedText` completed for the
// range, imported with the Tagged Text filter through a scratch story and
// moved over [start, start + length). 0 and `done` set when the range was
// replaced; 1 otherwise, the story unchanged.
int16_t ImportTextIntoRange(ITextModel* story, int32_t start, int32_t length, std::string taggedText,
                            int32_t mode, int16_t* done);

// Completes converted markup before its import: the line ends after the
// header word and at the end, or, for text without a header word, the
// Windows header with the paragraph and character style at `start`.
void PrepareTaggedTextForRange(std::string& text, ITextModel* story, int32_t start);
