#include "PageRenderer.h"

#include <algorithm>
#include <filesystem>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "Database.h"
#include "DocumentFile.h"
#include "EmbeddedFiles.h"
#include "HostSession.h"
#include "IAdornmentList.h"
#include "IAdornmentShape.h"
#include "IAttributeStrand.h"
#include "IDocumentLayer.h"
#include "ITextModel.h"
#include "IPDFAttributes.h"
#include "IPlacedContent.h"
#include "IGraphicStyle.h"
#include "IFileData.h"
#include "IItemVisibility.h"
#include "IPageMaster.h"
#include "IPathGeometry.h"
#include "IStoryFrameList.h"
#include "LayoutModel.h"
#include "RenderColors.h"
#include "StoryComposition.h"
#include "TextFrames.h"

namespace host {

using namespace host::layout;

PageRenderer::PageRenderer(IDataBase* db, GraphicsPort* port, DrawEventHook* hook, RenderOptions options)
    : db_(db), port_(port), hook_(hook ? hook : &defaultHook_), options_(options) {}

void PageRenderer::Warn(const std::string& message) {
    if (warned_.insert(message).second) warnings_.push_back(message);
}

bool PageRenderer::Shows(UID item) const {
    if (InterfacePtr<IItemVisibility> visibility = Query<IItemVisibility>(db_, item, IID_IITEMVISIBILITY))
        if (visibility->IsHidden()) return false;
    if (options_.printing)
        if (InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db_, item, IID_IGRAPHICSTYLE))
            if (style->IsNonPrinting()) return false;
    return true;
}

namespace {

// Top-level items of `spread` that lie on `page`, in stacking order, of the
// layers that show.
std::vector<UID> ItemsOnPage(IDataBase* db, UID spread, UID page, bool printing, const PMReal bleed[4]) {
    std::vector<UID> out;
    const PMRect p = SpreadBounds(db, page);
    const PMRect reach(p.Left() - bleed[0], p.Top() - bleed[1], p.Right() + bleed[2], p.Bottom() + bleed[3]);
    for (UID spreadLayer : SpreadLayersOf(db, spread)) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocLayerOf(db, spreadLayer), IID_IDOCUMENTLAYER);
        if (layer && (!layer->IsVisible() || (printing && !layer->IsPrintable()))) continue;
        for (UID item : LayerItems(db, spreadLayer)) {
            if (IsPage(db, item)) continue;
            const std::vector<UID> pages = PagesOfItem(db, item);
            // An item wholly in the bleed is on no page, yet prints with it.
            if (std::find(pages.begin(), pages.end(), page) != pages.end() ||
                (pages.empty() && OverlapArea(SpreadBounds(db, item), reach) > 0))
                out.push_back(item);
        }
    }
    return out;
}

}  // namespace

bool PageRenderer::RenderPage(UID page) {
    if (!IsPage(db_, page)) return false;
    DrawMaster(page, 0);
    const UID spread = SpreadOf(db_, page);
    const PMMatrix spreadToPage = Inverse(InnerToSpread(db_, page));
    for (UID item : ItemsOnPage(db_, spread, page, options_.printing, options_.bleed))
        DrawTopLevel(item, PMMatrix(InnerToSpread(db_, item)).PostConcat(spreadToPage));
    hook_->EndOfPage(db_, page);
    return true;
}

bool PageRenderer::RenderSpread(UID spread) {
    if (!IsSpread(db_, spread) || IsMasterSpread(db_, spread)) return false;
    for (UID page : PagesOf(db_, spread)) {
        port_->Save();
        port_->Concat(InnerToSpread(db_, page));
        DrawMaster(page, 0);
        port_->Restore();
    }
    for (UID spreadLayer : SpreadLayersOf(db_, spread)) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db_, DocLayerOf(db_, spreadLayer), IID_IDOCUMENTLAYER);
        if (layer && (!layer->IsVisible() || (options_.printing && !layer->IsPrintable()))) continue;
        for (UID item : LayerItems(db_, spreadLayer)) {
            if (IsPage(db_, item)) continue;
            port_->Save();
            port_->Concat(InnerToSpread(db_, item));
            DrawItem(item);
            port_->Restore();
        }
    }
    return true;
}

