// PageRenderer: the one walk that draws a page, or a list of items, into a
// graphics port. It reads everything from the model at the moment it is
// called: what a page shows is the document as it stands then.
//
// A page: the items of its master (through the master's own master first),
// those overridden on the page left out, then the page's own items; on each
// level back to front. Items of an invisible layer and hidden items are
// never drawn; when printing, neither are items of a non-printing layer nor
// non-printing items. Frames fill, show their content clipped to their
// path (text is not clipped), then stroke; groups draw their members; a
// text frame draws its lines as composed (no second composition) and then
// its anchored items. A placed PDF shows the page and box it was placed
// with; a placed page of a host document is that document's page, read
// from its file and drawn by this same walk as a group of the port (a form
// in PDF, kept once per file and page). A placed file whose link is
// embedded is drawn from the bytes the document keeps (EmbeddedFiles.h),
// its file there or not.
//
// Each item passes the four points of the draw-event hook (DrawEventHook.h).
// The port's space is the page's: points, y down, origin at the page's top
// left corner. Problems that leave a page drawable (a missing picture, a
// font that cannot be read) are warnings; the page goes on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DrawEventHook.h"
#include "AttributeBossList.h"
#include "DrawingConstants.h"
#include "IAttributeStrand.h"
#include "GraphicsPort.h"
#include "HostExport.h"
#include "IDataBase.h"
#include "ITextAdornment.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMMatrix.h"
#include "UID.h"

namespace host {

struct ComposedLine;

struct RenderOptions {
    bool printing = true;      // leave out non-printing layers and items
    bool omitPictures = false; // leave placed image data out
    bool omitEPS = false;      // leave placed EPS data out
    // What the adornments are told this drawing is (DrawingConstants.h),
    // and the view it is for (layout view drawings only).
    int32_t drawFlags = kDrawOutput;
    bool hasView = false;
    PMMatrix pasteboardToWindow;
    // How far the output reaches past the page (left, top, right, bottom;
    // the export's bleeds): items that lie on no page but in that reach
    // print with the page.
    PMReal bleed[4] = {0, 0, 0, 0};
};

class HOST_API PageRenderer {
public:
    PageRenderer(IDataBase* db, GraphicsPort* port, DrawEventHook* hook = nullptr, RenderOptions options = {});

    // Draws `page` in its own space.
    bool RenderPage(UID page);
    // Draws `spread` in its own space: each page's master items on that
    // page, then every item of the spread (the pasteboard's too), layer by
    // layer.
    bool RenderSpread(UID spread);
    // Draws `items` (each with its descendants) with `spreadToTarget` taking
    // their spread's space to the port's.
    bool RenderItems(const std::vector<UID>& items, const PMMatrix& spreadToTarget);

    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    void DrawMaster(UID page, int32_t depth);
    bool Shows(UID topLevelItem) const;
    void DrawTopLevel(UID item, const PMMatrix& itemToTarget);
    void DrawItem(UID item);
    void DrawFrame(UID frame, bool withData);
    void DrawText(UID frame);
    // The item's page-item adornments, after its content.
    void DrawAdornments(UID item);
    // A story's text and character attributes, as its text adornments read them.
    struct TextAdornmentSource {
        UID story;
        InterfacePtr<ITextModel> model;
        InterfacePtr<IAttributeStrand> chars;
    };
    // The text adornments of the runs of `line` (frame origin at `origin`).
    void DrawTextAdornments(const TextAdornmentSource& source, const ComposedLine& line, const PMPoint& origin);
    void DrawPlaced(UID item, bool withData);
    // Clips to a placed item's own clipping path when it is drawn through it.
    void ClipToClippingPath(UID item);
    bool DrawDocumentPage(UID item, const std::string& path, const PMRect& dest, std::string* error);
    void AddPath(UID item, PMReal outset);
    void Warn(const std::string& message);

    IDataBase* db_;
    GraphicsPort* port_;
    DrawEventHook defaultHook_;
    DrawEventHook* hook_;
    RenderOptions options_;
    std::vector<std::string> warnings_;
    // Text adornments by attribute class, in priority order, made when first
    // needed in this drawing.
    std::map<uint32_t, std::vector<InterfacePtr<ITextAdornment>>> textAdornments_;
    // Scratch of the text drawing, kept between frames.
    std::vector<PortGlyph> glyphs_;
    std::vector<int32_t> clusterStarts_;
    std::u16string capitals_;
    AttributeBossList adornmentOverrides_;
    TextAdornmentRun adornmentPart_;
    std::set<std::string> warned_;
    // The host documents being drawn as placed pages, outermost first (a
    // document that places itself, directly or not, is drawn once).
    std::vector<std::string> placingOwn_;
    std::vector<std::string>* placing_ = &placingOwn_;
};

}  // namespace host
