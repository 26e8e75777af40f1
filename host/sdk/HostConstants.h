// The host's own object-model numbers.
//
// The host's classes and interfaces that plug-ins name live in one private
// block (0x7F0000..0x7FFFFF) that no plug-in prefix uses. Numbers the system
// relies on by value (the memory service 0xFA500, ...) keep those values.
// Resource files may name the constants listed in HostConstantNames.cpp.
#pragma once

#include "IDs.h"

// Classes
inline constexpr ClassID kInvalidClass{0};
inline constexpr ClassID kSessionBoss{0x7F0001};
inline constexpr ClassID kStartupShutdownBoss{0x7F0002};  // a parent for start-up services
inline constexpr ClassID kApplicationBoss{0x7F0201};
inline constexpr ClassID kErrorStringServiceBoss{0x7F0202};  // a parent for error-string services

// Interfaces
inline constexpr PMIID IID_IUNKNOWN{0x7F0000};
inline constexpr PMIID IID_ISESSION{0x7F0001};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{0x7F0002};
inline constexpr PMIID IID_IMEMORYALLOCATORCONTROL{0x7F0003};
inline constexpr PMIID IID_IMEMORYALLOCATOR{0xFA500};
inline constexpr PMIID IID_IHOSTCLOCK{0x7F0201};
inline constexpr PMIID IID_IIDLETASKMGR{0x7F0202};
inline constexpr PMIID IID_IIDLETASK{0x7F0203};
inline constexpr PMIID IID_ISERVICEPROVIDER{0x7F0204};
inline constexpr PMIID IID_ISERVICEREGISTRY{0x7F0205};
inline constexpr PMIID IID_IRESPONDER{0x7F0206};
inline constexpr PMIID IID_ISIGNALMGR{0x7F0207};
inline constexpr PMIID IID_ISUBJECT{0x7F0208};
inline constexpr PMIID IID_IOBSERVER{0x7F0209};
inline constexpr PMIID IID_IAPPLICATION{0x7F020A};
inline constexpr PMIID IID_IERRORSTRINGSERVICE{0x7F020B};
inline constexpr PMIID IID_ISTRINGTABLESERVICE{0x7F0A01};

// Implementations
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr ImplementationID kSessionImpl{0x7F0001};
inline constexpr ImplementationID kMemoryAllocatorImpl{0x7F0002};
inline constexpr ImplementationID kMemoryAllocatorControlImpl{0x7F0003};
inline constexpr ImplementationID kHostClockImpl{0x7F0201};
inline constexpr ImplementationID kIdleTaskMgrImpl{0x7F0202};
inline constexpr ImplementationID kServiceRegistryImpl{0x7F0203};
inline constexpr ImplementationID kSubjectImpl{0x7F0204};
inline constexpr ImplementationID kApplicationImpl{0x7F0205};

// Services
inline constexpr ServiceID kInvalidService{0};
inline constexpr ServiceID kStartupShutdownService{0x7F0201};  // start-up and shutdown services
inline constexpr ServiceID kErrorStringService{0x7F0202};      // error-string services
inline constexpr ImplementationID kStringTableServiceImpl{0x7F0A01};

// Files and operating-system services (0x7F0300..0x7F03FF). The clipboard
// controller keeps the system's number.
inline constexpr PMIID IID_IKEYSTATE{0x7F0300};
inline constexpr PMIID IID_IHOSTCLIPBOARD{0x7F0301};
inline constexpr PMIID IID_ISYSTEMBEEP{0x7F0302};
inline constexpr PMIID IID_IMEMORYSTATUS{0x7F0303};
inline constexpr PMIID IID_IMACHINEADDRESS{0x7F0304};
inline constexpr PMIID IID_ISECRETPROTECTION{0x7F0305};
inline constexpr PMIID IID_ISHELLOPEN{0x7F0306};
inline constexpr PMIID IID_IRANDOMGENERATOR{0x7F0307};
inline constexpr PMIID IID_ICLIPBOARDCONTROLLER{29972};
inline constexpr ImplementationID kKeyStateImpl{0x7F0300};
inline constexpr ImplementationID kHostClipboardImpl{0x7F0301};
inline constexpr ImplementationID kSystemBeepImpl{0x7F0302};
inline constexpr ImplementationID kMemoryStatusImpl{0x7F0303};
inline constexpr ImplementationID kMachineAddressImpl{0x7F0304};
inline constexpr ImplementationID kSecretProtectionImpl{0x7F0305};
inline constexpr ImplementationID kShellOpenImpl{0x7F0306};
inline constexpr ImplementationID kRandomGeneratorImpl{0x7F0307};
inline constexpr ImplementationID kClipboardControllerImpl{0x7F0308};

// ---- Documents, persistence and commands ---------------------------------
// Classes and implementations that documents store keep their numbers for
// ever: a document file names them. The host's own live in 0x7F0900..0x7F09FF.

// Classes
inline constexpr ClassID kDocBoss{0x7F0901};              // a document: the root of its database
inline constexpr ClassID kDocWorkspaceBoss{0x7F0902};     // a document's workspace (its settings)
inline constexpr ClassID kWorkspaceBoss{0x7F0903};        // the session workspace: root of its database
inline constexpr ClassID kPageItemBoss{0x7F0904};         // the base of every page item
inline constexpr ClassID kSplineItemBoss{0x6201};         // a frame or shape
inline constexpr ClassID kNewPageItemCmdBoss{0x7F0910};
inline constexpr ClassID kDeleteCmdBoss{0xF02};
inline constexpr ClassID kCorvaneItemStoreCmdBoss{0xC3B03};  // writes the Corvane page-item store
inline constexpr ClassID kVendoraItemStoreCmdBoss{0xC3803};  // writes the Vendora page-item store
inline constexpr ClassID kAddAdornmentCmdBoss{0x2C3B};
inline constexpr ClassID kRemoveAdornmentCmdBoss{0x2C3C};

// Interfaces
inline constexpr PMIID IID_IDOCUMENT{0xE02};
inline constexpr PMIID IID_IDOCUMENTLIST{0xE01};
inline constexpr PMIID IID_IDOCUMENTUTILS{0x15F};
inline constexpr PMIID IID_ILAYOUTUTILS{0x1D03E};
inline constexpr PMIID IID_ICORVANEITEMSTORE{0xC3B00};
inline constexpr PMIID IID_IVENDORAITEMSTORE{0xC3800};
inline constexpr PMIID IID_IDOCUMENTSTORE{0xC3902};
inline constexpr PMIID IID_ICORVANEOLDERSTORE{0xC3900};
inline constexpr PMIID IID_IVENDORAOLDERSTORE{0xACE00};
inline constexpr PMIID IID_IINTDATA{0x1002};
inline constexpr PMIID IID_IBOOLDATA{0x1003};
inline constexpr PMIID IID_IUIDDATA{0x1004};
inline constexpr PMIID IID_ICLASSIDDATA{0x16C};
inline constexpr PMIID IID_ICOMMAND{0x1001};
inline constexpr PMIID IID_ICOMMANDPROCESSOR{0x7F0902};
inline constexpr PMIID IID_IADORNMENTLIST{0x7F0904};
inline constexpr PMIID IID_ISTRINGDATA{0x7F0905};
inline constexpr PMIID IID_IFILEDATA{0x7F0906};
inline constexpr PMIID IID_IDOCSESSION{0x7F0908};  // host-internal
inline constexpr PMIID IID_IDOCFILEHANDLER{0x7F0909};
inline constexpr PMIID IID_IDOCUMENTSIGNALDATA{0x7F090A};