void PageRenderer::DrawMaster(UID page, int32_t depth) {
    InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db_, page, IID_IPAGEMASTER);
    if (!applied || depth > 8) return;
    const UID master = applied->GetMasterSpreadUID();
    if (!IsMasterSpread(db_, master)) return;
    const std::vector<UID> masterPages = PagesOf(db_, master);
    const int32_t index = applied->GetMasterPageIndex();
    if (index < 0 || index >= int32_t(masterPages.size())) return;
    const UID masterPage = masterPages[std::size_t(index)];
    // The master page stands where the page stands: its own master's items
    // come first, drawn in the master page's space, which is the page's.
    DrawMaster(masterPage, depth + 1);
    const PMMatrix spreadToPage = Inverse(InnerToSpread(db_, masterPage));
    for (UID item : ItemsOnPage(db_, master, masterPage, options_.printing, options_.bleed)) {
        if (applied->IsOverridden(item)) continue;
        DrawTopLevel(item, PMMatrix(InnerToSpread(db_, item)).PostConcat(spreadToPage));
    }
}

bool PageRenderer::RenderItems(const std::vector<UID>& items, const PMMatrix& spreadToTarget) {
    for (UID item : items) {
        if (!IsPageItem(db_, item)) continue;
        DrawTopLevel(item, PMMatrix(InnerToSpread(db_, item)).PostConcat(spreadToTarget));
    }
    return true;
}

void PageRenderer::DrawTopLevel(UID item, const PMMatrix& itemToTarget) {
    const bool shows = Shows(item);
    if (shows) hook_->BeforeTopLevelItem(db_, item);
    port_->Save();
    port_->Concat(itemToTarget);
    DrawItem(item);
    port_->Restore();
    if (shows) hook_->AfterTopLevelItem(db_, item);
}

// The port's transform is the item's inner space when this is called.
void PageRenderer::DrawItem(UID item) {
    if (!Shows(item)) return;
    hook_->BeforeItem(db_, item);
    if (hook_->DrawItem(db_, item)) {
        const bool withData = hook_->DrawItemData(db_, item);
        const ClassID cls = db_->GetClass(item);
        if (cls == kGroupItemBoss) {
            for (UID member : Children(db_, item)) {
                port_->Save();
                port_->Concat(InnerToParent(db_, member));
                DrawItem(member);
                port_->Restore();
            }
        } else if (cls == kImageItemBoss || cls == kPDFItemBoss || cls == kEPSItemBoss) {
            DrawPlaced(item, withData);
        } else if (cls == kSplineItemBoss) {
            DrawFrame(item, withData);
        }
        DrawAdornments(item);
    }
    hook_->AfterItem(db_, item);
}

void PageRenderer::AddPath(UID item, PMReal outset) {
    Held<ItemGeometryImpl> geometry(db_, item, IID_IGEOMETRY);
    if (!geometry) return;
    const std::vector<PMPoint>& path = geometry->Path();
    if (path.size() < 3) return;
    if (outset != 0 && geometry->PathIsRectangle()) {
        const PMRect box = geometry->GetPathBoundingBox();
        port_->MoveTo(PMPoint(box.Left() - outset, box.Top() - outset));
        port_->LineTo(PMPoint(box.Right() + outset, box.Top() - outset));
        port_->LineTo(PMPoint(box.Right() + outset, box.Bottom() + outset));
        port_->LineTo(PMPoint(box.Left() - outset, box.Bottom() + outset));
        port_->ClosePath();
        return;
    }
    port_->MoveTo(path[0]);
    for (std::size_t i = 1; i < path.size(); ++i) port_->LineTo(path[i]);
    port_->ClosePath();
}

void PageRenderer::ClipToClippingPath(UID item) {
    InterfacePtr<IPathGeometry> clip = Query<IPathGeometry>(db_, item, IID_IPATHGEOMETRY);
    if (!clip || !clip->IsClippingOn()) return;
    bool any = false;
    for (int32_t i = 0; i < clip->GetNumPaths(); ++i) {
        const std::vector<PMPoint>& path = clip->GetPath(i);
        if (!clip->IsPathClosed(i) || path.size() < 3) continue;  // an open path encloses nothing
        port_->MoveTo(path[0]);
        for (std::size_t p = 1; p < path.size(); ++p) port_->LineTo(path[p]);
        port_->ClosePath();
        any = true;
    }
    if (any) port_->ClipPath();
}

