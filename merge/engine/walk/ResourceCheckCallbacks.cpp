/*
 * Walks a document with a frame callback and a story callback that report problems on unlinked
 * content. For each page item the frame callback clears the shared found word, notes whether a
 * link was processed and, if none was, checks the placed file and its fonts. The story callback
 * then adds its own link flag to the same word and checks the story only while the word is still
 * 0. Findings go out through the Add functions, while a failed check is kept in endingResult,
 * which CheckDocumentResourcesWalk reads after the walk.
 */
#include "engine/walk/ResourceCheckCallbacks.h"

#include "IDocument.h"
#include "IFontManager.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPlacedFonts.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/items/TextReaders.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/state/ProblemLists.h"
#include "strings/PMStringConversions.h"

int16_t pageNumberCharFound = 0;

namespace {

constexpr char16_t kResourcePageNumberChar = 0x18;
constexpr char16_t kResourceSectionNameChar = 0x19;
constexpr char kCheckingResourcesTitle[] = "0x1B9B00kVNCVCheckingDocumentResourcesMessageStringKey";

}  // namespace

VNCVCheckRsrcsFrameCallback::VNCVCheckRsrcsFrameCallback(int16_t progress, int32_t total, PMString titleKey,
                                                         int16_t* found)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false), foundWord(found) {}

int16_t VNCVCheckRsrcsFrameCallback::AcceptFrame(const UIDRef* /*candidate*/, int16_t* /*stopWord*/) {
    // Clears the word before the item's links are looked at, so a link on the previous item cannot
    // hide problems on this one.
    if (foundWord) *foundWord = 0;
    return 1;
}

int16_t VNCVCheckRsrcsFrameCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVCheckRsrcsFrameCallback::ProcessFrameLink() {
    linkSeen = 1;
    return 0;
}

int32_t VNCVCheckRsrcsFrameCallback::FinishFrame() {
    // Merges the flag into the word with OR, as the story callback does too, so neither of them
    // can erase a link the other has found.
    if (foundWord) *foundWord |= linkSeen;
    int32_t result = 0;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // A linked item skips the placed-file check and the font check together. When the file name
    // cannot be read, the fonts are not checked either, and the result stays 0.
    if (!linkSeen && types && types->IsGraphicFrame(item)) {
        int32_t state = 0;
        PStr255 fileName = {0};
        if (GetPlacedFileName(item, &state, fileName) == 0) {
            // The placed-file utilities say 1 for out of date and 2 for
            // missing; the list speaks of 1 missing and 2 modified.
            const int32_t listed = state == 2 ? 1 : state == 1 ? 2 : 0;
            if (listed != 0) {
                PStr255 pageName = {0};
                GetItemPageName(item, pageName);
                AddLinkedFileProblem(fileName, pageName, 0, listed);
            }
            // Runs for up-to-date files as well: a graphic can be in place and still use a font
            // the host cannot find.
            result = CheckPlacedFonts();
        }
    }
    // The same callback object serves the next item, so the flag must not outlive this one.
    linkSeen = 0;
    if (result != 0) endingResult = result;
    return result;
}

int32_t VNCVCheckRsrcsFrameCallback::CheckPlacedFonts() {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy) return 1;
    // A graphic frame without content has nothing to check and is no error. Otherwise only the
    // first child is looked at, and only when its class is the EPS one.
    if (hierarchy->GetChildCount() == 0) return 0;
    const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(0));
    if (item.GetDataBase()->GetClass(child.GetUID()) != kEPSItemBoss) return 0;
    InterfacePtr<IPlacedFonts> fonts(InstantiateAs<IPlacedFonts>(child));
    InterfacePtr<IFontManager> manager(GetExecutionContextSession(), IID_IFONTMANAGER);
    if (!fonts || !manager) return 1;
    for (int32_t i = 0; i < fonts->GetFontCount(); ++i) {
        const PMString font = fonts->GetNthFontName(i);
        // A font the manager finds needs no entry; each name it does not find is listed with the
        // page name of the frame, not of the EPS child.
        if (manager->FindFontByName(font, nullptr)) continue;
        PStr255 fontName = {0}, pageName = {0};
        CopyPMStringToPStrUTF8(font, fontName, 255);
        GetItemPageName(item, pageName);
        AddMissingGraphicFont(fontName, pageName, 2, 1);
    }
    return 0;
}

VNCVCheckRsrcsTextCallback::VNCVCheckRsrcsTextCallback(int16_t progress, int32_t total, PMString titleKey,
                                                       int16_t* found, int16_t pageNumbers)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false), foundWord(found),
      checkPageNumbers(pageNumbers) {
    // The flag is global and outlives a walk, so building the callback resets it; otherwise a
    // character found in an earlier document would suppress the scan in this one.
    pageNumberCharFound = 0;
}

int16_t VNCVCheckRsrcsTextCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kPlain);
}

int32_t VNCVCheckRsrcsTextCallback::ProcessTextLink(ITextModel* /*story*/) {
    linkSeen = 1;
    position = linkStart + linkLength;
    return 0;
}

int32_t VNCVCheckRsrcsTextCallback::FinishStory(ITextModel* story) {
    if (foundWord) *foundWord |= linkSeen;
    int32_t result = 0;
    // A link on the frame is enough to skip the story: with the word at 1 from the frame callback
    // and no text link here, the test still fails. Without a shared word the callback's own flag
    // decides.
    if ((foundWord ? *foundWord : linkSeen) == 0) {
        int16_t overset = 0;
        result = RecomposeStory(story, 0, &overset);
        // Overset is trusted only after a recompose that succeeded; a failed one reports no frame
        // and returns its error instead.
        if (result == 0 && overset) {
            PStr255 pageName = {0};
            GetItemPageName(linkFrame, pageName);
            AddOversetTextFrame(pageName);
        }
        // One hit answers the question for the whole document, so later stories are not scanned
        // once the flag is set.
        if (checkPageNumbers && !pageNumberCharFound && story) {
            // Leaves out the story's last character: a length of 5 scans indexes 0 to 3, and a
            // length of 1 scans nothing.
            const int32_t last = story->TotalLength() - 1;
            for (int32_t i = 0; i < last; ++i) {
                const char16_t c = story->GetChar(i);
                if (c == kResourcePageNumberChar || c == kResourceSectionNameChar) {
                    pageNumberCharFound = 1;
                    break;
                }
            }
        }
    }
    linkSeen = 0;
    if (result != 0) endingResult = result;
    return result;
}

int16_t CheckDocumentResourcesWalk(const UIDRef& document, bool countPass, bool checkPageNumbers) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    // This walk has no callbacks and serves only to fill `items`, which the frame callback below
    // takes as its progress total.
    if (countPass) WalkDocument(doc.get(), nullptr, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    int16_t found = 0;
    const PMString title(kCheckingResourcesTitle);
    VNCVCheckRsrcsFrameCallback frames(countPass ? 1 : 0, items, title, &found);
    VNCVCheckRsrcsTextCallback texts(0, 0, title, &found, checkPageNumbers ? 1 : 0);
    if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return 1;
    stories = 0;
    const int32_t walked = WalkDocument(doc.get(), &frames, &texts, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    // The callbacks' own results must be asked for as well, because a walk they ended can still
    // return 0. Every failure becomes 1.
    return walked != 0 || frames.EndingResult() != 0 || texts.EndingResult() != 0 ? 1 : 0;
}
