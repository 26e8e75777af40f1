// The font of a story's text: reading it in effect, and the session's
// ITextFontUtils that sets it.
#include "TextFonts.h"

#include "AttrValues.h"

#include <algorithm>

#include "AttributeBossList.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IAttributeStrand.h"
#include "IDocumentFontManager.h"
#include "IFontManager.h"
#include "ISession.h"
#include "IStringData.h"
#include "ITextAttributeUtils.h"
#include "ITextFontUtils.h"
#include "ITextModel.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TextDocument.h"
#include "TextStory.h"

namespace host {
namespace {

// A story that gives no text model counts as length 0. GetFontFamilyOfRange then refuses whatever
// range it is asked about, since the end it works out is at least 1.
int32_t TotalLength(const UIDRef& story) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    return model ? model->TotalLength() : 0;
}

// Both the UID and the name have to agree. Families that the document does not name share an
// invalid UID, so the UID alone would make two of them look equal.
bool SameFamily(const FontInEffect& a, const FontInEffect& b) {
    return a.familyUID == b.familyUID && a.family.Compare(false, b.family) == 0;
}

class TextFontUtils : public CPMUnknown<ITextFontUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Sets family and style together on the range as one attribute list, so the text does not pass
    // through a state with the new family and the old style. An empty family name or a story that
    // is not live is refused before anything changes.
    int32_t ApplyFont(const UIDRef& story, int32_t start, int32_t length, const PMString& family,
                      const PMString& style) override {
        if (family.IsEmpty() || !IsLiveStory(story)) return kFailure;
        InterfacePtr<IDocumentFontManager> documentFonts(
            InstantiateAs<IDocumentFontManager>(DocWorkspace(story.GetDataBase())));
        InterfacePtr<ITextAttributeUtils> attributes(GetExecutionContextSession());
        if (!documentFonts || !attributes) return kFailure;
        PMString styleName = style;
        // An empty style is turned into the family's default style name here, so the attribute
        // carries a real name. Without a font manager it stays empty, which readers of
        // FontInEffect take as the family's default.
        if (styleName.IsEmpty()) {
            if (InterfacePtr<IFontManager> fonts{GetExecutionContextSession()}) {
                styleName = fonts->GetDefaultStyleName(family);
            }
        }
        styleName.SetTranslatable(false);

        // The family is added and applied in one step, or not at all.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (!sequence) return kFailure;
        int32_t result = kFailure;
        // This lookup may itself change the document by adding the family, so the sequence has to
        // be open before it is made.
        const UID uid = documentFonts->GetFamilyUID(family, true);
        if (uid.IsValid()) {
            InterfacePtr<IUIDData> familyAttr(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
            InterfacePtr<IStringData> styleAttr(CreateObject2<IStringData>(kTextAttrFontStyleBoss));
            if (familyAttr && styleAttr) {
                familyAttr->Set(UIDRef(story.GetDataBase(), uid));
                styleAttr->Set(styleName);
                AttributeBossList list;
                list.ApplyAttribute(familyAttr);
                list.ApplyAttribute(styleAttr);
                InterfacePtr<ICommand> apply(attributes->BuildApplyAttributesCmd(story, start, length, list));
                result = apply ? CmdUtils::ProcessCommand(apply) : kFailure;
            }
        } else if (GetGlobalErrorCode() != kSuccess) {
            // An error already reported by the lookup is passed on to the caller. If the lookup
            // gave no UID and reported nothing, the result stays kFailure.
            result = GetGlobalErrorCode();
        }
        // The failure has to be in the global error code before the sequence is ended, so that
        // ending it sees the failure. A code that is already set is kept, as it tells more than
        // the general result.
        if (result != kSuccess && GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(result);
        CmdUtils::EndCommandSequence(sequence);
        return result;
    }

    // Succeeds only when the whole range shows one family; a difference in style does not matter.
    // The out parameters may be null, and they are left untouched when the answer is false.
    bool GetFontFamilyOfRange(const UIDRef& story, int32_t start, int32_t length, PMString* family,
                              UID* familyUID) const override {
        if (!IsLiveStory(story) || start < 0 || length < 0) return false;
        const int32_t total = TotalLength(story);
        // An empty range is treated as the one character at start: start 5 with length 0 gives end
        // 6. The sum is made in 64 bits, so a large start and length cannot overflow before the
        // check against the story's length.
        const int64_t end = int64_t(start) + std::max(length, 1);
        if (end > total) return false;
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession());
        const FontInEffect first = FontAt(story, start, fonts.get());
        for (int32_t at : FontChangeStarts(story, int32_t(end))) {
            // The font can change only where a run starts, so one look at each such index inside
            // the range is enough. Starts at or before start are passed over, because first
            // already covers them.
            if (at > start && !SameFamily(FontAt(story, at, fonts.get()), first)) return false;
        }
        if (family) *family = first.family;
        if (familyUID) *familyUID = first.familyUID;
        return true;
    }
};

REGISTER_IMPLEMENTATION(TextFontUtils, kTextFontUtilsImpl.Get());

// The font a family and a style value in effect stand for: the family's
// name (the session's default family when there is none or it has no name)
// and the style's text.
FontInEffect FontFrom(IUIDData* family, IStringData* style, IDataBase* db, const IFontManager* fonts) {
    FontInEffect font;
    const FontFamilyListImpl* families = FindFontFamilies(db);
    if (family && families) {
        // A UID the family list has no name for is treated like no family at all, and the default
        // below takes its place.
        PMString name = families->GetFamilyName(family->GetUID());
        if (!name.IsEmpty()) {
            font.family = name;
            font.familyUID = family->GetUID();
        }
    }
    if (font.family.IsEmpty() && fonts) {
        font.family = fonts->GetDefaultFontFamily();
        // The default family may be one the document does not name, so its UID is looked up
        // separately from its name and can stay invalid.
        if (families) font.familyUID = families->FindFamily(font.family);
    }
    if (style) font.style = style->GetString();
    return font;
}

}  // namespace

