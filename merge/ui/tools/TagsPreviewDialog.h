// The tagged-text preview (view 303): before tagged text built from merge
// data is imported, the text is shown in an editable field. OK keeps the
// edit and the preview switch (unticked, later imports go without the
// preview); Cancel imports the text as it was built. Installed as the
// import's preview step. Main thread only, inside the modal dialog.
#pragma once

#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

// The module-wide preview string: the text the dialog shows and edits.
PMString& TagsPreviewString();

// The import's preview step: `text` (platform bytes) through the dialog.
void PreviewTaggedText(std::string* text);

class VNCVIDTagsPreviewDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

// The host's default dialog observer.
class VNCVIDTagsPreviewDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
