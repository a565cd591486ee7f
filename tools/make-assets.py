#!/usr/bin/env python3
"""Draws the prompt's button images: a lightning bolt (enable) and a cross (disable).

White shapes on a transparent 60x60-point canvas, written at 1x, 2x and 3x into
assets/. Each shape is a signed distance field, so edges get exact anti-aliasing
and corners can be rounded by offsetting the field. Standard library only.

Usage: tools/make-assets.py [output-folder]   (default: assets/ next to tools/)
"""

import math
import pathlib
import struct
import sys
import zlib

CANVAS = 60.0  # points
SCALES = (1, 2, 3)

# The bolt's outline in points, clockwise from the top tip.
BOLT = [
    (36.5, 5.0),
    (13.0, 33.5),
    (28.0, 33.5),
    (23.5, 55.0),
    (47.0, 26.5),
    (32.0, 26.5),
]
BOLT_ROUNDING = 1.6  # points; rounds the outer corners

CROSS_ARMS = [((17.0, 17.0), (43.0, 43.0)), ((43.0, 17.0), (17.0, 43.0))]
CROSS_HALF_WIDTH = 4.6  # points; round caps come from the distance field


def segment_distance(p, a, b):
    px, py = p[0] - a[0], p[1] - a[1]
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - t * dx, py - t * dy)


def inside_polygon(p, polygon):
    x, y = p
    inside = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def polygon_field(p, polygon):
    edges = zip(polygon, polygon[1:] + polygon[:1])
    distance = min(segment_distance(p, a, b) for a, b in edges)
    return -distance if inside_polygon(p, polygon) else distance


def bolt_field(p):
    return polygon_field(p, BOLT) - BOLT_ROUNDING


def cross_field(p):
    return min(segment_distance(p, a, b) for a, b in CROSS_ARMS) - CROSS_HALF_WIDTH


def render(field, scale):
    """Alpha per pixel: coverage of a one-pixel-wide ramp across the edge."""
    size = int(CANVAS * scale)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            point = ((x + 0.5) / scale, (y + 0.5) / scale)
            pixels_outside = field(point) * scale
            coverage = max(0.0, min(1.0, 0.5 - pixels_outside))
            row.append(round(coverage * 255))
        rows.append(row)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def encode_white_png(alpha_rows):
    height, width = len(alpha_rows), len(alpha_rows[0])
    raw = bytearray()
    for row in alpha_rows:
        raw.append(0)  # filter: none
        for alpha in row:
            raw += bytes((255, 255, 255, alpha))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "assets"
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    folder.mkdir(parents=True, exist_ok=True)
    for name, field in (("enable", bolt_field), ("disable", cross_field)):
        for scale in SCALES:
            suffix = "" if scale == 1 else f"@{scale}x"
            path = folder / f"{name}{suffix}.png"
            path.write_bytes(encode_white_png(render(field, scale)))
            print(f"wrote {path}")


if __name__ == "__main__":
    main()
