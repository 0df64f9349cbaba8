#!/usr/bin/env python3
"""Draws the views' shadows and glows once, as pictures, into assets/images/.

A view lays each picture under its item as a nine-patch (BorderImage): the
corners are drawn as they are, the edges and the middle stretch with the
item, which a shadow of a rounded box allows because along a straight edge
its falloff is the same everywhere. The views then draw a soft shadow as one
textured quad from the texture atlas, under any renderer, instead of running
blur shaders through layers at every frame.

Each picture is computed the way Qt Quick's graphical effects compute the
look it stands for, pixel centre by pixel centre:

- a drop shadow (DropShadow with transparentBorder): the shape's alpha as
  Qt Quick's antialiased Rectangle draws it, through two passes (across,
  then down) of a Gaussian of `samples` taps and deviation (radius + 1) /
  3.3333, each pass through an 8-bit texture and divided by the effect's
  0.98 "thickness", times the shadow's colour. The shape is centred: a view
  moves the picture by the shadow's offset.
- a rectangular glow (RectangularGlow): the product of two smoothsteps from
  the glow area's edges, over glowRadius (1 - spread)^2 + 2 cornerRadius
  pixels, squared through the spread's linear step, times the colour.

Run from the repository: python3 tools/shadows/make_shadows.py
(Python 3 alone: no modules beyond its own.)
"""

import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "assets" / "images"


def write_png(path, width, height, rgba_rows):
    """rgba_rows: height rows of width (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def hex_color(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def rounded_box_distance(px, py, x, y, w, h, r):
    """Signed distance from a point to a rounded box (negative inside)."""
    hx, hy = w / 2, h / 2
    qx = abs(px - (x + hx)) - (hx - r)
    qy = abs(py - (y + hy)) - (hy - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def coverage(distance):
    # Qt Quick's Rectangle antialiases its edge over one pixel centred on it.
    return min(max(0.5 - distance, 0.0), 1.0)


def quantize(value):
    return round(min(max(value, 0.0), 1.0) * 255) / 255


def rectangle_alpha(size, x, y, w, h, radius, fill_alpha, border_width=0, border_alpha=1.0):
    """The alpha of an antialiased Rectangle (with its border drawn inside its
    bounds) on a size x size grid, as its layer's 8-bit texture keeps it."""
    width, height = size
    alpha = []
    for j in range(height):
        row = []
        for i in range(width):
            cx, cy = i + 0.5, j + 0.5
            outer = coverage(rounded_box_distance(cx, cy, x, y, w, h, radius))
            if border_width > 0:
                inner = coverage(rounded_box_distance(cx, cy, x + border_width, y + border_width,
                                                      w - 2 * border_width, h - 2 * border_width,
                                                      max(radius - border_width, 0.0)))
                value = inner * fill_alpha + (outer - inner) * border_alpha
            else:
                value = outer * fill_alpha
            row.append(quantize(value))
        alpha.append(row)
    return alpha


def gaussian_weights(samples, radius):
    kernel = samples // 2
    deviation = (radius + 1.0) / 3.3333
    weights = [math.exp(-(x * x) / (2 * deviation * deviation)) for x in range(-kernel, kernel + 1)]
    total = sum(weights)
    return [w / total for w in weights], kernel


def blur_pass(alpha, weights, kernel, across):
    thickness = 0.98
    height, width = len(alpha), len(alpha[0])
    out = [[0.0] * width for _ in range(height)]
    for j in range(height):
        for i in range(width):
            total = 0.0
            for t, w in enumerate(weights):
                k = t - kernel
                si, sj = (i + k, j) if across else (i, j + k)
                if 0 <= si < width and 0 <= sj < height:
                    total += w * alpha[sj][si]
            out[j][i] = min(max(total / thickness, 0.0), 1.0)
    return out


