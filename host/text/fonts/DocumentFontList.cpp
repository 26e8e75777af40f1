// A document's fonts: its families by name (IDocumentFontManager, on the
// workspace) and the fonts its text uses and the host lacks
// (IDocumentFontList, on the document).
#include <optional>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Database.h"
#include "FontManager.h"
#include "GlobalErrorCode.h"
#include "IDocumentFontList.h"
#include "IDocumentFontManager.h"
#include "IFontManager.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "TextDocument.h"
#include "StoryComposition.h"
#include "StoryEdit.h"
#include "TextFrames.h"
#include "TextFonts.h"

namespace host {
namespace {

class DocumentFontManager : public CPMUnknown<IDocumentFontManager> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetFamilyUID(const PMString& family, bool add) override {
        IDataBase* db = ::GetDataBase(this);
        const FontFamilyListImpl* families = FindFontFamilies(db);
        if (family.IsEmpty() || !families) return kInvalidUID;
        if (UID found = families->FindFamily(family); found.IsValid() || !add) return found;
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        InterfacePtr<ICommand> cmd(utils ? utils->BuildAddFontFamilyCmd(db, family) : nullptr);
        if (!cmd || CmdUtils::ProcessCommand(cmd) != kSuccess) return kInvalidUID;
        return cmd->GetItemList().At(0);
    }
};

struct UsedFont {
    PMString family;
    PMString style;
    UID familyUID;
    int32_t missing = 0;  // 0, or the status of the missing list
    PMString substitute;  // of a missing font: the face that sets its text
};

class DocumentFontList : public CPMUnknown<IDocumentFontList> {
public:
    using CPMUnknown::CPMUnknown;

    void Refresh() override {
        used_.clear();
        missing_.clear();
        unshown_.clear();
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IStoryList> stories(static_cast<IStoryList*>(db ? db->Instantiate(db->GetRootUID(), IID_ISTORYLIST) : nullptr));
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
        if (!stories) return;
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        const FontQueries queries;
        // The story list is taken once: each count or story of the list
        // walks the whole database. A merge refreshes the list every record.
        std::vector<UID> storyUIDs;
        if (const StoryListImpl* list = FindStoryList(db)) {
            storyUIDs = list->Live();
        } else {
            for (int32_t s = 0; s < stories->GetStoryCount(); ++s) storyUIDs.push_back(stories->GetNthStoryUID(s));
        }
        seen_.clear();
        StyleLookups styles(db);  // nothing changes the styles while the list is read
        KeepKnownFontsCurrent(db, fonts.get());
        const AttributeQuery both[2] = {queries.family, queries.style};
        for (const UID storyUID : storyUIDs) {
            const UIDRef story(db, storyUID);
            InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
            if (!model) continue;
            const int32_t end = model->TotalLength() - 1;  // the final mark draws nothing
            // The story read once for all its runs; without the session's
            // attribute utilities FontAt answers no font, as it did.
            StoryEdit edit(story, false);
            if (!edit.IsValid() || !utils) {
                for (int32_t at : FontChangeStarts(story, end)) Add(FontAt(story, at, fonts.get()), fonts.get());
            } else {
                for (int32_t at : FontChangeStarts(story, end)) {
                    const AttrValue* values[2] = {nullptr, nullptr};
                    ValuesInEffect(edit, at, both, 2, values, &styles);
                    Add(KnownFont(values[0], values[1], db, fonts.get()), fonts.get());
                }
            }
            AddUnshownText(db, storyUID, edit);
        }
        for (std::size_t n = 0; n < used_.size(); ++n) {
            if (used_[n].missing != 0) missing_.push_back(n);
        }
        seen_.clear();
    }

    int32_t GetUsedFontCount() const override { return int32_t(used_.size()); }
    PMString GetUsedFontFamilyName(int32_t n) const override { return Used(n) ? Used(n)->family : PMString(); }
    PMString GetUsedFontStyleName(int32_t n) const override { return Used(n) ? Used(n)->style : PMString(); }
    UID GetUsedFontFamilyUID(int32_t n) const override { return Used(n) ? Used(n)->familyUID : kInvalidUID; }

    int32_t GetMissingFontCount() const override { return int32_t(missing_.size()); }
    PMString GetMissingFontFamilyName(int32_t n) const override {
        return Missing(n) ? Missing(n)->family : PMString();
    }
    int32_t GetMissingFontStatus(int32_t n) const override { return Missing(n) ? Missing(n)->missing : 0; }
    PMString GetMissingFontSubstituteName(int32_t n) const override {
        return Missing(n) ? Missing(n)->substitute : PMString();
    }

