// The status message: one line, shown or not.
#include "CPMUnknown.h"
#include "IStatusMessage.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Keeps one message and a separate shown flag, so that showing an empty string still counts as
// shown, while hiding drops the text as well and a later read gives an empty string.
class StatusMessage : public CPMUnknown<IStatusMessage> {
public:
    using CPMUnknown::CPMUnknown;

    void Show(const PMString& message) override {
        message_ = message;
        shown_ = true;
    }
    void Hide() override {
        message_ = PMString();
        shown_ = false;
    }
    bool IsShown() const override { return shown_; }
    PMString GetMessage() const override { return message_; }

private:
    PMString message_;
    bool shown_ = false;
};

REGISTER_IMPLEMENTATION(StatusMessage, kStatusMessageImpl.Get());

}  // namespace
}  // namespace host::ui
