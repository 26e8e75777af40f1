// The view resources and widgets of the record-definition dialogs: the
// definitions dialog, the definition editor, the field-names dialog, the
// price-style dialog and the record-reference dialog.
#pragma once

#include "IDs.h"

// Record-definitions dialog.
inline constexpr RsrcID kDbDefsDialogRsrcID{252};
// Widgets are looked up by these numbers, so each must equal the one in the dialog's view
// resource; changing it on one side alone makes the lookup miss. The buttons run on from 0x1B9B56
// to 0x1B9B5E without a gap, while 0x1B9B5F and 0x1B9B61 are not assigned here.
inline constexpr WidgetID kDbDefsDuplicateButton{0x1B9B56};
inline constexpr WidgetID kDbDefsDeleteButton{0x1B9B57};
inline constexpr WidgetID kDbDefsNewButton{0x1B9B58};
inline constexpr WidgetID kDbDefsRenameButton{0x1B9B59};
inline constexpr WidgetID kDbDefsEditButton{0x1B9B5A};
inline constexpr WidgetID kDbDefsQuickSetupButton{0x1B9B5B};
inline constexpr WidgetID kDbDefsRebuildButton{0x1B9B5C};
inline constexpr WidgetID kDbDefsImportButton{0x1B9B5D};
inline constexpr WidgetID kDbDefsExportButton{0x1B9B5E};
inline constexpr WidgetID kDbDefsList{0x1B9B60};
inline constexpr WidgetID kDbDefsKindText{0x1B9B62};
inline constexpr WidgetID kDbDefsReadyText{0x1B9B63};
inline constexpr WidgetID kDbDefsSourceNameText{0x1B9B64};

// Record-reference dialog.
inline constexpr RsrcID kRecordReferenceDialogRsrcID{310};
// This number lies well away from the definitions dialog's block, between those of the price-style
// and quick setup widgets.
inline constexpr WidgetID kRecordReferencePopup{0x1B9C8B};

// Record-definition editor.
inline constexpr RsrcID kEditDbDefDialogRsrcID{254};
inline constexpr WidgetID kEditDbDefPictureSearchPathButton{0x1B9B69};
inline constexpr WidgetID kEditDbDefFieldNamesButton{0x1B9B6A};
inline constexpr WidgetID kEditDbDefPriceStyleButton{0x1B9B6B};
inline constexpr WidgetID kEditDbDefVariableLinksButton{0x1B9B6C};
inline constexpr WidgetID kEditDbDefSearchCriteriaButton{0x1B9B6D};
inline constexpr WidgetID kEditDbDefNameText{0x1B9B6F};
// From here a label is numbered one below its drop-down, as with 0x1B9B70 and 0x1B9B71. Labels do
// not stay on even numbers, though: the case box at 0x1B9B76 shifts the next pairs to odd labels,
// and the delimiter edit at 0x1B9B7B shifts them back.
inline constexpr WidgetID kEditDbDefModeLabel{0x1B9B70};
inline constexpr WidgetID kEditDbDefModePopup{0x1B9B71};
inline constexpr WidgetID kEditDbDefKeyFieldLabel{0x1B9B72};
inline constexpr WidgetID kEditDbDefKeyFieldPopup{0x1B9B73};
inline constexpr WidgetID kEditDbDefSqlPrologueLabel{0x1B9B74};
inline constexpr WidgetID kEditDbDefSqlProloguePopup{0x1B9B75};
inline constexpr WidgetID kEditDbDefKeyFieldCaseBox{0x1B9B76};
inline constexpr WidgetID kEditDbDefSqlEpilogueLabel{0x1B9B77};
inline constexpr WidgetID kEditDbDefSqlEpiloguePopup{0x1B9B78};
inline constexpr WidgetID kEditDbDefFileTypeLabel{0x1B9B79};
inline constexpr WidgetID kEditDbDefFileTypePopup{0x1B9B7A};
// Has no label constant of its own, so code that hides or disables label and control pairs has to
// treat it separately.
inline constexpr WidgetID kEditDbDefDelimiterEdit{0x1B9B7B};
inline constexpr WidgetID kEditDbDefRecordDelimiterLabel{0x1B9B7C};
inline constexpr WidgetID kEditDbDefRecordDelimiterPopup{0x1B9B7D};
inline constexpr WidgetID kEditDbDefQualifierLabel{0x1B9B7E};
inline constexpr WidgetID kEditDbDefQualifierPopup{0x1B9B7F};
inline constexpr WidgetID kEditDbDefImportTableLabel{0x1B9B80};
inline constexpr WidgetID kEditDbDefImportTablePopup{0x1B9B81};
inline constexpr WidgetID kEditDbDefExportTableLabel{0x1B9B82};
inline constexpr WidgetID kEditDbDefExportTablePopup{0x1B9B83};
inline constexpr WidgetID kEditDbDefImportSetLabel{0x1B9B84};
inline constexpr WidgetID kEditDbDefImportSetPopup{0x1B9B85};
inline constexpr WidgetID kEditDbDefExportSetLabel{0x1B9B86};
inline constexpr WidgetID kEditDbDefExportSetPopup{0x1B9B87};
inline constexpr WidgetID kEditDbDefPictureSearchBox{0x1B9B88};
inline constexpr WidgetID kEditDbDefSqlRowCountLabel{0x1B9B89};
inline constexpr WidgetID kEditDbDefSqlRowCountPopup{0x1B9B8A};
// Stands apart from the editor's main block, which ends at 0x1B9B8A, and has no label constant
// either.
inline constexpr WidgetID kEditDbDefDataTypePopup{0x1B9B9A};
// The HTTP widgets repeat the SQL prologue, epilogue and row count pairs, but no fixed offset
// links the two sets: the prologue labels are 0x225 apart, the epilogue labels 0x224 and the row
// count labels 0x214. Name each widget instead of computing it.
inline constexpr WidgetID kEditDbDefHttpPrologueLabel{0x1B9D99};
inline constexpr WidgetID kEditDbDefHttpProloguePopup{0x1B9D9A};
inline constexpr WidgetID kEditDbDefHttpEpilogueLabel{0x1B9D9B};
inline constexpr WidgetID kEditDbDefHttpEpiloguePopup{0x1B9D9C};
inline constexpr WidgetID kEditDbDefHttpRowCountLabel{0x1B9D9D};
inline constexpr WidgetID kEditDbDefHttpRowCountPopup{0x1B9D9E};
// Shown beside the mode drop-down while the stored module mode cannot be
// served (its module is absent).
inline constexpr WidgetID kEditDbDefModeUnavailableText{0x1B9D9F};

