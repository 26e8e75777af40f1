// Two small behaviours the plug-in's resources attach to widgets: a list's
// column header that acts as a button (its dialog sorts on that column),
// and a picture button that toggles between its two pictures.
#include "CEventHandler.h"
#include "HostConstants.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IPictureSetData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace {

class VNCVListColumnHeaderEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonUp(const WidgetMouseEvent&) override {
        if (InterfacePtr<ISubject> subject{this, IID_ISUBJECT})
            subject->Change(kTrueStateMessage, ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}, this);
        return true;
    }
};

class PicIcoPictureWidgetEH : public DVHostedWidgetEH {
public:
    using DVHostedWidgetEH::DVHostedWidgetEH;
    bool LButtonDn(const WidgetMouseEvent& e) override {
        InterfacePtr<IBooleanControlData> state(this, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<IPictureSetData> pictures(this, IID_IPICTURESETDATA);
        if (!state || !pictures) return DVHostedWidgetEH::LButtonDn(e);
        RsrcID picture;
        if (state->IsSelected()) {
            state->Deselect(true, true);
            picture = pictures->GetFirstPicture();
        } else {
            state->Select(true, true);
            picture = pictures->GetSecondPicture();
        }
        if (picture.Get() != 0)
            if (InterfacePtr<IControlView> view{this, IID_ICONTROLVIEW}) view->SetRsrcID(picture);
        return true;
    }
};

REGISTER_IMPLEMENTATION(VNCVListColumnHeaderEH, 0x1B9E42);
REGISTER_IMPLEMENTATION(PicIcoPictureWidgetEH, 0x1B9E43);

}  // namespace
