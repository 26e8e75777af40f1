#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glib.h>

namespace host {
namespace {

constexpr PMReal kFitTolerance = 1e-6;
// The shaping kept between compositions: so many paragraphs, so many bytes
// of text and glyphs at most (a merge sets ever new paragraphs; what it set
// long ago is only shaped again). Kept small, so that a long merge's memory
// stays flat: a shaped paragraph takes several kilobytes of heap.
constexpr std::size_t kParagraphCacheLimit = 1024;
constexpr std::size_t kParagraphCacheBytes = 8u << 20;
constexpr PMReal kAutoLeadingFactor = 1.2;
constexpr PMReal kFallbackTabInterval = 36;
// Cell text stands this far inside its cell on every side (a quarter of the
// cell's width when the cell is narrower than four insets).
constexpr PMReal kCellInset = 4;
// Cells grow to their text; tables taller than a column are overset anyway.
constexpr PMReal kUnboundedHeight = 1e9;

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kObjectReplacement = 0xFFFC;

// kHidden: a control character, which takes no room and draws nothing.
enum class ClusterKind : uint8_t { kGlyphs, kWhite, kTab, kForcedBreak, kParagraphEnd, kInline, kHidden };

bool IsSpecial(char16_t c) {
    return c == kTab || c == kLineFeed || c == kCarriageReturn || c == kObjectReplacement || IsHiddenControl(c);
}

ClusterKind KindOfSpecial(char16_t c) {
    switch (c) {
        case kTab: return ClusterKind::kTab;
        case kLineFeed: return ClusterKind::kForcedBreak;
        case kCarriageReturn: return ClusterKind::kParagraphEnd;
        case kObjectReplacement: return ClusterKind::kInline;
        default: return ClusterKind::kHidden;
    }
}

bool IsBreak(ClusterKind kind) { return kind == ClusterKind::kForcedBreak || kind == ClusterKind::kParagraphEnd; }

template <class T>
void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A size from the caller: negative or not finite counts as nothing.
PMReal GoodLength(PMReal length) { return std::isfinite(length) && length > 0 ? length : PMReal(0); }

PMReal TabAdvance(PMReal x, PMReal interval) {
    if (!(interval > kFitTolerance)) interval = kFallbackTabInterval;
    const PMReal next = (std::floor(x / interval + 1e-9) + 1) * interval;
    return next - x;
}

}  // namespace

// A character run clipped to one paragraph, with what it sets.
struct Composer::Slice {
    int32_t start = 0;  // in the paragraph
    int32_t end = 0;
    const CharacterStyle* style = nullptr;
    FontFace face;
    PMReal size = 0;
    PMReal ascent = 0;
    PMReal descent = 0;
    PMReal leading = 0;
    PMReal tracking = 0;  // points after each character
    PMReal shift = 0;     // baseline shift up, with the baseline position's
    bool smallCapital = false;  // lowercase letters set as capitals at the small caps size
};

struct Composer::Paragraph {
    struct Cluster {
        int32_t start = 0;  // in the paragraph
        int32_t length = 0;
        ClusterKind kind = ClusterKind::kGlyphs;
        mutable bool breakBefore = false;  // known once the paragraph is broken
        int32_t slice = 0;
        int32_t piece = -1;  // glyph source; -1 for a character set by the composer
        int32_t glyphBegin = 0;
        int32_t glyphEnd = 0;
        PMReal width = 0;  // natural width; tabs and inline objects are measured when set
    };
    std::vector<ShapedPiece> pieces;  // indexes in the paragraph
    std::vector<Cluster> clusters;    // in text order
    std::u16string text;              // as shaped
    // Most paragraphs fit their line whole: where a line may break is found
    // when a line first needs it.
    mutable bool broken = false;

