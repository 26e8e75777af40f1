// The session's progress display and the host's own progress bars.
#include <algorithm>

#include "CPMUnknown.h"
#include "IProgressService.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "RangeProgressBar.h"
#include "UIDriver.h"

namespace host::ui {
namespace {

// Suspensions are counted, so nested callers each pair a Suspend with a Resume, and progress is
// shown again only after the last one. A surplus Resume is ignored.
class ProgressService : public CPMUnknown<IProgressService> {
public:
    using CPMUnknown::CPMUnknown;
    void Suspend() override { ++suspended_; }
    void Resume() override {
        if (suspended_ > 0) --suspended_;
    }
    bool IsSuspended() const override { return suspended_ > 0; }

private:
    int suspended_ = 0;
};

REGISTER_IMPLEMENTATION(ProgressService, kProgressServiceImpl.Get());

bool ProgressShown() {
    InterfacePtr<IProgressService> progress(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
    // Without a progress service nothing counts as shown.
    return progress && !progress->IsSuspended();
}

}  // namespace
}  // namespace host::ui

namespace {
// The head of a chain of live bars linked through outer_.
RangeProgressBar* gInnermostBar = nullptr;
}

// Reversed bounds are swapped, so 100 and 0 give the range 0..100, and the position starts at the
// lower one. Whether the bar is shown is decided here once; suspending later doesn't change it.
RangeProgressBar::RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool allowCancel)
    : title_(title),
      minimum_(std::min(minimum, maximum)),
      maximum_(std::max(minimum, maximum)),
      position_(minimum_),
      shown_(host::ui::ProgressShown()),
      allowCancel_(allowCancel),
      outer_(gInnermostBar) {
    gInnermostBar = this;
}

RangeProgressBar* RangeProgressBar::Current() { return gInnermostBar; }

RangeProgressBar::~RangeProgressBar() {
    // Bars are expected to end innermost first, which hands the place back to the enclosing bar.
    if (gInnermostBar == this) gInnermostBar = outer_;
    host::ui::IUIDriver* driver = host::ui::Driver();
    // The bar is recorded once, at its end, with its last position.
    if (!driver || !shown_) return;
    host::ui::UIEvent e;
    e.kind = host::ui::UIEvent::Kind::Progress;
    e.subject = "progress bar";
    e.text = host::ui::ShownText(title_);
    e.answer = position_;
    e.detail = "range " + std::to_string(minimum_) + ".." + std::to_string(maximum_) +
               (task_.IsEmpty() ? std::string() : "; " + host::ui::ShownText(task_));
    driver->Record(std::move(e));
}

void RangeProgressBar::SetPosition(int32_t position) { position_ = std::clamp(position, minimum_, maximum_); }

void RangeProgressBar::SetTaskText(const PMString& text) { task_ = text; }