void PageRenderer::DrawFrame(UID frame, bool withData) {
    InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db_, frame, IID_IGRAPHICSTYLE);
    PortColor fill, stroke;
    const bool hasFill = style && SwatchColor(db_, style->GetFillSwatchUID(), style->GetFillTint(), &fill);
    const bool hasStroke = style && style->GetStrokeWeight() > 0 &&
                           SwatchColor(db_, style->GetStrokeSwatchUID(), style->GetStrokeTint(), &stroke);
    if (hasFill) {
        AddPath(frame, 0);
        port_->PaintPath(&fill, nullptr, nullptr);
    }
    if (withData) {
        if (TextItemOf(db_, frame).IsValid()) DrawText(frame);
        for (UID child : Children(db_, frame)) {
            const ClassID cls = db_->GetClass(child);
            if (cls != kImageItemBoss && cls != kPDFItemBoss && cls != kEPSItemBoss && cls != kGroupItemBoss &&
                cls != kSplineItemBoss)
                continue;
            // A frame's content shows only inside the frame.
            port_->Save();
            AddPath(frame, 0);
            port_->ClipPath();
            port_->Concat(InnerToParent(db_, child));
            ClipToClippingPath(child);
            DrawItem(child);
            port_->Restore();
        }
    }
    if (hasStroke) {
        PortStroke line;
        line.weight = style->GetStrokeWeight();
        if (style->GetStrokeType() == kDashedStrokeTypeBoss) line.dashes = {line.weight * 3, line.weight * 2};
        // Inside and outside strokes move a rectangle's path by half the
        // weight; other shapes are stroked on their path.
        const PMReal half = line.weight / 2;
        const PMReal outset = style->GetStrokeAlignment() == IGraphicStyle::kInside    ? -half
                              : style->GetStrokeAlignment() == IGraphicStyle::kOutside ? half
                                                                                      : 0;
        AddPath(frame, outset);
        port_->PaintPath(nullptr, &stroke, &line);
    }
}

namespace {

// A run's width without the white space that hangs at the end of its line.
PMReal SetWidth(const ComposedRun& run, const ComposedLine& line) {
    const PMReal width = run.Width();
    const PMReal lineEnd = line.x + line.width;
    return std::max<PMReal>(0, std::min(width, lineEnd - run.x));
}

}  // namespace

