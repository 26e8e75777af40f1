// The observer of a dialog whose class names none of its own: OK and
// Cancel.
#include "CDialogObserver.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

class DefaultDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

REGISTER_IMPLEMENTATION(DefaultDialogObserver, kDialogObserverImpl.Get());

}  // namespace
}  // namespace host::ui