// Implementations
inline constexpr ImplementationID kDocumentImpl{0x7F0901};
inline constexpr ImplementationID kDocumentStoreImpl{0x7F0903};
inline constexpr ImplementationID kOlderStoreImpl{0x7F0904};
inline constexpr ImplementationID kPageItemStoreImpl{0x7F0905};
inline constexpr ImplementationID kPageItemStoreDataImpl{0x7F0906};  // command data, not stored
inline constexpr ImplementationID kAdornmentListImpl{0x7F0907};
inline constexpr ImplementationID kPersistStringDataImpl{0x7F0908};
inline constexpr ImplementationID kStringDataImpl{0x7F0909};
inline constexpr ImplementationID kPersistFileDataImpl{0x7F090A};
inline constexpr ImplementationID kFileDataImpl{0x7F090B};
inline constexpr ImplementationID kBoolDataImpl{0x7F090C};
inline constexpr ImplementationID kIntDataImpl{0x7F090D};
inline constexpr ImplementationID kUIDDataImpl{0x7F090E};
inline constexpr ImplementationID kClassIDDataImpl{0x7F090F};
inline constexpr ImplementationID kNewPageItemCmdImpl{0x7F0920};
inline constexpr ImplementationID kDeleteCmdImpl{0x7F0921};
inline constexpr ImplementationID kCorvaneItemStoreCmdImpl{0x7F0922};
inline constexpr ImplementationID kVendoraItemStoreCmdImpl{0x7F0923};
inline constexpr ImplementationID kAddAdornmentCmdImpl{0x7F0924};
inline constexpr ImplementationID kRemoveAdornmentCmdImpl{0x7F0925};
inline constexpr ImplementationID kDocSessionImpl{0x7F0930};
inline constexpr ImplementationID kCommandProcessorImpl{0x7F0931};
inline constexpr ImplementationID kDocumentListImpl{0x7F0932};
inline constexpr ImplementationID kDocumentUtilsImpl{0x7F0933};
inline constexpr ImplementationID kLayoutUtilsImpl{0x7F0934};
inline constexpr ImplementationID kDocFileHandlerImpl{0x7F0935};

// The headless layout window: a document shown in a layout view. View
// state: not stored with the document and not undone.
inline constexpr ClassID kLayoutWindowBoss{0x7F0940};
inline constexpr ClassID kOpenLayoutCmdBoss{0x1D01C};
inline constexpr PMIID IID_IWINDOW{0x112};
inline constexpr PMIID IID_ILAYOUTCONTROLDATA{0x601};
inline constexpr PMIID IID_ILAYOUTCURRENTPAGE{0x1D00C};
inline constexpr PMIID IID_IOPENLAYOUTCMDDATA{0x1D025};
inline constexpr ImplementationID kLayoutWindowImpl{0x7F0940};
inline constexpr ImplementationID kLayoutControlDataImpl{0x7F0941};
inline constexpr ImplementationID kLayoutCurrentPageImpl{0x7F0942};
inline constexpr ImplementationID kOpenLayoutCmdImpl{0x7F0943};
inline constexpr ImplementationID kOpenLayoutCmdDataImpl{0x7F0944};

// Document signals (service IDs), in the order of the operations.
inline constexpr ServiceID kBeforeNewDocSignal{3594};
inline constexpr ServiceID kDuringNewDocSignal{3595};
inline constexpr ServiceID kAfterNewDocSignal{3596};
inline constexpr ServiceID kBeforeOpenDocSignal{3597};
inline constexpr ServiceID kDuringOpenDocSignal{3598};
inline constexpr ServiceID kAfterOpenDocSignal{3599};
inline constexpr ServiceID kBeforeSaveDocSignal{3600};
inline constexpr ServiceID kAfterSaveDocSignal{3601};
inline constexpr ServiceID kBeforeSaveAsDocSignal{3602};
inline constexpr ServiceID kAfterSaveAsDocSignal{3603};
inline constexpr ServiceID kBeforeSaveACopyDocSignal{3604};
inline constexpr ServiceID kDuringSaveACopyDocSignal{3605};
inline constexpr ServiceID kAfterSaveACopyDocSignal{3606};
inline constexpr ServiceID kBeforeRevertDocSignal{3607};
inline constexpr ServiceID kAfterRevertDocSignal{3608};
inline constexpr ServiceID kBeforeCloseDocSignal{3609};
inline constexpr ServiceID kAfterCloseDocSignal{3610};

// The document's hierarchy as a subject: what a command added to the
// layout, moved into a parent (an item put into a frame as its content) or
// removed from it. Broadcast on the document with the causing command,
// which is done by then and names the items in its item list.
inline constexpr ProtocolID kDocHierarchyProtocol{0x2C2A};
inline constexpr MessageID kItemsAddedToHierarchyMessage{0x2C01};
inline constexpr MessageID kItemMovedIntoParentMessage{0x2C19};
inline constexpr MessageID kItemsRemovedFromHierarchyMessage{0x2C1A};

// The document list as a subject: open, close and front changes.
inline constexpr ProtocolID kDocumentListProtocol{3585};
inline constexpr MessageID kDocumentListChangedMessage{3594};

// ---- Text: stories, strands, attributes, styles ---------------------------
// Numbers the system's code names keep their values; the host's own live in
// 0x7F1500..0x7F15FF. Attribute and style classes and the implementations
// of stories and strands are stored in documents: they keep their numbers.

