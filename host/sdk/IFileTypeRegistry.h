// IFileTypeRegistry: the file types the host knows, on the session, by the
// entry numbers the system's code asks for (257 the publication type, 273
// the host's own documents, 291 text files, ...). Entries come from the
// resources ("filetypes"); a plug-in's entry replaces the host's of the same
// number.
//
// Contract: GetFileTypeInfo answers false and leaves `out` alone for an
// unknown entry. MatchesSignature reads at most the signature's length at its
// offset and answers false for a file that is shorter or unreadable, or when
// the type has no signature.
#pragma once

#include <cstdint>

#include "FileTypeInfo.h"
#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"

class IFileTypeRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFILETYPEREGISTRY;
    static constexpr uint32_t kPublicationFileType = 257;
    static constexpr uint32_t kHostDocumentFileType = 273;
    static constexpr uint32_t kTextFileType = 291;

    virtual bool GetFileTypeInfo(uint32_t id, FileTypeInfo* out) const = 0;
    virtual bool MatchesSignature(uint32_t id, const IDFile& file) const = 0;
};
