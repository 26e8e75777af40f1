// Importing text into a story range through the host's import providers:
// the text is imported into a new scratch story of the same document, its
// text is moved over the range and the scratch story is deleted, so that a
// provider that refuses the text leaves the story untouched.
#pragma once

#include <cstdint>

#include "IImportProvider.h"
#include "IImportStream.h"
#include "ITextModel.h"
#include "PMString.h"

// The host's list of import providers.
int32_t CountImportProviders();
// The provider at `index` (a reference added), or null.
IImportProvider* QueryImportProvider(int32_t index);
// True when `provider` offers a format named `formatName` (case-sensitive).
bool ProviderOffersFormat(IImportProvider* provider, const PMString& formatName);
// The index of the first provider offering `formatName`, or -1.
int32_t FindImportProvider(const PMString& formatName);

// Imports `stream` with `provider` and moves the imported text (without the
// scratch story's final mark) over [index, index + length). 0 with the
// number of characters moved in `importedLength`, or 1 when the provider
// refuses the stream or a step fails. The scratch story goes on every path.
int16_t ImportStreamOverRange(ITextModel* story, int32_t index, int32_t length, IImportProvider* provider,
                              IImportStream* stream, int32_t* importedLength);
