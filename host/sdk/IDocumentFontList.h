// IDocumentFontList: the fonts a document's text uses, and those of them the
// host cannot find (on the document, interface 0xAF04).
//
// Contract:
// - The lists are taken by Refresh and stay as they are until the next
//   Refresh; before the first one both are empty. Take them afresh before
//   reading: an edit since may have changed them.
// - A font is used when it is in effect on some character of one of the
//   document's stories, the final paragraph mark of each story excepted
//   (it draws nothing, so an empty story uses no font). In effect means
//   after character and paragraph overrides and styles
//   (ITextAttributeUtils): the family of the font-family attribute, or the
//   session's default family when nothing sets one; the style of the
//   font-style attribute, or, when that is empty, the family's default
//   style. Fonts of placed graphics are not counted.
// - The used list holds each family and style once (names compared without
//   regard to case), in the order of the stories (IStoryList) and of the
//   text in each. Its family name is the document's name for the family;
//   its style name the installed face's name for it when the host finds
//   the face, else the style as the text names it. Its UID is the family's
//   UID in the document (IDocumentFontManager), or kInvalidUID when the
//   document does not name the family (text in the default family that no
//   font-family attribute names).
// - The missing list holds the used fonts whose face the session's font
//   manager cannot find (IFontManager::FindFont), in the same order, each
//   with its family name and a status: kFamilyMissing when the family is
//   not installed; kStyleMissing when the family is but not in that style
//   (the text is set in the family's default style).
// - Each missing font has a substitute: the face that sets its text, the
//   family's default style when only the style is missing, else the
//   session's default face; named as family and style ("Nimbus Sans
//   Regular").
// - The unshown-text list holds, per text frame of the composed text, the
//   characters that no installed font shows (they are set in the missing-
//   glyph shape, which draws nothing readable): one entry per frame that
//   shows any, in the order of the stories and their frames, its characters
//   in text order, each as often as it stands. Overset text is not
//   composed and so not in it.
// - Outside 0..count-1 the name readers answer an empty string, the UID
//   readers kInvalidUID and the status reader 0.
// - Main thread only; nothing throws. Refresh changes nothing in the
//   document.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IDocumentFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTFONTLIST;

    enum MissingFontStatus : int32_t { kFamilyMissing = 1, kStyleMissing = 2 };

    // Takes both lists from the document as it stands.
    virtual void Refresh() = 0;

    virtual int32_t GetUsedFontCount() const = 0;
    virtual PMString GetUsedFontFamilyName(int32_t n) const = 0;
    virtual PMString GetUsedFontStyleName(int32_t n) const = 0;
    virtual UID GetUsedFontFamilyUID(int32_t n) const = 0;

    virtual int32_t GetMissingFontCount() const = 0;
    virtual PMString GetMissingFontFamilyName(int32_t n) const = 0;
    virtual int32_t GetMissingFontStatus(int32_t n) const = 0;
    virtual PMString GetMissingFontSubstituteName(int32_t n) const = 0;

    virtual int32_t GetUnshownTextCount() const = 0;
    virtual UID GetUnshownTextFrame(int32_t n) const = 0;
    virtual PMString GetUnshownTextCharacters(int32_t n) const = 0;
};