def drop_shadow(name, shape, radius, samples, color, alpha, fill_alpha=1.0, border_width=0, border_alpha=1.0,
                nine_patch=True):
    """A shadow of a rounded box of shape = (width, height, corner radius).
    For a nine-patch a width or height of 0 means any: the picture's middle
    then lies past the corners' reach, where the shadow is that of a straight
    edge. A box lower than that (its blurred corners meet) is drawn at its own
    height, and stretches only across."""
    weights, kernel = gaussian_weights(samples, radius)
    margin = kernel + 1
    w, h, r = shape
    side = 2 * (math.ceil(r) + kernel) + 4
    if nine_patch:
        w, h = w or side, h or side
    size = (w + 2 * margin, h + 2 * margin)
    shape_alpha = rectangle_alpha(size, margin, margin, w, h, r, fill_alpha, border_width, border_alpha)
    across = [[quantize(v) for v in row] for row in blur_pass(shape_alpha, weights, kernel, True)]
    down = blur_pass(across, weights, kernel, False)
    rgb = hex_color(color)
    rows = [[rgb + (round(v * alpha * 255),) for v in row] for row in down]
    write_png(OUT / name, size[0], size[1], rows)
    border = margin + math.ceil(r) + kernel + 1
    borders = f", border {min(border, size[0] // 2)} across, {min(border, size[1] // 2)} down" if nine_patch else ""
    print(f"{name}: {size[0]}x{size[1]}, margin {margin}{borders}")


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def rectangular_glow(name, glow_radius, spread, corner_radius, color, alpha):
    """A nine-patch of the glow around a box: the picture's margin (the glow's
    reach outside the box) and its border."""
    reach = (1 - spread) ** 2 * glow_radius + 2 * corner_radius
    margin = glow_radius + corner_radius
    border = math.ceil(reach)
    side = 2 * border + 1

    def edge(d):
        return smoothstep(0.0, reach, d)

    rgb = hex_color(color)
    rows = []
    for j in range(side):
        dy = min(j + 0.5, side - j - 0.5)
        row = []
        for i in range(side):
            dx = min(i + 0.5, side - i - 0.5)
            a = edge(dx) * edge(dy)
            s = spread / 2
            m = min(max((a - s) / (1 - 2 * s), 0.0), 1.0)
            row.append(rgb + (round(alpha * m * m * 255),))
        rows.append(row)
    write_png(OUT / name, side, side, rows)
    print(f"{name}: {side}x{side}, margin {margin}, border {border}")


if __name__ == "__main__":
    # The mini player's card: 95 % surface with a one-pixel border, radius 16.
    drop_shadow("mini-player-shadow.png", (0, 0, 16), 12, 25, "#000000", 0.15, fill_alpha=242 / 255,
                border_width=1)
    # The toast's card, drawn alike, radius 16, 62 high with one line of text.
    drop_shadow("toast-shadow.png", (0, 62, 16), 16, 33, "#000000", 0.2, fill_alpha=242 / 255, border_width=1)
    # The player's cover, a rounded square of radius 24: darker in the dark theme.
    drop_shadow("player-cover-shadow-light.png", (0, 0, 24), 24, 49, "#000000", 0.15)
    drop_shadow("player-cover-shadow-dark.png", (0, 0, 24), 24, 49, "#000000", 0.5)
    # Round items of a fixed size: the album tab's create button (in the
    # accent colour) and the profile picture's ring.
    drop_shadow("create-album-button-shadow.png", (44, 44, 22), 12, 25, "#1E9D8C", 0.3, nine_patch=False)
    drop_shadow("avatar-shadow.png", (96, 96, 48), 12, 25, "#000000", 0.15, nine_patch=False)

    rectangular_glow("background-mode-panel-glow.png", 24, 0.1, 48, "#000000", 0.45)
    rectangular_glow("background-card-shadow.png", 6, 0, 20, "#000000", 0.2)
    rectangular_glow("snack-bar-shadow.png", 8, 0, 16, "#000000", 0.25)
    rectangular_glow("lumolist-card-shadow.png", 3, 0, 15, "#000000", 0.1)
    rectangular_glow("mood-card-shadow.png", 4, 0, 20, "#000000", 0.1)
    rectangular_glow("splash-logo-glow.png", 60, 0.2, 36, "#2DD4BF", 1.0)
