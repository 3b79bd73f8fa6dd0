#!/usr/bin/env python3
"""Makes the widget kit's demo data: the button pictures of every button look, the edit box's
cursor, the panels of the message windows and of the windows built from menu files, the menu
files themselves (UTF-16, star-keyword records), their caption texts, a short hover effect and
the button and dialog sounds.

Everything is drawn or synthesised here from scratch (standard library only). Run from anywhere:
    python3 tools/gen_widgets.py
Writes into data/Graphics, data/Gonfig, data/Sounds and data/Particles of the source tree.

Pictures named ".jpg" hold PNG data, as the scenery's do (the standard library has no JPEG
encoder; the picture loader tells formats by content). Sprite sheets keep their frames in rows
of the button's height (and columns of its width where a look has two columns).

The shared lists Gonfig/texts.tex and Gonfig/sounds.lst get entries of their own: in texts.tex a
block after a comment line of ours, in sounds.lst (which has no comments) lines named by our
sounds at the end of its {SOUNDS} section. Running the script again replaces exactly those and
keeps everything else.
"""

import math
import os
import struct
import sys
import zlib

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(TOOLS, "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
GONFIG = os.path.join(ROOT, "Gonfig")
SOUNDS = os.path.join(ROOT, "Sounds")
PARTICLES = os.path.join(ROOT, "Particles")

sys.path.insert(0, TOOLS)
import gen_engine_data  # noqa: E402  (sound synthesis)
import gen_particles  # noqa: E402  (particle file templates)

# --------------------------------------------------------------------------------------------
# A small canvas: float RGBA, non-premultiplied, painted with "over".


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = min(1.0, a)
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.px[y * other.w + x]
                self.blend(ox + x, oy + y, p[:3], p[3])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rrect_distance(px, py, x0, y0, x1, y1, r):
    """Signed distance of a point from a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def fill_rrect(c, x0, y0, x1, y1, r, colour, alpha=1.0):
    """colour: (r, g, b) or a function (t) of the vertical position 0..1."""
    for y in range(max(0, int(y0) - 1), min(c.h, int(y1) + 2)):
        t = (y + 0.5 - y0) / max(1e-6, y1 - y0)
        col = colour(max(0.0, min(1.0, t))) if callable(colour) else colour
        for x in range(max(0, int(x0) - 1), min(c.w, int(x1) + 2)):
            cov = coverage(rrect_distance(x + 0.5, y + 0.5, x0, y0, x1, y1, r))
            c.blend(x, y, col, cov * alpha)


def stroke_rrect(c, x0, y0, x1, y1, r, width, colour, alpha=1.0):
    for y in range(max(0, int(y0) - 2), min(c.h, int(y1) + 3)):
        for x in range(max(0, int(x0) - 2), min(c.w, int(x1) + 3)):
            d = rrect_distance(x + 0.5, y + 0.5, x0, y0, x1, y1, r)
            c.blend(x, y, colour, coverage(abs(d) - width / 2) * alpha)


def glow_rrect(c, x0, y0, x1, y1, r, reach, colour, alpha):
    for y in range(max(0, int(y0 - reach) - 1), min(c.h, int(y1 + reach) + 2)):
        for x in range(max(0, int(x0 - reach) - 1), min(c.w, int(x1 + reach) + 2)):
            d = rrect_distance(x + 0.5, y + 0.5, x0, y0, x1, y1, r)
            if d > 0:
                c.blend(x, y, colour, alpha * math.exp(-d * 2.5 / reach))


def fill_polygon(c, points, colour, alpha=1.0, samples=4):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(px, py):
        n, hit = len(points), False
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > py) != (yb > py) and px < (xb - xa) * (py - ya) / (yb - ya) + xa:
                hit = not hit
        return hit

    for y in range(max(0, int(min(ys)) - 1), min(c.h, int(max(ys)) + 2)):
        for x in range(max(0, int(min(xs)) - 1), min(c.w, int(max(xs)) + 2)):
            n = sum(inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                    for i in range(samples) for j in range(samples))
            if n:
                col = colour(x, y) if callable(colour) else colour
                c.blend(x, y, col, alpha * n / (samples * samples))


def fill_circle(c, cx, cy, r, colour, alpha=1.0):
    for y in range(max(0, int(cy - r) - 1), min(c.h, int(cy + r) + 2)):
        for x in range(max(0, int(cx - r) - 1), min(c.w, int(cx + r) + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r
            col = colour(x, y) if callable(colour) else colour
            c.blend(x, y, col, coverage(d) * alpha)


def thick_line(c, xa, ya, xb, yb, width, colour, alpha=1.0):
    lo_x, hi_x = min(xa, xb) - width, max(xa, xb) + width
    lo_y, hi_y = min(ya, yb) - width, max(ya, yb) + width
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy or 1e-6
    for y in range(max(0, int(lo_y)), min(c.h, int(hi_y) + 1)):
        for x in range(max(0, int(lo_x)), min(c.w, int(hi_x) + 1)):
            px, py = x + 0.5, y + 0.5
            t = max(0.0, min(1.0, ((px - xa) * dx + (py - ya) * dy) / length2))
            d = math.hypot(px - (xa + t * dx), py - (ya + t * dy)) - width / 2
            c.blend(x, y, colour, coverage(d) * alpha)


# --------------------------------------------------------------------------------------------
# Encoders


def png_bytes(c, opaque=False):
    raw = bytearray()
    for y in range(c.h):
        raw.append(0)
        for x in range(c.w):
            p = c.px[y * c.w + x]
            a = 1.0 if opaque else p[3]
            raw.extend(max(0, min(255, int(round(v * 255)))) for v in (p[0], p[1], p[2], a))

    def chunk(kind, data):
        out = struct.pack(">I", len(data)) + kind + data
        return out + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def tga_bytes(c):
    """An uncompressed 32-bit TGA with its origin at the top left."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, c.w, c.h, 32, 0x28)
    body = bytearray()
    for p in c.px:
        r, g, b, a = (max(0, min(255, int(round(v * 255)))) for v in p)
        body += bytes((b, g, r, a))
    return header + bytes(body)


def save(name, canvas, opaque=False):
    path = os.path.join(GRAPHICS, name)
    data = tga_bytes(canvas) if name.endswith(".tga") else png_bytes(canvas, opaque)
    with open(path, "wb") as f:
        f.write(data)


# --------------------------------------------------------------------------------------------
# The look: deep sea-blue panels with a gold rim, blue buttons that light up under the pointer.

GOLD = (0.94, 0.78, 0.40)
GOLD_BRIGHT = (1.0, 0.88, 0.55)
INK = (0.05, 0.10, 0.20)

LOOKS = {
    # top colour, bottom colour, rim colour, rim width, glow alpha
    "plate": ((0.14, 0.30, 0.48), (0.08, 0.18, 0.32), (0.62, 0.52, 0.30), 1.2, 0.0),
    "normal": ((0.18, 0.40, 0.62), (0.09, 0.22, 0.40), (0.80, 0.66, 0.36), 1.4, 0.0),
    "hover": ((0.30, 0.60, 0.86), (0.14, 0.36, 0.62), GOLD_BRIGHT, 2.0, 0.55),
    "pressed": ((0.10, 0.26, 0.44), (0.22, 0.46, 0.70), GOLD_BRIGHT, 2.0, 0.35),
    "disabled": ((0.34, 0.36, 0.40), (0.22, 0.23, 0.27), (0.50, 0.50, 0.52), 1.2, 0.0),
}


def draw_button(c, x, y, w, h, look, radius=None):
    top, bottom, rim, rim_w, glow = LOOKS[look]
    r = radius if radius is not None else min(h / 2 - 1, 9)
    inset = 2.5 if glow else 1.0
    x0, y0, x1, y1 = x + inset, y + inset, x + w - inset, y + h - inset
    if glow:
        glow_rrect(c, x0, y0, x1, y1, r, inset + 1, GOLD_BRIGHT, glow)
    fill_rrect(c, x0, y0, x1, y1, r, lambda t: mix(top, bottom, t))
    # A sheen over the upper half.
    fill_rrect(c, x0 + 2, y0 + 1.5, x1 - 2, y0 + (y1 - y0) * 0.48, max(1, r - 2), (1, 1, 1), 0.10)
    stroke_rrect(c, x0, y0, x1, y1, r, rim_w, rim)


def sheet(w, h, looks, radius=None):
    c = Canvas(w, h * len(looks))
    for i, look in enumerate(looks):
        if look:
            draw_button(c, 0, i * h, w, h, look, radius)
    return c


def panel(w, h, title_band=True, radius=16):
    c = Canvas(w, h)
    glow_rrect(c, 3, 3, w - 3, h - 3, radius, 3, (0, 0, 0), 0.5)
    fill_rrect(c, 3, 3, w - 3, h - 3, radius, lambda t: mix((0.10, 0.22, 0.38), (0.04, 0.10, 0.20), t), 1.0)
    if title_band:
        fill_rrect(c, 14, 12, w - 14, 52, 10, lambda t: mix((0.20, 0.36, 0.56), (0.10, 0.22, 0.38), t), 0.9)
        stroke_rrect(c, 14, 12, w - 14, 52, 10, 1.0, (0.62, 0.52, 0.30))
    stroke_rrect(c, 3, 3, w - 3, h - 3, radius, 2.4, GOLD)
    stroke_rrect(c, 8, 8, w - 8, h - 8, radius - 5, 1.0, (0.35, 0.55, 0.75), 0.7)
    # A few gold studs on the rim.
    for sx, sy in ((20, h - 20), (w - 20, h - 20)):
        fill_circle(c, sx, sy, 3.2, GOLD_BRIGHT)
    return c


def plates(c, rects, radius=None):
    """Painted button places under buttons that only light up while hovered."""
    for (x, y, w, h) in rects:
        draw_button(c, x, y, w, h, "plate", radius)


# --------------------------------------------------------------------------------------------
# Button pictures under the names the button looks are chosen by


def make_buttons():
    # Hover-only looks: row 0 lit, row 1 greyed (disabled, or the locked wallpapers).
    save("Main_menu_base_bn.tga", sheet(154, 29, ["hover", "disabled"]))
    save("bn_normal.tga", sheet(116, 29, ["hover", "disabled"]))
    save("bn_long.tga", sheet(307, 30, ["hover", "disabled"]))
    save("bn_help.tga", sheet(154, 29, ["hover"]))
    save("menu_down_button.tga", sheet(92, 23, ["hover"]))
    save("bn_play.tga", sheet(116, 28, ["pressed", "hover"]))
    save("Click_here_bn.tga", sheet(240, 32, ["hover", "pressed"]))
    # Always-visible buttons of the dialogs: row 0 at rest, row 1 under the pointer.
    save("bn_middle.tga", sheet(150, 34, ["normal", "hover"]))

    # Slider knob at the left end of a picture as wide as the track.
    knob = Canvas(200, 20)
    glow_rrect(knob, 1, 1, 11, 19, 4, 1.5, (0, 0, 0), 0.5)
    fill_rrect(knob, 1, 1, 11, 19, 4, lambda t: mix(GOLD_BRIGHT, (0.75, 0.55, 0.22), t))
    stroke_rrect(knob, 1, 1, 11, 19, 4, 1.0, (0.35, 0.22, 0.05))
    thick_line(knob, 6, 6, 6, 14, 1.2, (0.45, 0.30, 0.08))
    save("menu_options_slider.tga", knob)

    # Check mark (the box is painted on the options panel).
    mark = Canvas(24, 24)
    for width, colour, alpha in ((5.5, (0.05, 0.12, 0.05), 0.8), (3.2, (0.55, 1.0, 0.45), 1.0)):
        thick_line(mark, 5, 12.5, 10, 18, width, colour, alpha)
        thick_line(mark, 10, 18, 19.5, 5.5, width, colour, alpha)
    save("menu_options_chbox.tga", mark)

    # The map's scroll arrow (pointing left; the right one is the same turned round): row 0 at
    # rest, row 1 pressed.
    arrow = Canvas(57, 194)
    for row, (fill, rim) in enumerate((((0.86, 0.68, 0.30), (0.40, 0.25, 0.06)),
                                       ((1.0, 0.92, 0.60), (0.55, 0.36, 0.08)))):
        oy = row * 97
        shape = [(8, oy + 48.5), (46, oy + 10), (46, oy + 30), (30, oy + 48.5), (46, oy + 67), (46, oy + 87)]
        fill_polygon(arrow, [(x + 1.5, y + 2) for (x, y) in shape], (0, 0, 0), 0.4)
        fill_polygon(arrow, shape, rim)
        inner = [(13, oy + 48.5), (43, oy + 17), (43, oy + 29), (26, oy + 48.5), (43, oy + 68), (43, oy + 80)]
        fill_polygon(arrow, inner, lambda x, y, oy=oy, fill=fill: mix(fill, (fill[0] * 0.7, fill[1] * 0.6, fill[2] * 0.5),
                                                                 (y - oy) / 97))
    save("map_menu_strelka.tga", arrow)

    # The shop's minus and plus: rows minus, minus pressed, plus, plus pressed.
    pm = Canvas(29, 88)
    for row in range(4):
        oy = row * 22
        draw_button(pm, 0, oy, 29, 22, "pressed" if row % 2 else "normal", 6)
        thick_line(pm, 9, oy + 11, 20, oy + 11, 3, (1, 1, 1))
        if row >= 2:
            thick_line(pm, 14.5, oy + 5.5, 14.5, oy + 16.5, 3, (1, 1, 1))
    save("Menu_upgrade+-.tga", pm)

    # Scroll arrows: row 0 up, row 1 down; column 0 usable, column 1 greyed.
    ud = Canvas(50, 64)
    for col, (fill, rim) in enumerate(((GOLD_BRIGHT, (0.40, 0.25, 0.06)), ((0.55, 0.56, 0.60), (0.25, 0.25, 0.28)))):
        for row in range(2):
            ox, oy = col * 25, row * 32
            if row == 0:
                tri = [(ox + 12.5, oy + 6), (ox + 22, oy + 24), (ox + 3, oy + 24)]
            else:
                tri = [(ox + 3, oy + 8), (ox + 22, oy + 8), (ox + 12.5, oy + 26)]
            fill_polygon(ud, tri, rim)
            cx = sum(p[0] for p in tri) / 3
            cy = sum(p[1] for p in tri) / 3
            fill_polygon(ud, [(cx + (x - cx) * 0.7, cy + (y - cy) * 0.7) for (x, y) in tri], fill)
    save("Strelki_up_down.tga", ud)

    # The edit box's text cursor.
    caret = Canvas(9, 24)
    fill_rrect(caret, 2.5, 1, 6.5, 23, 1.5, (0.2, 0.5, 0.9), 0.5)
    fill_rrect(caret, 3.5, 2, 5.5, 22, 1, (1.0, 0.95, 0.8))
    save("Kursor_edit.tga", caret)


# --------------------------------------------------------------------------------------------
# Window panels


def make_panels():
    # Small dialogs (exit, leave, questions and messages), 420 x 200.
    save("menu_dialog.jpg", panel(420, 200))
    # Taller dialogs (the difficulty choice, the new-game question), 420 x 320.
    save("menu_dialog_tall.jpg", panel(420, 320))
    # The credits, 460 x 430.
    save("menu_credits.jpg", panel(460, 430))
    # The escape menu: title band and room for four buttons, 320 x 330.
    save("Big_menu_4_buttons.jpg", panel(320, 330))

    # The options: tracks of the two sliders and the boxes of the two check boxes. The knob's
    # left edge sits 2 pixels left of the pointer, its middle 4 right of it.
    opt = panel(440, 360)
    for ty in (105, 165):
        fill_rrect(opt, 121, ty - 4, 325, ty + 4, 4, (0.02, 0.06, 0.12))
        stroke_rrect(opt, 121, ty - 4, 325, ty + 4, 4, 1.0, (0.55, 0.48, 0.30))
        for i in range(11):
            tx = 122.5 + i * 20
            thick_line(opt, tx, ty + 7, tx, ty + 10, 1.0, (0.55, 0.48, 0.30), 0.8)
    for by in (200, 240):
        fill_rrect(opt, 118, by, 142, by + 24, 4, (0.02, 0.06, 0.12))
        stroke_rrect(opt, 118, by, 142, by + 24, 4, 1.4, GOLD)
    # The options windows use a plain panel, so that it fades in and out with its window; the
    # double-drawn options background (which fades in over a second and leaves at once) keeps
    # the same picture under its own name.
    save("menu_options_fon.jpg", opt)
    save("menu_options.jpg", opt)

    # The pause box: no title band, lines centred.
    save("NoButton_menu.jpg", panel(376, 141, title_band=False))

    # The name window: a field around the edit box and the place of its OK button.
    name = panel(410, 213, title_band=False)
    fill_rrect(name, 112, 90, 298, 122, 6, (0.02, 0.06, 0.12))
    stroke_rrect(name, 112, 90, 298, 122, 6, 1.4, GOLD)
    plates(name, [(147, 157, 113, 29)])
    save("Enter_name.jpg", name)

    # The main menu: a slot for the player's name and the places of seven buttons.
    main = panel(230, 372, title_band=False)
    fill_rrect(main, 18, 32, 212, 68, 10, (0.03, 0.08, 0.16), 0.9)
    stroke_rrect(main, 18, 32, 212, 68, 10, 1.0, (0.62, 0.52, 0.30))
    plates(main, [(38, 84 + i * 40, 154, 29) for i in range(7)])
    save("Main_menu_base.jpg", main)

    make_final_image()


def make_final_image():
    """A sunset over the sea with a chain of coloured balls on the shore line."""
    w, h = 800, 600
    c = Canvas(w, h)
    horizon = 360
    sky_top, sky_low = (0.16, 0.10, 0.32), (0.98, 0.58, 0.30)
    for y in range(horizon):
        col = mix(sky_top, sky_low, (y / horizon) ** 1.6)
        for x in range(w):
            c.px[y * w + x] = [col[0], col[1], col[2], 1.0]
    sea_top, sea_low = (0.55, 0.32, 0.35), (0.05, 0.14, 0.28)
    for y in range(horizon, h):
        t = (y - horizon) / (h - horizon)
        base = mix(sea_top, sea_low, t ** 0.7)
        for x in range(w):
            ripple = 0.05 * math.sin(x * 0.045 + y * 0.9) * (1 - t)
            glitter = max(0.0, 1 - abs(x - 400) / (60 + 260 * t)) * (1 - t) * 0.35
            p = c.px[y * w + x]
            p[0], p[1], p[2], p[3] = (min(1, base[0] + ripple + glitter), min(1, base[1] + ripple + glitter * 0.8),
                                      min(1, base[2] + ripple + glitter * 0.4), 1.0)
    for r, a in ((120, 0.10), (80, 0.18), (52, 0.35)):
        fill_circle(c, 400, horizon - 8, r, (1.0, 0.80, 0.45), a)
    fill_circle(c, 400, horizon - 8, 42, (1.0, 0.90, 0.62))
    for y in range(horizon, horizon + 4):  # the sea covers the lower part of the sun
        for x in range(340, 461):
            c.px[y * w + x] = list(mix(sea_top, (1.0, 0.80, 0.45), 0.5)) + [1.0]
    # Distant hills and the shore.
    for x in range(w):
        hill = horizon - 18 - 14 * math.sin(x * 0.011 + 1.3) - 8 * math.sin(x * 0.031)
        for y in range(int(hill), horizon):
            c.blend(x, y, (0.20, 0.12, 0.30), 0.85)
    shore = lambda x: 470 + 28 * math.sin(x * 0.008 + 0.6)
    for x in range(w):
        for y in range(int(shore(x)), h):
            c.blend(x, y, mix((0.36, 0.22, 0.20), (0.16, 0.09, 0.12), (y - 470) / 130), 1.0)
    balls = [(0.90, 0.16, 0.16), (0.98, 0.86, 0.16), (0.16, 0.35, 0.94), (0.16, 0.78, 0.24),
             (0.67, 0.24, 0.86), (0.98, 0.55, 0.12), (0.16, 0.82, 0.86)]
    for i in range(13):
        bx = 70 + i * 31
        by = shore(bx) - 14
        col = balls[i % len(balls)]
        fill_circle(c, bx + 2, by + 3, 14, (0, 0, 0), 0.35)
        fill_circle(c, bx, by, 14, lambda x, y, col=col, bx=bx, by=by: mix(
            col, (1, 1, 1), max(0.0, 0.55 - math.hypot(x - bx + 5, y - by + 5) / 14)))
    # A few birds and the place of the button.
    for (bx, by, s) in ((560, 150, 9), (600, 172, 7), (530, 188, 6)):
        thick_line(c, bx - s, by - s * 0.4, bx, by, 1.6, (0.15, 0.08, 0.20))
        thick_line(c, bx, by, bx + s, by - s * 0.4, 1.6, (0.15, 0.08, 0.20))
    plates(c, [(246, 567, 307, 30)])
    save("Final_image.jpg", c, opaque=True)


# --------------------------------------------------------------------------------------------
# Menu files


def item(name, lines):
    return ["\t*%s {" % name] + ["\t\t" + line for line in lines] + ["\t}"]


def fon(picture, x, y, w, h):
    return item("FON", ['*FILENAME "%s"' % picture, "*COORD %d %d" % (x, y), "*SIZE %d %d" % (w, h)])


def label(key, cx, y):
    """A text-only caption centred on x = cx (relative to the base point); no size, so it is
    never hovered."""
    return item("LABEL", ['*TEXT "%s"' % key, "*COORD %d %d" % (cx, y), "*POS_TEXT -1 0"])


def live(key, y):
    return item("LIVE", ['*TEXT "%s"' % key, "*COORD 0 %d" % y])


def button(key, event, x, y, picture="bn_middle.tga", w=150, h=34, dy=10):
    return item("BUTTON", ['*FILENAME "%s"' % picture, "*COORD %d %d" % (x, y), "*SIZE %d %d" % (w, h),
                           '*TEXT "%s"' % key, '*EVENT "%s"' % event, "*POS_TEXT -1 %d" % dy])


def menu_file(name, comment, body, effect=None):
    lines = ["; " + comment]
    if effect:
        lines.append('*PS "%s"' % effect)
    lines.append("*SCREEN 0 {")
    lines.append("\t*SHIFT_DOWN_TEXT 1")
    lines += body
    lines.append("}")
    text = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(GONFIG, name), "wb") as f:
        f.write(text.encode("utf-16-le"))


