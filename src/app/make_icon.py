#!/usr/bin/env python3
"""Draws the program's icon, the welcome window's shield with its check mark, and writes
it as a Windows icon file with the sizes Windows asks for: 16, 24, 32 and 48 pixels as
32-bit bitmaps (what every Windows version reads) and 256 pixels as PNG (Explorer's
large views). Drawn here rather than kept as a binary in the repository, so the picture
is reviewed as code and every build makes the same bytes.
    make_icon.py OUTPUT.ico
"""
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SUBSAMPLES = 8

EDGE = (14, 40, 92)
FACE = (40, 96, 180)
FACE_SHADE = (30, 78, 156)
INNER = (70, 130, 210)
INNER_SHADE = (56, 112, 190)
MARK = (255, 255, 255)

# The shield on a 100-unit box, as the welcome window draws it.
OUTER = [(50, 0), (100, 14), (96, 56), (50, 100), (4, 56), (0, 14)]
FACE_LINE = [(50, 3.5), (96.5, 16.5), (92.8, 55), (50, 95.5), (7.2, 55), (3.5, 16.5)]
INNER_LINE = [(50, 10), (88, 21), (85, 54), (50, 88), (15, 54), (12, 21)]
CHECK = [(27, 50), (44, 67), (75, 32)]


def coverage(polygon, size):
    """Fraction of each pixel the polygon covers (even-odd rule), sampled on sub-rows
    with exact horizontal spans, so edges come out smooth at every size."""
    cover = [[0.0] * size for _ in range(size)]
    edges = list(zip(polygon, polygon[1:] + polygon[:1]))
    for row in range(size):
        line = cover[row]
        for sub in range(SUBSAMPLES):
            y = row + (sub + 0.5) / SUBSAMPLES
            crossings = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    crossings.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            crossings.sort()
            for left, right in zip(crossings[0::2], crossings[1::2]):
                left, right = max(left, 0.0), min(right, float(size))
                if right <= left:
                    continue
                first, last = int(left), min(int(right), size - 1)
                for x in range(first, last + 1):
                    span = min(right, x + 1) - max(left, x)
                    if span > 0:
                        line[x] += span / SUBSAMPLES
    return cover


def stroke(points, half):
    """The outline of a polyline of width 2*half with mitred joins."""
    def normal(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = (dx * dx + dy * dy) ** 0.5
        return (-dy / length * half, dx / length * half)

    n1 = normal(points[0], points[1])
    n2 = normal(points[1], points[2])
    mid = (n1[0] + n2[0], n1[1] + n2[1])
    scale = (half * half) / (mid[0] * n1[0] + mid[1] * n1[1])
    miter = (mid[0] * scale, mid[1] * scale)
    a, b, c = points
    return [(a[0] + n1[0], a[1] + n1[1]), (b[0] + miter[0], b[1] + miter[1]), (c[0] + n2[0], c[1] + n2[1]),
            (c[0] - n2[0], c[1] - n2[1]), (b[0] - miter[0], b[1] - miter[1]), (a[0] - n1[0], a[1] - n1[1])]


def draw(size):
    """RGBA rows of the icon at one size: the shield fills the height, centred."""
    height = float(size)
    width = height * 5 / 6
    left = (size - width) / 2

    def place(polygon):
        return [(left + width * x / 100, height * y / 100) for x, y in polygon]

    pixels = [[(0, 0, 0, 0.0)] * size for _ in range(size)]

    def paint(polygon, color, shade=None):
        mask = coverage(place(polygon), size)
        for y in range(size):
            for x in range(size):
                a = mask[y][x]
                if a <= 0:
                    continue
                a = min(a, 1.0)
                # The right half a shade darker, as light from the left gives it.
                col = shade if shade is not None and x + 0.5 > size / 2 else color
                r, g, b, under = pixels[y][x]
                out = a + under * (1 - a)
                mix = [(c * a + u * under * (1 - a)) / out for c, u in zip(col, (r, g, b))]
                pixels[y][x] = (mix[0], mix[1], mix[2], out)

    paint(OUTER, EDGE)
    paint(FACE_LINE, FACE, FACE_SHADE)
    paint(INNER_LINE, INNER, INNER_SHADE)
    # A heavier mark at the small sizes keeps it visible in a 16-pixel caption.
    half = 7.5 if size <= 24 else 6.0
    paint(stroke(CHECK, half), MARK)
    return [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row] for row in pixels]


def bitmap_image(rows):
    """A 32-bit DIB with its AND mask, bottom-up, as icon files hold it."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colour + bytes(mask)


def png_image(rows):
    size = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_icon.py OUTPUT.ico\n")
        return 2
    images = [(size, png_image(rows) if size >= 256 else bitmap_image(rows))
              for size, rows in ((size, draw(size)) for size in SIZES)]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    # Written beside the target and moved over it, so a stopped build leaves no half icon.
    target = sys.argv[1]
    with open(target + ".part", "wb") as out:
        out.write(directory + b"".join(data for _, data in images))

    os.replace(target + ".part", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