// Classes
inline constexpr ClassID kTextStoryBoss{0x7F1501};        // a story: its text and strands
inline constexpr ClassID kCharAttrStrandBoss{0x235};      // character attributes of a story
inline constexpr ClassID kParaAttrStrandBoss{0x228};      // paragraph attributes of a story
inline constexpr ClassID kOwnedItemStrandBoss{0x208};     // inline items anchored in a story
inline constexpr ClassID kTextStyleBoss{0x7F1502};        // a paragraph or character style
inline constexpr ClassID kFontFamilyBoss{0x7F1503};       // a font family a document uses
inline constexpr ClassID kTextAttrBoss{0x7F1510};         // the base of every text attribute
inline constexpr ClassID kCharAttrBoss{0x7F1511};         // the base of character attributes
inline constexpr ClassID kParaAttrBoss{0x7F1512};         // the base of paragraph attributes
// Attribute classes (their value interface in brackets).
inline constexpr ClassID kTextAttrFillColorBoss{0x1B01};     // text fill swatch [IUIDData]
inline constexpr ClassID kTextAttrFontStyleBoss{0x1B02};     // font style name [IStringData]
inline constexpr ClassID kTextAttrPointSizeBoss{0x1B03};     // point size [IRealNumberData]
inline constexpr ClassID kTextAttrKerningBoss{0x1B0B};       // kerning after the character, 1/1000 em [IRealNumberData]
inline constexpr ClassID kTextAttrBaselineShiftBoss{0x1B10}; // baseline shift, points up [IRealNumberData]
inline constexpr ClassID kTextAttrTrackingBoss{0x1B13};      // tracking, 1/1000 em [IRealNumberData]
inline constexpr ClassID kTextAttrLeadingBoss{0x1B1B};       // leading, points; -1 automatic [IRealNumberData]
inline constexpr ClassID kTextAttrLigaturesBoss{0x1B1F};     // ligatures on [IBoolData]
inline constexpr ClassID kTextAttrUnderlineBoss{0x1B2A};     // underline [IBoolData]
inline constexpr ClassID kTextAttrFontFamilyBoss{0x1B2B};    // font family [IUIDData]
inline constexpr ClassID kTextAttrSuperscriptBoss{0x1B3C};   // superscript position [IBoolData]
inline constexpr ClassID kTextAttrAlignmentBoss{0x1B7E};     // paragraph alignment 0..9 [IIntData]
// The host's own character attributes (0x7F1580..0x7F158F).
inline constexpr ClassID kTextAttrStrikethroughBoss{0x7F1580};  // strikethrough [IBoolData]
inline constexpr ClassID kTextAttrSubscriptBoss{0x7F1581};      // subscript position [IBoolData]
inline constexpr ClassID kTextAttrCapitalizationBoss{0x7F1582}; // 0 as typed, 1 small caps, 2 all caps [IIntData]
inline constexpr ClassID kTextAttrFillTintBoss{0x7F1583};       // tint of the fill, percent [IRealNumberData]
inline constexpr ClassID kTextAttrStrokeColorBoss{0x7F1584};    // text stroke swatch [IUIDData]
inline constexpr ClassID kCorvaneDataTagAttrBoss{0xC3906};   // data tag of the Corvane owner [IDataTagTextAttr]
inline constexpr ClassID kVendoraDataTagAttrBoss{0xACE06};   // data tag of the Vendora owner [IDataTagTextAttr]
// Commands
inline constexpr ClassID kInsertTextCmdBoss{0x7F1520};
inline constexpr ClassID kDeleteTextCmdBoss{0x7F1521};
inline constexpr ClassID kReplaceTextCmdBoss{0x7F1522};
inline constexpr ClassID kApplyTextAttrCmdBoss{0x7F1523};
inline constexpr ClassID kClearTextOverridesCmdBoss{0x7F1524};
inline constexpr ClassID kApplyTextStyleCmdBoss{0x7F1525};
inline constexpr ClassID kNewStoryCmdBoss{0x7F1526};
inline constexpr ClassID kDeleteStoryCmdBoss{0x7F1527};
inline constexpr ClassID kMoveTextCmdBoss{0x7F1528};
inline constexpr ClassID kNewTextStyleCmdBoss{0x7F1529};
inline constexpr ClassID kAddFontFamilyCmdBoss{0x7F152A};
inline constexpr ClassID kSetDocTextOptionCmdBoss{0x23D};

// Interfaces
inline constexpr PMIID IID_ITEXTMODEL{0x202};
inline constexpr PMIID IID_ISTORYLIST{0x238};
inline constexpr PMIID IID_ITEXTMODELCMDS{0x2FE};
inline constexpr PMIID IID_IATTRIBUTESTRAND{0x20A};
inline constexpr PMIID IID_IPARAGRAPHSTRAND{0x247};       // the paragraph strand's IAttributeStrand
inline constexpr PMIID IID_ITEXTATTRIBUTEUTILS{0x28D};
inline constexpr PMIID IID_IOWNEDITEMSTRAND{0x215};
inline constexpr PMIID IID_IRANGEDATA{0x1015};
inline constexpr PMIID IID_IDOCTEXTOPTION{0x244};         // an IBoolData on the document workspace
inline constexpr PMIID IID_IPARASTYLETABLE{0xCA0D};       // IStyleNameTable of paragraph styles
inline constexpr PMIID IID_ICHARSTYLETABLE{0xCA0C};       // IStyleNameTable of character styles
inline constexpr PMIID IID_IDATATAGTEXTATTR{0xC3901};
inline constexpr PMIID IID_ISTYLEINFO{0x7F1501};
inline constexpr PMIID IID_IFONTFAMILYLIST{0x7F1503};
// The text utility keeps the number the system's code asks for (650).
inline constexpr PMIID IID_ITEXTUTILS{0x28A};
inline constexpr PMIID IID_ITEXTCMDDATA{0x7F1505};         // host-internal

