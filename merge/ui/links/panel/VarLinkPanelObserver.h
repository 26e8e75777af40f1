// The variable links panel: shows the link the selection carries (text, an
// insertion point, table cells or page items), lets the user choose an
// extraction record of the definition in use with a key, notes and a rule,
// and assigns, replaces or removes the link, merges or proofs the
// selection, and opens the variable links dialog on the chosen record and
// the definition, criteria, style and table tagger dialogs. In the
// table-tagging mode assign hands the link to the table tagger, which keys
// a copy of it for each row of the selected table.
//
// The observer reads the selection in a fixed order: the text suite, then
// the table suite, then the frame suite; a page-item selection forces the
// link mode without changing the mode the user chose for text and cells.
// It reloads its lists on attach and when the hidden refresh button is
// pressed while the refresh word (VarLinkPanelRefresh.h) is set. Failures
// of the suites are theirs to report; key errors stay in EngineStatus for
// the idle task. Main thread only.
#pragma once

#include <cstdint>

#include "ActiveSelectionObserver.h"
#include "CIDErasablePanelView.h"
#include "GridArea.h"
#include "UIDList.h"
#include "links/VarLinkRec.h"

class IPanelControlData;

// `PanelSelectionKind`.
enum PanelSelectionKind : int32_t { kPanelNothing = 1, kPanelText = 2, kPanelCells = 3, kPanelTextFrames = 4,
                                    kPanelOtherItems = 5 };
// `PanelLinkMode`.
enum PanelLinkMode : int32_t { kPanelLinkMode = 0, kPanelTableTagging = 1 };

class VNCVVarLinkPanelControlView : public CIDErasablePanelView {
public:
    using CIDErasablePanelView::CIDErasablePanelView;
    // 362 wide with an English user interface, 461 otherwise.
    PMPoint ConstrainDimensions(const PMPoint& wanted) const override;
    // In the merge mode the two lists follow the panel's bottom edge.
    void Resized(PMReal dx, PMReal dy) override;
};

class VNCVVarLinkPanelObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;
    ~VNCVVarLinkPanelObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;

    // Attach to or detach from one widget of the panel (any depth) for the
    // interface `protocol`.
    void AttachToPanelWidget(WidgetID id, PMIID protocol);
    void DetachFromPanelWidget(WidgetID id, PMIID protocol);

protected:
    void HandleSelectionChanged() override;
    void HandleSelectionAttributeChanged(ISelectionMessage* message) override;

private:
    IPanelControlData* Panel() const;
    void AttachAll(bool attach);
    void ReadSelection();
    void ReadSelectionOnce();
    void ReadLink();
    void ShowLink();
    void ShowLinkColour();
    void UpdateStates();
    void RebuildLists(bool withTagging);
    void FillColumnPopups();
    bool Assign();
    bool TagTable();
    bool ItemsTakeLinks() const;
    void ShowKeyType();
    void LayOutNotes();
    void LinkText(IActiveContext* context, dbLinkRec& link);
    void Proof();
    void Remove();
    void MergeNow();
    void ReadNeighbour(bool next);
    void Refresh();
    void PasteKeys(bool append);
    bool LoadFrontDefinition();
    bool ReportMissing();
    void EditRecord();
    void EditCriteria();
    void EditStyle();
    void EditDefinitions();
    void EditTaggerPrefs();
    void CheckRule();
    void HandlePress(WidgetID id, MessageID change);
    void HandleChoice(WidgetID id);
    bool PriceMode() const;
    bool Selected() const { return kind_ != kPanelNothing && definitionMissing_ == 0; }
    bool Found() const { return link_.loadState == 0; }

    int32_t mode_ = kPanelLinkMode;
    int32_t savedMode_ = kPanelLinkMode;
    int32_t kind_ = kPanelNothing;
    int32_t previousKind_ = kPanelNothing;
    dbLinkRec link_{};
    int32_t textStart_ = -1, textLength_ = -1;
    int32_t linkStart_ = -1, linkLength_ = -1;
    GridArea cells_;
    UIDList items_;
    int32_t firstColumn_ = 0, lastColumn_ = 0, method_ = 0;
    int16_t definitionMissing_ = 0;
    uint8_t missingName_[32] = {};
    bool attached_ = false;
    bool reading_ = false;
    bool expanded_ = true;
};
