// The variable links dialog (view 257 with the panels of list 704): edits the
// extraction records of the record definition in use. A list shows every
// record with its flags and link-type icon; the record chosen there is shown
// in the panel of its link type (text, picture, bar code, article, item
// group). Every command first stores the record on screen, so the
// definition always holds what the user sees: Cancel undoes nothing.
//
// The opener puts the name of the record to show into VariableLinksEdit's
// name (empty: the first row) and its change word into
// VariableLinksOpenerFlag (may be null); OK and Cancel OR the dialog's
// changed bit into that word. The dialog follows EditorDataAccessMode while
// the record-definition editor is open. Main thread only, inside the modal
// dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "IDs.h"
#include "PMString.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"

inline constexpr RsrcID kVariableLinksDialogRsrcID{257};
inline constexpr RsrcID kVariableLinksPanelListRsrcID{704};
inline constexpr ClassID kVariableLinksDialogCreatorBoss{0x1DB4D2};
inline constexpr ServiceID kVariableLinksPanelService{0x1B9B00};
inline constexpr WidgetID kVariableLinksSwitch{0x1B9B9B};

// The panels, in the order of list 704.
inline constexpr WidgetID kVariableLinksTextPanel{0x1B9CA2};
inline constexpr WidgetID kVariableLinksPicturePanel{0x1B9CC5};
inline constexpr WidgetID kVariableLinksBarcodePanel{0x1DB451};
inline constexpr WidgetID kVariableLinksArticlePanel{0x1B9CFA};
inline constexpr WidgetID kVariableLinksItemGroupPanel{0x1B9CFB};

extern ExtractionRecordEdit VariableLinksEdit;
extern int16_t* VariableLinksOpenerFlag;

// Opens the dialog on the record `name` (length-prefixed; null or empty:
// the first row) with `changedFlag` as the opener's change word.
void OpenVariableLinksDialog(const uint8_t* name, int16_t* changedFlag);

// The flags text of a list row: "[" then "!" for a field that is neither
// empty, the none item nor one of the definition's, "F" for a text-link
// function on a text link, "P" prefix on, "S" suffix on, "*" locked, then
// "]"; empty when no letter applies.
std::string VariableLinkFlagsText(const ExtractionRecord& record, const RecordDefinition* definition);

// The rows of the list: every extraction record of `definition` in its
// name order, or by the number of its field with the field-order
// preference (a field the definition lacks last), with its flags text and
// the picture of its link type.
struct VariableLinkRow {
    std::string name;
    std::string flags;
    int32_t icon = 0;
};
std::vector<VariableLinkRow> VariableLinkRows(const RecordDefinition* definition);

// The panel index (0 text, 1 picture, 2 bar code, 3 article, 4 item group)
// a record is shown in, and the link type a panel stands for.
int32_t VariableLinkPanelOfRecord(const ExtractionRecord& record);
int16_t VariableLinkTypeOfPanel(int32_t panelIndex);

class VNCVVariableLinksDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVVariableLinksDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

class VNCVVariableLinksDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override;
};

class VNCVVariableLinksDlgPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
class VNCVVariableLinksDlgPicturePanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
class VNCVVariableLinksDlgBarcodePanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
class VNCVVariableLinksDlgArticlePanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
class VNCVVariableLinksDlgTessaryPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override;
};