void PageRenderer::DrawText(UID frame) {
    const UID textItem = TextItemOf(db_, frame);
    const UID story = StoryOfTextItem(db_, textItem);
    InterfacePtr<IStoryFrameList> frames = Query<IStoryFrameList>(db_, story, IID_ISTORYFRAMELIST);
    if (!frames) return;
    const int32_t index = frames->GetFrameIndex(textItem);
    // The change log keeps a kept composition current, so a draw takes it
    // as it stands rather than building the story's input again to compare
    // (every page of a merge would rebuild each story it shows). Held while
    // it is read.
    const auto wax = ComposeStory(db_, story, false);
    if (!wax || index < 0) return;
    const PMRect box = PathBox(db_, frame);
    const PMReal originX = box.Left(), originY = box.Top();
    const std::u16string& text = wax->Text();
    // What the lines' text adornments are read from, once for the frame.
    TextAdornmentSource adornments;
    if (HostSession* session = HostSession::Current(); session && session->Model().HasTextAdornments()) {
        adornments.story = story;
        adornments.model = Query<ITextModel>(db_, story, IID_ITEXTMODEL);
        if (adornments.model)
            adornments.chars.reset(static_cast<IAttributeStrand*>(
                adornments.model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    }
    // The lists are the renderer's, kept for the next frame: the anchored
    // items, which draw text of their own, come after the lines.
    std::vector<PortGlyph>& glyphs = glyphs_;
    std::vector<int32_t>& clusterStarts = clusterStarts_;
    std::u16string& capitals = capitals_;
    for (const ComposedLine& line : wax->Lines()) {
        if (line.frame != index) continue;
        for (const ComposedRun& run : line.runs) {
            if (run.inlineObject || run.glyphs.empty()) continue;
            glyphs.clear();
            PMReal pen = run.x;
            const int32_t runEnd = run.textStart + run.textLength;
            // A cluster's text ends where the next cluster in text order
            // starts: right-to-left runs list their glyphs the other way.
            clusterStarts.clear();
            for (const ComposedGlyph& g : run.glyphs) clusterStarts.push_back(g.textIndex);
            // Left to right the starts come in order: the next one is found
            // walking on with the glyphs instead of searched for each.
            const bool inOrder = std::is_sorted(clusterStarts.begin(), clusterStarts.end());
            if (!inOrder) std::sort(clusterStarts.begin(), clusterStarts.end());
            auto walked = clusterStarts.begin();
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const ComposedGlyph& g = run.glyphs[i];
                if (g.glyph >= 0) {
                    // The glyph's text: its cluster, given with the cluster's
                    // first glyph only; the missing glyph (0) stands for none.
                    auto next = walked;
                    if (inOrder) {
                        while (next != clusterStarts.end() && *next <= g.textIndex) ++next;
                        walked = next;
                    } else {
                        next = std::upper_bound(clusterStarts.begin(), clusterStarts.end(), g.textIndex);
                    }
                    const int32_t end = next == clusterStarts.end() ? runEnd : std::min(*next, runEnd);
                    const bool first = g.glyph != 0 && (i == 0 || run.glyphs[i - 1].textIndex != g.textIndex);
                    PortGlyph out;
                    out.glyph = uint32_t(g.glyph);
                    out.x = originX + pen + g.xOffset;
                    out.y = originY + run.y + g.yOffset;
                    out.textStart = g.textIndex - run.textStart;
                    out.textLength = first ? std::max(0, end - g.textIndex) : 0;
                    glyphs.push_back(out);
                }
                pen += g.advance;
            }
            if (glyphs.empty()) continue;
            PortColor color;
            if (!SwatchColor(db_, UID(run.fill), run.fillTint, &color)) {
                if (run.fill != 0) continue;  // "None": the text draws nothing
                color = PortColor::CMYK(0, 0, 0, run.fillTint / 100);
            }
            std::u16string_view runText =
                std::u16string_view(text).substr(std::size_t(std::clamp<int32_t>(run.textStart, 0, int32_t(text.size()))),
                                                 std::size_t(std::max(0, run.textLength)));
            // Capitals set from lower-case text give back what they show: a
            // glyph maps to one text in the whole file.
            if (run.capitalization != Capitalization::kNormal) {
                capitals.assign(runText);
                for (char16_t& c : capitals)
                    if (!U16_IS_SURROGATE(c)) c = char16_t(u_toupper(c));
                runText = capitals;
            }
            port_->DrawGlyphs(run.face, run.pointSize, color, glyphs.data(), glyphs.size(), runText);
            // Underline and strikethrough: bands under the run's set width,
            // in the text's colour, as the face measures them.
            const PMReal left = originX + run.x, right = originX + run.x + SetWidth(run, line);
            const auto band = [&](PMReal offset, PMReal thickness) {
                if (thickness <= 0 || right <= left) return;
                const PMReal top = originY + run.y + offset - thickness / 2;
                port_->MoveTo(PMPoint(left, top));
                port_->LineTo(PMPoint(right, top));
                port_->LineTo(PMPoint(right, top + thickness));
                port_->LineTo(PMPoint(left, top + thickness));
                port_->ClosePath();
                port_->PaintPath(&color, nullptr, nullptr);
            };
            if (run.underline) band(run.underlineOffset, run.underlineThickness);
            if (run.strikethrough) band(run.strikethroughOffset, run.strikethroughThickness);
        }
        if (adornments.chars) DrawTextAdornments(adornments, line, PMPoint(originX, originY));
    }
    // Anchored items stand in the frame's inner space.
    for (UID anchor : AnchoredObjectsInText(db_, frame)) {
        port_->Save();
        port_->Concat(InnerToParent(db_, anchor));
        for (UID member : Children(db_, anchor)) {
            port_->Save();
            port_->Concat(InnerToParent(db_, member));
            DrawItem(member);
            port_->Restore();
        }
        port_->Restore();
    }
}

void PageRenderer::DrawPlaced(UID item, bool withData) {
    const ClassID cls = db_->GetClass(item);
    InterfacePtr<IFileData> file = Query<IFileData>(db_, item, IID_IPLACEDFILE);
    std::string path = file ? file->GetFile().GetPath() : std::string();
    const PMRect box = PathBox(db_, item);
    // A frame of no width or height shows nothing; drawing into it would
    // take a matrix that cannot be inverted.
    if (!withData || path.empty() || box.Width() <= 0 || box.Height() <= 0) return;
    if ((cls == kImageItemBoss && options_.omitPictures) || (cls == kEPSItemBoss && options_.omitEPS)) return;
    std::string error;
    // An embedded link draws from the bytes the document keeps, whether or
    // not its file is still there.
    InterfacePtr<IPlacedContent> content = Query<IPlacedContent>(db_, item, IID_IPLACEDCONTENT);
    if (content && content->IsEmbedded() && !content->GetEmbeddedBytes().empty() &&
        !pdf::EmbeddedFilePathOfItem(db_, item, content->GetEmbeddedBytes(), file->GetFile().GetPath(), &path,
                                     &error)) {
        path.clear();
    }
    if (cls == kImageItemBoss) {
        if (path.empty() || !port_->DrawImage(path, box, &error)) Warn(error);
        return;
    }
    if (path.empty()) {
        // Kept bytes that cannot be written out: the grey box below.
    } else if (cls == kPDFItemBoss) {
        if (content && content->GetInfo().kind == PlacedFileInfo::kHostDocument) {
            if (DrawDocumentPage(item, path, box, &error)) return;
        } else {
            // The page and the box chosen when the file was placed.
            InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(db_, item, IID_IPDFATTRIBUTES);
            const int32_t page = attributes ? attributes->GetPageIndex() : 0;
            const int32_t crop = attributes ? attributes->GetCropCode() : 0;
            if (port_->DrawPlacedFile(path, false, page, crop, box, &error)) return;
        }
    } else if (port_->DrawPlacedFile(path, true, 0, 0, box, &error)) {
        return;
    }
    if (!error.empty()) Warn(error);
    // What cannot be shown stands as a grey box of its bounds.
    PortColor grey;
    grey.space = PortColor::kGray;
    grey.v[0] = 0.5;
    port_->MoveTo(PMPoint(box.Left(), box.Top()));
    port_->LineTo(PMPoint(box.Right(), box.Top()));
    port_->LineTo(PMPoint(box.Right(), box.Bottom()));
    port_->LineTo(PMPoint(box.Left(), box.Bottom()));
    port_->ClosePath();
    port_->PaintPath(&grey, nullptr, nullptr);
}

bool PageRenderer::DrawDocumentPage(UID item, const std::string& path, const PMRect& dest, std::string* error) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    if (ec) {
        *error = "the placed file \"" + path + "\" is missing";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    InterfacePtr<IPDFAttributes> attributes = Query<IPDFAttributes>(db_, item, IID_IPDFATTRIBUTES);
    const int32_t index = attributes ? attributes->GetPageIndex() : 0;
    // A port that keeps groups keeps each page of each version of a file once.
    const std::string key = "document " + file.string() + " " + std::to_string(size) + " " + std::to_string(time) +
                            " " + std::to_string(index);
    if (port_->ShowGroup(key, dest)) return true;
    if (std::find(placing_->begin(), placing_->end(), file.string()) != placing_->end()) {
        *error = "the document \"" + path + "\" places itself and is shown once";
        return false;
    }
    if (placing_->size() >= 8) {
        *error = "the document \"" + path + "\" is placed too deeply inside other placed documents to be shown";
        return false;
    }
    Database document;
    std::string why;
    if (!docfile::Open(file, document, &why)) {
        *error = "the placed document \"" + path + "\" cannot be read: " + why;
        return false;
    }
    const std::vector<UID> pages = DocumentPages(&document);
    if (pages.empty()) {
        *error = "the placed document \"" + path + "\" has no pages";
        return false;
    }
    const UID page = pages[std::size_t(std::clamp<int32_t>(index, 0, int32_t(pages.size()) - 1))];
    // The page as it is now (the import's box is what it was then).
    const PMRect pageBox = PathBox(&document, page);
    const PMRect box(0, 0, pageBox.Width(), pageBox.Height());
    if (box.Width() <= 0 || box.Height() <= 0) return false;
    // Draw events belong to the document being drawn, not to the one placed.
    PageRenderer inner(&document, port_, nullptr, options_);
    inner.placing_ = placing_;
    placing_->push_back(file.string());
    port_->BeginGroup(key, box, dest);
    inner.RenderPage(page);
    port_->EndGroup();
    placing_->pop_back();
    for (const std::string& warning : inner.Warnings()) Warn(warning);
    return true;
}

// The port's transform is the item's inner space here.
void PageRenderer::DrawAdornments(UID item) {
    InterfacePtr<IAdornmentList> list = Query<IAdornmentList>(db_, item, IID_IADORNMENTLIST);
    if (!list || list->GetCount() == 0) return;
    HostSession* session = HostSession::Current();
    if (!session) return;
    AdornmentDrawData data;
    data.port = port_;
    data.innerToPasteboard = InnerToPasteboard(db_, item);
    data.hasView = options_.hasView;
    data.pasteboardToWindow = options_.pasteboardToWindow;
    data.windowToPasteboard = options_.pasteboardToWindow;
    if (!data.windowToPasteboard.Invert()) data.windowToPasteboard = PMMatrix();
    const UIDRef ref(db_, item);
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        InterfacePtr<IAdornmentShape> adornment(
            static_cast<IAdornmentShape*>(session->Model().CreateObject(list->GetAdornment(i), IID_IADORNMENTSHAPE)));
        if (!adornment || adornment->GetDrawOrder() != kAdornmentDrawOrderAfterContent) continue;
        port_->Save();
        adornment->Draw(ref, data, kAdornmentDrawOrderAfterContent, options_.drawFlags);
        port_->Restore();
    }
}

