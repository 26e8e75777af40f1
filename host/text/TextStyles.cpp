/*
 * Stores text styles and the two tables that list them, and finds both from a database. A table
 * holds just the UIDs of its styles, in the order they were added; names live in the style
 * objects, so a search by name loads the styles one after another. The Find functions return null
 * when the database isn't live or the object isn't of the expected kind, and RootStyle builds on
 * that.
 */
#include "TextStyles.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

constexpr uint16_t kTextStylesVersion = 1;

}  // namespace

void StyleInfoImpl::GetAttributes(AttributeBossList* attributes) const {
    MakeList(attributes_, ::GetDataBase(this), attributes);
}

void StyleInfoImpl::SetUp(const PMString& name, bool paragraph, UID basedOn, const AttrSet& attributes) {
    PreDirty(this);
    name_ = name;
    paragraph_ = paragraph;
    basedOn_ = basedOn;
    attributes_ = attributes;
}

// One sequence of calls both reads and writes, so the order of the fields is the stored format.
void StyleInfoImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kTextStylesVersion)) return;
    s->XferString(name_);
    s->XferBool(paragraph_);
    s->XferUID(basedOn_);
    attributes_.Xfer(s);
}

UID StyleTableImpl::GetNthStyle(int32_t n) const {
    return n >= 0 && n < GetStyleCount() ? styles_[static_cast<std::size_t>(n)] : kInvalidUID;
}

// Returns the first style with this name. A UID that FindStyle can't resolve is passed over.
UID StyleTableImpl::FindByName(const PMString& name) const {
    IDataBase* db = ::GetDataBase(this);
    for (UID uid : styles_) {
        const StyleInfoImpl* style = FindStyle(db, uid);
        if (style && style->GetName() == name) return uid;
    }
    return kInvalidUID;
}

void StyleTableImpl::Add(UID style) {
    PreDirty(this);
    styles_.push_back(style);
}

void StyleTableImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kTextStylesVersion)) return;
    uint32_t count = static_cast<uint32_t>(styles_.size());
    if (!XferCount(s, count, 4)) return;
    // Makes room first; the loop then overwrites the placeholders when reading and stores the UIDs
    // when writing.
    if (s->IsReading()) styles_.assign(count, kInvalidUID);
    for (UID& uid : styles_) s->XferUID(uid);
}

StyleInfoImpl* FindStyle(IDataBase* db, UID style) {
    if (!IsLiveDataBase(db) || db->GetClass(style) != kTextStyleBoss) return nullptr;
    // The database keeps the object; the pointer lives as long as it does.
    InterfacePtr<IStyleInfo> info(static_cast<IStyleInfo*>(db->Instantiate(style, IID_ISTYLEINFO)));
    // The cast gives null if another implementation of IStyleInfo answers.
    return dynamic_cast<StyleInfoImpl*>(info.get());
}

StyleTableImpl* FindStyleTable(IDataBase* db, bool paragraph) {
    if (!IsLiveDataBase(db)) return nullptr;
    InterfacePtr<IDocument> doc(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IID_IDOCUMENT)));
    if (!doc) return nullptr;
    InterfacePtr<IStyleNameTable> table(
        InstantiateAs<IStyleNameTable>(doc->GetDocWorkSpace(), paragraph ? IID_IPARASTYLETABLE : IID_ICHARSTYLETABLE));
    return dynamic_cast<StyleTableImpl*>(table.get());
}

UID RootStyle(IDataBase* db, bool paragraph) {
    const StyleTableImpl* table = FindStyleTable(db, paragraph);
    return table ? table->GetRootStyleUID() : kInvalidUID;
}

// The kind of a table comes from its constructor and isn't part of what ReadWrite stores, so the
// two kinds need a class and a registration of their own.
class ParaStyleTable : public StyleTableImpl {
public:
    explicit ParaStyleTable(IPMUnknown* boss) : StyleTableImpl(boss, true) {}
};

class CharStyleTable : public StyleTableImpl {
public:
    explicit CharStyleTable(IPMUnknown* boss) : StyleTableImpl(boss, false) {}
};

REGISTER_PERSISTENT_IMPLEMENTATION(StyleInfoImpl, kStyleInfoImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(ParaStyleTable, kParaStyleTableImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(CharStyleTable, kCharStyleTableImpl.Get());

}  // namespace host
