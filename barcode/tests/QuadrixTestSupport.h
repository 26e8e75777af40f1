// A host with Quadrix's code registered as the Quadrix plug-in, and what
// the tests read of a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IAdornmentList.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "ResourceLocator.h"
#include "DocumentFixture.h"
#include "TestHost.h"
#include "frametag/FrameTagData.h"

extern "C" IPlugIn* GetPlugIn();

namespace quadrixtest {

inline host::HostOptions LinkedQuadrix() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Quadrix", GetPlugIn());
    return options;
}

// A document of one letter-size page holding `items` (layout description
// items, as JSON).
inline hosttest::DocumentFixture::Description OnePage(const std::string& items) {
    return {R"({"format": "corvane-layout", "version": 1,
               "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
               "layers": [{"name": "Layer 1"}],
               "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" +
            items + "]}]}"};
}

// The item's bar-code tag block; empty when it has none.
inline std::vector<uint8_t> TagBlockOf(const UIDRef& item) {
    InterfacePtr<IFrameTagData> data(InstantiateAs<IFrameTagData>(item, IID_IQDXMFRAMETAGDATA));
    if (!data || !data->GetData()) return {};
    const auto* bytes = static_cast<const uint8_t*>(data->GetData());
    return std::vector<uint8_t>(bytes, bytes + data->GetDataLength());
}

// Whether the item carries the bar-code adornment.
inline bool HasBarcodeMarker(const UIDRef& item) {
    InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(item));
    return list && list->HasAdornment(kQDXMFrameTagAdornmentBoss);
}

// One of the plug-in's dialogs opened without a modal loop, so that a test
// can work its widgets; null when the resource does not make one.
inline InterfacePtr<IDialog> OpenModelessDialog(RsrcID dialog) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    const ResourceLocator view("en_US", PluginID{0x169B00}, kViewRsrcType, dialog, 1);
    InterfacePtr<IDialog> opened(mgr ? mgr->CreateNewDialog(view, IDialog::kModeless) : nullptr);
    if (opened) opened->Open();
    return opened;
}

}  // namespace quadrixtest
