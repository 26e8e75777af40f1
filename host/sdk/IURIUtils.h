// IURIUtils: file URIs (90628). FileToURI gives the "file://" URI of a file
// or folder (an absolute path, every byte outside the unreserved set and
// "/" as %XX). URIToFile takes only "file://" URIs with an empty or
// "localhost" host, decodes %XX and answers an empty IDFile for anything
// else (another scheme, a bad escape, a NUL byte, a relative path).
#pragma once

#include <string>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"

class IURIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IURIUTILS;

    virtual std::string FileToURI(const IDFile& file) const = 0;
    virtual IDFile URIToFile(const std::string& uri) const = 0;
};
