/*
 * Holds the plug-in's actions as three constant tables and hands each out as a span. Nothing here
 * calls the host: RegisterPluginActions and RemovePluginActions (MenuEntries.h) walk such rows in
 * table order. A row ties an action id to its name key, shortcut area and enabling flags, but says
 * nothing of where the action stands in a menu. That is the business of the MenuEntryRow tables,
 * which refer to an action by the same id, so an id changed here has to change there as well.
 */
#include "core/menus/PluginActions.h"

namespace {

// A macro and not a constant, because the rows rely on the compiler joining adjacent string
// literals: kArea ":Setup" becomes "0x1B9B00Corvane Menu:Setup". Each further colon opens a level
// below, as in ":Utilities:Link".
#define kArea "0x1B9B00Corvane Menu"
// The linear bar-code module's submenu of the Options menu (its texts are
// the resource file's).
#define kLinearArea kArea ":Options:Linear Bar Codes"
// The popup areas do not start with kArea, so the popup menus' actions form groups of their own
// beside the main menu's.
#define kVendoraPopupArea "KBSCE Palette Menus:Vendora"
#define kCorvanePopupArea "KBSCE Palette Menus:Corvane"

// The last column is a sum of enabling flags: 129 is 128 + 1, 133 adds 4 to that and 137 adds 8.
// Two rows here, 0x1B9B22 and 0x1B9B37, are the ones RegisterPluginActions does not register as
// final; it knows them by number, so a new id for either needs a change there too. A key's prefix
// does not follow from the action id: 0x1B9D10 has a key that starts with 0x1B9B00, so take a key
// over whole when adding a row.
const PluginActionRow kCommonActions[] = {
    {0x1B9D10, "0x1B9B00kVNCVShowPaletteMenuKey", kArea ":View", 1},
    {0x1B9D11, "0x1B9B00kVNCVShowRulesPaletteMenuKey", kArea ":View", 1},
    {0x1B9D12, "0x1B9B00kVNCVShowCopyFitPaletteMenuKey", kArea ":View", 1},
    {0x1B9B19, "0x1B9B00kVNCVDatabaseDefinitionsMenuKey", kArea ":Setup", 129},
    {0x1B9B1C, "0x1B9B00kVNCVVarLinksMenuKey", kArea ":Setup", 129},
    {0x1B9D04, "0x1B9D00kVNCVRulesMenuKey", kArea ":Setup", 129},
    {0x1B9B1E, "0x1B9B00kVNCVPriceStyleMenuKey", kArea ":Setup", 129},
    {0x1B9B32, "0x1B9B00kVNCVODBCMenuKey", kArea ":Setup", 129},
    {0x1B9BA6, "0x1B9B00kVNCVHTTPMenuKey", kArea ":Setup", 129},
    {0x1B9D05, "0x1B9D00kVNCVDDFSearchPathMenuKey", kArea ":Setup", 129},
    {0x1B9D06, "0x1B9D00kVNCVGlobalSearchPathsMenuKey", kArea ":Setup", 129},
    {0x1B9B22, "0x1B9B00kVNCVHotKeysMenuKey", kArea ":Setup", 129},
    {0x1B9B03, "0x1B9B00kVNCVSyncDbMenuKey", kArea ":Setup", 1},
    {0x1B9D14, "0x1B9B00kVNCVOpenBarCodeUtilityMenuKey", kLinearArea, 129},
    {0x1B9D22, "0x1B9D00kVNCVQuadrixCreateMenuKey", kArea ":Options:Quadrix Module", 129},
    {0x1B9D23, "0x1B9D00kVNCVQuadrixRemoveMenuKey", kArea ":Options:Quadrix Module", 129},
    {0x1B9D47, "0x1B9D00kVNCVQuadrixTemplatesMenuKey", kArea ":Options:Quadrix Module", 129},
    {0x1B9D15, "0x1B9D00kVNCVTessarySaveMenuKey", kArea ":Options:Tessary", 129},
    {0x1B9D16, "0x1B9D00kVNCVTessaryImportMenuKey", kArea ":Options:Tessary", 129},
    {0x1B9D18, "0x1B9D00kVNCVTessarySaveToMasterPageMenuKey", kArea ":Options:Tessary", 129},
    {0x1B9D19, "0x1B9D00kVNCVTessaryImportFromMasterPageMenuKey", kArea ":Options:Tessary", 129},
    {0x1B9D1B, "0x1B9D00kVNCVTessaryPreferencesMenuKey", kArea ":Options:Tessary", 129},
    {0x1B9B37, "0x1B9B00kVNCVDynOptMnuSubMenuStringKey", "KBSCE Other", 1},
    {kClearSelRangeAction, "0x1B9B00kVNCVClearSelRangeMenuKey", kArea ":Utilities:Link", 137},
    {0x1B9B25, "0x1B9B00kVNCVRemoveInfoMenuKey", kArea ":Utilities:Link", 133},
    {0x1B9C01, "0x1B9B00kVNCVConvertVarLinksToTextTagsMenuKey", kArea ":Utilities:Link", 133},
    {0x1B9C00, "0x1B9B00kVNCVConvertTextTagsToVarLinksMenuKey", kArea ":Utilities:Link", 133},
    {0x1B9C04, "0x1B9B00kVNCVConvertTextPatternToVarLinksMenuKey", kArea ":Utilities:Link", 133},
    {0x1B9D20, "0x1B9D00kVNCVImportDDFFromDocMenuKey", kArea ":Utilities:Database", 129},
    {0x1B9D28, "0x1B9D00kVNCVImportDDFSetMenuKey", kArea ":Utilities:Database", 129},
    {0x1B9D29, "0x1B9D00kVNCVExportDDFSetMenuKey", kArea ":Utilities:Database", 129},
    {0x1B9B34, "0x1B9B00kVNCVImportXPressTagsMenuKey", kArea ":Utilities", 133},
    {0x1B9B18, "0x1B9B00kVNCVPrefsMenuKey", kArea, 129},
};

// 0x1B9B14 stands here twice, and the order of its rows decides its shortcut area: the first puts
// it under kArea, and the popup row is then skipped. Moving the popup rows to the top would move
// the action to the popup's area. On removal both rows are visited as well; the first takes the
// action away and the second finds none to remove. Passing the id as `keep` spares it in both
// rows.
const PluginActionRow kVendoraActions[] = {
    {0x1B9B11, "0x1B9B00kVNCVAssignPhMenuItemKey", kArea, 129},
    {0x1B9B12, "0x1B9B00kVNCVChangeKeysMenuKey", kArea, 129},
    {0x1B9B14, "0x1B9B00kVNCVProcessDocumentMenuKey", kArea, 129},
    {0x1B9B1D, "0x1B9B00kVNCVSearchCriteriaMenuKey", kArea ":Setup", 129},
    {0x1B9D2A, "0x1B9D00kVNCVTabulonCreatePageProofMenuKey", kArea ":Options:Tabulon", 129},
    {0x1B9D2B, "0x1B9D00kVNCVTabulonBuildIndexMenuKey", kArea ":Options:Tabulon", 129},
    {0x1B9D2C, "0x1B9D00kVNCVTabulonShowPaletteMenuKey", kArea ":Options:Tabulon", 129},
    {0x1B9D2D, "0x1B9D00kVNCVTabulonImportKVTTagsMenuKey", kArea ":Options:Tabulon", 129},
    {0x1B9D2F, "0x1B9D00kVNCVTabulonOpenPrefsDialogMenuKey", kArea ":Options:Tabulon", 129},
    {0x1B9D24, "0x1B9D00kVNCVVaskelTagDataFrameMenuKey", kArea ":Utilities", 129},
    {0x1B9B2B, "0x1B9B00kVNCVSearchReplaceVarLinksMenuKey", kArea ":Utilities:Link", 129},
    // The popup's own: the first is known by now, so it changes nothing.
    {0x1B9B14, "0x1B9B00kVNCVProcessDocumentMenuKey", kVendoraPopupArea, 129},
    {0x1B9BA8, "0x1B9D00kVNCVCatalogUpdateDocumentMenuKey", kVendoraPopupArea, 129},
    {0x1B9BA9, "0x1B9D00kVNCVCatalogReportMenuKey", kVendoraPopupArea, 129},
    {0x1B9BAA, "0x1B9D00kVNCVCatalogBatchMenuKey", kVendoraPopupArea, 129},
    {0x1B9BAB, "0x1B9D00kVNCVCatalogVariableLinkReportMenuKey", kVendoraPopupArea, 129},
};

// The popup rows and the four companion launchers carry flag 1 alone, the other rows 129. This
// differs from the Vendora table, whose popup rows carry 129 too, so a row copied from one table
// to the other needs its flags checked. Each id written here occurs once and in neither of the
// other tables.
const PluginActionRow kCorvaneActions[] = {
    {0x1B9D00, "0x1B9D00kVNCVSequencePageItemsMenuKey", kArea, 129},
    {0x1B9D01, "0x1B9D00kVNCVChangeSequenceNumberMenuKey", kArea, 129},
    {0x1B9D03, "0x1B9D00kVNCVCorvaneMenuKey", kArea, 129},
    // The companion plug-in's launchers; their texts are in its key block.
    {0x1B9D48, "0x1DB400kCompanionLauncherMenuKey", kArea ":Options", 1},
    {0x1B9D49, "0x1DB400kCompanionLayoutMenuKey", kArea ":Options", 1},
    {0x1B9D4A, "0x1DB400kCompanionImpositionMenuKey", kArea ":Options", 1},
    {0x1B9D4B, "0x1DB400kCompanionStepAndRepeatMenuKey", kArea ":Options", 1},
    {0x1B9D1E, "0x1B9B00kVNCVNumberingUtilityMenuKey", kArea ":Utilities", 129},
    {0x1B9D1C, "0x1B9D00kVNCVCreateLayersMenuKey", kArea ":Utilities", 129},
    {0x1B9D3E, "0x1B9D00kVNCVSetPDFPageNumberMenuKey", kArea ":Utilities", 129},
    {0x1B9D0F, "0x1B9D00kVNCVMarkAsVariableMenuKey", kArea ":Utilities:Print Driver", 129},
    {0x1B9D27, "0x1B9D00kVNCVMarkImageAsPassThruMenuKey", kArea ":Utilities:Print Driver", 129},
    {0x1B9D0D, "0x1B9D00kVNCVControlBoxCreateMenuKey", kArea ":Utilities:Print Driver:Control Box", 129},
    {0x1B9D0E, "0x1B9D00kVNCVControlBoxRemoveMenuKey", kArea ":Utilities:Print Driver:Control Box", 129},
    {0x1B9D30, "0x1B9B00kVNCVCreatePSMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D31, "0x1B9B00kVNCVCreatePDFMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D32, "0x1B9B00kVNCVCreatePPMLMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D33, "0x1B9B00kVNCVCreateVPSMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D34, "0x1B9B00kVNCVMergeDocMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D35, "0x1B9B00kVNCVBuildDocMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D36, "0x1B9B00kVNCVDataPreviewMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D37, "0x1B9B00kVNCVProofLinksMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D38, "0x1B9B00kVNCVVarLinkReportMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D39, "0x1B9B00kVNCVShortestLineMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D3A, "0x1B9B00kVNCVLongestLineMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D3B, "0x1B9B00kVNCVPreflightReportMenuItemKey", kCorvanePopupArea, 1},
    {0x1B9D3C, "0x1B9B00kVNCVOversetReportMenuItemKey", kCorvanePopupArea, 1},
};

}  // namespace

// The span takes its length from the array, so a row added to a table is counted without further
// change. It points at static storage and stays valid for the whole run; callers need not copy the
// rows.
std::span<const PluginActionRow> CommonActions() { return kCommonActions; }
std::span<const PluginActionRow> VendoraModeActions() { return kVendoraActions; }
std::span<const PluginActionRow> CorvaneModeActions() { return kCorvaneActions; }
