/*
 * Keeps a document's list of stories, its list of font families and a yes/no text option, and
 * gives a new document its root paragraph and character styles. The story list stores nothing: it
 * is worked out by scanning the database for story objects, while the families are a stored list
 * of UIDs that grows through Add. SetUpDocumentText runs from a hook registered at static
 * initialisation and needs both style tables to be there already. A second hook, TextByName, maps
 * styles and font families of another database to those of the same name here, using the family
 * list and the root styles.
 */
#include "TextDocument.h"

#include <algorithm>
#include <optional>

#include "CreateObject.h"
#include "Database.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "DocumentSetUp.h"
#include "LayoutModel.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "IStringData.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextStyles.h"

namespace host {
namespace {

constexpr uint16_t kTextDocumentVersion = 1;

// Reads or writes by the stream's direction. A version or count that is not accepted leaves the
// vector as it was; when reading, the vector is sized first so that the loop has a slot to fill
// for each UID.
void XferUIDs(IPMStream* s, std::vector<UID>& uids) {
    if (!XferVersion(s, kTextDocumentVersion)) return;
    uint32_t count = static_cast<uint32_t>(uids.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) uids.assign(count, kInvalidUID);
    for (UID& uid : uids) s->XferUID(uid);
}

InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
    if (!IsLiveDataBase(db)) return {};
    return InterfacePtr<IDocument>(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IID_IDOCUMENT)));
}

// One attribute value with the default a new document's root paragraph
// style gives it.
template <class Data, class Value>
void AddDefault(AttrSet& set, ClassID cls, PMIID iid, Value value, IDataBase* db) {
    // The object made here only carries the value into CaptureAttribute; if either step fails, the
    // attribute is simply missing from the set.
    InterfacePtr<Data> data(static_cast<Data*>(::CreateObject(cls, iid)));
    if (!data) return;
    data->Set(value);
    AttrValue captured;
    if (CaptureAttribute(data, db, &captured)) set.Set(std::move(captured));
}

UID NewStyle(IDataBase* db, const PMString& name, bool paragraph, const AttrSet& attributes) {
    const UID uid = db->NewUID(kTextStyleBoss);
    StyleInfoImpl* style = FindStyle(db, uid);
    if (!style) return kInvalidUID;
    // The invalid based-on UID marks a root style; TextByName recognises roots by it. The style is
    // in no table until the caller adds it.
    style->SetUp(name, paragraph, kInvalidUID, attributes);
    return uid;
}

// Gives every new document its root styles.
[[maybe_unused]] const bool kTextSetUp = AddDocumentSetUp([](Database& db, UID) { SetUpDocumentText(&db); });

}  // namespace

const std::vector<UID>& StoryListImpl::Stories() const {
    const Database* db = Database::From(::GetDataBase(this));
    if (!db) {
        stories_.clear();
        // 0 stands for no database, so the next call with a database scans again.
        storiesDatabase_ = 0;
        return stories_;
    }
    // The serial is compared first because a change count means something only within the database
    // it was taken from.
    if (storiesDatabase_ == db->Serial() && !db->ClassChangedSince(kTextStoryBoss, storiesAt_)) return stories_;
    // Every story of the database, made by a command, copied with its frame
    // or read from a file; UIDs grow, so UID order is the order they were made.
    stories_.clear();
    for (UID uid : db->UIDs()) {
        if (db->GetClass(uid) == kTextStoryBoss) stories_.push_back(uid);
    }
    storiesDatabase_ = db->Serial();
    storiesAt_ = db->Changes();
    return stories_;
}

std::vector<UID> StoryListImpl::Live() const { return Stories(); }

int32_t StoryListImpl::GetStoryCount() const { return static_cast<int32_t>(Stories().size()); }

UID StoryListImpl::GetNthStoryUID(int32_t n) const {
    const std::vector<UID>& live = Stories();
    return n >= 0 && n < static_cast<int32_t>(live.size()) ? live[static_cast<std::size_t>(n)] : kInvalidUID;
}

int32_t StoryListImpl::GetStoryIndex(UID story) const {
    const std::vector<UID>& live = Stories();
    auto it = std::find(live.begin(), live.end(), story);
    return it == live.end() ? -1 : static_cast<int32_t>(it - live.begin());
}

UID FontFamilyListImpl::GetNthFamily(int32_t n) const {
    return n >= 0 && n < GetFamilyCount() ? families_[static_cast<std::size_t>(n)] : kInvalidUID;
}

// An empty name finds nothing, even if a listed family has no name; with equal names the family
// added first wins.
UID FontFamilyListImpl::FindFamily(const PMString& name) const {
    for (UID family : families_) {
        if (!name.IsEmpty() && GetFamilyName(family).Compare(false, name) == 0) return family;
    }
    return kInvalidUID;
}

PMString FontFamilyListImpl::GetFamilyName(UID family) const {
    // A UID outside the list gives an empty name without being instantiated.
    if (std::find(families_.begin(), families_.end(), family) == families_.end()) return {};
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IStringData> name(
        db ? static_cast<IStringData*>(db->Instantiate(family, IID_ISTRINGDATA)) : nullptr);
    return name ? name->GetString() : PMString();
}

// Duplicates are not checked here; TextByName calls FindFamily before it adds.
void FontFamilyListImpl::Add(UID family) {
    PreDirty(this);
    families_.push_back(family);
}

void FontFamilyListImpl::ReadWrite(IPMStream* s, ImplementationID) { XferUIDs(s, families_); }

UIDRef DocWorkspace(IDataBase* db) {
    InterfacePtr<IDocument> doc = DocumentOf(db);
    return doc ? doc->GetDocWorkSpace() : UIDRef::gNull;
}