// Implementations
inline constexpr ImplementationID kTextStoryImpl{0x7F1501};
inline constexpr ImplementationID kTextModelCmdsImpl{0x7F1502};
inline constexpr ImplementationID kCharAttrStrandImpl{0x7F1503};
inline constexpr ImplementationID kParaAttrStrandImpl{0x7F1504};
inline constexpr ImplementationID kOwnedItemStrandImpl{0x7F1505};
inline constexpr ImplementationID kStoryListImpl{0x7F1506};
inline constexpr ImplementationID kStyleInfoImpl{0x7F1507};
inline constexpr ImplementationID kParaStyleTableImpl{0x7F1508};
inline constexpr ImplementationID kCharStyleTableImpl{0x7F1509};
inline constexpr ImplementationID kFontFamilyListImpl{0x7F150A};
inline constexpr ImplementationID kDocTextOptionImpl{0x7F150B};
inline constexpr ImplementationID kDataTagTextAttrImpl{0x7F150C};
inline constexpr ImplementationID kPersistRealDataImpl{0x7F150D};
inline constexpr ImplementationID kPersistBoolDataImpl{0x7F150E};
inline constexpr ImplementationID kPersistIntDataImpl{0x7F150F};
inline constexpr ImplementationID kPersistUIDDataImpl{0x7F1510};
inline constexpr ImplementationID kRangeDataImpl{0x7F1512};
inline constexpr ImplementationID kTextAttributeUtilsImpl{0x7F1513};
inline constexpr ImplementationID kTextUtilsImpl{0x7F1514};
inline constexpr ImplementationID kTextCmdDataImpl{0x7F1517};
inline constexpr ImplementationID kParaStrandAliasImpl{0x7F1518};
inline constexpr ImplementationID kInsertTextCmdImpl{0x7F1520};
inline constexpr ImplementationID kDeleteTextCmdImpl{0x7F1521};
inline constexpr ImplementationID kReplaceTextCmdImpl{0x7F1522};
inline constexpr ImplementationID kApplyTextAttrCmdImpl{0x7F1523};
inline constexpr ImplementationID kClearTextOverridesCmdImpl{0x7F1524};
inline constexpr ImplementationID kApplyTextStyleCmdImpl{0x7F1525};
inline constexpr ImplementationID kNewStoryCmdImpl{0x7F1526};
inline constexpr ImplementationID kDeleteStoryCmdImpl{0x7F1527};
inline constexpr ImplementationID kMoveTextCmdImpl{0x7F1528};
inline constexpr ImplementationID kNewTextStyleCmdImpl{0x7F1529};
inline constexpr ImplementationID kAddFontFamilyCmdImpl{0x7F152A};
// Text import providers (the host's import filters).
inline constexpr ServiceID kImportProviderService{0x7F1540};
inline constexpr ClassID kRtfImportProviderBoss{0x7F1540};
inline constexpr ClassID kTaggedTextImportProviderBoss{0x7F1541};
inline constexpr ClassID kTextImportProviderBoss{0x7F1542};
inline constexpr PMIID IID_IIMPORTPROVIDER{0x7F1540};
inline constexpr ImplementationID kRtfImportProviderImpl{0x7F1540};
inline constexpr ImplementationID kTaggedTextImportProviderImpl{0x7F1541};
inline constexpr ImplementationID kTextImportProviderImpl{0x7F1542};
inline constexpr ImplementationID kSetDocTextOptionCmdImpl{0x7F152B};
// Text frames and inline items
inline constexpr ClassID kInlineCmdBoss{0x20A};                 // makes a page item an inline item
inline constexpr ClassID kThreadTextFrameCmdBoss{531};          // threads one text frame after another
inline constexpr ClassID kUnthreadTextFrameCmdBoss{0x7F1573};   // takes one text frame out of its thread
inline constexpr PMIID IID_IMULTICOLUMNTEXTFRAME{0xCA12};       // on the text content of a text frame
inline constexpr PMIID IID_ITEXTCOLUMN{0xCA13};                 // the same item as a text column
inline constexpr PMIID IID_ICOLUMNFRAMEUID{0xB302};             // an IUIDData: the frame of a text column
inline constexpr PMIID IID_ISTORYFRAMELIST{0x7F1507};           // on a story
inline constexpr ImplementationID kMultiColumnTextFrameImpl{0x7F1519};
inline constexpr ImplementationID kTextColumnAliasImpl{0x7F151A};
inline constexpr ImplementationID kColumnFrameUIDImpl{0x7F151B};
inline constexpr ImplementationID kStoryFrameListImpl{0x7F151C};
inline constexpr ImplementationID kInlineCmdImpl{0x7F152C};
inline constexpr ImplementationID kThreadTextFrameCmdImpl{0x7F152D};
inline constexpr ImplementationID kUnthreadTextFrameCmdImpl{0x7F1577};
inline constexpr PMIID IID_ICOMPOSITION{0x253};                  // IComposition, on a story and a document
inline constexpr ImplementationID kStoryCompositionImpl{0x7F151D};
inline constexpr ImplementationID kDocCompositionImpl{0x7F151E};
inline constexpr ClassID kDocumentFontsResponderBoss{0x7F1530};  // loads a document's "Document Fonts" folder
inline constexpr ImplementationID kDocumentFontsServiceProviderImpl{0x7F151F};
inline constexpr ImplementationID kDocumentFontsResponderImpl{0x7F152E};
// ---- Tables anchored in stories ---------------------------------------------
// The numbers the system's code names keep their values; the host's own live
// in 0x7F1550..0x7F156F. The table class, its persistent implementation and
// the base of table attributes are stored in documents: they keep their numbers.
inline constexpr ClassID kTableModelBoss{0x7F1550};          // a table, anchored in a story
inline constexpr ClassID kTableAttrBoss{0x7F1551};           // the base of every table attribute
inline constexpr ClassID kNewTableCmdBoss{0x7F1552};
inline constexpr ClassID kDeleteTableRowsCmdBoss{0x7F1553};
inline constexpr ClassID kDeleteTableCmdBoss{0x7F1554};
inline constexpr ClassID kApplyTableAttrsCmdBoss{0x7F1555};
inline constexpr ClassID kClearTableAttrsCmdBoss{0x7F1556};
inline constexpr ClassID kTableSelectionBoss{0x7F1557};      // the session's table selection
inline constexpr ClassID kMergeTableCellsCmdBoss{0x7F1558};
inline constexpr PMIID IID_ITABLEMODEL{0xB606};
inline constexpr PMIID IID_ITABLETEXTCONTAINER{0xB64F};      // the table's text model
inline constexpr PMIID IID_ISTORYTHREADDICT{0x26C};          // grid ID -> story thread
inline constexpr PMIID IID_ITABLEUTILS{0xB624};              // on the session
inline constexpr PMIID IID_ITABLETARGET{0xB617};             // on a table selection
inline constexpr PMIID IID_ISELECTIONUTILS{0x16103};         // on the session
inline constexpr PMIID IID_ITABLEATTRIBUTES{46651};          // apply and clear table attributes
inline constexpr PMIID IID_ITABLEATTRACCESS{46613};          // read table attributes
inline constexpr PMIID IID_ITABLEATTRREPORT{0x7F1550};       // on a table attribute class
inline constexpr PMIID IID_ITABLECMDDATA{0x7F1551};          // host-internal
inline constexpr ImplementationID kTableModelImpl{0x7F1550};
inline constexpr ImplementationID kTableTextContainerImpl{0x7F1551};
inline constexpr ImplementationID kStoryThreadDictImpl{0x7F1552};
inline constexpr ImplementationID kTableAttributesImpl{0x7F1553};
inline constexpr ImplementationID kTableAttrAccessImpl{0x7F1554};
inline constexpr ImplementationID kTableUtilsImpl{0x7F1555};
inline constexpr ImplementationID kSelectionUtilsImpl{0x7F1556};
inline constexpr ImplementationID kTableTargetImpl{0x7F1557};
inline constexpr ImplementationID kTableCmdDataImpl{0x7F1558};
inline constexpr ImplementationID kNewTableCmdImpl{0x7F1559};
inline constexpr ImplementationID kDeleteTableRowsCmdImpl{0x7F155A};
inline constexpr ImplementationID kDeleteTableCmdImpl{0x7F155B};
inline constexpr ImplementationID kApplyTableAttrsCmdImpl{0x7F155C};
inline constexpr ImplementationID kClearTableAttrsCmdImpl{0x7F155D};
inline constexpr ImplementationID kMergeTableCellsCmdImpl{0x7F155E};
// The text focus of a table selection: the text selected inside its table.
inline constexpr ImplementationID kTableTextTargetImpl{0x7F155F};
// Text frame options, composed lines, anchored positions and the
// composition commands (0x7F1570..0x7F157F). The options implementation is stored in documents.
inline constexpr ClassID kSetTextFrameOptionsCmdBoss{0x7F1570};
inline constexpr ClassID kRecomposeThruTextIndexCmdBoss{0x7F1571};
inline constexpr ClassID kJoinStoriesCmdBoss{0x7F1572};
inline constexpr PMIID IID_ITEXTFRAMEOPTIONS{0x7F1570};         // on the text item of a text frame
inline constexpr PMIID IID_ICOMPOSEDLINES{0x7F1571};            // on a story
inline constexpr PMIID IID_IANCHOREDPOSITION{0x7F1572};         // on an anchored object (kInlineBoss)
inline constexpr ImplementationID kTextFrameOptionsImpl{0x7F1570};
inline constexpr ImplementationID kComposedLinesImpl{0x7F1571};
inline constexpr ImplementationID kSetTextFrameOptionsCmdImpl{0x7F1572};
inline constexpr ImplementationID kRecomposeThruTextIndexCmdImpl{0x7F1573};
inline constexpr ImplementationID kJoinStoriesCmdImpl{0x7F1574};
inline constexpr ImplementationID kAnchoredPositionImpl{0x7F1575};
// ---- Headless user interface: dialogs, widgets, alerts, choosers ----------
// Host numbers in 0x7F0500..0x7F05FF; the numbers the system's code uses by
// value keep them.

