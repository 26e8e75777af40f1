// The host's side of the session's selection: its three concrete parts and
// how a change of one is made known. Host-private.
#pragma once

#include "GridArea.h"
#include "IPMUnknown.h"
#include "UIDList.h"
#include "UIDRef.h"

namespace host::ui {

// The concrete parts, in the integrator target's order.
enum class SelectionPart { kText = 0, kTable = 1, kLayout = 2 };
inline constexpr int kSelectionPartCount = 3;

// Each part's target implements one of these beside its SDK interface.
class TextPart {
public:
    virtual void SetText(const UIDRef& story, int32_t start, int32_t length) = 0;
protected:
    ~TextPart() = default;
};
class TablePart {
public:
    virtual void SetCells(const UIDRef& table, const GridArea& area) = 0;
    virtual UIDRef Table() const = 0;
protected:
    ~TablePart() = default;
};
class LayoutPart {
public:
    virtual void SetItems(const UIDList& items) = 0;
protected:
    ~LayoutPart() = default;
};

// Whether the part's boss selects something now.
bool PartSelects(SelectionPart part, const IPMUnknown* boss);

// The session's concrete part (no reference; made with the abstract
// selection on first use), or null without a session.
IPMUnknown* SessionSelectionPart(SelectionPart part);
// Tells the part's extension and the selection's observers that the part
// changed.
void NoteSelectionChanged(SelectionPart part);

}  // namespace host::ui
