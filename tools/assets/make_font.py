#!/usr/bin/python3
"""Build assets/vardune.ttf, the note font of Mirravo32, and its licence file.

vardune is DejaVu Sans cut down to the characters that note names use, with
the sharp sign (U+266F) drawn on "+" and the flat sign (U+266D) drawn on "-",
so that note names such as f'+ and b'- read as f'(sharp) and b'(flat).

Run with Debian's python (python3-fontforge):

    /usr/bin/python3 tools/assets/make_font.py [SOURCE.ttf]

The output is byte-for-byte the same for the same source font and the same
fontforge version: all timestamps are fixed and the FFTM table is left out.
"""

import os
import sys

# FontForge reads SOURCE_DATE_EPOCH when it stamps the 'head' table; set it
# before the module is loaded. 2024-01-01 00:00:00 UTC.
FIXED_TIME = 1704067200
os.environ["SOURCE_DATE_EPOCH"] = str(FIXED_TIME)

import fontforge  # noqa: E402  (must come after SOURCE_DATE_EPOCH)

FAMILY = "vardune"
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
OUT_FONT = os.path.join(ROOT, "assets", "vardune.ttf")
OUT_LICENSE = os.path.join(ROOT, "assets", "vardune-LICENSE.txt")

SHARP, FLAT = 0x266F, 0x266D
PLUS, MINUS = ord("+"), ord("-")

# What note names and the short texts around them need.
KEEP_CHARS = (
    " "
    + "abcdefg"
    + "ABCDEFG"
    + "'+-"
    + "0123456789"
    + ".,()*=:/"
)

# Name IDs: 0 copyright, 13 licence, 14 licence URL keep their text untouched.
LICENCE_IDS = {"Copyright", "License", "License URL"}
# Records that name who made or sells the font: dropped.
DROP_IDS = {
    "Trademark",
    "Manufacturer",
    "Designer",
    "Descriptor",
    "Vendor URL",
    "Designer URL",
    "Sample Text",
    "CID findfont Name",
    "Compatible Full",
}
# Records that carry the font's name: all become FAMILY.
NAME_IDS = {
    "Family",
    "Fullname",
    "PostScriptName",
    "UniqueID",
    "Preferred Family",
    "WWS Family",
    "Variations PostScript Name Prefix",
}
FORBIDDEN = ("Bitstream", "Vera", "Arev", "DejaVu", "Tavmjong Bah", "Tavmjung Bah")


def scrub(text):
    """Remove the source font's names from a free-text name record."""
    for word in FORBIDDEN:
        text = text.replace(word, "")
    return " ".join(text.split())


def copy_glyph(font, src, dst):
    """Put the outline (and advance width) of code point src on code point dst."""
    font.selection.select(src)
    font.copy()
    font.selection.select(dst)
    font.paste()
    glyph = font[dst]
    glyph.unlinkRef()
    glyph.width = font[src].width


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    font = fontforge.open(source)

    licence_text = None
    for lang, strid, text in font.sfnt_names:
        if strid == "License" and lang in ("English (US)", 0x409):
            licence_text = text
    if not licence_text:
        sys.exit("make_font: the source font has no licence record (name ID 13)")

    copy_glyph(font, SHARP, PLUS)
    copy_glyph(font, FLAT, MINUS)

    # Subset: keep .notdef and the wanted characters, nothing else.
    keep = {ord(c) for c in KEEP_CHARS}
    for glyph in font.glyphs():
        if glyph.unicode in keep:
            glyph.unlinkRef()  # no kept glyph may depend on a removed one
    font.selection.none()
    for cp in sorted(keep):
        font.selection.select(("more", "unicode"), cp)
    font.selection.select(("more",), ".notdef")
    font.selection.invert()
    font.clear()
    for glyph in list(font.glyphs()):
        if glyph.glyphname != ".notdef" and glyph.unicode not in keep:
            font.removeGlyph(glyph)

    # No OpenType layout: note names need no ligatures or marks, and the
    # kerning pairs of "+" and "-" would be wrong for the sharp and flat.
    for lookup in font.gsub_lookups + font.gpos_lookups:
        font.removeLookup(lookup)
    font.math.clear()

    # Names.
    font.fontname = FAMILY
    font.familyname = FAMILY
    font.fullname = FAMILY
    font.version = "1.000"
    font.sfntRevision = 1.0
    font.uniqueid = 0
    font.xuid = ""
    font.comment = None
    font.fontlog = None
    font.os2_vendor = "    "

    names = []
    for lang, strid, text in font.sfnt_names:
        if strid in LICENCE_IDS:
            names.append((lang, strid, text))
        elif strid in DROP_IDS:
            continue
        elif strid in NAME_IDS:
            names.append((lang, strid, FAMILY))
        elif strid == "Version":
            names.append((lang, strid, "Version 1.000"))
        else:
            cleaned = scrub(text)
            if cleaned:
                names.append((lang, strid, cleaned))
    present = {(lang, strid) for lang, strid, _ in names}
    for strid in ("Family", "Fullname", "PostScriptName", "UniqueID",
                  "Preferred Family", "WWS Family"):
        if ("English (US)", strid) not in present:
            names.append(("English (US)", strid, FAMILY))
    font.sfnt_names = tuple(names)

    font.generate(OUT_FONT, flags=("opentype", "no-FFTM-table"))
    font.close()

    with open(OUT_LICENSE, "w", encoding="utf-8", newline="\n") as out:
        out.write("vardune.ttf is a renamed, subset DejaVu Sans with two glyphs reassigned\n"
                  "(the sharp sign on \"+\", the flat sign on \"-\"). Its licence follows.\n\n")
        out.write(licence_text.replace("\r\n", "\n").rstrip("\n") + "\n")

    print(OUT_FONT, os.path.getsize(OUT_FONT), "bytes")


if __name__ == "__main__":
    main()
