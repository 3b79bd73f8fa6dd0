#!/usr/bin/env python3
"""Makes the demo data of the launcher and the in-level bar: the launcher's sprite sheet, its
next-colour cells and aim line, the bar with its recolour button and spinning coin, the flask
picture, the small digits of the score pop-ups, and the sounds of firing, swapping, the
launcher's idle swish and the three super-bonus activations.

Everything is drawn or synthesised here from scratch (standard library only, with the canvas
and encoders of gen_widgets.py and the tone makers of gen_engine_data.py). Run from anywhere:
    python3 tools/gen_launcher.py
Writes into data/Graphics, data/Sounds and data/Gonfig/sounds.lst of the source tree.

The lava button shows sb_Skorpion.jpg, the lava runner's own picture, which the bonuses'
generator draws. Pictures named ".jpg" hold PNG data, as the other generated pictures do.
Sprite sheets keep their frames stacked downwards. In sounds.lst our lines join the end of the {SOUNDS} section;
running the script again replaces exactly those lines and keeps everything else.
"""

import math
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import gen_engine_data  # noqa: E402  (sound synthesis, the 5 x 8 font)
import gen_widgets as w  # noqa: E402  (canvas, shapes, encoders)

ROOT = os.path.join(TOOLS, "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
SOUNDS = os.path.join(ROOT, "Sounds")
GONFIG = os.path.join(ROOT, "Gonfig")

# The ball colours of gen_ball_data.py, as 0..1 floats: red, green, blue, yellow, purple, cyan,
# orange.
BALL_COLOURS = [(225, 35, 35), (40, 185, 55), (40, 85, 235), (250, 215, 30), (165, 55, 215),
                (30, 205, 225), (250, 135, 20)]
BALL = [tuple(v / 255.0 for v in c) for c in BALL_COLOURS]

HULL_TOP = (0.20, 0.36, 0.56)
HULL_BOTTOM = (0.07, 0.14, 0.26)
RIM = (0.90, 0.74, 0.38)


def sphere(c, cx, cy, r, colour, alpha=1.0):
    """A shaded ball with a highlight at its upper left."""
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            cov = w.coverage(d - r)
            if cov <= 0:
                continue
            nz = math.sqrt(max(0.0, 1 - (d / r) ** 2)) if r > 0 else 0
            light = max(0.0, (-dx * 0.45 - dy * 0.55) / r + nz * 0.7)
            shade = 0.45 + 0.65 * light
            rgb = tuple(min(1.0, v * shade + 0.25 * max(0.0, light - 0.9)) for v in colour)
            c.blend(x, y, rgb, cov * alpha)


def make_launcher():
    """Begun.jpg: 20 frames of 220 x 64. A boat-shaped hull with a cradle for the ball at its
    top and a socket below the centre for the next colour; six lights run round the hull."""
    fw, fh, frames = 220, 64, 20
    sheet = w.Canvas(fw, fh * frames)
    for f in range(frames):
        c = w.Canvas(fw, fh)
        cx, cy = 110, 32
        # Hull: a wide rounded shape, lighter at the top.
        for y in range(fh):
            for x in range(fw):
                ex = (x + 0.5 - cx) / 100.0
                ey = (y + 0.5 - (cy + 6)) / 22.0
                d = (math.sqrt(ex * ex + ey * ey) - 1.0) * 22.0
                cov = w.coverage(d)
                if cov > 0:
                    t = max(0.0, min(1.0, (y - 14) / 40.0))
                    c.blend(x, y, w.mix(HULL_TOP, HULL_BOTTOM, t), cov)
                    if d > -2.0:
                        c.blend(x, y, RIM, cov * 0.9)
        # The cradle of the loaded ball and the socket of the next colour.
        w.fill_circle(c, cx, cy - 23, 19, (0.05, 0.09, 0.16), 0.85)
        w.stroke_rrect(c, cx - 20, cy - 42, cx + 20, cy - 4, 19, 1.6, RIM, 0.9)
        w.fill_circle(c, cx - 1, cy + 10, 10, (0.03, 0.06, 0.12), 0.95)
        w.stroke_rrect(c, cx - 11, cy, cx + 9, cy + 20, 10, 1.2, RIM, 0.9)
        # Running lights: one turn in 20 frames.
        for i in range(6):
            a = 2 * math.pi * (i / 6.0 + f / frames)
            lx = cx + 78 * math.cos(a)
            ly = cy + 8 + 14 * math.sin(a)
            glow = 0.55 + 0.45 * math.sin(a)
            w.fill_circle(c, lx, ly, 3.2, (1.0, 0.86, 0.45), glow)
        sheet.paste(c, 0, f * fh)
    w.save("Begun.jpg", sheet)


def make_next_cells():
    """begun_shar.tga: one 16 x 16 cell per colour index, one row each."""
    c = w.Canvas(16, 16 * len(BALL))
    for i, colour in enumerate(BALL):
        sphere(c, 8, 16 * i + 8, 6.8, colour)
    w.save("begun_shar.tga", c)


def make_aim_line():
    """pricel.tga: 10 px wide, repeated along the line: a bright dash with a soft glow."""
    c = w.Canvas(10, 32)
    for y in range(32):
        on = (y % 16) < 10
        for x in range(10):
            d = abs(x + 0.5 - 5.0)
            glow = max(0.0, 1.0 - d / 5.0) * 0.35
            core = (1.0 if d < 1.2 else 0.0) if on else 0.0
            c.blend(x, y, (1.0, 0.95, 0.70), max(glow, core))
    w.save("pricel.tga", c)


def make_bar():
    """Down_Menu_InGame.jpg: the 800 x 36 bar with recesses for the super-bonus buttons, the
    flask's glass and the texts."""
    c = w.Canvas(800, 36, (0.06, 0.12, 0.22, 1.0))
    for y in range(36):
        t = y / 35.0
        rgb = w.mix((0.16, 0.30, 0.48), (0.05, 0.10, 0.19), t)
        for x in range(800):
            c.px[y * 800 + x] = [rgb[0], rgb[1], rgb[2], 1.0]
    for x in range(800):
        c.blend(x, 0, RIM, 1.0)
        c.blend(x, 1, RIM, 0.5)
    recess = (0.03, 0.07, 0.13)
    w.fill_rrect(c, 78, 12, 182, 34, 8, recess, 0.85)          # super-bonus buttons
    w.fill_rrect(c, 276, 13, 502, 32, 9, recess, 0.9)          # flask
    w.stroke_rrect(c, 276, 13, 502, 32, 9, 1.2, RIM, 0.8)
    w.fill_rrect(c, 8, 14, 70, 33, 6, recess, 0.6)             # level
    w.fill_rrect(c, 186, 14, 266, 33, 6, recess, 0.6)          # score
    w.fill_rrect(c, 540, 14, 590, 33, 6, recess, 0.6)          # lives
    w.fill_rrect(c, 598, 14, 672, 33, 6, recess, 0.6)          # coins
    # A small heart beside the lives.
    for y in range(36):
        for x in range(530, 556):
            px, py = (x + 0.5 - 547) / 5.0, (y + 0.5 - 24) / 5.0
            v = (px * px + py * py - 1) ** 3 - px * px * (-py) ** 3
            if v <= 0:
                c.blend(x, y, (0.85, 0.16, 0.22), 0.9)
    w.save("Down_Menu_InGame.jpg", c, opaque=True)


def make_recolor_button():
    """sb_recolor.jpg: 15 frames of 32 x 32: a turning wheel of the seven colours."""
    size, frames = 32, 15
    sheet = w.Canvas(size, size * frames)
    for f in range(frames):
        turn = 2 * math.pi * f / frames
        for y in range(size):
            for x in range(size):
                dx, dy = x + 0.5 - 16, y + 0.5 - 16
                d = math.hypot(dx, dy)
                if d > 15.5:
                    sheet.blend(x, f * size + y, (0.05, 0.1, 0.2), 1.0)
                    continue
                a = (math.atan2(dy, dx) + turn) % (2 * math.pi)
                colour = BALL[int(a / (2 * math.pi) * 7) % 7]
                shade = 1.0 - 0.35 * (d / 15.5)
                rgb = tuple(v * shade for v in colour)
                if d > 13.5:
                    rgb = RIM
                sheet.blend(x, f * size + y, rgb, 1.0)
    w.save("sb_recolor.jpg", sheet, opaque=True)


def make_coin():
    """Menu_down_moneta.tga: 14 frames of 26 x 26: a coin turning once about its upright axis."""
    size, frames = 26, 14
    sheet = w.Canvas(size, size * frames)
    for f in range(frames):
        squeeze = abs(math.cos(math.pi * f / frames))
        rx = max(1.5, 11.5 * squeeze)
        for y in range(size):
            for x in range(size):
                ex = (x + 0.5 - 13) / rx
                ey = (y + 0.5 - 13) / 11.5
                d = (math.sqrt(ex * ex + ey * ey) - 1.0) * min(rx, 11.5)
                cov = w.coverage(d)
                if cov <= 0:
                    continue
                edge = d > -2.0
                rgb = (0.70, 0.45, 0.12) if edge else w.mix((1.0, 0.88, 0.40), (0.88, 0.62, 0.16),
                                                            (y / 26.0))
                sheet.blend(x, f * size + y, rgb, cov)
    w.save("Menu_down_moneta.tga", sheet)


FLASK_ROWS = [(0.90, 0.30, 0.25), (0.35, 0.80, 0.95), (0.40, 0.85, 0.40), (0.35, 0.50, 0.95),
              (0.98, 0.85, 0.30), (0.75, 0.40, 0.90), (0.35, 0.90, 0.90), (0.98, 0.60, 0.20)]


def make_flask():
    """narezka.tga: 16 x 15 per colour row (row c - 1 for colour c): a rounded left cap in
    columns 0 to 7, the body in column 7, a rounded right cap in columns 8 to 15."""
    c = w.Canvas(16, 15 * len(FLASK_ROWS))
    for r, colour in enumerate(FLASK_ROWS):
        top = 15 * r
        for y in range(15):
            shade = 0.65 + 0.55 * math.sin(math.pi * (y + 0.5) / 15.0)
            rgb = tuple(min(1.0, v * shade) for v in colour)
            for x in range(16):
                # Caps: a half disc of radius 7.5 whose flat side meets the body.
                if x < 8:
                    d = math.hypot(max(0.0, 7.5 - (x + 0.5)), y + 0.5 - 7.5) - 7.5
                else:
                    d = math.hypot(max(0.0, (x + 0.5) - 8.5), y + 0.5 - 7.5) - 7.5
                cov = w.coverage(d) if x != 7 else 1.0
                c.blend(x, top + y, rgb, cov)
    w.save("narezka.tga", c)


DIGIT_WIDTHS = [8, 9, 8, 9, 8, 9, 8, 8, 9, 8]  # 1 to 9, then 0


def make_small_digits():
    """small_number_font.tga: the digits 1 to 9 then 0, 14 px tall, each followed by a 2-px
    gap; gold with a dark outline."""
    width = sum(DIGIT_WIDTHS) + 2 * len(DIGIT_WIDTHS)
    c = w.Canvas(width, 14)
    left = 0
    for ch, gw in zip("1234567890", DIGIT_WIDTHS):
        cols = [int(gen_engine_data.FONT5X8[ch][i:i + 2], 16) for i in range(0, 10, 2)]
        ink = set()
        for y in range(1, 13):
            for x in range(1, gw - 1):
                col = min(4, int((x - 1) * 5 / (gw - 2)))
                row = min(6, int((y - 1) * 7 / 12))
                if cols[col] & (1 << row):
                    ink.add((left + x, y))
        for (x, y) in ink:
            for ox in (-1, 0, 1):
                for oy in (-1, 0, 1):
                    if (x + ox, y + oy) not in ink:
                        c.blend(x + ox, y + oy, (0.15, 0.08, 0.02), 0.9)
        for (x, y) in ink:
            c.blend(x, y, (1.0, 0.86, 0.35), 1.0)
        left += gw + 2
    w.save("small_number_font.tga", c)


def make_sounds():
    tone = gen_engine_data.tone
    noise = gen_engine_data.noise_burst

    def add(a, b):
        n = max(len(a), len(b))
        a = a + [0.0] * (n - len(a))
        b = b + [0.0] * (n - len(b))
        return [x + y for x, y in zip(a, b)]

    effects = {
        "BALL_SHOT": (add(tone([300, 600], 0.12, volume=0.35, decay=0.04, sweep=900),
                          noise(0.08, volume=0.18, decay=0.02, seed=7)), 80),
        "MOUSE_SWAP": (tone([880, 1320], 0.08, volume=0.3, decay=0.03, sweep=-600), 70),
        "VSMAH": (noise(0.25, volume=0.12, decay=0.09, seed=11), 35),
        "RECOLOR_ENTER": (add(tone([523, 659, 784], 0.5, volume=0.3, attack=0.01, decay=0.2,
                                   sweep=200),
                              tone([1046], 0.4, volume=0.1, decay=0.15)), 90),
        "LAVA_ENTER": (add(tone([110, 165], 0.6, volume=0.35, attack=0.02, decay=0.25, sweep=60),
                           noise(0.6, volume=0.25, decay=0.25, seed=5)), 90),
        "GOLD_ENTER": (tone([988, 1319, 1976], 0.45, volume=0.3, attack=0.005, decay=0.16), 90),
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


def main():
    for folder in (GRAPHICS, SOUNDS, GONFIG):
        os.makedirs(folder, exist_ok=True)
    make_launcher()
    make_next_cells()
    make_aim_line()
    make_bar()
    make_recolor_button()
    make_coin()
    make_flask()
    make_small_digits()
    make_sounds()


if __name__ == "__main__":
    main()
