// ImageCache: the optimised-PostScript build's cache of placed images. The
// first time a print draws an image its data is stored by the interpreter
// as a numbered form; a later drawing of the same image in the same
// placement only executes that form, so the image's data travels once per
// PostScript document.
//
// The cache lives across the pages of one document and restarts at each
// document prolog end (ResetImageCacheList). An image whose path cannot be
// read is drawn uncached: an empty path would let unrelated images match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIDRef.h"

class PostScriptStream;

struct ImageCacheRect {
    double top = 0, left = 0, bottom = 0, right = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

struct ImageCacheEntry {
    uint32_t formNumber = 0;
    int32_t pageIndex = 0;         // stored, never compared
    std::string imagePath;
    double width = 0, height = 0;  // the graphic's pasteboard bounds
    int32_t contentClass = 0;
    ImageCacheRect contentRect;    // top and left relative to the frame's
    double placement[4] = {0, 0, 0, 0};
    ImageCacheRect frameRect;
    double frameTransform[2] = {0, 0};
    uint64_t linkStamp = 0;
};

// True when the image path, in lower case, holds "plotwisp".
bool IsPlotwispPath(const std::string& path);
bool IsPlotwispItem(const UIDRef& item);

// The candidate entry for a drawn graphic (form number 0). An image without
// a readable path is never cached; one whose placement cannot be computed
// gets a form of its own each time it is drawn, never an entry.
enum class CachedImage { kDescribed, kNoPath, kNoPlacement };
CachedImage DescribeCachedImage(const UIDRef& graphic, ImageCacheEntry* out);
// Same path, same placement, same frame and link stamp (1e-8).
bool ImageCacheEntriesMatch(const ImageCacheEntry& entry, const ImageCacheEntry& candidate);

class ImageCache {
public:
    // The first matching entry; null when none.
    const ImageCacheEntry* Find(const ImageCacheEntry& candidate) const;
    void Add(const ImageCacheEntry& entry) { entries_.push_back(entry); }
    // A fresh form number (never reused within a document).
    uint32_t NextForm() { return ++formCounter_; }
    uint32_t FormCounter() const { return formCounter_; }
    std::size_t Size() const { return entries_.size(); }
    void Reset();

private:
    std::vector<ImageCacheEntry> entries_;
    uint32_t formCounter_ = 0;
};
ImageCache& GetImageCache();

// The begin-shape step for a drawn image with caching on: writes the cache
// text to the port and answers 1 when the host must leave the image's data
// out (a form was executed, or the page is omitted). `openForm` is set when
// a form was opened, which the end-shape step closes.
int32_t WriteImageCacheStep(const UIDRef& graphic, bool pagePrinted, PostScriptStream* port, bool* openForm);

// The stub EPS that follows an executed form (skipped by the interpreter).
std::string ImageCacheStubEPS(double width, double height);

// Adobe's eexec encryption (key 55665) of `plain`, as hex lines of 64
// digits; the first four bytes of `plain` are the cipher's lead bytes.
std::string EexecEncryptHex(const std::string& plain);
