#!/usr/bin/python3
"""Makes the plug-in's embedded typeface, Skyloop Sans, in resources/fonts/.

Skyloop Sans is a Modified Version (SIL Open Font License 1.1) of Noto Sans: each of the four faces
(regular, bold, italic, bold italic) cut down to the characters a Western-European user interface
needs and the Greek and Cyrillic blocks, with the stars, check marks and small triangles of Noto Sans
Symbols2 and the arrows and relations of Noto Sans Math added, and a minus sign drawn from each face's
own plus. All three source families come from Debian's fonts-noto-core and are OFL 1.1, like the
result.

Beyond the cut-down, three changes serve JUCE, the only reader of these files:
  - JUCE scales a font so that ascender + descender fill its height. Noto's line metrics leave room
    for scripts that are not kept, which would shrink every text by a seventh; the line metrics here
    follow the extent of the regular face's Basic Latin and Latin-1 glyphs.
  - JUCE kerns only from the legacy 'kern' table, so the pair kerning of the faces' GPOS tables is
    written there (for the Latin letters, digits and punctuation). GSUB/GPOS themselves are dropped,
    as is hinting: JUCE draws the outlines itself.
  - The family name changes, as the licence asks of a Modified Version.

Needs python3-fonttools (Debian's package; the build does not). Run it from anywhere:
    /usr/bin/python3 tools/fonts/make-fonts.py [--source /usr/share/fonts/truetype/noto] [--out resources/fonts]
The output is the same on every run for the same source files.
"""

import argparse
import math
import pathlib
import sys

from fontTools import subset
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

FAMILY = "Skyloop Sans"
POSTSCRIPT_FAMILY = "SkyloopSans"
VERSION = "1.000"

FACES = [
    # (source file, style name, output file)
    ("NotoSans-Regular.ttf", "Regular", "SkyloopSans-Regular.ttf"),
    ("NotoSans-Bold.ttf", "Bold", "SkyloopSans-Bold.ttf"),
    ("NotoSans-Italic.ttf", "Italic", "SkyloopSans-Italic.ttf"),
    ("NotoSans-BoldItalic.ttf", "Bold Italic", "SkyloopSans-BoldItalic.ttf"),
]

SYMBOLS_SOURCE = "NotoSansSymbols2-Regular.ttf"
MATH_SOURCE = "NotoSansMath-Regular.ttf"


def ranges(*spans):
    codes = []
    for span in spans:
        if isinstance(span, tuple):
            codes.extend(range(span[0], span[1] + 1))
        else:
            codes.append(span)
    return codes


# The Greek and Cyrillic blocks (and the Cyrillic Supplement): users name presets and folders in
# their own language, and these scripts are drawn in the face's own design rather than by whatever
# system face the plug-in falls back to for other scripts.
GREEK_AND_CYRILLIC = ranges((0x0370, 0x03FF), (0x0400, 0x04FF), (0x0500, 0x052F))

# What the faces keep of Noto Sans: Basic Latin, Latin-1 Supplement, Latin Extended-A, the rest of
# Windows-1252, general punctuation, Greek and Cyrillic, and the like. Code points a block leaves
# unassigned are simply not found in the source.
TEXT_CHARACTERS = ranges(
    (0x0020, 0x007E), (0x00A0, 0x00FF), (0x0100, 0x017F),
    0x0192, 0x02C6, 0x02C7, (0x02D8, 0x02DD),
    (0x2010, 0x2027), 0x2030, 0x2032, 0x2033, 0x2039, 0x203A, 0x2044,
    0x2070, (0x2074, 0x2079), (0x2080, 0x2089),
    0x20AC, 0x2122, 0x2126, 0xFFFD) + GREEK_AND_CYRILLIC

# Taken from Noto Sans Symbols2: the rating stars and marks (which must be there), and the small
# triangles and dots of steppers and lists.
REQUIRED_SYMBOLS = [0x2605, 0x2606, 0x2714, 0x2718]
SYMBOL_CHARACTERS = REQUIRED_SYMBOLS + ranges(
    0x2713, 0x2717, 0x25B2, 0x25B4, 0x25B6, 0x25B8, 0x25BC, 0x25BE, 0x25C0, 0x25C2, 0x25CB, 0x25CF)

# Taken from Noto Sans Math: arrows and relations.
MATH_CHARACTERS = ranges((0x2190, 0x2195), 0x221A, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265)

MINUS = 0x2212

# The Greek and Russian alphabets, which every face must draw with its own outlines.
REQUIRED_LETTERS = ranges((0x0391, 0x03A1), (0x03A3, 0x03A9), (0x03B1, 0x03C9), (0x0410, 0x044F), 0x0401, 0x0451)

# The line metrics of every face are the extent of these glyphs in the regular face, so that one height
# gives text of one size in every style. The taller capitals of Latin Extended-A and the stacked ring of
# the italic Å reach a little above, as in most fonts.
LINE_METRICS_CHARACTERS = ranges((0x0020, 0x007E), (0x00A0, 0x00FF))