// Classes
inline constexpr ClassID kDialogBoss{0x7F0501};              // the parent of every dialog class
inline constexpr ClassID kPanelWidgetBoss{0x7F0502};         // a group of widgets; a dialog's panel
inline constexpr ClassID kButtonWidgetBoss{0x7F0503};
inline constexpr ClassID kCheckBoxWidgetBoss{0x7F0504};
inline constexpr ClassID kRadioButtonWidgetBoss{0x7F0505};
inline constexpr ClassID kStaticTextWidgetBoss{0x7F0506};
inline constexpr ClassID kTextEditWidgetBoss{0x7F0507};
inline constexpr ClassID kNumericEditWidgetBoss{0x7F0508};
inline constexpr ClassID kDropDownListWidgetBoss{0x7F0509};
inline constexpr ClassID kListBoxWidgetBoss{0x7F050A};
inline constexpr ClassID kListElementWidgetBoss{0x7F050B};   // a list box's element (row) panel
inline constexpr ClassID kProgressBarWidgetBoss{0x7F050C};
inline constexpr ClassID kIconWidgetBoss{0x7F050D};
inline constexpr ClassID kPictureWidgetBoss{0x7F050E};
inline constexpr ClassID kToggleWidgetBoss{0x7F050F};        // a picture button with two pictures
inline constexpr ClassID kColorSwatchWidgetBoss{0x7F0510};
inline constexpr ClassID kMultiLineTextWidgetBoss{0x7F0511};
inline constexpr ClassID kPanelSwitchWidgetBoss{0x7F0512};   // shows one panel of a selectable dialog
inline constexpr ClassID kTreeViewWidgetBoss{0x7F0513};
inline constexpr ClassID kOpenFileDialogBoss{0x7F0520};
inline constexpr ClassID kSaveFileDialogBoss{0xE12};
inline constexpr ClassID kSelectFolderDialogBoss{0x7F0521};

// Interfaces
inline constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};       // buttons: pressed / true state
inline constexpr PMIID IID_ICONTROLVIEW{0x636};
inline constexpr PMIID IID_ITRISTATECONTROLDATA{0x637};
inline constexpr PMIID IID_ILISTCONTROLDATA{1540};           // a list box's elements
inline constexpr PMIID IID_IPICTURESETDATA{0x656};
inline constexpr PMIID IID_IWIDGETTEXTSTYLE{281};
inline constexpr PMIID IID_ISHOWALERTSSETTING{381};          // on the session
inline constexpr PMIID IID_ILISTBOXOPTION{1544};             // a list box's boolean option
inline constexpr PMIID IID_ISAVEFILEDIALOG{0xE0E};
inline constexpr PMIID IID_IPROGRESSSERVICE{90901};          // on the session
inline constexpr PMIID IID_IDIALOG{0x7F0501};
inline constexpr PMIID IID_IDIALOGMGR{0x7F0502};             // on the session
inline constexpr PMIID IID_IDIALOGCONTROLLER{0x7F0503};
inline constexpr PMIID IID_IPANELCONTROLDATA{0x7F0504};
inline constexpr PMIID IID_IWIDGETPARENT{0x7F0505};
inline constexpr PMIID IID_ITEXTCONTROLDATA{0x7F0506};
inline constexpr PMIID IID_IEDITBOXATTRIBUTES{0x7F0507};
inline constexpr PMIID IID_IEDITBOXSELECTION{0x7F0508};
inline constexpr PMIID IID_ITEXTVALUE{0x7F0509};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{0x7F050A};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{0x7F050B};
inline constexpr PMIID IID_ILISTBOXCONTROLLER{0x7F050C};
inline constexpr PMIID IID_ILISTBOXATTRIBUTES{0x7F050D};
inline constexpr PMIID IID_IPROGRESSBARCONTROLDATA{0x7F050E};
inline constexpr PMIID IID_IDIALOGCREATOR{0x7F050F};
inline constexpr PMIID IID_IPANELCREATOR{0x7F0510};
inline constexpr PMIID IID_IPANELSWITCHER{0x7F0511};
inline constexpr PMIID IID_IOPENFILEDIALOG{0x7F0512};
inline constexpr PMIID IID_ISELECTFOLDERDIALOG{0x7F0513};
inline constexpr PMIID IID_IFILETYPEREGISTRY{0x7F0514};      // on the session
inline constexpr PMIID IID_IREALNUMBERDATA{0x7F0515};
inline constexpr PMIID IID_IWIDGETNODE{0x7F0516};            // host-private
inline constexpr PMIID IID_IUIDRIVER{0x7F0517};              // on the session; host-private
inline constexpr PMIID IID_ITREEVIEWADAPTER{0x7F0518};
inline constexpr PMIID IID_ITREEVIEWWIDGETMGR{0x7F0519};
inline constexpr PMIID IID_ITREEVIEWCONTROLLER{0x7F051A};

// Implementations
inline constexpr ImplementationID kWidgetNodeImpl{0x7F0501};
inline constexpr ImplementationID kControlViewImpl{0x7F0502};
inline constexpr ImplementationID kPanelControlDataImpl{0x7F0503};
inline constexpr ImplementationID kWidgetParentImpl{0x7F0504};
inline constexpr ImplementationID kTextControlDataImpl{0x7F0505};
inline constexpr ImplementationID kEditBoxAttributesImpl{0x7F0506};
inline constexpr ImplementationID kEditBoxSelectionImpl{0x7F0507};
inline constexpr ImplementationID kTextValueImpl{0x7F0508};
inline constexpr ImplementationID kTriStateControlDataImpl{0x7F0509};
inline constexpr ImplementationID kBooleanControlDataImpl{0x7F050A};
inline constexpr ImplementationID kStringListControlDataImpl{0x7F050B};
inline constexpr ImplementationID kDropDownListControllerImpl{0x7F050C};
inline constexpr ImplementationID kListControlDataImpl{0x7F050D};
inline constexpr ImplementationID kListBoxControllerImpl{0x7F050E};
inline constexpr ImplementationID kListBoxAttributesImpl{0x7F050F};
inline constexpr ImplementationID kProgressBarControlDataImpl{0x7F0510};
inline constexpr ImplementationID kPictureSetDataImpl{0x7F0511};
inline constexpr ImplementationID kWidgetTextStyleImpl{0x7F0512};
inline constexpr ImplementationID kRealNumberDataImpl{0x7F0513};
inline constexpr ImplementationID kListBoxOptionImpl{0x7F0515};
inline constexpr ImplementationID kPanelSwitcherImpl{0x7F0516};
inline constexpr ImplementationID kDialogImpl{0x7F0517};
inline constexpr ImplementationID kDialogMgrImpl{0x7F0518};
inline constexpr ImplementationID kShowAlertsSettingImpl{0x7F0519};
inline constexpr ImplementationID kUIDriverImpl{0x7F051A};
inline constexpr ImplementationID kOpenFileDialogImpl{0x7F051B};
inline constexpr ImplementationID kSaveFileDialogImpl{0x7F051C};
inline constexpr ImplementationID kSelectFolderDialogImpl{0x7F051D};
inline constexpr ImplementationID kFileTypeRegistryImpl{0x7F051E};
inline constexpr ImplementationID kProgressServiceImpl{0x7F051F};
inline constexpr ImplementationID kTreeViewControllerImpl{0x7F0520};
inline constexpr ImplementationID kDialogControllerImpl{0x7F0521};  // the default: accepts, does nothing
inline constexpr ImplementationID kDialogObserverImpl{0x7F0522};    // the default: OK and Cancel