// Field-names dialog.
inline constexpr RsrcID kFieldNamesDialogRsrcID{255};
// An element resource has its own ID next to the widget numbers, unlike the small number of the
// dialog's view, 255 here. It is a resource ID and not a widget, so it cannot be used to find the
// element; kFieldNamesElement is the widget.
inline constexpr RsrcID kFieldNamesElementRsrcID{0x1B9E5F};
inline constexpr WidgetID kFieldNamesList{0x1B9E6B};
inline constexpr WidgetID kFieldNamesElement{0x1B9E6F};
inline constexpr WidgetID kFieldNamesLabelText{0x1B9E70};
inline constexpr WidgetID kFieldNamesNameText{0x1B9E71};
inline constexpr WidgetID kFieldNamesClearButton{0x1B9E60};
inline constexpr WidgetID kFieldNamesAddButton{0x1B9E61};
inline constexpr WidgetID kFieldNamesDeleteButton{0x1B9E62};
inline constexpr WidgetID kFieldNamesInsertButton{0x1B9E63};
inline constexpr WidgetID kFieldNamesRenameButton{0x1B9E64};
inline constexpr WidgetID kFieldNamesLinksButton{0x1B9E65};
inline constexpr WidgetID kFieldNamesLettersBox{0x1B9E66};
inline constexpr WidgetID kFieldNamesCountText{0x1B9E6A};
inline constexpr WidgetID kFieldNamesDefinitionText{0x1B9E6D};