def small_dialog(question, note, buttons):
    """The 420 x 200 dialog centred on the screen: one or two lines and one or two buttons."""
    body = fon("menu_dialog.jpg", 190, 200, 420, 200)
    body += label(question, 210, 25)
    if note:
        body += label(note, 210, 85)
    xs = [135] if len(buttons) == 1 else [45, 225]
    for (key, event), x in zip(buttons, xs):
        body += button(key, event, x, 132)
    return body


def make_menu_files():
    menu_file("exit.txt", "exit dialog: CANCEL goes back, EXIT ends the game",
              small_dialog("EXIT QUESTION", "EXIT NOTE", [("CANCEL", "CANCEL"), ("EXIT", "EXIT")]))
    menu_file("leave.txt", "leave dialog of the map and the levels: CANCEL goes back, EXIT leaves for the menu",
              small_dialog("LEAVE QUESTION", "LEAVE NOTE", [("CANCEL", "CANCEL"), ("LEAVE", "EXIT")]))
    menu_file("doYouWantDelete.txt", "asked before a player is deleted",
              small_dialog("DELETE QUESTION", "DELETE NOTE", [("NO", "NO"), ("YES", "YES")]))
    menu_file("alreadyExist.txt", "a new player's name is taken",
              small_dialog("NAME EXISTS", "NAME EXISTS NOTE", [("OK", "OK")]))
    menu_file("notProfile.txt", "the player list is empty",
              small_dialog("NO PLAYER", "NO PLAYER NOTE", [("OK", "OK")]))

    body = fon("menu_dialog_tall.jpg", 190, 140, 420, 320)
    body += label("CHOOSE DIFFICULTY", 210, 25)
    for i, key in enumerate(("EASY", "NORMAL", "HARD")):
        body += button(key, key, 135, 74 + i * 48)
    body += button("CANCEL", "CANCEL", 135, 248)
    menu_file("selectHard.txt", "difficulty choice of a new game", body, effect="Particles\\menu_button_over.prs")

    body = fon("menu_dialog_tall.jpg", 190, 140, 420, 320)
    body += label("GAME IN PROGRESS", 210, 25)
    body += live("LEVEL", 76)
    body += live("DIFFICULTY", 102)
    body += live("SCORE", 128)
    body += button("CONTINUE GAME", "GAME", 135, 170)
    body += button("NEW GAME", "GAMENO", 45, 248)
    body += button("BACK", "OK", 225, 248)
    menu_file("ifYouWant.txt", "START with a game in progress: GAME continues, GAMENO starts over, OK goes back",
              body, effect="Particles\\menu_button_over.prs")

    body = fon("Big_menu_4_buttons.jpg", 240, 135, 320, 330)
    body += label("PAUSE", 160, 25)
    body += live("LEVEL", 62)
    for i, (key, event) in enumerate((("CONTINUE", "CONTINUE"), ("HELP", "HELP"), ("OPTIONS", "OPTION"),
                                      ("LEAVE", "LEAVE"))):
        body += button(key, event, 85, 100 + i * 52)
    menu_file("menuesc.txt", "escape menu of the map and the levels", body)

    for name, comment in (("options.txt", "options of the main menu"),
                          ("optionsInMenu.txt", "options from the escape menu of the map and the levels")):
        body = fon("menu_options.jpg", 180, 120, 440, 360)
        body += label("OPTIONS", 220, 25)
        for key, y in (("MUSIC", 95), ("SOUND", 155)):
            body += item("SLIDER", ['*FILENAME "menu_options_slider.tga"', "*COORD 118 %d" % y, "*SIZE 200 20",
                                    '*TEXT "%s"' % key, "*POS_TEXT 0 -26"])
        for key, y in (("FULLSCREEN", 200), ("SOUND OFF", 240)):
            body += item("CHECK", ['*FILENAME "menu_options_chbox.tga"', "*COORD 118 %d" % y, "*SIZE 220 24",
                                   '*TEXT "%s"' % key, "*POS_TEXT 36 3"])
        body += button("OK", "OK1", 45, 296)
        body += button("CREDITS", "CREDITS", 245, 296)
        menu_file(name, comment, body)

    body = fon("menu_credits.jpg", 170, 85, 460, 430)
    body += label("CREDITS", 230, 25)
    for i in range(1, 11):
        body += label("CREDITS LINE %d" % i, 230, 66 + (i - 1) * 28)
    body += button("OK", "OK1", 155, 370)
    menu_file("credits.txt", "credits, opened from the options", body, effect="Particles\\menu_button_over.prs")

    body = item("BASE", ['*FILENAME "Main_menu_base.jpg"', "*COORD 28 168", "*SIZE 230 372"])
    for i, (key, event) in enumerate((("MAIN START", "START"), ("MAIN HISCORE", "HISCORE"),
                                      ("MAIN OPTIONS", "OPTION"), ("WALLPAPERS", "WALLPAPERS"),
                                      ("MAIN CHANGENAME", "CHANGENAME"), ("MAIN HELP", "HELP"),
                                      ("MAIN QUIT", "QUIT"))):
        body += button(key, event, 38, 84 + i * 40, picture="Main_menu_base_bn.tga", w=154, h=29, dy=7)
    menu_file("menu.txt", "main menu; the player's name shows in the slot at the top", body)


