/*
 * Switches the one panel between two sets of widgets. UpdateModeTitles drives it: it applies the
 * layout being left with 0, then the layout being entered with 1, and sets title and size before
 * asking for the refresh. Each widget is looked up by id when it is needed, so no widget pointers
 * are kept between calls. The preferences, the language flag and the link panel's height globals
 * are the shared state.
 */
#include "core/menus/PanelModeLayouts.h"

#include <initializer_list>

#include "IControlView.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "core/CoreGlobals.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PaletteCalls.h"
#include "strings/PMStringConversions.h"

namespace {

// Separates a real size from the 0 that means no size was chosen.
constexpr double kSizeTolerance = 1e-8;

InterfacePtr<IControlView> Widget(uint32_t id) {
    return InterfacePtr<IControlView>(FindPaletteWidget(kVNCVPanelWidgetID, WidgetID{id}));
}

// With `alsoEnabling` false a widget's enabled state stays as it was and only its visibility
// changes.
void ShowWidgets(std::initializer_list<uint32_t> ids, bool show, bool alsoEnabling) {
    for (uint32_t id : ids) {
        InterfacePtr<IControlView> w = Widget(id);
        if (!w) continue;
        if (show) {
            w->Show();
            if (alsoEnabling) w->Enable();
        } else {
            w->Hide();
            if (alsoEnabling) w->Disable();
        }
    }
}

void SetWidgetText(uint32_t id, const PMString& text) {
    InterfacePtr<ITextControlData> data(Widget(id), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text);
}

void SetWidgetFrame(uint32_t id, double left, double top, double right, double bottom) {
    if (InterfacePtr<IControlView> w = Widget(id)) w->SetFrame(PMRect(left, top, right, bottom));
}

// The widgets of the price mode that are shown and enabled together.
constexpr std::initializer_list<uint32_t> kPriceModeWidgets = {
    0x1B9B1F, 0x1B9BE5, 0x1B9CA0, 0x1B9B1C, 0x1B9B05, 0x1B9B06, 0x1B9B1D, 0x1B9B07,
    0x1B9B08, 0x1B9B0B, 0x1B9C1B, 0x1B9B12, 0x1B9B13, 0x1B9BE6, 0x1B9BE7, 0x1B9B14};
// Hidden when the price mode goes; the merge mode shows its own of them.
constexpr std::initializer_list<uint32_t> kPriceModeHiddenOnly = {
    0x1B9B20, 0x1B9B21, 0x1B9B22, 0x1B9B23, 0x1B9B24, 0x1B9B25, 0x1B9B26, 0x1B9B28,
    0x1B9B29, 0x1B9B15, 0x1B9B16, 0x1B9B17, 0x1B9B18, 0x1B9B19};
constexpr std::initializer_list<uint32_t> kMergeModeWidgets = {
    0x1B9E8F, 0x1B9BE8, 0x1B9E90, 0x1B9E92, 0x1B9C1C, 0x1B9E91, 0x1B9E95, 0x1B9CA1};

// One button's left, top, right and bottom in each arrangement. Button 0x1B9B0F, for example,
// stands at the right end from 288 to 352 with the byte set, and at the left end from 8 to 72 with
// it clear.
struct ButtonFrames {
    uint32_t id;
    double set[4];    // the button-row byte set
    double clear[4];  // the byte clear
};
constexpr ButtonFrames kButtonRow[] = {
    {0x1B9B0F, {288, 163, 352, 183}, {8, 163, 72, 183}},
    {0x1B9B0E, {216, 163, 280, 183}, {80, 163, 144, 183}},
    {0x1B9B0C, {176, 163, 208, 183}, {152, 163, 184, 183}},
    {0x1B9B0D, {136, 163, 168, 183}, {192, 163, 224, 183}},
    {0x1B9B0B, {44, 163, 128, 183}, {232, 163, 316, 183}},
    {0x1B9B0A, {20, 167, 36, 177}, {336, 167, 352, 177}},
    {0x1B9B09, {8, 165, 24, 181}, {324, 165, 338, 181}},
};

}  // namespace

void SetPanelWidgetFrames() {
    // The preference is read on each call, so a changed byte takes effect the next time this runs.
    const bool set = AppPrefs().panelWidgetOption != 0;
    for (const ButtonFrames& b : kButtonRow) {
        const double* f = set ? b.set : b.clear;
        SetWidgetFrame(b.id, f[0], f[1], f[2], f[3]);
    }
}

