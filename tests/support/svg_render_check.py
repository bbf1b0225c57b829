#!/usr/bin/env python3
"""Checks a picture tallox drew: the SVG parses as XML, rsvg-convert renders
it into a PNG that is not blank, and in that PNG the bar of the value
DOMINANT is the tallest of the linear panel, whose bars the SVG names by
their titles ("0x41 (65): 1,234").

Usage: svg_render_check.py PICTURE.svg DOMINANT
"""
import struct
import subprocess
import sys
import xml.dom.minidom
import zlib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def png_rows(data, wanted):
    """The first `wanted` rows of an 8-bit RGB or RGBA, non-interlaced PNG
    as lists of (r, g, b, a)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("rsvg-convert wrote no PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                fail("unexpected PNG format %r" % ((depth, colour, interlace),))
            pixel = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride, rows, previous = width * pixel, [], bytearray(width * pixel)
    for y in range(min(height, wanted)):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - pixel] if x >= pixel else 0
            up = previous[x]
            up_left = previous[x - pixel] if x >= pixel else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + predictor) & 0xFF
        rows.append([tuple(line[i:i + 3]) + ((line[i + 3],) if pixel == 4 else (255,)) for i in range(0, stride, pixel)])
        previous = line
    return rows


def main():
    picture, dominant = sys.argv[1], int(sys.argv[2])
    try:
        document = xml.dom.minidom.parse(picture)
    except Exception as error:  # any parse error is the finding
        fail("not well-formed XML: %s" % error)

    # The linear panel's bars: rects with a title, by byte value.
    bars = {}
    for rect in document.getElementsByTagName("rect"):
        titles = rect.getElementsByTagName("title")
        if titles:
            value = int(titles[0].firstChild.data.split(" ")[0], 16)
            fill = rect.parentNode.getAttribute("fill")
            colour = tuple(int(fill[i:i + 2], 16) for i in (1, 3, 5))
            bars[value] = tuple(float(rect.getAttribute(name)) for name in ("x", "y", "width", "height")) + (colour,)
    if dominant not in bars:
        fail("no bar for the value %d" % dominant)

    # Each bar's height as drawn: the pixels of its colour up its middle,
    # in the rows down to the panel's foot, which must not be blank.
    bottom = max(y + height for (_, y, _, height, _) in bars.values())
    top = min(y for (_, y, _, _, _) in bars.values())
    png = subprocess.run(["rsvg-convert", "--format=png", picture], check=True, stdout=subprocess.PIPE).stdout
    rows = png_rows(png, int(bottom) + 2)
    inked = sum(1 for row in rows for (r, g, b, a) in row if a > 0 and (r, g, b) != (255, 255, 255))
    if inked < len(rows) * len(rows[0]) // 50:
        fail("the PNG is blank or nearly so: %d inked pixels" % inked)

    heights = {}
    for value, (x, _, width, _, colour) in bars.items():
        column = int(x + width / 2)
        heights[value] = sum(1 for y in range(int(top), int(bottom) + 1) if rows[y][column] == colour + (255,))
    tallest = max(heights, key=heights.get)
    if tallest != dominant or sorted(heights.values())[-2:-1] == [heights[dominant]]:
        fail("the tallest bar is %d (%d px), not %d (%d px)" % (tallest, heights[tallest], dominant, heights[dominant]))
    print("ok: %s parses, renders and shows %d tallest (%d px)" % (picture, dominant, heights[dominant]))


main()