// Widgets
inline constexpr WidgetID kInvalidWidgetID{0};
inline constexpr WidgetID kOKButtonWidgetID{0x602};
inline constexpr WidgetID kCancelButtonWidgetID{0x603};

// Messages (the change broadcast to a widget's observers; the protocol is
// the ID of the data interface that changed)
inline constexpr MessageID kTrueStateMessage{0x768};         // button pressed, box turned on
inline constexpr MessageID kFalseStateMessage{0x7F0501};     // box turned off
inline constexpr MessageID kUnknownStateMessage{0x7F0502};   // box set to mixed
inline constexpr MessageID kListSelectionChangedMessage{1899};
inline constexpr MessageID kListSelectionChangedByUserMessage{1900};
inline constexpr MessageID kPopupChangedMessage{0x7F0503};   // drop-down selection changed
inline constexpr MessageID kStringListChangedMessage{0x7F0504};
inline constexpr MessageID kTextChangedMessage{0x7F0505};    // text edited or set with notification
inline constexpr MessageID kPanelSwitchedMessage{0x7F0506};
inline constexpr MessageID kValueChangedMessage{0x7F0507};   // numeric edit or progress bar value

// Fonts and composition (0x7F1600..0x7F16FF). The session font manager keeps
// the system's interface number.
inline constexpr PMIID IID_IFONTMANAGER{0x3E01};
inline constexpr ImplementationID kFontManagerImpl{0x7F1600};
// The fonts of a document and of its text. The document's interfaces keep
// the system's numbers; the host's own take the top of the block.
inline constexpr PMIID IID_IDOCUMENTFONTMANAGER{0x3E04};         // on the document workspace
inline constexpr PMIID IID_IDOCUMENTFONTLIST{0xAF04};            // on the document
inline constexpr PMIID IID_ITEXTFONTUTILS{0x7F16F0};             // on the session
inline constexpr ImplementationID kDocumentFontManagerImpl{0x7F16F0};
inline constexpr ImplementationID kDocumentFontListImpl{0x7F16F1};
inline constexpr ImplementationID kTextFontUtilsImpl{0x7F16F2};

// ---- Layout: spreads, pages, masters, layers, sections, page items,
// geometry, item commands, swatches ----------------------------------------
// The numbers the system's code uses by value keep them; the host's own live
// in 0x7F0B00..0x7F0BFF. Classes and persistent implementations are named by
// document files and keep their numbers for ever.

// Classes: the layout objects
inline constexpr ClassID kSpreadLayerBoss{769};           // one document layer on one spread
inline constexpr ClassID kSpreadBoss{1281};
inline constexpr ClassID kPageBoss{1295};
inline constexpr ClassID kMasterSpreadBoss{5121};
inline constexpr ClassID kDocumentLayerBoss{0x7F0B01};
inline constexpr ClassID kSwatchBoss{0x7F0B02};
inline constexpr ClassID kGraphicAttrBoss{0x7F0B03};      // one graphic attribute value (command data)
// Classes: page items and their parts
inline constexpr ClassID kGroupItemBoss{0x401};
inline constexpr ClassID kFrameItemBoss{551};             // a text column of a text frame
inline constexpr ClassID kInlineBoss{610};                // an anchored object: holds the anchored item
inline constexpr ClassID kMultiColumnItemBoss{0x263};     // the text content of a text frame
inline constexpr ClassID kImageItemBoss{0x1702};
inline constexpr ClassID kPDFItemBoss{0x2501};
inline constexpr ClassID kEPSItemBoss{0x6601};
// Stroke types and page-numbering styles (values of attributes and sections)
inline constexpr ClassID kSolidStrokeTypeBoss{23081};
inline constexpr ClassID kDashedStrokeTypeBoss{23096};
inline constexpr ClassID kArabicNumberingBoss{0x4C15};
inline constexpr ClassID kUpperRomanNumberingBoss{0x4C16};
inline constexpr ClassID kLowerRomanNumberingBoss{0x4C17};
inline constexpr ClassID kUpperLetterNumberingBoss{0x4C18};
inline constexpr ClassID kLowerLetterNumberingBoss{0x4C19};
// Classes: commands
inline constexpr ClassID kNewLayerCmdBoss{772};
inline constexpr ClassID kMoveToLayerCmdBoss{778};
inline constexpr ClassID kUngroupCmdBoss{1028};
inline constexpr ClassID kGroupCmdBoss{1029};
inline constexpr ClassID kNewSpreadCmdBoss{1285};
inline constexpr ClassID kDeleteSpreadCmdBoss{1286};
inline constexpr ClassID kNewSpreadAfterLastCmdBoss{1288};  // one page, sized like its neighbour
inline constexpr ClassID kDeletePageCmdBoss{1289};
inline constexpr ClassID kMoveSpreadContentCmdBoss{1322};   // between a spread and a master spread
inline constexpr ClassID kDuplicateSpreadCmdBoss{1323};
inline constexpr ClassID kApplyMasterCmdBoss{5133};
inline constexpr ClassID kDeleteFrameContentCmdBoss{11290};
inline constexpr ClassID kSetLockPositionCmdBoss{11297};
inline constexpr ClassID kConvertToTextFrameCmdBoss{0x2C37};
inline constexpr ClassID kTransformPageItemsCmdBoss{0x2C44};
inline constexpr ClassID kSendBackwardCmdBoss{11382};
inline constexpr ClassID kApplyMasterByNameCmdBoss{19458};
inline constexpr ClassID kApplyAttributesCmdBoss{28237};
inline constexpr ClassID kBringForwardCmdBoss{0x7F0B10};
inline constexpr ClassID kBringToFrontCmdBoss{0x7F0B11};
inline constexpr ClassID kSendToBackCmdBoss{0x7F0B12};
inline constexpr ClassID kMoveItemAfterCmdBoss{0x7F0B13};
inline constexpr ClassID kDuplicateItemsCmdBoss{0x7F0B14};
inline constexpr ClassID kSetLayerOptionsCmdBoss{0x7F0B15};
inline constexpr ClassID kSetActiveLayerCmdBoss{0x7F0B16};
inline constexpr ClassID kSetItemHiddenCmdBoss{0x7F0B17};
inline constexpr ClassID kSetItemBoundsCmdBoss{0x7F0B18};
inline constexpr ClassID kNewPagesCmdBoss{0x7F0B19};
inline constexpr ClassID kNewMasterSpreadCmdBoss{0x7F0B1A};
inline constexpr ClassID kOverrideMasterItemsCmdBoss{0x7F0B1B};
inline constexpr ClassID kNewSectionCmdBoss{0x7F0B1C};
inline constexpr ClassID kModifySectionCmdBoss{0x7F0B1D};
inline constexpr ClassID kDeleteSectionCmdBoss{0x7F0B1E};
inline constexpr ClassID kNewSwatchCmdBoss{0x7F0B1F};
inline constexpr ClassID kSetNonPrintingCmdBoss{0x7F0B20};
inline constexpr ClassID kClearTransformCmdBoss{0x7F0B21};