FontInEffect FontAt(const UIDRef& story, int32_t index, const IFontManager* fonts,
                    const ITextAttributeUtils* attributes) {
    FontInEffect font;
    // Declared outside the if, so that the reference it holds lasts until the queries below have
    // used the raw pointer.
    InterfacePtr<ITextAttributeUtils> session;
    if (!attributes) {
        session = InterfacePtr<ITextAttributeUtils>(GetExecutionContextSession());
        attributes = session.get();
    }
    // Without attribute utilities the result is wholly empty; not even the default family is
    // filled in.
    if (!attributes) return font;
    InterfacePtr<IUIDData> family(static_cast<IUIDData*>(
        attributes->QueryAttributeInEffect(story, index, kTextAttrFontFamilyBoss, IID_IUIDDATA)));
    InterfacePtr<IStringData> style(static_cast<IStringData*>(
        attributes->QueryAttributeInEffect(story, index, kTextAttrFontStyleBoss, IID_ISTRINGDATA)));
    return FontFrom(family.get(), style.get(), story.GetDataBase(), fonts);
}

FontInEffect FontOf(const AttrValue* familyValue, const AttrValue* styleValue, IDataBase* db,
                    const IFontManager* fonts) {
    InterfacePtr<IUIDData> family(
        familyValue ? static_cast<IUIDData*>(MakeAttribute(*familyValue, db, IID_IUIDDATA)) : nullptr);
    InterfacePtr<IStringData> style(
        styleValue ? static_cast<IStringData*>(MakeAttribute(*styleValue, db, IID_ISTRINGDATA)) : nullptr);
    return FontFrom(family.get(), style.get(), db, fonts);
}

FontInEffect FontAt(const StoryEdit& edit, int32_t index, const IFontManager* fonts, const FontQueries& queries) {
    const AttributeQuery both[2] = {queries.family, queries.style};
    // Entries stay null for an attribute with no value in effect. FontOf turns these into null
    // interfaces, and FontFrom then falls back on the default family and an empty style.
    const AttrValue* values[2] = {nullptr, nullptr};
    ValuesInEffect(edit, index, both, 2, values);
    return FontOf(values[0], values[1], edit.DataBase(), fonts);
}

std::vector<int32_t> FontChangeStarts(const UIDRef& story, int32_t end) {
    std::vector<int32_t> starts;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return starts;
    for (ClassID strandClass : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
        for (int32_t at = 0; strand && at < end;) {
            int32_t length = 0;
            // A run that cannot be read or has no length ends the walk of this strand; without the
            // length check the loop would stand still. The starts found so far are kept.
            if (!strand->GetRunAttributes(at, nullptr, &length) || length <= 0) break;
            starts.push_back(at);
            at += length;
        }
    }
    // The two strands are walked one after the other, so their starts are merged here. Character
    // runs at 0, 5 and 9 with paragraph runs at 0 and 9 give 0, 5, 9.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

}  // namespace host
