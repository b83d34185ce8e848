#!/usr/bin/python3
"""Cuts a TrueType face down to the given characters and names the result anew.

Usage: cut_font.py FONT UNICODES FAMILY OUT
  UNICODES  as fontTools takes them: "U+0020-007E,U+00A0-017F,..."
  FAMILY    the cut face's family name. A cut face is a modified version of the face, and the SIL Open
            Font License keeps a face's Reserved Font Name (Liberation's "Liberation") from those.

Outlines, hints, kerning and every layout feature of the characters kept stay as they were.
"""
import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    font_file, unicodes, family, out = sys.argv[1:]
    # Tables it cannot cut (FontForge's time stamps) are dropped, which is all they are worth.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = TTFont(font_file)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=subset.parse_unicodes(unicodes))
    cutter.subset(font)

    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    # Family, unique name, full name, PostScript name, typographic family and style.
    renamed = {1: family, 3: f"{family} {style}; cut for Velkaron", 4: f"{family} {style}",
               6: f"{family.replace(' ', '')}-{style.replace(' ', '')}", 16: family, 17: style}
    for record in names.names:
        if record.nameID in renamed:
            record.string = renamed[record.nameID]
    font.save(out)


if __name__ == "__main__":
    main()
