// The IDs of placing files: the import and place commands, the placed
// content's interfaces, links, fitting and clip settings.
#pragma once

#include "IDs.h"

// Commands.
inline constexpr ClassID kImportResourceCmdBoss{29456};
inline constexpr ClassID kPlaceItemInGraphicFrameCmdBoss{29459};
inline constexpr ClassID kFillFrameProportionallyCmdBoss{0x2C29};   // 11305
inline constexpr ClassID kFitFrameToContentCmdBoss{0x2C2A};         // 11306
inline constexpr ClassID kFitContentPropCmdBoss{0x2C2B};            // 11307
inline constexpr ClassID kCenterContentInFrameCmdBoss{0x2C2C};      // 11308
inline constexpr ClassID kFitContentToFrameCmdBoss{0x2C2D};         // 11309
inline constexpr ClassID kSetFrameFittingCmdBoss{11314};
inline constexpr ClassID kClipSettingsCmdBoss{11376};
inline constexpr ClassID kPasteIntoCmdBoss{3847};
// The place gun: loading it (change 0x7305), clearing it (0x7306: what it
// held outside the layout goes) and emptying it once a click placed what it
// held (0x7309); each tells the document on protocol IID_IPLACEGUN.
inline constexpr ClassID kLoadPlaceGunCmdBoss{0x7305};
inline constexpr ClassID kClearPlaceGunCmdBoss{0x7306};
inline constexpr ClassID kEmptyPlaceGunCmdBoss{0x7309};
// The host's place command (a file into the place gun) and a click of the
// loaded gun (onto a frame or onto empty space); see IPlaceGunUtils.h.
inline constexpr ClassID kImportAndLoadPlaceGunCmdBoss{0x7F3207};
inline constexpr ClassID kPlaceGunClickCmdBoss{0x7F3208};
// Puts a page item from the gun into a frame or onto a spread.
inline constexpr ClassID kPlaceGunItemCmdBoss{0x7F3209};
inline constexpr ClassID kRelinkCmdBoss{0x7F3201};
inline constexpr ClassID kUpdateLinkCmdBoss{0x7F3202};
inline constexpr ClassID kEmbedLinkCmdBoss{0x7F3203};
// The picture import provider (PNG, JPEG, TIFF), under the import
// provider service, with its picture reader.
inline constexpr ClassID kPictureImportProviderBoss{0x7F3206};

// Interfaces.
inline constexpr PMIID IID_IIMPORTRESOURCECMDDATA{29447};
inline constexpr PMIID IID_IPLACEITEMCMDDATA{29450};
inline constexpr PMIID IID_IPDFPLACEPREFS{9487};
inline constexpr PMIID IID_IPDFATTRIBUTES{9475};
inline constexpr PMIID IID_ILINKRESOURCE{35900};
inline constexpr PMIID IID_ILINKUTILS{35927};
inline constexpr PMIID IID_ICLIPSETTINGS{34818};
inline constexpr PMIID IID_ICLIPSETTINGSCMDDATA{34819};
inline constexpr PMIID IID_IFITTINGUTILS{11350};
inline constexpr PMIID IID_IPASTEINTOCMDDATA{3841};
inline constexpr PMIID IID_IPLACEGUN{0x7302};
// The protocol of the place gun's changes (its interface's number).
inline constexpr ProtocolID kPlaceGunProtocol{0x7302};
inline constexpr PMIID IID_IPLACEDFONTS{0x2502};
inline constexpr PMIID IID_ILINKMANAGER{35906};
inline constexpr PMIID IID_IURIUTILS{90628};
inline constexpr PMIID IID_ILINKDATA{35871};
inline constexpr PMIID IID_IPLACEDCONTENT{0x7F3280};
inline constexpr PMIID IID_IPLACEFILEUTILS{0x7F3281};
inline constexpr PMIID IID_IIMAGEREADER{0x7F3284};
inline constexpr PMIID IID_IPLACEIMPORTPROVIDER{0x7F3285};
inline constexpr PMIID IID_IPLACEGUNUTILS{0x7F3286};

// The page-item import providers the place command asks (IPlaceImportProvider).
inline constexpr ServiceID kPlaceImportProviderService{0x7301};