void ApplyPriceModeLayout(int16_t show) {
    ShowWidgets(kPriceModeWidgets, show != 0, true);
    // These are hidden on leaving but not shown on entering, and their enabled state is left
    // alone.
    if (!show) ShowWidgets(kPriceModeHiddenOnly, false, false);
    if (show) {
        SetWidgetText(0x1B9B01, TranslatedString("0x1B9B00kVNVarLinkSearchKeyTitleText"));
        SetWidgetText(0x1B9B03, TranslatedString("0x1B9B00kVNVarLinkErPopupTitleText"));
        // The other widgets of this layout keep the frames of the panel's
        // resource.
        SetWidgetFrame(0x1B9B01, 25, 18, 120, 30);
        SetWidgetFrame(0x1B9B1A, 331, 266, 347, 286);
        SetPanelWidgetFrames();
        SetWidgetText(0x1B9B02, PMString("", PMString::kNoTranslate));
    }
    // Hidden and disabled in both directions. On leaving, the list above has hidden it already,
    // but only this call disables it.
    ShowWidgets({0x1B9B19}, false, true);
}

void ApplyMergeModeLayout(int16_t show) {
    const bool on = show != 0;
    ShowWidgets(kMergeModeWidgets, on, true);
    ShowWidgets({0x1B9B1D}, on, true);
    // 0x1B9B08 and 0x1B9B1D are price mode widgets too. Leaving the merge mode hides them here, so
    // the price layout has to be applied afterwards to bring them back.
    ShowWidgets({0x1B9B2C, 0x1B9B08}, on, false);
    // Texts and frames are set only on entering; the other layout overwrites the ones it shares.
    if (!on) return;
    ShowWidgets({0x1B9B01, 0x1B9B02}, true, false);
    SetWidgetText(0x1B9B01, TranslatedString("0x1B9B00kCVVarLinkSearchKeyTitleText"));
    SetWidgetText(0x1B9B03, TranslatedString("0x1B9B00kCVVarLinkErPopupTitleText"));
    const bool english = HostLanguageIsEnglish != 0;
    // The field is 52 wide either way, 249 to 301 or 338 to 390; only its place depends on the
    // language.
    SetWidgetFrame(0x1B9B01, english ? 249 : 338, 9, english ? 301 : 390, 21);
    SetWidgetText(0x1B9B02, PMString("1", PMString::kNoTranslate));
}

void UpdateModeTitles(int16_t mode) {
    const bool expanded = AppPrefs().linkPanelExpanded != 0;
    // The order matters because the layouts share widgets: showing the new one first would let the
    // old one hide the shared widgets again.
    if (mode == 0) {
        ApplyPriceModeLayout(0);
        ApplyMergeModeLayout(1);
        // The merge mode can be resized only while expanded, the price mode not at all.
        SetPanelResizableByID(kVNCVPanelWidgetID, expanded ? 1 : 0);
    } else if (mode == 1) {
        ApplyMergeModeLayout(0);
        ApplyPriceModeLayout(1);
        SetPanelResizableByID(kVNCVPanelWidgetID, 0);
    }

    PMString title = TranslatedString("0x1B9D00kVNCVCorvaneDialogTitleKey");
    if (mode == 0) title.Append(PMString(" Pro", PMString::kNoTranslate));
    if (mode == 1) title.Append(PMString(" Catalog", PMString::kNoTranslate));
    // The title is finished text by now, so it must not be looked up as a string key again.
    title.SetTranslatable(false);
    SetPanelTitle(title);

    // Any mode other than 0 and 1 leaves both at 0, and the test below then keeps the panel's
    // size.
    double width = 0, height = 0;
    if (mode == 1) {
        width = 362;
        height = 294;
    } else if (mode == 0) {
        width = HostLanguageIsEnglish ? 362 : 461;
        // The height globals are reset along with the width. Collapsed with an English interface,
        // the panel becomes 362 by 142 and the current height 142.
        LinkPanelCollapsedHeight = 142;
        LinkPanelExpandedHeight = 308;
        height = expanded ? LinkPanelExpandedHeight : LinkPanelCollapsedHeight;
        LinkPanelCurrentHeight = height;
    }
    if (width > kSizeTolerance && height > kSizeTolerance) SetPanelSize(width, height);

    // Comes last, when widgets, title and size are in place for the reloaded lists.
    RequestLinkPanelRefresh();
}
