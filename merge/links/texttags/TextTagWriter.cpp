/*
 * Builds the markup that ParseTextTags reads back and puts it into the story around existing
 * content. WriteLinkAsTextTag is the way in: TextTagOpener turns the link into escaped text, and
 * InsertMarkup places first the opener, then the marker, each formatted right after its insertion.
 * Kind, Bmedia data, apply flag and the three names are not written.
 */
#include "links/texttags/TextTagWriter.h"

#include <string>
#include <vector>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "ISwatchUtils.h"
#include "ITextAttributeUtils.h"
#include "ITextModelCmds.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "WideString.h"
#include "records/settings/MergeModuleMode.h"
#include "system/AdoptedCommands.h"

namespace {

bool NeedsEscape(uint8_t c, bool first) {
    if (c < 32 || c > 126) return true;
    if (first && c == ' ') return true;  // the parser skips a field's leading blanks
    // These end a field or a tag, or begin an escape; both bracket styles are listed because the
    // parser accepts either.
    switch (c) {
        case '%': case ';': case ':': case '<': case '>': case '[': case ']': return true;
        default: return false;
    }
}

// Each escaped byte becomes three characters: the "%" of "50%" is 37, or 2 * 16 + 5, and is
// written "%25".
void AppendEscaped(std::u16string& out, const uint8_t* text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int32_t i = 0; i < text[0]; ++i) {
        const uint8_t c = text[1 + i];
        if (NeedsEscape(c, i == 0)) {
            out += u'%';
            out += static_cast<char16_t>(kHex[c >> 4]);
            out += static_cast<char16_t>(kHex[c & 15]);
        } else {
            out += static_cast<char16_t>(c);
        }
    }
}

}  // namespace

std::u16string TextTagOpener(const dbLinkRec& link) {
    std::u16string out = u"<!$";
    AppendEscaped(out, link.key);
    out += u"; ";
    AppendEscaped(out, link.extractionRecord);
    out += u"; ";
    AppendEscaped(out, MergeModuleMode == 1 ? link.searchCriteria : link.rule);
    out += u"; ";
    AppendEscaped(out, link.styleRecord);
    const uint8_t* notes[3] = {link.note1, link.note2, link.note3};
    int notesSet = 0;
    // Empty notes before the last one set are still written, to keep positions: with only note 2
    // set, notesSet is 2 and note 1 becomes an empty field.
    for (int k = 0; k < 3; ++k)
        if (notes[k][0] > 0) notesSet = k + 1;
    for (int k = 0; k < notesSet; ++k) {
        out += u"; ";
        AppendEscaped(out, notes[k]);
    }
    // Nothing but a blank follows the ":", which tells the parser to take the content from behind
    // the ">".
    out += u"; : >";
    return out;
}

namespace {

// The markup's look: 1 pt in the magenta swatch (made when missing).
AttributeBossList MarkupAttributes(IDataBase* db) {
    AttributeBossList list;
    InterfacePtr<IRealNumberData> size(CreateObject2<IRealNumberData>(kTextAttrPointSizeBoss));
    if (size) {
        size->Set(1.0);
        list.ApplyAttribute(size.get());
    }
    InterfacePtr<ISwatchUtils> swatches(GetExecutionContextSession(), IID_ISWATCHUTILS);
    if (!swatches) return list;
    const PMString name(kTextTagSwatchName, PMString::kNoTranslate);
    UID swatch = swatches->FindSwatch(db, name);
    if (swatch == kInvalidUID) swatch = swatches->CreateProcessSwatch(db, name, 0, 100, 0, 0);
    InterfacePtr<IUIDData> colour(CreateObject2<IUIDData>(kTextAttrFillColorBoss));
    if (swatch != kInvalidUID && colour) {
        colour->Set(UIDRef(db, swatch));
        list.ApplyAttribute(colour.get());
    }
    return list;
}

// Inserts `text` at `at` and gives it the markup's look, outside any tag.
int32_t InsertMarkup(const ITextModel* story, int32_t at, const std::u16string& text) {
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!cmds || !utils) return 1;
    const int32_t inserted = ProcessAdoptedCommand(cmds->InsertCmd(at, WideString(text)));
    if (inserted != 0) return inserted;
    // From here on the text is in the story; a formatting command that fails does not change the
    // result of 0.
    const UIDRef ref = GetUIDRef(story);
    // Escaping leaves only ASCII in the markup, so each UTF-16 unit is one character.
    const int32_t length = static_cast<int32_t>(text.size());
    // Inserted text takes the formatting around it, a tag's too.
    ProcessAdoptedCommand(utils->BuildClearOverridesCmd(ref, at, length, {GetModeOwnerClassID()}));
    ProcessAdoptedCommand(utils->BuildApplyAttributesCmd(ref, at, length, MarkupAttributes(ref.GetDataBase())));
    return 0;
}

}  // namespace

int16_t WriteLinkAsTextTag(const ITextModel* story, int32_t contentStart, int32_t contentLength,
                           const dbLinkRec* link, int32_t* openerLength, int32_t* markerLength) {
    if (!story || !link) return 1;
    const std::u16string opener = TextTagOpener(*link);
    if (InsertMarkup(story, contentStart, opener) != 0) return 1;
    const int32_t openerSize = static_cast<int32_t>(opener.size());
    // The opener has pushed the content back by its own length: content at 10 of length 5 with an
    // opener of 20 puts the marker at 35.
    if (InsertMarkup(story, contentStart + openerSize + contentLength, u"<!!>") != 0) return 1;
    // Reached only when both insertions succeeded; on a failure the outputs stay as they were.
    if (openerLength) *openerLength = openerSize;
    if (markerLength) *markerLength = 4;
    return 0;
}