# --------------------------------------------------------------------------------------------
# Texts, sounds, hover effect

TEXTS = [
    ("CANCEL", "Cancel"),
    ("LEAVE", "Leave"),
    ("EASY", "Easy"),
    ("NORMAL", "Normal"),
    ("HARD", "Hard"),
    ("DIFFICULTY", "Difficulty"),
    ("CAPTION", "Game_paused"),
    ("PLEASE_ENTER", "Please_enter"),
    ("YOUR_NAME", "your_name"),
    ("THE_END", "The_end"),
    ("PAUSE", "Game_paused"),
    ("EXIT_QUESTION", "Do_you_really_want_to_quit?"),
    ("EXIT_NOTE", "Your_progress_is_saved."),
    ("LEAVE_QUESTION", "Leave_for_the_main_menu?"),
    ("LEAVE_NOTE", "You_can_go_on_later."),
    ("DELETE_QUESTION", "Delete_this_player?"),
    ("DELETE_NOTE", "This_cannot_be_undone."),
    ("NAME_EXISTS", "This_name_is_taken."),
    ("NAME_EXISTS_NOTE", "Please_choose_another."),
    ("NO_PLAYER", "There_is_no_player_yet."),
    ("NO_PLAYER_NOTE", "Please_create_one."),
    ("CHOOSE_DIFFICULTY", "Choose_a_difficulty"),
    ("GAME_IN_PROGRESS", "You_have_a_game_in_progress"),
    ("CONTINUE_GAME", "Continue_it"),
    ("NEW_GAME", "New_game"),
    ("MAIN_START", "START"),
    ("MAIN_HISCORE", "HIGH_SCORES"),
    ("MAIN_OPTIONS", "OPTIONS"),
    ("MAIN_CHANGENAME", "PLAYERS"),
    ("MAIN_HELP", "HELP"),
    ("MAIN_QUIT", "QUIT"),
    ("CREDITS_LINE_1", "Vorlendaria"),
    ("CREDITS_LINE_2", "a_Tolvarn_game"),
    ("CREDITS_LINE_3", ""),
    ("CREDITS_LINE_4", "Programming"),
    ("CREDITS_LINE_5", "the_Vorlendaria_team"),
    ("CREDITS_LINE_6", "Pictures_and_sounds"),
    ("CREDITS_LINE_7", "made_by_our_own_tools"),
    ("CREDITS_LINE_8", ""),
    ("CREDITS_LINE_9", "Thank_you_for_playing!"),
    ("CREDITS_LINE_10", ""),
]