// Interfaces: the layout structure
inline constexpr PMIID IID_ILAYERLIST{0x301};
inline constexpr PMIID IID_ISPREADLAYER{0x303};
inline constexpr PMIID IID_IUIDLISTDATA{0x401};
inline constexpr PMIID IID_ISPREADLIST{0x501};
inline constexpr PMIID IID_ISPREAD{0x502};
inline constexpr PMIID IID_ISPREADCONTENTCMDDATA{0x50F};
inline constexpr PMIID IID_IPAGESETUPPREFS{1301};
inline constexpr PMIID IID_ICURRENTSPREAD{0x528};
inline constexpr PMIID IID_IPAGELIST{1324};
inline constexpr PMIID IID_IAPPLYMASTERCMDDATA{1331};
inline constexpr PMIID IID_IMASTERSPREADLIST{5121};
inline constexpr PMIID IID_IMASTERITEMSETTING{5125};      // a master page item allows overrides
inline constexpr PMIID IID_IMASTERSPREADUTILS{5139};
inline constexpr PMIID IID_IDOCUMENTLAYER{0x7F0B01};
inline constexpr PMIID IID_IMASTERSPREAD{0x7F0B02};
inline constexpr PMIID IID_IPAGEMASTER{0x7F0B03};         // a page's applied master
inline constexpr PMIID IID_ISECTIONLIST{0x7F0B04};
// Interfaces: page items
inline constexpr PMIID IID_IGEOMETRY{0x16C8};
inline constexpr PMIID IID_IPAGEITEM{0x16CA};
inline constexpr PMIID IID_IGRAPHICFRAMEDATA{0x16CD};
inline constexpr PMIID IID_IHIERARCHY{0x2C04};
inline constexpr PMIID IID_ITRANSFORM{0x2C07};
inline constexpr PMIID IID_ILOCKPOSITION{11289};
inline constexpr PMIID IID_ITEXTFRAMEDATA{0xB301};         // the text-frame data of a frame
inline constexpr PMIID IID_ITEXTONPATHDATA{0x7F0B05};      // the other use of 0xB301: text on a path
inline constexpr PMIID IID_IFRAMECONTENTKIND{0x16201};
inline constexpr PMIID IID_IGRAPHICSTYLE{28162};
inline constexpr PMIID IID_IITEMVISIBILITY{0x7F0B06};
inline constexpr PMIID IID_IINLINEDATA{0x7F0B07};          // where an anchored object is anchored
inline constexpr PMIID IID_IPLACEDFILE{0x7F0B08};          // the file a placed item shows
// Interfaces: colours
inline constexpr PMIID IID_ISWATCHLIST{0x7F0B09};
inline constexpr PMIID IID_ISWATCH{0x7F0B0A};
inline constexpr PMIID IID_IGRAPHICATTRIBUTE{0x7F0B0B};
inline constexpr PMIID IID_IGRAPHICATTRIBUTEUTILS{5849};
inline constexpr PMIID IID_IAPPLYATTRIBUTESCMDDATA{28208};
inline constexpr PMIID IID_ISWATCHUTILS{0x7F0B0C};
// Interfaces: command data
inline constexpr PMIID IID_ITRANSFORMCMDDATA{0x2C28};
inline constexpr PMIID IID_INEWPAGEITEMCMDDATA{0x7F0B10};
inline constexpr PMIID IID_INEWSPREADCMDDATA{0x7F0B11};
inline constexpr PMIID IID_INEWMASTERSPREADCMDDATA{0x7F0B12};
inline constexpr PMIID IID_ILAYEROPTIONSCMDDATA{0x7F0B13};
inline constexpr PMIID IID_IDUPLICATECMDDATA{0x7F0B14};
inline constexpr PMIID IID_ISECTIONCMDDATA{0x7F0B15};
inline constexpr PMIID IID_IOVERRIDEMASTERCMDDATA{0x7F0B16};
inline constexpr PMIID IID_ISWATCHCMDDATA{0x7F0B17};
inline constexpr PMIID IID_IPOINTDATA{0x7F0B18};
inline constexpr PMIID IID_IRECTDATA{0x7F0B19};
// Interfaces: utilities on the session
inline constexpr PMIID IID_IANCHORUTILS{651};
inline constexpr PMIID IID_IOWNERPAGEUTILS{2098};
inline constexpr PMIID IID_IANCHOREDOBJECTUTILS{11311};
inline constexpr PMIID IID_IPAGEITEMTYPEUTILS{11320};
inline constexpr PMIID IID_ISPREADUTILS{0x2C3B};
inline constexpr PMIID IID_ITRANSFORMUTILS{11353};
inline constexpr PMIID IID_IBOUNDSUTILS{11354};
inline constexpr PMIID IID_IPAGEITEMLISTUTILS{0x2C70};
inline constexpr PMIID IID_IITEMLOCKUTILS{14132};
inline constexpr PMIID IID_ILAYERUTILS{0x7F0B20};
inline constexpr PMIID IID_ILAYOUTDESCRIPTION{0x7F0B21};
inline constexpr PMIID IID_IGEOMETRYPREFS{0x7F0B22};

