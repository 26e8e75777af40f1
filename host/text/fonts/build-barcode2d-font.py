#!/usr/bin/env python3
"""Builds the 2-D bar-code font "KVTBarCode2D-Regular.otf".

Each of the characters 'A' to 'P' draws one column of four square modules,
a quarter of an em wide and one em high, so that a bar-code symbol is set as
lines of these characters (set solid: leading equal to the point size).
Module k, counted from the top row (k = 0), is light when bit (8 >> k) of
(character - 'A') is set: 'A' is four dark modules, 'P' four light ones.

The outlines are TrueType (squares and bars are exact in quadratic
outlines), so the font goes into PostScript as Type 42 like any other
TrueType font. The output is reproducible: a fixed date, fixed table order.

    build-barcode2d-font.py OUTPUT.otf [--family NAME] [--notice TEXT]

--family names the font otherwise (the tests build a font of a family that
no system has, to load as a document's own font); --notice gives it another
notice (the tests build a font of our family that is not ours).
"""
import argparse

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.misc.timeTools import timestampFromString
from fontTools.ttLib import newTable

UNITS_PER_EM = 1000
MODULE = UNITS_PER_EM // 4     # a square module, a quarter of an em
ASCENT = 800                   # ascent + descent = 1 em: set solid lines abut
DESCENT = UNITS_PER_EM - ASCENT
FAMILY = "KVTBarCode2D-Regular"
STYLE = "Regular"
VERSION = "1.000"
# A fixed date, so that every build gives the same bytes.
BUILD_DATE = timestampFromString("Mon Jan  1 00:00:00 2024")
# The bar-code plug-in takes a 2-D font file under this size for a truncated
# copy; the font itself is much smaller, so a private table fills it up.
MINIMUM_FILE_SIZE = 10000
PADDING_TAG = "KVTp"

NOTICE = "Copyright the Corvane developers. The Corvane 2-D bar-code font."
DESCRIPTION = (
    "The characters A to P each draw one column of four square modules, "
    "a quarter of an em wide and one em high. Module k from the top is light "
    "when bit (8 >> k) of (character - 'A') is set: A is four dark modules, "
    "P four light ones. Set the lines solid (leading equal to the point size) "
    "so that the columns join into the symbol.")


def dark_modules(value):
    """The rows (0 = top) that are dark for a column value 0..15."""
    return [k for k in range(4) if not value & (8 >> k)]


def column_glyph(value):
    """A glyph drawing the dark modules of `value`; touching dark modules are
    drawn as one rectangle so that no seam shows between them. Contours run
    clockwise, as TrueType fills them."""
    pen = TTGlyphPen(None)
    rows = dark_modules(value)
    k = 0
    while k < len(rows):
        first = rows[k]
        last = first
        while k + 1 < len(rows) and rows[k + 1] == last + 1:
            k += 1
            last = rows[k]
        top = ASCENT - first * MODULE
        bottom = ASCENT - (last + 1) * MODULE
        pen.moveTo((0, bottom))
        pen.lineTo((0, top))
        pen.lineTo((MODULE, top))
        pen.lineTo((MODULE, bottom))
        pen.closePath()
        k += 1
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build(path, family=FAMILY, notice=NOTICE):
    letters = [chr(ord("A") + v) for v in range(16)]
    glyph_order = [".notdef", "space"] + letters
    glyphs = {".notdef": empty_glyph(), "space": empty_glyph()}
    for v, letter in enumerate(letters):
        glyphs[letter] = column_glyph(v)

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=BUILD_DATE, modified=BUILD_DATE, fontRevision=1.0)
    fb.setupGlyphOrder(glyph_order)
    cmap = {0x20: "space"}
    cmap.update({ord(letter): letter for letter in letters})
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in glyph_order:
        glyph = glyphs[name]
        metrics[name] = (MODULE, glyph.xMin if glyph.numberOfContours else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": notice,
        "familyName": family,
        "styleName": STYLE,
        "uniqueFontIdentifier": "Corvane: " + family + " " + VERSION,
        "fullName": family,
        "version": "Version " + VERSION,
        "psName": family,
        "manufacturer": "The Corvane developers",
        "description": DESCRIPTION,
        "sampleText": "ABCDEFGHIJKLMNOP",
    })
    fb.setupOS2(version=4, achVendID="CRVN", fsType=0, usWeightClass=400,
                sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=DESCENT,
                sxHeight=ASCENT, sCapHeight=ASCENT, fsSelection=0x40 | 0x80)
    fb.setupPost(isFixedPitch=1)
    fb.font.recalcTimestamp = False

    pad(fb)
    fb.save(path)


def pad(fb):
    """Adds the private filler table that brings the file to the minimum size."""
    import io
    probe = io.BytesIO()
    fb.font.save(probe, reorderTables=True)
    # A new table adds its 16-byte directory entry besides its data.
    missing = MINIMUM_FILE_SIZE - len(probe.getvalue()) - 16
    if missing > 0:
        table = newTable(PADDING_TAG)
        table.data = bytes(missing + (-missing) % 4)
        fb.font[PADDING_TAG] = table


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Builds the 2-D bar-code font.")
    parser.add_argument("output")
    parser.add_argument("--family", default=FAMILY)
    parser.add_argument("--notice", default=NOTICE)
    arguments = parser.parse_args()
    build(arguments.output, arguments.family, arguments.notice)
