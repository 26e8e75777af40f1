/*
 * Reads the name of the style at a text position, and resets a range to the document's root style,
 * optionally followed by a named one. Reading goes from the story's attribute strand to a style
 * UID, then to that style's info. Applying goes from the story's database through the document's
 * workspace to a style table, then runs the story's own commands. Paragraph and character versions
 * differ only in the strand or table they pass in.
 */
#include "text/TextStyles.h"

#include <string>

#include "HostConstants.h"
#include "IAttributeStrand.h"
#include "IDocument.h"
#include "IStyleInfo.h"
#include "IStyleNameTable.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "system/AdoptedCommands.h"

namespace {

// Every failed lookup gives the same empty string, so callers cannot tell a null story from a
// missing strand or style info.
PMString StyleNameAt(ITextModel* story, int32_t index, ClassID strandClass) {
    if (!story) return PMString();
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(story->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
    if (!strand) return PMString();
    const UID style = strand->GetStyleAt(index, nullptr);
    // A UID has meaning only within its own database, so it is paired with the story's.
    InterfacePtr<IStyleInfo> info(InstantiateAs<IStyleInfo>(UIDRef(::GetDataBase(story), style)));
    return info ? info->GetName() : PMString();
}

UID RootStyle(ITextModel* story, PMIID table, const uint8_t* styleName, UID* named) {
    IDataBase* db = ::GetDataBase(story);
    InterfacePtr<IDocument> document(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
    InterfacePtr<IStyleNameTable> styles(document ? InstantiateAs<IStyleNameTable>(document->GetDocWorkSpace(), table)
                                                  : nullptr);
    *named = kInvalidUID;
    if (!styles) return kInvalidUID;
    // The first byte is the length: 4,'B','o','d','y' looks up "Body". A zero length counts as no
    // name and leaves `named` invalid.
    if (styleName && styleName[0])
        *named = styles->FindByName(PMString(
            std::string(reinterpret_cast<const char*>(styleName + 1), styleName[0]).c_str(), PMString::kNoTranslate));
    return styles->GetRootStyleUID();
}

int32_t ApplyDefaultStyle(ITextModel* story, int32_t start, int32_t end, const uint8_t* styleName, PMIID table) {
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    if (!cmds) return 1;
    UID named = kInvalidUID;
    const UID root = RootStyle(story, table, styleName, &named);
    if (root == kInvalidUID) return 1;
    // The commands take a length, not an end: 10 to 25 passes 15. The root goes first, since
    // applied second it would replace the named style.
    int32_t result = RunAdoptedCommand(cmds->ApplyStyleCmd(start, end - start, root));
    if (result == 0 && named != kInvalidUID) result = RunAdoptedCommand(cmds->ApplyStyleCmd(start, end - start, named));
    return result;
}

}  // namespace

PMString CharStyleNameAt(ITextModel* story, int32_t index) { return StyleNameAt(story, index, kCharAttrStrandBoss); }
PMString ParaStyleNameAt(ITextModel* story, int32_t index) { return StyleNameAt(story, index, kParaAttrStrandBoss); }

int32_t ApplyDefaultParagraphStyle(ITextModel* story, int32_t start, int32_t end, const uint8_t* styleName) {
    return ApplyDefaultStyle(story, start, end, styleName, IID_IPARASTYLETABLE);
}

int32_t ApplyDefaultCharStyle(ITextModel* story, int32_t start, int32_t end, const uint8_t* styleName) {
    return ApplyDefaultStyle(story, start, end, styleName, IID_ICHARSTYLETABLE);
}