BLOCK_MARK = "; widget kit: buttons, dialogs and menu files"


def replace_block(lines, block):
    """Drops an earlier block of ours (from its mark to the next comment line or the end) and
    appends the new one."""
    out, skipping = [], False
    for line in lines:
        if line == BLOCK_MARK:
            skipping = True
            continue
        if skipping and line.startswith(";"):
            skipping = False
        if not skipping:
            out.append(line)
    while out and out[-1] == "":
        out.pop()
    return out + [BLOCK_MARK] + block


def make_texts():
    path = os.path.join(GONFIG, "texts.tex")
    with open(path, "rb") as f:
        lines = f.read().decode("utf-16-le").split("\r\n")
    block = ["%s=%s" % kv for kv in TEXTS]
    lines = replace_block(lines, block)
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def make_sounds():
    tone = gen_engine_data.tone
    effects = {
        "BUTTON_UP": (tone([660, 1320], 0.07, volume=0.35, decay=0.025, sweep=300), 80),
        "BUTTON_SMALL_OVER": (tone([1800], 0.035, volume=0.2, decay=0.012), 50),
        "BUTTON_SMALL_UP": (tone([980, 1960], 0.05, volume=0.3, decay=0.018), 70),
        "DIALOG_INTRO": (tone([392, 587], 0.28, volume=0.3, attack=0.02, decay=0.12, sweep=260), 60),
        "DIALOG_EXTRO": (tone([587, 392], 0.22, volume=0.28, attack=0.01, decay=0.09, sweep=-240), 55),
    }
    rows = []
    for name, (samples, volume) in effects.items():
        fname = name.lower() + ".wav"
        gen_engine_data.write_wav(os.path.join(SOUNDS, fname), samples)
        rows.append("%s %s 0 0 0 %d" % (name, fname, volume))
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    # The list's last section is {SOUNDS}: our lines join it at the end.
    lines = [line for line in lines if line and line.split()[0] not in effects]
    lines += rows
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def make_effect():
    text = gen_particles.burst((1.0, 0.9, 0.6), 12, 8)
    with open(os.path.join(PARTICLES, "menu_button_over.prs"), "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("ascii"))


def main():
    for folder in (GRAPHICS, GONFIG, SOUNDS, PARTICLES):
        os.makedirs(folder, exist_ok=True)
    make_buttons()
    make_panels()
    make_menu_files()
    make_texts()
    make_sounds()
    make_effect()


if __name__ == "__main__":
    main()