    int32_t GetUnshownTextCount() const override { return int32_t(unshown_.size()); }
    UID GetUnshownTextFrame(int32_t n) const override { return Unshown(n) ? Unshown(n)->frame : kInvalidUID; }
    PMString GetUnshownTextCharacters(int32_t n) const override {
        return Unshown(n) ? PMString(Unshown(n)->characters, PMString::kNoTranslate) : PMString();
    }

private:
    void Add(const FontInEffect& font, const IFontManager* fonts) {
        // A font as the text names it is looked up once a refresh: its runs
        // repeat it, and each would come to the entry it made.
        for (const auto& [family, style] : seen_)
            if (family == font.family && style == font.style) return;
        seen_.emplace_back(font.family, font.style);
        UsedFont entry{font.family, font.style, font.familyUID, 0, PMString()};
        FontFace face;
        if (fonts && fonts->FindFont(font.family, font.style, &face)) {
            entry.style = face.style;
        } else if (fonts && fonts->IsFamilyAvailable(font.family)) {
            entry.missing = kStyleMissing;
            if (fonts->FindFont(font.family, PMString(), &face)) entry.substitute = FaceName(face);
        } else {
            entry.missing = kFamilyMissing;
            if (fonts && fonts->FindFont(fonts->GetDefaultFontFamily(), PMString(), &face))
                entry.substitute = FaceName(face);
        }
        entry.style.SetTranslatable(false);
        for (const UsedFont& known : used_) {
            if (known.family.Compare(false, entry.family) == 0 && known.style.Compare(false, entry.style) == 0) return;
        }
        used_.push_back(std::move(entry));
    }

    static PMString FaceName(const FontFace& face) {
        PMString name = face.family;
        name.Append(" ");
        name.Append(face.style);
        name.SetTranslatable(false);
        return name;
    }

    // A family and a style value stand for the same font while the
    // document's families and the installed fonts stay as they are: a
    // merged record's text keeps its few fonts.
    void KeepKnownFontsCurrent(IDataBase* db, const IFontManager* fonts) {
        const FontCatalog* catalog = SessionFontCatalog();
        const Database* host = Database::From(db);
        const uint64_t version = catalog ? catalog->Version() : 0;
        const uint64_t families = host ? host->Stamp(DocWorkspace(db).GetUID()) : 0;
        keepKnown_ = catalog && host && fonts;
        if (!keepKnown_ || version != knownVersion_ || families != knownFamilies_ || known_.size() >= kKnownLimit) {
            known_.clear();
            knownVersion_ = version;
            knownFamilies_ = families;
        }
    }

    FontInEffect KnownFont(const AttrValue* family, const AttrValue* style, IDataBase* db, const IFontManager* fonts) {
        if (!keepKnown_) return FontOf(family, style, db, fonts);
        auto same = [](const std::optional<AttrValue>& kept, const AttrValue* value) {
            return kept ? value && *kept == *value : !value;
        };
        for (const KnownFontOf& known : known_) {
            if (same(known.family, family) && same(known.style, style)) return known.font;
        }
        KnownFontOf known{family ? std::optional<AttrValue>(*family) : std::nullopt,
                          style ? std::optional<AttrValue>(*style) : std::nullopt, FontOf(family, style, db, fonts)};
        known_.push_back(std::move(known));
        return known_.back().font;
    }

    // The glyph-0 characters of the story's composed lines, by frame.
    void AddUnshownText(IDataBase* db, UID story, const StoryEdit& edit) {
        if (!edit.IsValid()) return;
        const std::shared_ptr<const Composition> composed = ComposeStory(db, story, false);
        const StoryFrameListImpl* list = FindFrameList(db, story);
        if (!composed || !list) return;
        const std::vector<UID> frames = list->Live();
        const std::u16string& text = edit.Story().Text();
        for (const ComposedLine& line : composed->Lines()) {
            for (const ComposedRun& run : line.runs) {
                for (const ComposedGlyph& glyph : run.glyphs) {
                    if (glyph.glyph != 0 || glyph.textIndex < 0 || std::size_t(glyph.textIndex) >= text.size() ||
                        line.frame < 0 || std::size_t(line.frame) >= frames.size())
                        continue;
                    const UID frame = frames[std::size_t(line.frame)];
                    if (unshown_.empty() || unshown_.back().frame != frame) unshown_.push_back({frame, {}});
                    // A character outside the basic plane is a pair of units.
                    std::size_t at = std::size_t(glyph.textIndex);
                    unshown_.back().characters += text[at];
                    if (text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < text.size())
                        unshown_.back().characters += text[at + 1];
                }
            }
        }
    }

    const UsedFont* Used(int32_t n) const { return n >= 0 && n < GetUsedFontCount() ? &used_[std::size_t(n)] : nullptr; }
    const UsedFont* Missing(int32_t n) const {
        return n >= 0 && n < GetMissingFontCount() ? &used_[missing_[std::size_t(n)]] : nullptr;
    }

    struct UnshownText {
        UID frame;
        std::u16string characters;
    };
    const UnshownText* Unshown(int32_t n) const {
        return n >= 0 && n < GetUnshownTextCount() ? &unshown_[std::size_t(n)] : nullptr;
    }

    std::vector<UsedFont> used_;
    std::vector<std::size_t> missing_;  // into used_
    std::vector<UnshownText> unshown_;
    std::vector<std::pair<PMString, PMString>> seen_;  // family and style as named, during a refresh

    struct KnownFontOf {
        std::optional<AttrValue> family, style;  // the values in effect (none: unset)
        FontInEffect font;
    };
    static constexpr std::size_t kKnownLimit = 64;
    std::vector<KnownFontOf> known_;  // with the catalog and families below
    uint64_t knownVersion_ = 0;
    uint64_t knownFamilies_ = 0;
    bool keepKnown_ = false;
};

REGISTER_IMPLEMENTATION(DocumentFontManager, kDocumentFontManagerImpl.Get());
REGISTER_IMPLEMENTATION(DocumentFontList, kDocumentFontListImpl.Get());

}  // namespace
}  // namespace host