// Price-style dialog.
inline constexpr RsrcID kPriceStyleDialogRsrcID{261};
// The run from 0x1B9C1E to 0x1B9C24 has the same layout as the search criteria dialog's run from
// 0x1B9BC4 to 0x1B9BCA, each number 0x5A higher: element resource, save, save as, delete, new,
// element, list.
inline constexpr RsrcID kPriceStyleElementRsrcID{0x1B9C1E};
inline constexpr WidgetID kPriceStyleList{0x1B9C24};
inline constexpr WidgetID kPriceStyleElement{0x1B9C23};
// The same number as kSearchCriteriaNameText. The ID alone does not tell the two dialogs apart, so
// look it up through the panel of the dialog meant, and do not use both names as cases of one
// switch.
inline constexpr WidgetID kPriceStyleNameText{0x1B9BC3};
inline constexpr WidgetID kPriceStyleSaveButton{0x1B9C1F};
inline constexpr WidgetID kPriceStyleSaveAsButton{0x1B9C20};
inline constexpr WidgetID kPriceStyleDeleteButton{0x1B9C21};
inline constexpr WidgetID kPriceStyleNewButton{0x1B9C22};
// The four radio buttons are consecutive, 0x1B9C26 to 0x1B9C29. The numbers 0x1B9C25, 0x1B9C2F,
// 0x1B9C36 and 0x1B9C3E are not assigned here, and each falls just before a new group of controls.
inline constexpr WidgetID kPriceStyleNoneRadio{0x1B9C26};
inline constexpr WidgetID kPriceStyleDollarsRadio{0x1B9C27};
inline constexpr WidgetID kPriceStyleCentsRadio{0x1B9C28};
inline constexpr WidgetID kPriceStyleAllRadio{0x1B9C29};
inline constexpr WidgetID kPriceStyleRadixLabel{0x1B9C2A};
inline constexpr WidgetID kPriceStyleRadixPopup{0x1B9C2B};
inline constexpr WidgetID kPriceStyleUnderlineBox{0x1B9C2C};
// The cents controls from here to 0x1B9C35 have counterparts for the symbol exactly 0xF higher,
// 0x1B9C3C to 0x1B9C44. The kern edit 0x1B9C2E, for instance, pairs with 0x1B9C3D.
inline constexpr WidgetID kPriceStyleCentsKernLabel{0x1B9C2D};
inline constexpr WidgetID kPriceStyleCentsKernEdit{0x1B9C2E};
// The unit texts break that offset: they are numbered together at the end of the dialog's range,
// 0x1B9C4A to 0x1B9C4C.
inline constexpr WidgetID kPriceStyleCentsUnitText{0x1B9C4A};
inline constexpr WidgetID kPriceStyleSpecialCentsOffRadio{0x1B9C30};
inline constexpr WidgetID kPriceStyleSpecialCentsOnRadio{0x1B9C31};
inline constexpr WidgetID kPriceStyleCentsSizeLabel{0x1B9C32};
inline constexpr WidgetID kPriceStyleCentsSizeEdit{0x1B9C33};
inline constexpr WidgetID kPriceStyleCentsSecondLabel{0x1B9C34};
inline constexpr WidgetID kPriceStyleCentsSecondEdit{0x1B9C35};
inline constexpr WidgetID kPriceStyleSymbolBox{0x1B9C37};
inline constexpr WidgetID kPriceStyleSymbolLabel{0x1B9C38};
inline constexpr WidgetID kPriceStyleSymbolEdit{0x1B9C39};
inline constexpr WidgetID kPriceStyleSymbolBeforeRadio{0x1B9C3A};
inline constexpr WidgetID kPriceStyleSymbolAfterRadio{0x1B9C3B};
inline constexpr WidgetID kPriceStyleSymbolKernLabel{0x1B9C3C};
inline constexpr WidgetID kPriceStyleSymbolKernEdit{0x1B9C3D};
inline constexpr WidgetID kPriceStyleSuperiorRadio{0x1B9C3F};
inline constexpr WidgetID kPriceStyleSizedRadio{0x1B9C40};
inline constexpr WidgetID kPriceStyleSymbolSizeLabel{0x1B9C41};
inline constexpr WidgetID kPriceStyleSymbolSizeEdit{0x1B9C42};
inline constexpr WidgetID kPriceStyleSymbolSecondLabel{0x1B9C43};
inline constexpr WidgetID kPriceStyleSymbolSecondEdit{0x1B9C44};
inline constexpr WidgetID kPriceStyleCheckPriceBox{0x1B9C45};
inline constexpr WidgetID kPriceStyleFormPopup{0x1B9C46};
inline constexpr WidgetID kPriceStyleDefinitionText{0x1B9C48};
inline constexpr WidgetID kPriceStyleSymbolUnitText{0x1B9C4B};
inline constexpr WidgetID kPriceStyleSymbolKernUnitText{0x1B9C4C};

