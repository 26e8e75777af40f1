// The document's stored lists of UIDs: spreads, master spreads and layers.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "IMasterSpreadList.h"
#include "IPMStream.h"
#include "ISpreadList.h"

namespace host::layout {

// A stored list of UIDs behind a list interface.
class HOST_API UIDVector {
public:
    const std::vector<UID>& UIDs() const { return uids_; }
    int32_t Count() const { return static_cast<int32_t>(uids_.size()); }
    // Gives kInvalidUID for an index out of range, so a -1 from IndexOf can be passed straight in.
    UID At(int32_t index) const;
    int32_t IndexOf(UID uid) const;
    // The vector cannot mark itself changed, so self must be the object that stores it. Duplicates
    // are not checked for.
    void Insert(const IPMUnknown* self, UID uid, int32_t index);
    // Takes out the first match only and returns false if there is none.
    bool Remove(const IPMUnknown* self, UID uid);
    void Xfer(IPMStream* s);

private:
    // Position matters: it is the index that the list interfaces report.
    std::vector<UID> uids_;
};

class HOST_API SpreadListImpl : public CPMUnknown<ISpreadList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSpreadCount() const override { return list_.Count(); }
    UID GetNthSpreadUID(int32_t index) const override { return list_.At(index); }
    ISpread* QueryNthSpread(int32_t index) const override;
    int32_t GetSpreadIndex(UID spread) const override { return list_.IndexOf(spread); }

    // Gives the model direct access for edits; pass this same object as self to Insert and Remove.
    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

class HOST_API MasterSpreadListImpl : public CPMUnknown<IMasterSpreadList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetMasterSpreadCount() const override { return list_.Count(); }
    UID GetNthMasterSpreadUID(int32_t index) const override { return list_.At(index); }
    int32_t GetMasterSpreadIndex(UID master) const override { return list_.IndexOf(master); }
    UID FindMasterSpread(const PMString& name) const override;

    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

// Index 0 is kept apart from the user layers, which start at 1, so it is never reported as the
// active layer.
class HOST_API LayerListImpl : public CPMUnknown<ILayerList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetCount() const override { return list_.Count(); }
    UID GetNthLayerUID(int32_t index) const override { return list_.At(index); }
    IDocumentLayer* QueryNthLayer(int32_t index) const override;
    int32_t GetLayerIndex(UID layer) const override { return list_.IndexOf(layer); }
    UID FindByName(const PMString& name) const override;
    UID GetActiveLayerUID() const override;

    UIDVector& List() { return list_; }
    // Membership is not checked here; GetActiveLayerUID tests it on each call.
    void SetActiveLayer(UID layer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
    // Can name a layer that has left list_, since removing an entry does not touch it. The getter
    // then falls back to index 1.
    UID active_;
};

}  // namespace host::layout
