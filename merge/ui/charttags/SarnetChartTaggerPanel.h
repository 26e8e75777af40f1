// The chart tagger panel: puts a named chart tag of a chosen placement on
// the selected page items (one undo step, with both chart-tag adornments),
// takes it off again, shows or hides the document's chart tags, and tells
// on which page the first selected item lies and how many frames of that
// page carry the same chart name ("Page: 3, Count: 2").
//
// The panel's observer follows the selection while the panel is shown; a
// part of the plug-in that changed chart tags elsewhere sets
// SarnetChartTagsChanged and presses the panel's hidden refresh button.
// Main thread only.
#pragma once

#include <cstdint>

#include "ActiveSelectionObserver.h"
#include "HostConstants.h"
#include "UIDList.h"
#include "links/datatags/SarnetTagRec.h"

class IPanelControlData;

inline constexpr ClassID kSarnetChartTagIconAdornment{0xE2C0F};
inline constexpr ClassID kSarnetChartTagTextAdornment{0xE2C10};

extern int16_t SarnetChartTagsChanged;

class VNCVSarnetChartTaggerPanelObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;

protected:
    void HandleSelectionChanged() override;
    void HandleSelectionAttributeChanged(ISelectionMessage* message) override;

private:
    // The selection kind: 1 none, 2 text, 3 table cells, 5 page items.
    enum : int16_t { kNothing = 1, kText = 2, kCells = 3, kItems = 5 };

    void ReadSelection();
    void UpdateStates();
    void Assign();
    void Remove();
    void AttachToWidget(WidgetID id, PMIID protocol, bool attach);
    IPanelControlData* Panel() const;

    int16_t kind_ = kNothing;
    int16_t previousKind_ = kNothing;
    UIDList items_;
    sarnetTagRec tag_{};
};