// Quick setup dialog.
inline constexpr RsrcID kQuickSetupDialogRsrcID{264};
inline constexpr RsrcID kQuickSetupElementRsrcID{0x1B9CAF};
inline constexpr WidgetID kQuickSetupList{0x1B9CA5};
inline constexpr WidgetID kQuickSetupListElement{0x1B9CAE};
// This and the next number come from the 0x1DB range that the verify dialog also uses, and the
// links text lies at 0x1B9E8D. A range check on the dialog's own block would therefore miss all
// three.
inline constexpr WidgetID kQuickSetupLabelText{0x1DB45F};
inline constexpr WidgetID kQuickSetupNameText{0x1DB460};
inline constexpr WidgetID kQuickSetupLinksText{0x1B9E8D};
inline constexpr WidgetID kQuickSetupApplyButton{0x1B9CA6};
inline constexpr WidgetID kQuickSetupNumberButton{0x1B9CA7};
inline constexpr WidgetID kQuickSetupRenameButton{0x1B9CA8};
inline constexpr WidgetID kQuickSetupLettersBox{0x1B9CA9};
inline constexpr WidgetID kQuickSetupCountText{0x1B9CAD};
// The lists are not evenly spaced: the steps are 2, 2, 3, 3 and 3, from 0x1B9CB0 to 0x1B9CBD. A
// list's number therefore cannot be worked out from its position.
inline constexpr WidgetID kQuickSetupRecordDelimiterList{0x1B9CB0};
inline constexpr WidgetID kQuickSetupQualifierList{0x1B9CB2};
inline constexpr WidgetID kQuickSetupFieldDelimiterList{0x1B9CB4};
// Directly follows its list, 0x1B9CB4, just as the missing-data text follows 0x1B9CBA and the
// remap text follows 0x1B9CBD.
inline constexpr WidgetID kQuickSetupOtherDelimiterText{0x1B9CB5};
inline constexpr WidgetID kQuickSetupEncodingList{0x1B9CB7};
inline constexpr WidgetID kQuickSetupMissingDataList{0x1B9CBA};
inline constexpr WidgetID kQuickSetupMissingDataText{0x1B9CBB};
inline constexpr WidgetID kQuickSetupSecondChoiceList{0x1B9CBD};
inline constexpr WidgetID kQuickSetupRemapText{0x1B9CBE};

// Search criteria dialog.
inline constexpr RsrcID kSearchCriteriaDialogRsrcID{259};
inline constexpr RsrcID kSearchCriteriaElementRsrcID{0x1B9BC4};
inline constexpr WidgetID kSearchCriteriaList{0x1B9BCA};
inline constexpr WidgetID kSearchCriteriaListElement{0x1B9BC9};
inline constexpr WidgetID kSearchCriteriaNameText{0x1B9BC3};
inline constexpr WidgetID kSearchCriteriaSaveButton{0x1B9BC5};
inline constexpr WidgetID kSearchCriteriaSaveAsButton{0x1B9BC6};
inline constexpr WidgetID kSearchCriteriaDeleteButton{0x1B9BC7};
inline constexpr WidgetID kSearchCriteriaNewButton{0x1B9BC8};
// Each box is numbered one below the text it goes with: 0x1B9BCB with 0x1B9BCC, and 0x1B9BCD with
// 0x1B9BCE.
inline constexpr WidgetID kSearchCriteriaPrefixBox{0x1B9BCB};
inline constexpr WidgetID kSearchCriteriaPrefixText{0x1B9BCC};
inline constexpr WidgetID kSearchCriteriaSuffixBox{0x1B9BCD};
inline constexpr WidgetID kSearchCriteriaSuffixText{0x1B9BCE};
// Field search i (0..2): box, field drop-down, label, search text at
// 0x1B9BD3 + 4i onwards.
inline constexpr uint32_t kSearchCriteriaFieldSearchBase = 0x1B9BD3;
// The field searches end just short of this number. For i = 2 the box is 0x1B9BDB, the drop-down
// 0x1B9BDC, the label 0x1B9BDD and the text 0x1B9BDE. A fourth search would start at 0x1B9BDF and
// run into this drop-down and the case box.
inline constexpr WidgetID kSearchCriteriaContextPopup{0x1B9BE0};
inline constexpr WidgetID kSearchCriteriaCaseBox{0x1B9BE1};
inline constexpr WidgetID kSearchCriteriaDefinitionText{0x1B9BE3};
// The SQL pair sits directly below the field-search base, so an index of -1 there would land on
// these widgets.
inline constexpr WidgetID kSearchCriteriaSqlLabel{0x1B9BD1};
inline constexpr WidgetID kSearchCriteriaSqlPopup{0x1B9BD2};
// The HTTP pair is numbered far from the SQL pair, 0x172 higher, so both have to be listed
// wherever one is shown in place of the other.
inline constexpr WidgetID kSearchCriteriaHttpLabel{0x1B9D43};
inline constexpr WidgetID kSearchCriteriaHttpPopup{0x1B9D44};

// Verify data file dialog.
inline constexpr RsrcID kVerifyDataFileDialogRsrcID{311};
// These numbers follow neither the order of declaration nor an unbroken run: the path text is
// 0x1DB403, the rebuild button 0x1DB404, the box 0x1DB407 and the count text 0x1DB469.
inline constexpr WidgetID kVerifyDataFilePathText{0x1DB403};
inline constexpr WidgetID kVerifyDataFileCountText{0x1DB469};
inline constexpr WidgetID kVerifyDataFileBox{0x1DB407};
inline constexpr WidgetID kVerifyDataFileRebuildButton{0x1DB404};
