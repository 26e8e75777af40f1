/*
 * Prepares text for a Tagged Text import so that it takes on the formatting found at a story
 * position. AddTaggedTextHeader either completes the line ends around an existing header word or
 * builds a new header: it asks GetParaStyleNameAt, GetCharStyleNameAt and GetTextAttributesAt for
 * the formatting, turns each name into platform bytes and writes one tag after another. The
 * attribute reads go through InEffect, which gives a null pointer where nothing is found, so a
 * missing attribute ends as an empty text or zero.
 */
#include "docops/text/TaggedTextHeader.h"

#include <algorithm>
#include <cstdio>

#include "IAttributeStrand.h"
#include "IDocument.h"
#include "IFontFamilyList.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "IStringData.h"
#include "IStyleInfo.h"
#include "ISwatch.h"
#include "ITextAttributeUtils.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "text/TextStyles.h"

const char kWinTaggedTextHeader[] =
    "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

namespace {

constexpr std::size_t kMaxName = 255;

// Platform bytes of a name, cut to what the style buffers hold.
std::string Bytes(const PMString& text) {
    std::string bytes = text.GetPlatformString();
    if (bytes.size() > kMaxName) bytes.resize(kMaxName);
    return bytes;
}

template <class T>
InterfacePtr<T> InEffect(ITextModel* story, int32_t index, ClassID cls, PMIID iid) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils || !story) return InterfacePtr<T>();
    // The query hands over a reference, which the InterfacePtr releases. The cast is unchecked, so
    // T has to be the interface that iid names.
    return InterfacePtr<T>(static_cast<T*>(utils->QueryAttributeInEffect(::GetUIDRef(story), index, cls, iid)));
}

const char* AlignmentName(int32_t alignment) {
    static const char* const names[] = {"Left",        "Center",        "Right", "JustifyFull",
                                        "JustifyLeft", "JustifyCenter", "JustifyRight", "Auto",
                                        "ToSpine",     "AwayFromSpine"};
    return alignment >= 0 && alignment < 10 ? names[alignment] : "";
}

bool Holds(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

}  // namespace

void GetTextAttributesAt(ITextModel* story, int32_t index, PMString* fontFamily, PMString* fontStyle,
                         PMString* colourName, double* pointSize, int32_t* alignment, PMString* fontNameAppend) {
    PMString family, style;
    // The attribute holds the family's UID, not its name. The name comes from the font list in the
    // document's workspace, reached through the root object of the story's database.
    if (InterfacePtr<IUIDData> font = InEffect<IUIDData>(story, index, kTextAttrFontFamilyBoss, IID_IUIDDATA)) {
        IDataBase* db = ::GetDataBase(story);
        InterfacePtr<IDocument> document(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
        InterfacePtr<IFontFamilyList> families(
            document ? InstantiateAs<IFontFamilyList>(document->GetDocWorkSpace()) : nullptr);
        if (families) family = families->GetFamilyName(font->GetUID());
    }
    if (InterfacePtr<IStringData> s = InEffect<IStringData>(story, index, kTextAttrFontStyleBoss, IID_ISTRINGDATA))
        style = s->GetString();
    if (fontFamily) *fontFamily = family;
    if (fontStyle) *fontStyle = style;
    // A style without a family adds nothing. Family Times with style Bold appends "Times Bold".
    if (fontNameAppend && !family.IsEmpty()) {
        fontNameAppend->Append(family);
        if (!style.IsEmpty()) {
            fontNameAppend->Append(PMString(" ", PMString::kNoTranslate));
            fontNameAppend->Append(style);
        }
    }
    if (colourName) {
        *colourName = PMString();
        if (InterfacePtr<IUIDData> c = InEffect<IUIDData>(story, index, kTextAttrFillColorBoss, IID_IUIDDATA)) {
            InterfacePtr<ISwatch> swatch(InstantiateAs<ISwatch>(UIDRef(::GetDataBase(story), c->GetUID())));
            if (swatch) *colourName = swatch->GetName();
        }
    }
    if (pointSize) {
        InterfacePtr<IRealNumberData> s = InEffect<IRealNumberData>(story, index, kTextAttrPointSizeBoss,
                                                                    IID_IREALNUMBERDATA);
        *pointSize = s ? s->Get() : 0.0;
    }
    if (alignment) {
        InterfacePtr<IIntData> a = InEffect<IIntData>(story, index, kTextAttrAlignmentBoss, IID_IINTDATA);
        *alignment = a ? a->Get() : 0;
    }
}

void GetCharStyleNameAt(PMString* result, ITextModel* story, int32_t index, int32_t) {
    if (result) *result = CharStyleNameAt(story, index);
}

void GetParaStyleNameAt(PMString* result, ITextModel* story, int32_t index, int32_t) {
    if (result) *result = ParaStyleNameAt(story, index);
}

void AddTaggedTextHeader(std::string* text, ITextModel* story, int32_t index, int32_t strandArgument) {
    if (!text) return;
    // CR LF is tested first because such a text also holds a single LF and a single CR.
    const char* lineEnd = Holds(*text, "\r\n") ? "\r\n" : Holds(*text, "\n") ? "\n" : Holds(*text, "\r") ? "\r" : "\r\n";

    if (Holds(*text, "<ASCII-MAC>") || Holds(*text, "<ASCII-WIN>")) {
        // Both header words are 11 characters long, so a line end at offset 11 directly follows
        // the word and is not doubled.
        if (text->find(lineEnd) != 11) text->insert(std::min<std::size_t>(11, text->size()), lineEnd);
        text->append(lineEnd);
        return;
    }

    std::string header = kWinTaggedTextHeader;
    // A text that brings its own paragraph style keeps it; the character tags below are written
    // either way.
    if (!Holds(*text, "<ParaStyle:") && !Holds(*text, "<pstyle:")) {
        PMString para;
        GetParaStyleNameAt(&para, story, index, strandArgument);
        std::string name = Bytes(para);
        if (name == "[No paragraph style]") name = "NormalParagraphStyle";
        header += "<pstyle:" + name + ">";
    }
    PMString charStyle;
    GetCharStyleNameAt(&charStyle, story, index, strandArgument);
    std::string charName = Bytes(charStyle);
    // The tag is still written, with no name in it.
    if (charName == "[No character style]") charName.clear();
    header += "<cstyle:" + charName + ">";

    PMString family, style, colour;
    double size = 0;
    int32_t alignment = 0;
    GetTextAttributesAt(story, index, &family, &style, &colour, &size, &alignment, nullptr);
    if (!family.IsEmpty()) header += "<cf:" + Bytes(family) + ">";
    if (!style.IsEmpty()) header += "<ct:" + Bytes(style) + ">";
    if (!colour.IsEmpty()) {
        header += "<cc:";
        // An equals sign is escaped: a colour named C=0 M=100 is written as C\=0 M\=100.
        for (const char c : Bytes(colour)) {
            if (c == '=') header += '\\';
            header += c;
        }
        header += ">";
    }
    // Size 0 stands for a missing attribute and gets no tag. A size of 12.0 is written as 12, and
    // 10.5 as 10.5.
    if (size > 0.00000001) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", size);
        header += std::string("<cs:") + number + ">";
    }
    // Written in every case: 0, which is also the value for a missing attribute, gives Left, and a
    // value outside 0 to 9 gives an empty name.
    header += std::string("<pta:") + AlignmentName(alignment) + ">";
    text->insert(0, header);
    text->append(lineEnd);
}