# Pairs kerned in the legacy table: letters, digits and punctuation of Basic Latin and Latin-1, the
# quotes and dashes, and the Greek and Cyrillic letters.
KERNED_CHARACTERS = set(ranges((0x0020, 0x007E), (0x00A0, 0x00FF), (0x2013, 0x2014), (0x2018, 0x201E), 0x2026)
                        + GREEK_AND_CYRILLIC)


def subset_font(path, unicodes, keep_layout):
    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True
    options.glyph_names = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["kern"] if keep_layout else []
    options.drop_tables += ["DSIG", "GSUB", "GDEF"] + ([] if keep_layout else ["GPOS"])
    font = subset.load_font(str(path), options)
    font.recalcTimestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    return font


def add_glyph(font, name, glyph, advance, code):
    order = font.getGlyphOrder() + [name]
    font.setGlyphOrder(order)
    font["glyf"].glyphOrder = order
    font["glyf"].glyphs[name] = glyph
    glyph.recalcBounds(font["glyf"])
    font["hmtx"].metrics[name] = (advance, getattr(glyph, "xMin", 0))
    for table in font["cmap"].tables:
        if table.isUnicode() and table.format != 14:
            table.cmap[code] = name


def copy_glyphs(target, donor, codes, shear, shear_origin, prefix):
    """Copies the donor's glyphs for codes into target, slanted by shear (for the italic faces)."""
    donor_cmap = donor.getBestCmap()
    donor_glyphs = donor.getGlyphSet()
    for code in codes:
        if code not in donor_cmap:
            raise SystemExit(f"{prefix}: U+{code:04X} is missing from the donor font")
        source_name = donor_cmap[code]
        outline = DecomposingRecordingPen(donor_glyphs)
        donor_glyphs[source_name].draw(outline)
        pen = TTGlyphPen(None)
        outline.replay(TransformPen(pen, (1, 0, shear, 1, -shear * shear_origin, 0)))
        advance, _ = donor["hmtx"][source_name]
        add_glyph(target, f"{prefix}.u{code:04X}", pen.glyph(), advance, code)


def add_minus(font):
    """Draws U+2212 as the horizontal bar of the face's own plus sign, at the plus sign's width."""
    cmap = font.getBestCmap()
    plus_name = cmap[ord("+")]
    glyf = font["glyf"]
    coordinates, _, _ = glyf[plus_name].getCoordinates(glyf)
    ys = [y for _, y in coordinates]
    # The bar's two edges are the heights the most points share (both arm ends and both junctions).
    edges = sorted(set(ys), key=lambda y: (-ys.count(y), y))[:2]
    bottom, top = sorted(edges)
    bar_xs = [x for x, y in coordinates if y in (bottom, top)]
    left, right = min(bar_xs), max(bar_xs)
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    add_glyph(font, "skyloop.minus", pen.glyph(), font["hmtx"][plus_name][0], MINUS)


def pair_adjustments(gpos):
    """The kerning of the 'kern' feature's pair adjustments: {(first, second): x advance change}.
    Where several subtables cover a first glyph, the first that matches the pair decides."""
    lookups = set()
    for record in gpos.table.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            lookups.update(record.Feature.LookupListIndex)

    subtables = []
    for index in sorted(lookups):
        lookup = gpos.table.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType == 2:
                subtables.append(sub)

    def value_of(record):
        return getattr(record, "XAdvance", 0) or 0 if record is not None else 0

    def lookup_pair(first, second):
        for sub in subtables:
            if first not in sub.Coverage.glyphs:
                continue
            if sub.Format == 1:
                pair_set = sub.PairSet[sub.Coverage.glyphs.index(first)]
                for pair in pair_set.PairValueRecord:
                    if pair.SecondGlyph == second:
                        return value_of(pair.Value1)
            else:
                class1 = sub.ClassDef1.classDefs.get(first, 0)
                class2 = sub.ClassDef2.classDefs.get(second, 0)
                return value_of(sub.Class1Record[class1].Class2Record[class2].Value1)
        return 0

    return lookup_pair


def write_kern_table(font):
    if "GPOS" not in font:
        return 0
    cmap = font.getBestCmap()
    names = sorted({cmap[c] for c in KERNED_CHARACTERS if c in cmap}, key=font.getGlyphID)
    lookup_pair = pair_adjustments(font["GPOS"])
    pairs = {}
    for first in names:
        for second in names:
            value = lookup_pair(first, second)
            if value != 0:
                pairs[(first, second)] = value
    del font["GPOS"]

    kern = newTable("kern")
    kern.version = 0
    kern.kernTables = []
    # One format-0 subtable holds at most 10920 pairs; FreeType adds up the subtables.
    items = sorted(pairs.items(), key=lambda item: (font.getGlyphID(item[0][0]), font.getGlyphID(item[0][1])))
    for start in range(0, len(items), 10920):
        table = KernTable_format_0()
        table.version = 0
        table.format = 0
        table.coverage = 1
        table.tupleIndex = None
        table.kernTable = dict(items[start:start + 10920])
        kern.kernTables.append(table)
    font["kern"] = kern
    return len(pairs)


