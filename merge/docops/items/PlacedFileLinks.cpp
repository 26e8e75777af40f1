/*
 * Reads and renews the link of a file placed in a frame. The public functions open the frame's
 * hierarchy, and LinkedChild then picks the child that carries the link. The two readers go on
 * through FirstLink to the link resource; the two writers hand the child to the session's link
 * utility inside InTransaction. Nothing is kept between calls.
 */
#include "docops/items/PlacedFileLinks.h"

#include <cstring>
#include <string>

#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "ISession.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"

namespace {

// The frame's first child when it has a link, else the invalid reference.
UIDRef LinkedChild(const IHierarchy* frame, IDataBase* db) {
    // The count must be tested before child 0 is asked for. The null reference has an invalid UID,
    // which is what the callers test.
    if (frame->GetChildCount() == 0) return UIDRef::gNull;
    const UIDRef child(db, frame->GetChildUID(0));
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(child));
    return links && links->GetLinkCount() > 0 ? child : UIDRef::gNull;
}

// The first link of the frame's placed item; null without one.
InterfacePtr<ILinkResource> FirstLink(const IHierarchy* frame, IDataBase* db) {
    const UIDRef child = LinkedChild(frame, db);
    if (!child.GetUID().IsValid()) return {};
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(child));
    // LinkedChild has already seen a link count above 0, so index 0 exists. The InterfacePtr takes
    // over the reference that the query returns.
    return InterfacePtr<ILinkResource>(links->QueryNthLink(0));
}

// One link-utility call inside a database transaction.
template <typename Call>
int32_t InTransaction(IDataBase* db, Call call) {
    db->BeginTransaction();
    const int32_t result = call();
    // The transaction is ended whatever the result; a nonzero one is handed back and undoes
    // nothing here.
    db->EndTransaction();
    return result;
}

// The byte length of `text` cut to at most `limit` bytes without splitting
// a UTF-8 character.
size_t CutUTF8(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    // text[cut] is the first byte left out; while it is a continuation byte, the cut lies inside a
    // character and moves back. With 254 ASCII bytes, then a 3-byte character and limit 255,
    // text[255] is a continuation byte and text[254] a lead byte, so 254 bytes are kept.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

int32_t GetPlacedFileName(const UIDRef& frame, int32_t* state, unsigned char* name) {
    if (state) *state = 0;
    if (name) name[0] = 0;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node) return 1;
    InterfacePtr<ILinkResource> link = FirstLink(node.get(), frame.GetDataBase());
    if (!link) return 0;
    if (state) {
        // Missing is tested first, so it wins over out of date.
        if (link->IsMissing()) *state = 2;
        else if (link->IsOutOfDate()) *state = 1;
        else *state = link->GetState() == 2 ? 3 : 0;
    }
    if (!name) return 0;
    const std::string path = link->GetLongName().GetUTF8String();
    // 255 is the most the length byte can say, so `name` needs room for 256 bytes.
    const size_t length = CutUTF8(path, 255);
    std::memcpy(name + 1, path.data(), length);
    name[0] = static_cast<unsigned char>(length);
    return length == 0 ? 1 : 0;
}

std::string GetPlacedFilePath(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node) return {};
    InterfacePtr<ILinkResource> link = FirstLink(node.get(), frame.GetDataBase());
    return link ? link->GetLongName().GetUTF8String() : std::string();
}

int32_t UpdateItemLinkIfOutOfDate(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node) return 1;
    const UIDRef child = LinkedChild(node.get(), frame.GetDataBase());
    InterfacePtr<ILinkUtils> utils(GetExecutionContextSession(), IID_ILINKUTILS);
    // A missing link utility also counts as nothing to do, and no transaction is opened for that.
    if (!child.GetUID().IsValid() || !utils || !utils->NeedsUpdate(child)) return 0;
    return InTransaction(frame.GetDataBase(), [&] { return static_cast<int32_t>(utils->Update(child)); });
}

int32_t UpdateLinkedFile(const UIDRef& frame, const char* path) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node) return 1;
    const UIDRef child = LinkedChild(node.get(), frame.GetDataBase());
    InterfacePtr<ILinkUtils> utils(GetExecutionContextSession(), IID_ILINKUTILS);
    InterfacePtr<IURIUtils> uris(GetExecutionContextSession(), IID_IURIUTILS);
    if (!child.GetUID().IsValid() || !utils || !uris || !path || !*path) return 0;
    // The link is kept as a URI: the file goes through one and back.
    const IDFile file = uris->URIToFile(uris->FileToURI(IDFile(path)));
    // CanRelink is asked about the converted file, the same one that Relink then gets.
    if (!utils->CanRelink(child, file)) return 0;
    return InTransaction(frame.GetDataBase(), [&] { return static_cast<int32_t>(utils->Relink(child, file)); });
}