// Implementations (0x7F0B01..)
inline constexpr ImplementationID kHierarchyImpl{0x7F0B01};
inline constexpr ImplementationID kItemGeometryImpl{0x7F0B02};
inline constexpr ImplementationID kPageGeometryImpl{0x7F0B03};
inline constexpr ImplementationID kSpreadGeometryImpl{0x7F0B04};
inline constexpr ImplementationID kTransformImpl{0x7F0B05};
inline constexpr ImplementationID kSpreadListImpl{0x7F0B06};
inline constexpr ImplementationID kMasterSpreadListImpl{0x7F0B07};
inline constexpr ImplementationID kLayerListImpl{0x7F0B08};
inline constexpr ImplementationID kPageListImpl{0x7F0B09};
inline constexpr ImplementationID kSectionListImpl{0x7F0B0A};
inline constexpr ImplementationID kCurrentSpreadImpl{0x7F0B0B};
inline constexpr ImplementationID kSpreadImpl{0x7F0B0C};
inline constexpr ImplementationID kMasterSpreadImpl{0x7F0B0D};
inline constexpr ImplementationID kSpreadLayerImpl{0x7F0B0E};
inline constexpr ImplementationID kDocumentLayerImpl{0x7F0B0F};
inline constexpr ImplementationID kPageMasterImpl{0x7F0B10};
inline constexpr ImplementationID kPageSetupPrefsImpl{0x7F0B11};
inline constexpr ImplementationID kPageItemImpl{0x7F0B12};
inline constexpr ImplementationID kGraphicFrameDataImpl{0x7F0B13};
inline constexpr ImplementationID kTextFrameDataImpl{0x7F0B14};
inline constexpr ImplementationID kFrameContentKindImpl{0x7F0B15};
inline constexpr ImplementationID kLockPositionImpl{0x7F0B16};
inline constexpr ImplementationID kItemVisibilityImpl{0x7F0B17};
inline constexpr ImplementationID kMasterItemSettingImpl{0x7F0B18};
inline constexpr ImplementationID kInlineDataImpl{0x7F0B19};
inline constexpr ImplementationID kGraphicStyleImpl{0x7F0B1A};
inline constexpr ImplementationID kSwatchListImpl{0x7F0B1B};
inline constexpr ImplementationID kSwatchImpl{0x7F0B1C};
inline constexpr ImplementationID kGraphicAttributeImpl{0x7F0B1D};
inline constexpr ImplementationID kGeometryPrefsImpl{0x7F0B1E};
inline constexpr ImplementationID kUIDListDataImpl{0x7F0B30};
inline constexpr ImplementationID kBoolAsIntDataImpl{0x7F0B31};
inline constexpr ImplementationID kTransformCmdDataImpl{0x7F0B32};
inline constexpr ImplementationID kNewPageItemCmdDataImpl{0x7F0B33};
inline constexpr ImplementationID kNewSpreadCmdDataImpl{0x7F0B34};
inline constexpr ImplementationID kNewMasterSpreadCmdDataImpl{0x7F0B35};
inline constexpr ImplementationID kLayerOptionsCmdDataImpl{0x7F0B36};
inline constexpr ImplementationID kDuplicateCmdDataImpl{0x7F0B37};
inline constexpr ImplementationID kSectionCmdDataImpl{0x7F0B38};
inline constexpr ImplementationID kApplyMasterCmdDataImpl{0x7F0B39};
inline constexpr ImplementationID kSpreadContentCmdDataImpl{0x7F0B3A};
inline constexpr ImplementationID kOverrideMasterCmdDataImpl{0x7F0B3B};
inline constexpr ImplementationID kApplyAttributesCmdDataImpl{0x7F0B3C};
inline constexpr ImplementationID kSwatchCmdDataImpl{0x7F0B3D};
inline constexpr ImplementationID kPointDataImpl{0x7F0B3E};
inline constexpr ImplementationID kRectDataImpl{0x7F0B3F};
// Command implementations (0x7F0B50..)
inline constexpr ImplementationID kNewLayerCmdImpl{0x7F0B50};
inline constexpr ImplementationID kMoveToLayerCmdImpl{0x7F0B51};
inline constexpr ImplementationID kGroupCmdImpl{0x7F0B52};
inline constexpr ImplementationID kUngroupCmdImpl{0x7F0B53};
inline constexpr ImplementationID kNewSpreadCmdImpl{0x7F0B54};
inline constexpr ImplementationID kDeleteSpreadCmdImpl{0x7F0B55};
inline constexpr ImplementationID kNewSpreadAfterLastCmdImpl{0x7F0B56};
inline constexpr ImplementationID kDeletePageCmdImpl{0x7F0B57};
inline constexpr ImplementationID kMoveSpreadContentCmdImpl{0x7F0B58};
inline constexpr ImplementationID kDuplicateSpreadCmdImpl{0x7F0B59};
inline constexpr ImplementationID kApplyMasterCmdImpl{0x7F0B5A};
inline constexpr ImplementationID kSetLockPositionCmdImpl{0x7F0B5B};
inline constexpr ImplementationID kConvertToTextFrameCmdImpl{0x7F0B5C};
inline constexpr ImplementationID kTransformPageItemsCmdImpl{0x7F0B5D};
inline constexpr ImplementationID kSendBackwardCmdImpl{0x7F0B5E};
inline constexpr ImplementationID kApplyMasterByNameCmdImpl{0x7F0B5F};
inline constexpr ImplementationID kApplyAttributesCmdImpl{0x7F0B60};
inline constexpr ImplementationID kBringForwardCmdImpl{0x7F0B61};
inline constexpr ImplementationID kBringToFrontCmdImpl{0x7F0B62};
inline constexpr ImplementationID kSendToBackCmdImpl{0x7F0B63};
inline constexpr ImplementationID kMoveItemAfterCmdImpl{0x7F0B64};
inline constexpr ImplementationID kDuplicateItemsCmdImpl{0x7F0B65};
inline constexpr ImplementationID kSetLayerOptionsCmdImpl{0x7F0B66};
inline constexpr ImplementationID kSetActiveLayerCmdImpl{0x7F0B67};
inline constexpr ImplementationID kSetItemHiddenCmdImpl{0x7F0B68};
inline constexpr ImplementationID kSetItemBoundsCmdImpl{0x7F0B69};
inline constexpr ImplementationID kNewPagesCmdImpl{0x7F0B6A};
inline constexpr ImplementationID kNewMasterSpreadCmdImpl{0x7F0B6B};
inline constexpr ImplementationID kOverrideMasterItemsCmdImpl{0x7F0B6C};
inline constexpr ImplementationID kNewSectionCmdImpl{0x7F0B6D};
inline constexpr ImplementationID kModifySectionCmdImpl{0x7F0B6E};
inline constexpr ImplementationID kDeleteSectionCmdImpl{0x7F0B6F};
inline constexpr ImplementationID kNewSwatchCmdImpl{0x7F0B70};
inline constexpr ImplementationID kSetNonPrintingCmdImpl{0x7F0B71};
inline constexpr ImplementationID kClearTransformCmdImpl{0x7F0B72};
inline constexpr ImplementationID kDeleteFrameContentCmdImpl{0x7F0B73};
// Utility implementations (0x7F0B90..)
inline constexpr ImplementationID kAnchorUtilsImpl{0x7F0B90};
inline constexpr ImplementationID kOwnerPageUtilsImpl{0x7F0B91};
inline constexpr ImplementationID kAnchoredObjectUtilsImpl{0x7F0B92};
inline constexpr ImplementationID kPageItemTypeUtilsImpl{0x7F0B93};
inline constexpr ImplementationID kSpreadUtilsImpl{0x7F0B94};
inline constexpr ImplementationID kTransformUtilsImpl{0x7F0B95};
inline constexpr ImplementationID kBoundsUtilsImpl{0x7F0B96};
inline constexpr ImplementationID kPageItemListUtilsImpl{0x7F0B97};
inline constexpr ImplementationID kItemLockUtilsImpl{0x7F0B98};
inline constexpr ImplementationID kLayerUtilsImpl{0x7F0B99};
inline constexpr ImplementationID kMasterSpreadUtilsImpl{0x7F0B9A};
inline constexpr ImplementationID kGraphicAttributeUtilsImpl{0x7F0B9B};
inline constexpr ImplementationID kSwatchUtilsImpl{0x7F0B9C};
inline constexpr ImplementationID kLayoutDescriptionImpl{0x7F0B9D};