def latin_extent(font):
    """The top of the highest and the bottom of the lowest Basic Latin and Latin-1 glyph."""
    glyf = font["glyf"]
    cmap = font.getBestCmap()
    names = {cmap[code] for code in LINE_METRICS_CHARACTERS if code in cmap}
    return (max(getattr(glyf[name], "yMax", 0) for name in names),
            min(getattr(glyf[name], "yMin", 0) for name in names))


def set_line_metrics(font, ascender, descender):
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascender, descender, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascender, descender, 0
    os2.usWinAscent, os2.usWinDescent = ascender, -descender


def rename(font, style, symbols, math_font):
    postscript = f"{POSTSCRIPT_FAMILY}-{style.replace(' ', '')}"
    copyrights = [font["name"].getDebugName(0)]
    for donor in (symbols, math_font):
        notice = donor["name"].getDebugName(0)
        if notice not in copyrights:
            copyrights.append(notice)
    names = {
        0: " ".join(copyrights) + " Skyloop Sans is a Modified Version of Noto Sans, Noto Sans Symbols2 and Noto Sans Math.",
        1: FAMILY,
        2: style,
        3: f"{VERSION};SKYLOOP;{postscript}",
        4: f"{FAMILY} {style}" if style != "Regular" else FAMILY,
        5: f"Version {VERSION}; made from {font['name'].getDebugName(5).split(';')[0]} of Noto Sans",
        6: postscript,
    }
    table = font["name"]
    # Only the names this family sets, the copyright's company and the licence remain; the
    # typographic family names would carry the original name on.
    keep = {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14}
    table.names = [record for record in table.names if record.nameID in keep and record.nameID not in names]
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
    table.names.sort(key=lambda r: (r.platformID, r.platEncID, r.langID, r.nameID))
    font["OS/2"].achVendID = "NONE"


def make_face(source_dir, source_file, style, out_path, line_metrics):
    font = subset_font(source_dir / source_file, TEXT_CHARACTERS, keep_layout=True)
    symbols = subset_font(source_dir / SYMBOLS_SOURCE, SYMBOL_CHARACTERS, keep_layout=False)
    math_font = subset_font(source_dir / MATH_SOURCE, MATH_CHARACTERS, keep_layout=False)

    for donor in (symbols, math_font):
        if donor["head"].unitsPerEm != font["head"].unitsPerEm:
            raise SystemExit("the donor fonts must share the face's units per em")

    italic_angle = font["post"].italicAngle
    shear = math.tan(math.radians(-italic_angle))
    # Slanting about half the x-height keeps a borrowed sign centred where the face's own would be.
    shear_origin = font["OS/2"].sxHeight / 2

    kerned_pairs = write_kern_table(font)
    copy_glyphs(font, symbols, SYMBOL_CHARACTERS, shear, shear_origin, "symbols")
    copy_glyphs(font, math_font, MATH_CHARACTERS, shear, shear_origin, "math")
    add_minus(font)
    ascender, descender = line_metrics or latin_extent(font)
    set_line_metrics(font, ascender, descender)
    rename(font, style, symbols, math_font)

    font["post"].formatType = 3.0
    font["post"].extraNames = []
    font["post"].mapping = {}
    font["head"].fontRevision = float(VERSION)
    font.save(str(out_path))

    check = TTFont(str(out_path))
    cmap = check.getBestCmap()
    for code in REQUIRED_SYMBOLS + [MINUS] + REQUIRED_LETTERS:
        if code not in cmap or check["glyf"][cmap[code]].numberOfContours == 0:
            raise SystemExit(f"{out_path.name}: U+{code:04X} has no outline")
    print(f"{out_path.name}: {len(check.getGlyphOrder())} glyphs, {len(cmap)} characters, "
          f"{kerned_pairs} kerning pairs, ascender {ascender}, descender {descender}, "
          f"{out_path.stat().st_size} bytes")
    return ascender, descender


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=pathlib.Path("/usr/share/fonts/truetype/noto"),
                        help="folder holding the Noto Sans faces (Debian's fonts-noto-core)")
    parser.add_argument("--out", type=pathlib.Path, default=root / "resources" / "fonts")
    args = parser.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    line_metrics = None  # set by the first face, the regular one
    for source_file, style, out_file in FACES:
        line_metrics = make_face(args.source, source_file, style, args.out / out_file, line_metrics)
    return 0


if __name__ == "__main__":
    sys.exit(main())
