/*
 * Turns a progress bar's position into a ProgressLine and hands it to the one registered sink.
 * EchoProgress finds the dialog that owns the bar, takes its title and walks its widgets for text.
 * Without a sink it returns before any of that work.
 */
#include "ProgressEcho.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "UIDriver.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

ProgressEchoSink& Sink() {
    static ProgressEchoSink sink;
    return sink;
}

void CollectTexts(const IPMUnknown* panel, std::string* out, int depth) {
    InterfacePtr<IPanelControlData> children(panel, IID_IPANELCONTROLDATA);
    // Stops at a widget without children, or more than eight levels below the dialog.
    if (!children || depth > 8) return;
    for (int32_t i = 0; i < children->Length(); ++i) {
        IControlView* child = children->GetWidget(i);
        if (!child) continue;
        IWidgetNode* node = NodeOf(child);
        if (node && node->GetKind() == WidgetKind::StaticText) {
            InterfacePtr<ITextControlData> text(child, IID_ITEXTCONTROLDATA);
            const std::string shown = text ? ShownText(text->GetString()) : std::string();
            if (!shown.empty()) {
                if (!out->empty()) *out += " / ";
                *out += shown;
            }
        }
        CollectTexts(child, out, depth + 1);
    }
}

}  // namespace

void SetProgressEcho(ProgressEchoSink sink) { Sink() = std::move(sink); }

void EchoProgress(const IPMUnknown* bar, int32_t value, int32_t minimum, int32_t maximum) {
    if (!Sink()) return;
    ProgressLine line;
    const int64_t span = int64_t{maximum} - minimum;
    // Computed in 64 bits so that a wide range can't overflow: 5 in 0..20 gives 25. An empty range
    // counts as 100.
    line.percent = span > 0 ? static_cast<int32_t>((int64_t{value} - minimum) * 100 / span) : 100;
    InterfacePtr<IPMUnknown> dialog(QueryOwningDialog(bar));
    if (InterfacePtr<IDialog> d(dialog, IID_IDIALOG); d) line.title = ShownText(d->GetTitle());
    if (dialog) CollectTexts(dialog.get(), &line.text, 0);
    Sink()(line);
}

}  // namespace host::ui