// Implementations.
inline constexpr ImplementationID kImportResourceCmdImpl{0x7F3220};
inline constexpr ImplementationID kPlaceItemInGraphicFrameCmdImpl{0x7F3221};
inline constexpr ImplementationID kImportResourceCmdDataImpl{0x7F3222};
inline constexpr ImplementationID kPlaceItemCmdDataImpl{0x7F3223};
inline constexpr ImplementationID kPlacedContentImpl{0x7F3224};
inline constexpr ImplementationID kPDFAttributesImpl{0x7F3225};
inline constexpr ImplementationID kLinkResourceImpl{0x7F3226};
inline constexpr ImplementationID kPDFPlacePrefsImpl{0x7F3227};
inline constexpr ImplementationID kLinkUtilsImpl{0x7F3228};
inline constexpr ImplementationID kRelinkCmdImpl{0x7F3229};
inline constexpr ImplementationID kUpdateLinkCmdImpl{0x7F322A};
inline constexpr ImplementationID kEmbedLinkCmdImpl{0x7F322B};
inline constexpr ImplementationID kFillFrameProportionallyCmdImpl{0x7F3232};
inline constexpr ImplementationID kFitFrameToContentCmdImpl{0x7F3233};
inline constexpr ImplementationID kFitContentPropCmdImpl{0x7F3234};
inline constexpr ImplementationID kCenterContentInFrameCmdImpl{0x7F3235};
inline constexpr ImplementationID kFitContentToFrameCmdImpl{0x7F3236};
inline constexpr ImplementationID kFittingUtilsImpl{0x7F322D};
inline constexpr ImplementationID kSetFrameFittingCmdImpl{0x7F322E};
inline constexpr ImplementationID kClipSettingsImpl{0x7F322F};
inline constexpr ImplementationID kClipSettingsCmdDataImpl{0x7F3230};
inline constexpr ImplementationID kClipSettingsCmdImpl{0x7F3231};
inline constexpr ImplementationID kPasteIntoCmdImpl{0x7F3237};
inline constexpr ImplementationID kPasteIntoCmdDataImpl{0x7F3238};
inline constexpr ImplementationID kPlaceFileUtilsImpl{0x7F3239};
inline constexpr ImplementationID kPlaceGunImpl{0x7F323A};
inline constexpr ImplementationID kClearPlaceGunCmdImpl{0x7F323B};
inline constexpr ImplementationID kPlacedFontsImpl{0x7F323C};
inline constexpr ImplementationID kLinkManagerImpl{0x7F323D};
inline constexpr ImplementationID kURIUtilsImpl{0x7F323E};
inline constexpr ImplementationID kLinkDataImpl{0x7F323F};
inline constexpr ImplementationID kLoadPlaceGunCmdImpl{0x7F324C};
inline constexpr ImplementationID kEmptyPlaceGunCmdImpl{0x7F324D};
inline constexpr ImplementationID kImportAndLoadPlaceGunCmdImpl{0x7F324E};
inline constexpr ImplementationID kPlaceGunClickCmdImpl{0x7F324F};
inline constexpr ImplementationID kPlaceGunItemCmdImpl{0x7F3250};
inline constexpr ImplementationID kPlaceGunUtilsImpl{0x7F3251};

// Clipping paths.
inline constexpr ClassID kSetClippingPathCmdBoss{25114};
inline constexpr ClassID kClippingPathGeneratorBoss{5911};
inline constexpr ClassID kPathOffsetterBoss{31233};
inline constexpr ClassID kUseClippingPathCmdBoss{0x7F3204};
inline constexpr PMIID IID_IPATHGEOMETRY{5839};
inline constexpr PMIID IID_ICLIPPINGPATHGENERATOR{5905};
inline constexpr PMIID IID_IPATHOFFSETTER{0x7F3282};
inline constexpr ImplementationID kPathGeometryImpl{0x7F3240};
inline constexpr ImplementationID kPathGeometryDataImpl{0x7F3241};
inline constexpr ImplementationID kSetClippingPathCmdImpl{0x7F3242};
inline constexpr ImplementationID kClippingPathGeneratorImpl{0x7F3243};
inline constexpr ImplementationID kPathOffsetterImpl{0x7F3244};
inline constexpr ImplementationID kUseClippingPathCmdImpl{0x7F3245};

// Clipboard data and paste-into.
inline constexpr ClassID kClipboardDataBoss{0x7F3205};
inline constexpr PMIID IID_ICLIPBOARDDATA{0x7F3283};
inline constexpr PMIID IID_ICLIPBOARDITEMLIST{3843};
inline constexpr ImplementationID kClipboardDataImpl{0x7F3246};
inline constexpr ClassID kDeleteContentCmdBoss{5903};
inline constexpr PMIID IID_IPATHUTILS{11312};
inline constexpr PMIID IID_IPASTEINTOCHECK{11338};
inline constexpr ImplementationID kPathUtilsImpl{0x7F3247};
inline constexpr ImplementationID kPasteIntoCheckImpl{0x7F3248};
inline constexpr ImplementationID kDeleteContentCmdImpl{0x7F3249};
inline constexpr ImplementationID kPictureImportProviderImpl{0x7F324A};
inline constexpr ImplementationID kPictureImageReaderImpl{0x7F324B};