StoryListImpl* FindStoryList(IDataBase* db) {
    if (!IsLiveDataBase(db)) return nullptr;
    InterfacePtr<IStoryList> list(static_cast<IStoryList*>(db->Instantiate(db->GetRootUID(), IID_ISTORYLIST)));
    return dynamic_cast<StoryListImpl*>(list.get());
}

FontFamilyListImpl* FindFontFamilies(IDataBase* db) {
    InterfacePtr<IFontFamilyList> list(InstantiateAs<IFontFamilyList>(DocWorkspace(db)));
    return dynamic_cast<FontFamilyListImpl*>(list.get());
}

void SetUpDocumentText(IDataBase* db) {
    StyleTableImpl* paragraphs = FindStyleTable(db, true);
    StyleTableImpl* characters = FindStyleTable(db, false);
    // A paragraph table that already has a style ends the set-up, so a second run adds no second
    // root.
    if (!paragraphs || !characters || paragraphs->GetStyleCount() > 0) return;
    AttrSet defaults;
    AddDefault<IRealNumberData>(defaults, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA, 12.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrLeadingBoss, IID_IREALNUMBERDATA, -1.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrTrackingBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrKerningBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrBaselineShiftBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IBoolData>(defaults, kTextAttrLigaturesBoss, IID_IBOOLDATA, true, db);
    AddDefault<IBoolData>(defaults, kTextAttrUnderlineBoss, IID_IBOOLDATA, false, db);
    AddDefault<IBoolData>(defaults, kTextAttrSuperscriptBoss, IID_IBOOLDATA, false, db);
    AddDefault<IBoolData>(defaults, kTextAttrSubscriptBoss, IID_IBOOLDATA, false, db);
    AddDefault<IBoolData>(defaults, kTextAttrStrikethroughBoss, IID_IBOOLDATA, false, db);
    AddDefault<IIntData>(defaults, kTextAttrCapitalizationBoss, IID_IINTDATA, 0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrFillTintBoss, IID_IREALNUMBERDATA, 100.0, db);
    AddDefault<IIntData>(defaults, kTextAttrAlignmentBoss, IID_IINTDATA, 0, db);
    paragraphs->Add(NewStyle(db, kRootParagraphStyleName, true, defaults));
    // The character root sets no attributes, whereas the paragraph root carries the set of
    // defaults built above.
    characters->Add(NewStyle(db, kRootCharacterStyleName, false, {}));
}

// The document's text option (interface 0x244), on unless switched off.
class DocTextOption : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    bool Get() const override { return value_; }
    void Set(bool value) override {
        // Setting the same value again returns before PreDirty, so it does not count as a change
        // to the object.
        if (value == value_) return;
        PreDirty(this);
        value_ = value;
    }
    void ReadWrite(IPMStream* s, ImplementationID) { s->XferBool(value_); }

private:
    bool value_ = true;
};

namespace {

// References to another document's styles and font families are to the ones
// of the same name here; missing ones are made (a style without the
// formatting of its own, based on the root).
std::optional<UID> TextByName(IDataBase* src, UID uid, IDataBase* dst) {
    // Three answers are possible: no value when the object is neither a style nor a font family,
    // kInvalidUID when it is one but cannot be matched or made, and otherwise the UID to use in
    // dst.
    const ClassID cls = src->GetClass(uid);
    if (cls == kFontFamilyBoss) {
        InterfacePtr<IStringData> name(static_cast<IStringData*>(src->Instantiate(uid, IID_ISTRINGDATA)));
        FontFamilyListImpl* list = FindFontFamilies(dst);
        if (!name || !list || name->GetString().IsEmpty()) return kInvalidUID;
        if (UID found = list->FindFamily(name->GetString()); found.IsValid()) return found;
        const UID family = dst->NewUID(kFontFamilyBoss);
        InterfacePtr<IStringData> copy(static_cast<IStringData*>(dst->Instantiate(family, IID_ISTRINGDATA)));
        if (!copy) return kInvalidUID;
        // Named before it is listed, so that the list can find it by name for the next reference
        // to the same family.
        copy->Set(name->GetString());
        list->Add(family);
        return family;
    }
    if (cls != kTextStyleBoss) return std::nullopt;
    const StyleInfoImpl* style = FindStyle(src, uid);
    StyleTableImpl* table = style ? FindStyleTable(dst, style->IsParagraphStyle()) : nullptr;
    if (!table) return kInvalidUID;
    // Checked before the name, so a source root becomes the root here whatever it is called.
    if (!style->GetBasedOn().IsValid()) return table->GetRootStyleUID();
    if (UID found = table->FindByName(style->GetName()); found.IsValid()) return found;
    const UID made = dst->NewUID(kTextStyleBoss);
    StyleInfoImpl* copy = FindStyle(dst, made);
    if (!copy) return kInvalidUID;
    // A style "Heading" based on "Body" in the source is thus made here as "Heading" based on the
    // root, with no attributes; "Body" is not brought along.
    copy->SetUp(style->GetName(), style->IsParagraphStyle(), table->GetRootStyleUID(), {});
    table->Add(made);
    return made;
}

[[maybe_unused]] const bool kForeignTextHook = (layout::AddForeignReferenceHook(TextByName), true);

}  // namespace

// Not persistent, unlike the two below: its members are a cache that Stories() can rebuild from
// the database.
REGISTER_IMPLEMENTATION(StoryListImpl, kStoryListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(FontFamilyListImpl, kFontFamilyListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(DocTextOption, kDocTextOptionImpl.Get());

}  // namespace host