// Each strand run of the line that carries a bound attribute goes to its
// adornments as its part of the line: the glyphs the composer set for it,
// and a glyph -1 for the line's end when the part reaches it.
void PageRenderer::DrawTextAdornments(const TextAdornmentSource& source, const ComposedLine& line,
                                      const PMPoint& origin) {
    HostSession* session = HostSession::Current();
    if (!session) return;
    ITextModel* model = source.model.get();
    const UID story = source.story;
    const int32_t lineEnd = line.textStart + line.textLength;
    AttributeBossList& overrides = adornmentOverrides_;
    for (int32_t index = line.textStart; index < lineEnd;) {
        int32_t runLength = 0;
        if (!source.chars->GetRunAttributes(index, &overrides, &runLength) || runLength <= 0) break;
        const int32_t end = std::min(lineEnd, index + runLength);
        for (int32_t n = 0; n < overrides.CountBosses(); ++n) {
            const ClassID attribute = overrides.GetClassN(n);
            auto found = textAdornments_.find(attribute.Get());
            if (found == textAdornments_.end()) {
                std::vector<InterfacePtr<ITextAdornment>> made;
                for (ClassID cls : session->Model().TextAdornmentsFor(attribute)) {
                    InterfacePtr<ITextAdornment> a(
                        static_cast<ITextAdornment*>(session->Model().CreateObject(cls, IID_ITEXTADORNMENT)));
                    if (a) made.push_back(std::move(a));
                }
                std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
                    return a->GetDrawPriority() < b->GetDrawPriority();
                });
                found = textAdornments_.emplace(attribute.Get(), std::move(made)).first;
            }
            if (found->second.empty()) continue;
            // One run's part at a time: its lists keep their room for the next.
            TextAdornmentRun& part = adornmentPart_;
            part.glyphs.clear();
            part.advances.clear();
            part.matrices.clear();
            part.x = part.y = part.width = 0;
            part.placedGlyphs = 0;
            part.segmentTop = part.segmentHeight = 0;
            part.textModel = model;
            part.story = UIDRef(db_, story);
            part.start = index;
            part.length = end - index;
            part.attribute = attribute;
            part.port = port_;
            bool first = true;
            for (const ComposedRun& run : line.runs) {
                PMReal pen = run.x;
                for (const ComposedGlyph& g : run.glyphs) {
                    if (g.textIndex >= index && g.textIndex < end) {
                        const PMReal gx = origin.X() + pen, gy = origin.Y() + run.y;
                        if (first) part.x = gx, part.y = gy, first = false;
                        part.glyphs.push_back(g.glyph);
                        part.advances.push_back(g.advance);
                        part.matrices.emplace_back(1, 0, 0, 1, gx + g.xOffset, gy + g.yOffset);
                        part.width += g.advance;
                    }
                    pen += g.advance;
                }
            }
            if (first) continue;  // nothing of it was set (an inline object)
            for (const PMMatrix& m : part.matrices) {
                if (m.TY() != part.y) {
                    part.placedGlyphs = static_cast<int32_t>(part.matrices.size());
                    part.segmentTop = origin.Y() + line.y - line.ascent;
                    part.segmentHeight = line.ascent + line.descent;
                    break;
                }
            }
            if (end == lineEnd && part.glyphs.back() != -1) {
                part.glyphs.push_back(-1);
                part.advances.push_back(0);
                part.matrices.emplace_back(1, 0, 0, 1, part.x + part.width, part.y);
            }
            for (const auto& adornment : found->second) {
                port_->Save();
                adornment->Draw(part, options_.drawFlags);
                port_->Restore();
            }
        }
        index = end;
    }
}

}  // namespace host