    void Break(TextShaper& shaper) const {
        const std::vector<CharBreak> breaks = shaper.Breaks(text);
        for (const Cluster& cluster : clusters) cluster.breakBefore = breaks[std::size_t(cluster.start)].breakBefore;
        broken = true;
    }
};

namespace {

using Cluster = Composer::Paragraph::Cluster;

// Splits one shaped piece into clusters: the glyphs that share a first text
// index. Text that is not in increasing order (right-to-left) stays one
// cluster, so that no break falls inside it. Tracking goes into the glyphs.
void AddPieceClusters(ShapedPiece& piece, int32_t pieceIndex, int32_t slice, PMReal tracking,
                      std::vector<Cluster>& clusters) {
    std::vector<ShapedGlyph>& glyphs = piece.glyphs;
    bool ordered = true;
    for (std::size_t g = 1; g < glyphs.size(); ++g) ordered = ordered && glyphs[g].textIndex >= glyphs[g - 1].textIndex;
    const int32_t end = piece.start + piece.length;
    std::size_t g = 0;
    while (g < glyphs.size()) {
        std::size_t h = g + 1;
        if (ordered) {
            while (h < glyphs.size() && glyphs[h].textIndex == glyphs[g].textIndex) ++h;
        } else {
            h = glyphs.size();
        }
        Cluster cluster;
        cluster.start = ordered ? glyphs[g].textIndex : piece.start;
        const int32_t next = (ordered && h < glyphs.size()) ? glyphs[h].textIndex : end;
        cluster.length = std::max<int32_t>(next - cluster.start, 1);
        cluster.slice = slice;
        cluster.piece = pieceIndex;
        cluster.glyphBegin = int32_t(g);
        cluster.glyphEnd = int32_t(h);
        // Tracking follows each character, on the cluster's last glyph.
        glyphs[h - 1].advance += tracking * cluster.length;
        for (std::size_t k = g; k < h; ++k) cluster.width += glyphs[k].advance;
        clusters.push_back(cluster);
        g = h;
    }
}

// Text no glyph stands for (shaping failed) still needs its place in the
// lines: it becomes empty clusters, so every index lies in one line.
void FillGaps(std::vector<Cluster>& clusters, const std::vector<Composer::Slice>& slices, int32_t length) {
    std::vector<Cluster> filled;
    int32_t next = 0;
    auto sliceAt = [&](int32_t index) {
        for (std::size_t s = 0; s < slices.size(); ++s) {
            if (index < slices[s].end) return int32_t(s);
        }
        return int32_t(slices.size()) - 1;
    };
    auto fill = [&](int32_t until) {
        for (; next < until; ++next) {
            Cluster gap;
            gap.start = next;
            gap.length = 1;
            gap.slice = sliceAt(next);
            filled.push_back(gap);
        }
    };
    for (const Cluster& cluster : clusters) {
        if (cluster.start < next) continue;  // overlaps what is there
        fill(cluster.start);
        filled.push_back(cluster);
        next = cluster.start + cluster.length;
    }
    fill(length);
    clusters = std::move(filled);
}

}  // namespace

Composer::Composer(FontCatalog& catalog) : catalog_(catalog), shaper_(catalog) {}
Composer::~Composer() = default;

const Composer::Paragraph& Composer::ShapeParagraph(std::u16string_view text, const std::vector<Slice>& slices) {
    std::string key;
    key.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    for (const Slice& slice : slices) {
        AppendBytes(key, slice.start);
        AppendBytes(key, slice.end);
        AppendBytes(key, slice.face.faceIndex);
        AppendBytes(key, slice.size);
        AppendBytes(key, slice.tracking);
        key.append(slice.face.file).push_back('\0');
    }
    auto found = paragraphs_.find(key);
    if (found != paragraphs_.end()) return *found->second;

    auto paragraph = std::make_unique<Paragraph>();
    std::vector<ShapeSpan> spans;
    std::vector<int32_t> spanSlice;
    for (std::size_t s = 0; s < slices.size(); ++s) {
        int32_t i = slices[s].start;
        while (i < slices[s].end) {
            if (IsSpecial(text[std::size_t(i)])) {
                ++i;
                continue;
            }
            int32_t j = i;
            while (j < slices[s].end && !IsSpecial(text[std::size_t(j)])) ++j;
            spans.push_back({i, j - i, slices[s].face, slices[s].size});
            spanSlice.push_back(int32_t(s));
            i = j;
        }
    }
    paragraph->pieces = shaper_.Shape(text, spans);
    paragraph->text.assign(text);

    std::vector<Cluster>& clusters = paragraph->clusters;
    clusters.reserve(text.size());
    for (std::size_t p = 0; p < paragraph->pieces.size(); ++p) {
        ShapedPiece& piece = paragraph->pieces[p];
        const int32_t slice = spanSlice[std::size_t(piece.span)];
        AddPieceClusters(piece, int32_t(p), slice, slices[std::size_t(slice)].tracking, clusters);
    }
    for (std::size_t s = 0; s < slices.size(); ++s) {
        for (int32_t i = slices[s].start; i < slices[s].end; ++i) {
            if (!IsSpecial(text[std::size_t(i)])) continue;
            Cluster cluster;
            cluster.start = i;
            cluster.length = 1;
            cluster.kind = KindOfSpecial(text[std::size_t(i)]);
            cluster.slice = int32_t(s);
            clusters.push_back(cluster);
        }
    }
    std::sort(clusters.begin(), clusters.end(),
              [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    FillGaps(clusters, slices, int32_t(text.size()));
    for (Cluster& cluster : clusters) {
        if (cluster.kind != ClusterKind::kGlyphs) continue;
        bool white = true;
        for (int32_t i = cluster.start; i < cluster.start + cluster.length && white; ++i) {
            white = IsWhiteUnit(text, std::size_t(i));
        }
        if (white) cluster.kind = ClusterKind::kWhite;
    }

    std::size_t bytes = key.size() + paragraph->text.size() * sizeof(char16_t) +
                        paragraph->clusters.size() * sizeof(Cluster);
    for (const ShapedPiece& piece : paragraph->pieces) bytes += sizeof piece + piece.glyphs.size() * sizeof(ShapedGlyph);
    if (paragraphs_.size() >= kParagraphCacheLimit || paragraphBytes_ + bytes > kParagraphCacheBytes) {
        paragraphs_.clear();
        paragraphBytes_ = 0;
    }
    paragraphBytes_ += bytes;
    return *paragraphs_.emplace(std::move(key), std::move(paragraph)).first->second;
}

const std::optional<FontFace>& Composer::ResolveFace(const PMString& family, const PMString& style) {
    // Documents name few fonts; data that names ever new ones keeps none for long.
    if (facesVersion_ != catalog_.Version() || faces_.size() >= 256) {
        faces_.clear();
        facesVersion_ = catalog_.Version();
    }
    std::u16string key = family.UTF16();
    key.push_back(u'\0');
    key += style.UTF16();
    auto found = faces_.find(key);
    if (found == faces_.end()) found = faces_.emplace(std::move(key), catalog_.ResolveFace(family, style)).first;
    return found->second;
}

namespace {

// One UTF-16 unit as a capital; units that have none of one unit (and
// surrogates) stay as they are, so that every index keeps its character.
char16_t Capital(char16_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    const gunichar upper = g_unichar_toupper(c);
    return upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF) ? char16_t(upper) : c;
}

bool IsLowercase(char16_t c) { return !(c >= 0xD800 && c <= 0xDFFF) && g_unichar_islower(c) && Capital(c) != c; }

// `text` as its slices' capitalization sets it, into `cased`; a small caps
// slice splits into its lowercase parts (set smaller) and the rest.
void SetInCapitals(std::u16string_view text, std::vector<Composer::Slice>& slices, std::u16string& cased) {
    cased.assign(text);
    std::vector<Composer::Slice> split;
    for (const Composer::Slice& slice : slices) {
        const Capitalization caps = slice.style->capitalization;
        if (caps == Capitalization::kNormal) {
            split.push_back(slice);
            continue;
        }
        for (int32_t i = slice.start; i < slice.end;) {
            const bool lower = caps == Capitalization::kSmallCaps && IsLowercase(cased[std::size_t(i)]);
            int32_t j = i + 1;
            while (j < slice.end && (caps == Capitalization::kAllCaps ||
                                     IsLowercase(cased[std::size_t(j)]) == lower)) {
                ++j;
            }
            for (int32_t k = i; k < j; ++k) cased[std::size_t(k)] = Capital(cased[std::size_t(k)]);
            Composer::Slice part = slice;
            part.start = i;
            part.end = j;
            if (lower) {
                part.size *= kSmallCapsSize;
                part.ascent *= kSmallCapsSize;
                part.descent *= kSmallCapsSize;
                part.tracking *= kSmallCapsSize;
                part.smallCapital = true;
            }
            split.push_back(part);
            i = j;
        }
    }
    slices = std::move(split);
}

// One place for text: a column of a frame of the thread.
struct Place {
    int32_t frame = 0;
    int32_t column = 0;
    PMRect bounds;
};

// Where a flow of text goes on: the place, the lines already in it and the
// last of them (its baseline from the place's top, and its descent).
struct FlowState {
    std::size_t place = 0;
    int32_t linesInPlace = 0;
    PMReal previousBaseline = 0;
    PMReal previousDescent = 0;
};

struct InlineBox {
    PMReal width = 0;
    PMReal height = 0;
    int64_t id = 0;
    bool table = false;  // a table's block
};

// A table as set: its grid lines and its cells (into the composer's list).
struct TableSet {
    std::vector<PMReal> columnLeft;  // columns + 1 edges from the table's left
    std::vector<PMReal> rowTop;      // rows + 1 edges from its top
    std::vector<std::size_t> cells;
};

// A cell's text set inside its cell, in coordinates from its text's
// top-left corner until its table is placed.
struct CellSet {
    TableCellText cell;
    PMReal inset = 0;
    PMReal height = 0;  // what the cell needs: its text and both insets
    std::vector<ComposedLine> lines;
};

// What the layout of one composition needs at hand.
struct Setter {
    const std::u16string& text;
    const std::vector<Composer::Slice>& slices;
    const Composer::Paragraph& paragraph;
    int32_t paragraphStart;
    const ParagraphStyle& style;
    const std::map<int32_t, InlineBox>& inlines;
    FontCatalog& catalog;
    std::map<std::pair<std::string, PMReal>, std::pair<PMReal, PMReal>>& metrics;  // by file and size
    std::map<std::pair<std::string, PMReal>, LineMetrics>& lineMetrics;
    TextShaper& shaper;  // breaks the paragraph when a line needs it

    InlineBox InlineAt(int32_t index) const {
        auto found = inlines.find(paragraphStart + index);
        return found == inlines.end() ? InlineBox{} : found->second;
    }

    // The width of a cluster that starts at pen position x.
    PMReal Width(const Cluster& c, PMReal x) const {
        if (c.kind == ClusterKind::kTab) return TabAdvance(x, style.tabInterval);
        if (c.kind == ClusterKind::kInline) return InlineAt(c.start).width;
        return c.width;
    }

    // The end (exclusive cluster index) of the line that starts at `begin`
    // in a column `width` wide.
    int32_t BreakLine(int32_t begin, PMReal width) const {
        const auto& clusters = paragraph.clusters;
        PMReal x = 0;
        int32_t lastBreak = -1;
        for (int32_t i = begin; i < int32_t(clusters.size()); ++i) {
            const Cluster& c = clusters[std::size_t(i)];
            if (i > begin && c.breakBefore) lastBreak = i;
            if (IsBreak(c.kind)) return i + 1;
            const PMReal w = Width(c, x);
            if (c.kind != ClusterKind::kWhite && i > begin && x + w > width + kFitTolerance) {
                if (!paragraph.broken) {
                    paragraph.Break(shaper);
                    return BreakLine(begin, width);
                }
                return lastBreak > begin ? lastBreak : i;
            }
            x += w;
        }
        return int32_t(clusters.size());
    }

    LineMetrics Lines(const FontFace& face, PMReal size) const {
        const auto key = std::make_pair(face.file + '#' + std::to_string(face.faceIndex), size);
        auto found = lineMetrics.find(key);
        if (found != lineMetrics.end()) return found->second;
        return lineMetrics.emplace(key, catalog.Lines(face, size)).first->second;
    }

    std::pair<PMReal, PMReal> FaceMetrics(const FontFace& face, PMReal size) const {
        const auto key = std::make_pair(face.file + '#' + std::to_string(face.faceIndex), size);
        auto found = metrics.find(key);
        if (found != metrics.end()) return found->second;
        PMReal ascent = size * 0.8, descent = size * 0.2;
        catalog.Metrics(face, size, &ascent, &descent);
        return metrics.emplace(key, std::make_pair(ascent, descent)).first->second;
    }
};

struct LineShape {
    PMReal ascent = 0;
    PMReal descent = 0;
    PMReal leading = 0;
    bool block = false;  // holds a table
};

LineShape MeasureLine(const Setter& setter, int32_t begin, int32_t end) {
    LineShape shape;
    bool first = true;
    for (int32_t i = begin; i < end; ++i) {
        const Cluster& c = setter.paragraph.clusters[std::size_t(i)];
        const Composer::Slice& slice = setter.slices[std::size_t(c.slice)];
        const PMReal shift = slice.shift;
        PMReal ascent = slice.ascent, descent = slice.descent, leading = slice.leading;
        if (c.kind == ClusterKind::kInline) {
            const InlineBox box = setter.InlineAt(c.start);
            ascent = box.height;
            descent = 0;
            if (box.table) shape.block = true;
            else if (slice.style->leading < 0) leading = box.height * kAutoLeadingFactor;
        } else if (c.piece >= 0) {
            const ShapedPiece& piece = setter.paragraph.pieces[std::size_t(c.piece)];
            if (!(piece.face == slice.face)) std::tie(ascent, descent) = setter.FaceMetrics(piece.face, piece.size);
        }
        if (first || ascent + shift > shape.ascent) shape.ascent = ascent + shift;
        if (first || descent - shift > shape.descent) shape.descent = descent - shift;
        if (first || leading > shape.leading) shape.leading = leading;
        first = false;
    }
    return shape;
}

bool IsJustified(ParagraphAlignment alignment) {
    return alignment == ParagraphAlignment::kJustifyLeft || alignment == ParagraphAlignment::kJustifyCenter ||
           alignment == ParagraphAlignment::kJustifyRight || alignment == ParagraphAlignment::kJustifyFull;
}

// The share of the free width a line of this alignment leaves on its left.
PMReal LeftShare(ParagraphAlignment alignment, bool lastLine) {
    switch (alignment) {
        case ParagraphAlignment::kCenter: return 0.5;
        case ParagraphAlignment::kRight: return 1;
        case ParagraphAlignment::kJustifyCenter: return lastLine ? 0.5 : 0;
        case ParagraphAlignment::kJustifyRight: return lastLine ? 1 : 0;
        default: return 0;
    }
}

// Builds the composed line for clusters [begin, end) with its baseline at y.
ComposedLine SetLine(const Setter& setter, int32_t begin, int32_t end, const Place& place, PMReal baseline,
                     const LineShape& shape) {
    const auto& clusters = setter.paragraph.clusters;
    const PMReal columnWidth = place.bounds.Width();

    // Natural positions, the set width without hanging white space, and the
    // spaces that justification may widen.
    std::vector<PMReal> widths(std::size_t(end - begin));
    PMReal x = 0, setWidth = 0;
    int32_t lastInk = begin - 1, lastTab = begin - 1;
    for (int32_t i = begin; i < end; ++i) {
        const Cluster& c = clusters[std::size_t(i)];
        widths[std::size_t(i - begin)] = IsBreak(c.kind) ? 0 : setter.Width(c, x);
        x += widths[std::size_t(i - begin)];
        if (c.kind != ClusterKind::kWhite && !IsBreak(c.kind)) {
            lastInk = i;
            setWidth = x;
        }
        if (c.kind == ClusterKind::kTab) lastTab = i;
    }
    const Cluster& last = clusters[std::size_t(end - 1)];
    const bool lastLine = IsBreak(last.kind) || end == int32_t(clusters.size());
    const ParagraphAlignment alignment = setter.style.alignment;
    const PMReal free = columnWidth - setWidth;
    std::vector<PMReal> extra(widths.size(), 0);
    PMReal left = 0;
    const bool justify = IsJustified(alignment) &&
                         (alignment == ParagraphAlignment::kJustifyFull ? last.kind != ClusterKind::kForcedBreak
                                                                        : !lastLine);
    if (justify && free > 0) {
        std::vector<int32_t> spaces;
        for (int32_t i = lastTab + 1; i < lastInk; ++i) {
            if (clusters[std::size_t(i)].kind == ClusterKind::kWhite) spaces.push_back(i);
        }
        for (int32_t i : spaces) extra[std::size_t(i - begin)] = free / PMReal(spaces.size());
        if (spaces.empty()) left = free * LeftShare(alignment, true);
    } else if (free > 0) {
        left = free * LeftShare(alignment, lastLine);
    }

    ComposedLine line;
    line.textStart = setter.paragraphStart + clusters[std::size_t(begin)].start;
    const int32_t textEnd = setter.paragraphStart + last.start + last.length;
    line.textLength = textEnd - line.textStart;
    line.x = place.bounds.Left() + left;
    line.y = baseline;
    line.width = setWidth;
    for (PMReal e : extra) line.width += e;
    line.ascent = shape.ascent;
    line.descent = shape.descent;
    line.leading = shape.leading;
    line.frame = place.frame;
    line.column = place.column;
    line.lastCharacter = setter.text[std::size_t(textEnd - 1)];

    PMReal pen = line.x;
    // The face the last run was set in: comparing faces is comparing names.
    const FontFace* runFace = nullptr;
    for (int32_t i = begin; i < end; ++i) {
        const Cluster& c = clusters[std::size_t(i)];
        const Composer::Slice& slice = setter.slices[std::size_t(c.slice)];
        const ShapedPiece* piece = c.piece >= 0 ? &setter.paragraph.pieces[std::size_t(c.piece)] : nullptr;
        const FontFace& face = piece ? piece->face : slice.face;
        const PMReal size = piece ? piece->size : slice.size;
        const bool isInline = c.kind == ClusterKind::kInline;
        const PMReal y = baseline - slice.shift;
        ComposedRun* run = line.runs.empty() ? nullptr : &line.runs.back();
        const CharacterStyle& style = *slice.style;
        const bool sameRun = run && !isInline && !run->inlineObject && run->pointSize == size && run->y == y &&
                             run->fill == style.fill && run->fillTint == style.fillTint &&
                             run->stroke == style.stroke && run->underline == style.underline &&
                             run->strikethrough == style.strikethrough && run->position == style.position &&
                             run->capitalization == style.capitalization && (runFace == &face || run->face == face);
        if (!sameRun) {
            ComposedRun fresh;
            fresh.textStart = setter.paragraphStart + c.start;
            fresh.x = pen;
            fresh.y = y;
            fresh.face = face;
            fresh.pointSize = size;
            fresh.fill = style.fill;
            fresh.fillTint = style.fillTint;
            fresh.stroke = style.stroke;
            fresh.baselineShift = slice.shift;
            fresh.position = style.position;
            fresh.capitalization = style.capitalization;
            fresh.underline = style.underline;
            fresh.strikethrough = style.strikethrough;
            if (style.underline || style.strikethrough) {
                const LineMetrics lines = setter.Lines(face, size);
                fresh.underlineOffset = lines.underlineOffset;
                fresh.underlineThickness = lines.underlineThickness;
                fresh.strikethroughOffset = lines.strikethroughOffset;
                fresh.strikethroughThickness = lines.strikethroughThickness;
            }
            if (isInline) {
                const InlineBox box = setter.InlineAt(c.start);
                fresh.inlineObject = true;
                fresh.inlineObjectID = box.id;
                fresh.ascent = box.height;
                fresh.descent = 0;
            } else {
                std::tie(fresh.ascent, fresh.descent) =
                    piece ? setter.FaceMetrics(face, size) : std::make_pair(slice.ascent, slice.descent);
            }
            line.runs.push_back(std::move(fresh));
            run = &line.runs.back();
        }
        runFace = &face;
        const PMReal width = widths[std::size_t(i - begin)] + extra[std::size_t(i - begin)];
        if (piece) {
            for (int32_t g = c.glyphBegin; g < c.glyphEnd; ++g) {
                const ShapedGlyph& shaped = piece->glyphs[std::size_t(g)];
                run->glyphs.push_back({shaped.glyph, shaped.advance, shaped.xOffset, shaped.yOffset,
                                       setter.paragraphStart + shaped.textIndex});
            }
            run->glyphs.back().advance += extra[std::size_t(i - begin)];
        } else {
            run->glyphs.push_back({-1, width, 0, 0, setter.paragraphStart + c.start});
        }
        run->textLength += c.length;
        pen += width;
    }
    return line;
}

// Moves each column's lines down as its frame's vertical justification asks.
void JustifyColumns(std::vector<ComposedFrame>& frames, std::vector<ComposedLine>& lines) {
    for (ComposedFrame& frame : frames) {
        if (frame.geometry.verticalJustification == VerticalJustification::kTop) continue;
        for (const ComposedColumn& column : frame.columns) {
            if (column.lineCount == 0) continue;
            const ComposedLine& lastLine = lines[std::size_t(column.firstLine + column.lineCount - 1)];
            const PMReal free = column.bounds.Bottom() - (lastLine.y + lastLine.descent);
            if (free <= 0) continue;
            const PMReal shift =
                frame.geometry.verticalJustification == VerticalJustification::kCenter ? free / 2 : free;
            for (int32_t l = column.firstLine; l < column.firstLine + column.lineCount; ++l) {
                ComposedLine& line = lines[std::size_t(l)];
                line.y += shift;
                for (ComposedRun& run : line.runs) run.y += shift;
            }
        }
    }
}

}  // namespace

Composition Composer::Compose(const StyledText& input, const std::vector<TextFrameGeometry>& frames) {
    return Compose(input, frames, nullptr, 0, -1);
}

// Whether `earlier` can keep its lines before `damage` for `input` in
// `frames`: the same frames, all set from the top (a column's lines move as
// a block otherwise), and no table (cells are set first and move the main
// text about them).
bool Composer::CanResume(const StyledText& input, const std::vector<TextFrameGeometry>& frames,
                         const Composition* earlier, int32_t damage) {
    if (!earlier || damage < 0 || !input.tables.empty() || !earlier->tables_.empty()) return false;
    if (earlier->frames_.size() != frames.size() || earlier->baselines_.size() != earlier->lines_.size()) return false;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (!(earlier->frames_[f].geometry == frames[f]) ||
            frames[f].verticalJustification != VerticalJustification::kTop) {
            return false;
        }
    }
    return true;
}

Composition Composer::Compose(const StyledText& input, const std::vector<TextFrameGeometry>& frames,
                              const Composition* earlier, int32_t damage, int32_t unchangedFrom) {
    Composition result;
    result.text_ = input.text;
    const std::u16string& text = result.text_;
    const int32_t length = int32_t(text.size());
    const int32_t mainLength = input.MainLength();
    result.mainLength_ = mainLength;

    // Character runs over the whole text, the rest in the default style.
    static const CharacterStyle kDefaultStyle;
    struct Run {
        int32_t start, end;
        const CharacterStyle* style;
    };
    std::vector<Run> runs;
    int32_t at = 0;
    for (const CharacterRun& run : input.characterRuns) {
        if (at >= length) break;
        if (run.length <= 0) continue;
        const int32_t end = int32_t(std::min<int64_t>(length, int64_t(at) + run.length));
        runs.push_back({at, end, &run.style});
        at = end;
    }
    if (at < length) runs.push_back({at, length, &kDefaultStyle});

    // Each style resolves to its face once per composition.
    std::map<const CharacterStyle*, Slice> resolved;
    auto resolve = [&](const CharacterStyle* style) -> const Slice& {
        auto found = resolved.find(style);
        if (found != resolved.end()) return found->second;
        Slice slice;
        slice.style = style;
        slice.size = style->pointSize > 0 ? style->pointSize : kDefaultStyle.pointSize;
        slice.face = ResolveFace(style->fontFamily, style->fontStyle).value_or(FontFace{});
        slice.ascent = slice.size * 0.8;
        slice.descent = slice.size * 0.2;
        catalog_.Metrics(slice.face, slice.size, &slice.ascent, &slice.descent);
        slice.leading = style->leading >= 0 ? style->leading : slice.size * kAutoLeadingFactor;
        slice.shift = style->baselineShift;
        // A position sets the text smaller, above or below the baseline; the
        // line keeps the leading of the size the text asked for.
        if (style->position != BaselinePosition::kNormal) {
            const PMReal asked = slice.size;
            slice.shift += style->position == BaselinePosition::kSuperscript ? asked * kSuperscriptShift
                                                                             : -asked * kSubscriptShift;
            slice.size = asked * kPositionSize;
            slice.ascent = slice.size * 0.8;
            slice.descent = slice.size * 0.2;
            catalog_.Metrics(slice.face, slice.size, &slice.ascent, &slice.descent);
        }
        slice.tracking = style->tracking * slice.size / 1000;
        return resolved.emplace(style, slice).first->second;
    };

    // Paragraph styles by the start of their runs.
    static const ParagraphStyle kDefaultParagraph;
    std::vector<std::pair<int64_t, const ParagraphRun*>> paragraphRuns;
    int64_t paragraphRunStart = 0;
    for (const ParagraphRun& run : input.paragraphRuns) {
        if (run.length <= 0) continue;
        paragraphRuns.emplace_back(paragraphRunStart, &run);
        paragraphRunStart += run.length;
    }
    auto paragraphStyleAt = [&](int32_t index) -> const ParagraphStyle& {
        auto after = std::upper_bound(paragraphRuns.begin(), paragraphRuns.end(), int64_t(index),
                                      [](int64_t i, const auto& run) { return i < run.first; });
        if (after == paragraphRuns.begin()) return kDefaultParagraph;
        const auto& [start, run] = *(after - 1);
        return index < start + run->length ? run->style : kDefaultParagraph;
    };

    std::map<int32_t, InlineBox> inlines;
    for (const InlineObject& object : input.inlineObjects) {
        inlines[object.index] = InlineBox{GoodLength(object.width), GoodLength(object.height), object.id};
    }

    // The places for text, in thread order.
    std::vector<Place> places;
    result.frames_.resize(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        ComposedFrame& frame = result.frames_[f];
        frame.geometry = frames[f];
        for (int32_t c = 0; c < frames[f].ColumnCount(); ++c) {
            frame.columns.push_back({frames[f].ColumnBounds(c), 0, 0});
            places.push_back({int32_t(f), c, frames[f].ColumnBounds(c)});
        }
    }

    std::map<std::pair<std::string, PMReal>, std::pair<PMReal, PMReal>> metrics;
    std::map<std::pair<std::string, PMReal>, LineMetrics> lineMetrics;
    std::u16string cased;  // a paragraph in capitals
    std::vector<ComposedLine>& lines = result.lines_;
    if (paragraphs_.size() >= kParagraphCacheLimit || paragraphBytes_ > kParagraphCacheBytes) {
        paragraphs_.clear();
        paragraphBytes_ = 0;
    }

    // Sets the paragraphs of [from, to) into `places` in order and appends
    // their lines to `out`; the columns of the frames record the lines when
    // `main`. Answers the end of what was set (less than `to` when the
    // places ran out).
    // Past the change the text is the earlier text moved by `shift`: a
    // paragraph there that starts where the earlier one started (the same
    // place, lines and last baseline before it) is set as it was, and so is
    // all that follows it. Answers the end of what was set when it rejoined.
    const Composition* rejoinable = nullptr;
    const int32_t shift = earlier ? length - earlier->TextLength() : 0;
    auto rejoin = [&](int32_t paragraphStart, const FlowState& state, const std::vector<Place>& places,
                      std::vector<ComposedLine>& out) -> int32_t {
        if (!rejoinable || paragraphStart < unchangedFrom) return -1;
        const int32_t l = rejoinable->LineOfIndex(paragraphStart - shift);
        const std::vector<ComposedLine>& old = rejoinable->lines_;
        if (l < 0 || old[std::size_t(l)].textStart != paragraphStart - shift) return -1;
        FlowState before;
        if (l > 0) {
            const ComposedLine& last = old[std::size_t(l - 1)];
            for (std::size_t p = 0; p < places.size(); ++p) {
                if (places[p].frame == last.frame && places[p].column == last.column) before.place = p;
            }
            const ComposedColumn& column =
                rejoinable->frames_[std::size_t(last.frame)].columns[std::size_t(last.column)];
            before.linesInPlace = l - column.firstLine;
            before.previousBaseline = rejoinable->baselines_[std::size_t(l - 1)];
            before.previousDescent = last.descent;
        }
        if (before.place != state.place || before.linesInPlace != state.linesInPlace ||
            before.previousBaseline != state.previousBaseline || before.previousDescent != state.previousDescent) {
            return -1;
        }
        for (std::size_t n = std::size_t(l); n < old.size(); ++n) {
            ComposedLine line = old[n];
            line.textStart += shift;
            for (ComposedRun& run : line.runs) {
                run.textStart += shift;
                for (ComposedGlyph& glyph : run.glyphs) glyph.textIndex += shift;
            }
            ComposedColumn& column = result.frames_[std::size_t(line.frame)].columns[std::size_t(line.column)];
            if (column.lineCount == 0) column.firstLine = int32_t(out.size());
            ++column.lineCount;
            out.push_back(std::move(line));
            result.baselines_.push_back(rejoinable->baselines_[n]);
        }
        return rejoinable->ComposedLength() + shift;
    };

    auto flow = [&](int32_t from, int32_t to, const std::vector<Place>& places, bool main,
                    std::vector<ComposedLine>& out, const FlowState& state) {
        std::size_t place = state.place;
        int32_t linesInPlace = state.linesInPlace;
        PMReal previousBaseline = state.previousBaseline, previousDescent = state.previousDescent;
        bool overset = false;
        int32_t paragraphStart = from;
        while (paragraphStart < to && !overset) {
            if (main) {
                const int32_t end =
                    rejoin(paragraphStart, FlowState{place, linesInPlace, previousBaseline, previousDescent}, places, out);
                if (end >= 0) return end;
            }
            int32_t paragraphEnd = paragraphStart;
            while (paragraphEnd < to && text[std::size_t(paragraphEnd)] != kCarriageReturn) ++paragraphEnd;
            if (paragraphEnd < to) ++paragraphEnd;  // the CR ends its paragraph

            std::vector<Slice> slices;
            auto first = std::partition_point(runs.begin(), runs.end(),
                                              [&](const Run& run) { return run.end <= paragraphStart; });
            for (auto r = first; r != runs.end() && r->start < paragraphEnd; ++r) {
                Slice slice = resolve(r->style);
                slice.start = std::max(r->start, paragraphStart) - paragraphStart;
                slice.end = std::min(r->end, paragraphEnd) - paragraphStart;
                slices.push_back(std::move(slice));
            }
            std::u16string_view paragraphText(text.data() + paragraphStart, std::size_t(paragraphEnd - paragraphStart));
            // Capitals are set as such: the text is shaped in capitals, small
            // caps' lowercase letters as capitals of their own, smaller size.
            if (std::any_of(slices.begin(), slices.end(),
                            [](const Slice& slice) { return slice.style->capitalization != Capitalization::kNormal; })) {
                SetInCapitals(paragraphText, slices, cased);
                paragraphText = cased;
            }
            const Paragraph& paragraph = ShapeParagraph(paragraphText, slices);
            const Setter setter{text, slices, paragraph, paragraphStart, paragraphStyleAt(paragraphStart),
                                inlines, catalog_, metrics, lineMetrics, shaper_};

            int32_t begin = 0;
            const int32_t count = int32_t(paragraph.clusters.size());
            while (begin < count) {
                if (place >= places.size()) {
                    overset = true;
                    break;
                }
                const Place& current = places[place];
                const PMRect& bounds = current.bounds;
                if (bounds.Width() <= kFitTolerance || bounds.Height() <= kFitTolerance) {
                    ++place;
                    linesInPlace = 0;
                    continue;
                }
                const int32_t end = setter.BreakLine(begin, bounds.Width());
                const LineShape shape = MeasureLine(setter, begin, end);
                PMReal baseline = linesInPlace == 0 ? shape.ascent : previousBaseline + shape.leading;
                // A table's block starts below the line before it.
                if (shape.block && linesInPlace > 0) {
                    baseline = std::max(baseline, previousBaseline + previousDescent + shape.ascent);
                }
                if (baseline + shape.descent > bounds.Height() + kFitTolerance) {
                    // Not in this column: the next one, which may be wider.
                    ++place;
                    linesInPlace = 0;
                    continue;
                }
                if (main) {
                    ComposedColumn& column =
                        result.frames_[std::size_t(current.frame)].columns[std::size_t(current.column)];
                    if (column.lineCount == 0) column.firstLine = int32_t(out.size());
                    ++column.lineCount;
                }
                out.push_back(SetLine(setter, begin, end, current, bounds.Top() + baseline, shape));
                if (main) result.baselines_.push_back(baseline);
                previousBaseline = baseline;
                previousDescent = shape.descent;
                ++linesInPlace;
                begin = end;
            }
            if (!overset) paragraphStart = paragraphEnd;
        }
        return paragraphStart;
    };

    // Tables first: their cells' text decides their rows' heights, and so
    // the size of the block their anchor takes in the main flow.
    std::vector<CellSet> cellSets;
    std::map<int32_t, TableSet> tables;  // by anchor
    for (const TableBlock& block : input.tables) {
        const std::size_t rows = block.rowHeights.size(), columns = block.columnWidths.size();
        if (block.anchor < 0 || block.anchor >= mainLength || text[std::size_t(block.anchor)] != kObjectReplacement ||
            rows == 0 || columns == 0 || tables.count(block.anchor)) {
            continue;
        }
        TableSet& table = tables[block.anchor];
        table.columnLeft.assign(columns + 1, 0);
        for (std::size_t c = 0; c < columns; ++c) {
            table.columnLeft[c + 1] = table.columnLeft[c] + GoodLength(block.columnWidths[c]);
        }
        std::vector<PMReal> heights(rows);
        for (std::size_t r = 0; r < rows; ++r) heights[r] = GoodLength(block.rowHeights[r]);
        for (const TableCellText& cell : block.cells) {
            const bool inGrid = cell.topRow >= 0 && cell.topRow < cell.bottomRow && cell.bottomRow <= int32_t(rows) &&
                                cell.leftColumn >= 0 && cell.leftColumn < cell.rightColumn &&
                                cell.rightColumn <= int32_t(columns);
            const bool inCells = cell.start >= mainLength && cell.length > 0 && cell.start <= length - cell.length;
            if (!inGrid || !inCells) continue;
            CellSet set;
            set.cell = cell;
            const PMReal width =
                table.columnLeft[std::size_t(cell.rightColumn)] - table.columnLeft[std::size_t(cell.leftColumn)];
            set.inset = std::min(kCellInset, width / 4);
            const Place inside{-1, 0, PMRect(0, 0, width - 2 * set.inset, kUnboundedHeight)};
            flow(cell.start, cell.start + cell.length, {inside}, false, set.lines, FlowState{});
            set.height = 2 * set.inset;
            if (!set.lines.empty()) set.height += set.lines.back().y + set.lines.back().descent;
            table.cells.push_back(cellSets.size());
            cellSets.push_back(std::move(set));
        }
        // Rows grow to their tallest cell; a cell over several rows that
        // still lacks room grows its last row.
        for (bool spanning : {false, true}) {
            std::vector<std::size_t> order = table.cells;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return cellSets[a].cell.bottomRow < cellSets[b].cell.bottomRow;
            });
            for (std::size_t c : order) {
                const TableCellText& cell = cellSets[c].cell;
                if ((cell.bottomRow - cell.topRow > 1) != spanning) continue;
                PMReal have = 0;
                for (int32_t r = cell.topRow; r < cell.bottomRow; ++r) have += heights[std::size_t(r)];
                if (have < cellSets[c].height) heights[std::size_t(cell.bottomRow - 1)] += cellSets[c].height - have;
            }
        }
        table.rowTop.assign(rows + 1, 0);
        for (std::size_t r = 0; r < rows; ++r) table.rowTop[r + 1] = table.rowTop[r] + heights[r];
        InlineBox& box = inlines[block.anchor];
        box.width = table.columnLeft.back();
        box.height = table.rowTop.back();
        box.table = true;
    }

    // The lines before the damage stay as they were set, and the flow goes
    // on from where the last of them left it.
    FlowState resume;
    int32_t mainFrom = 0;
    if (CanResume(input, frames, earlier, damage)) {
        std::size_t kept = 0;
        while (kept < earlier->lines_.size() &&
               earlier->lines_[kept].textStart + earlier->lines_[kept].textLength <= damage) {
            ++kept;
        }
        const ComposedLine* last = kept > 0 ? &earlier->lines_[kept - 1] : nullptr;
        if (last && last->textStart + last->textLength == damage) {
            lines.assign(earlier->lines_.begin(), earlier->lines_.begin() + std::ptrdiff_t(kept));
            result.baselines_.assign(earlier->baselines_.begin(), earlier->baselines_.begin() + std::ptrdiff_t(kept));
            for (std::size_t l = 0; l < kept; ++l) {
                ComposedColumn& column = result.frames_[std::size_t(lines[l].frame)].columns[std::size_t(lines[l].column)];
                if (column.lineCount == 0) column.firstLine = int32_t(l);
                ++column.lineCount;
            }
            for (std::size_t p = 0; p < places.size(); ++p) {
                if (places[p].frame == last->frame && places[p].column == last->column) resume.place = p;
            }
            const ComposedColumn& column = result.frames_[std::size_t(last->frame)].columns[std::size_t(last->column)];
            resume.linesInPlace = column.lineCount;
            resume.previousBaseline = result.baselines_.back();
            resume.previousDescent = last->descent;
            mainFrom = damage;
        }
        if (unchangedFrom >= damage && unchangedFrom <= length) rejoinable = earlier;
    }
    flow(mainFrom, mainLength, places, true, lines, resume);

    result.composedLength_ = lines.empty() ? 0 : lines.back().textStart + lines.back().textLength;
    int32_t frameStart = 0;
    for (std::size_t f = 0; f < result.frames_.size(); ++f) {
        ComposedFrame& frame = result.frames_[f];
        int32_t first = -1, last = -1;
        for (const ComposedColumn& column : frame.columns) {
            if (column.lineCount == 0) continue;
            if (first < 0) first = column.firstLine;
            last = column.firstLine + column.lineCount - 1;
        }
        if (first < 0) {
            frame.textStart = frameStart;
            frame.textLength = 0;
        } else {
            frame.textStart = lines[std::size_t(first)].textStart;
            const ComposedLine& lastLine = lines[std::size_t(last)];
            frame.textLength = lastLine.textStart + lastLine.textLength - frame.textStart;
            frameStart = frame.textStart + frame.textLength;
        }
    }
    JustifyColumns(result.frames_, lines);

    // The cells of each table whose anchor was set join the lines, in the
    // anchor's frame and column, inside their cell rectangles.
    const std::size_t mainLines = lines.size();
    for (auto& [anchor, table] : tables) {
        const int32_t l = result.LineOfIndex(anchor);
        if (l < 0) continue;  // overset with its anchor
        const ComposedLine& line = lines[std::size_t(l)];
        const ComposedRun* block = nullptr;
        for (const ComposedRun& run : line.runs) {
            if (run.inlineObject && run.textStart == anchor) block = &run;
        }
        if (!block) continue;
        const PMReal left = block->x, top = block->y - block->ascent;
        const int32_t frame = line.frame, column = line.column;
        ComposedTable composed;
        composed.anchor = anchor;
        composed.id = block->inlineObjectID;
        composed.frame = frame;
        composed.column = column;
        composed.bounds = PMRect(left, top, left + table.columnLeft.back(), top + table.rowTop.back());
        for (std::size_t c : table.cells) {
            CellSet& set = cellSets[c];
            const TableCellText& cell = set.cell;
            composed.cells.push_back({cell, PMRect(left + table.columnLeft[std::size_t(cell.leftColumn)],
                                             top + table.rowTop[std::size_t(cell.topRow)],
                                             left + table.columnLeft[std::size_t(cell.rightColumn)],
                                             top + table.rowTop[std::size_t(cell.bottomRow)])});
            const PMReal dx = left + table.columnLeft[std::size_t(set.cell.leftColumn)] + set.inset;
            const PMReal dy = top + table.rowTop[std::size_t(set.cell.topRow)] + set.inset;
            for (ComposedLine& cellLine : set.lines) {
                cellLine.x += dx;
                cellLine.y += dy;
                for (ComposedRun& run : cellLine.runs) {
                    run.x += dx;
                    run.y += dy;
                }
                cellLine.frame = frame;
                cellLine.column = column;
                lines.push_back(std::move(cellLine));
            }
        }
        result.tables_.push_back(std::move(composed));
    }
    // Threads need not follow their tables' order: lines stay in text order.
    std::stable_sort(lines.begin() + std::ptrdiff_t(mainLines), lines.end(),
                     [](const ComposedLine& a, const ComposedLine& b) { return a.textStart < b.textStart; });
    return result;
}

}  // namespace host
