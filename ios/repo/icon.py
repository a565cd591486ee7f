"""The source's and the packages' icons, drawn here from plain shapes: a
battery on a rounded square (Vantle), sliders on one (the kit)."""

from PIL import Image, ImageDraw

SIZE = 180
SCALE = 4  # drawn larger, then reduced, for smooth edges


def _canvas(top, bottom):
    size = SIZE * SCALE
    picture = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    gradient = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(gradient)
    for y in range(size):
        t = y / (size - 1)
        draw.line([(0, y), (size, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], radius=size * 0.225, fill=255)
    picture.paste(gradient, (0, 0), mask)
    return picture


def _finish(picture, path):
    picture.resize((SIZE, SIZE), Image.LANCZOS).save(path, optimize=True)


def draw_vantle_icon(path):
    picture = _canvas((64, 200, 120), (22, 140, 84))
    draw = ImageDraw.Draw(picture)
    s = SCALE
    white = (255, 255, 255, 255)
    # The battery's body, its tip, and a charge at the alert level.
    draw.rounded_rectangle([34 * s, 62 * s, 134 * s, 118 * s], radius=14 * s, outline=white, width=8 * s)
    draw.rounded_rectangle([138 * s, 78 * s, 148 * s, 102 * s], radius=4 * s, fill=white)
    draw.rounded_rectangle([46 * s, 74 * s, 72 * s, 106 * s], radius=6 * s, fill=(255, 214, 10, 255))
    _finish(picture, path)


def draw_kit_icon(path):
    picture = _canvas((110, 120, 230), (62, 70, 170))
    draw = ImageDraw.Draw(picture)
    s = SCALE
    white = (255, 255, 255, 255)
    # Three sliders: settings read and taps played for other tweaks.
    for row, knob in ((58, 110), (90, 62), (122, 96)):
        draw.rounded_rectangle([38 * s, (row - 4) * s, 142 * s, (row + 4) * s], radius=4 * s, fill=white)
        draw.ellipse([(knob - 13) * s, (row - 13) * s, (knob + 13) * s, (row + 13) * s], fill=white)
    _finish(picture, path)
