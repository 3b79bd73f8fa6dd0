#!/usr/bin/env python3
"""Makes the demo data of the front end's windows: the panels of the high scores, player
selection, help pages, upgrade shop, statistics wall, wallpaper gallery and story; the shop's
lights, heart and description pictures; the help pages' mouse and scorpion icon; the
wallpapers of all twelve worlds and the statistics wall's masks of the two demo worlds; the
story's parchments, frame, wheel and pictures; the price file "costUpg.txt" and the story file
"story.txt"; the score mark's particle effect, two sounds and the texts the windows show.
The launcher's next-ball cells and the bar's recolour icon, which the help pages show too,
come from tools/gen_launcher.py; the windows' hover effects from tools/gen_particles.py.

Everything is drawn or synthesised here from scratch (standard library only). Run from anywhere:
    python3 tools/gen_windows.py
Writes into data/Graphics, data/Gonfig, data/Sounds and data/Particles of the source tree.

Pictures named ".jpg" and ".gif" hold PNG data (the picture loader tells formats by content;
a real GIF of the full-screen story frame would be ten times larger). The shared
lists get entries of their own: texts.tex a block after our comment line (appended once, later
runs replace only that block), sounds.lst our lines at the end of its {SOUNDS} section.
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
import gen_engine_data  # noqa: E402  (the 5 x 8 font, the GIF writer, sound synthesis)
import gen_particles  # noqa: E402  (particle file templates)

# --------------------------------------------------------------------------------------------
# A byte canvas (RGBA 0..255), fast enough for full-screen pictures.


class Pic:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.b = bytearray(bytes(fill) * (w * h))

    def put(self, x, y, c, a=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        i = (y * self.w + x) * 4
        if a >= 1 and len(c) == 3:
            self.b[i:i + 3] = bytes(c)
            self.b[i + 3] = 255
            return
        if len(c) == 4:
            a *= c[3] / 255.0
        a = min(1.0, a)
        da = self.b[i + 3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            self.b[i + k] = int((c[k] * a + self.b[i + k] * da * (1 - a)) / oa)
        self.b[i + 3] = int(oa * 255)

    def rect(self, x0, y0, x1, y1, c, a=1.0):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, c, a)

    def circle(self, cx, cy, r, c, a=1.0):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d < r + 0.5:
                    self.put(x, y, c, a * min(1.0, r + 0.5 - d))

    def paste(self, o, ox, oy):
        for y in range(o.h):
            for x in range(o.w):
                i = (y * o.w + x) * 4
                if o.b[i + 3]:
                    self.put(ox + x, oy + y, tuple(o.b[i:i + 3]), o.b[i + 3] / 255.0)


def png_bytes(p, opaque=False):
    raw = bytearray()
    row = p.w * 4
    for y in range(p.h):
        raw.append(0)
        line = p.b[y * row:(y + 1) * row]
        if opaque:
            line = bytearray(line)
            line[3::4] = b"\xff" * p.w
        raw += line

    def chunk(kind, data):
        out = struct.pack(">I", len(data)) + kind + data
        return out + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", p.w, p.h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def tga_bytes(p):
    """An uncompressed 32-bit TGA with its origin at the top left."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, p.w, p.h, 32, 0x28)
    body = bytearray(p.b)
    body[0::4], body[2::4] = p.b[2::4], p.b[0::4]
    return header + bytes(body)


def save(name, p, opaque=False):
    path = os.path.join(GRAPHICS, name)
    data = tga_bytes(p) if name.endswith(".tga") else png_bytes(p, opaque)
    with open(path, "wb") as f:
        f.write(data)


# --------------------------------------------------------------------------------------------
# Text in the 5 x 8 font, scaled.

def text_width(s, scale=2):
    w = 0
    for ch in s:
        w += 4 * scale if ch == " " else (len(gen_engine_data.glyph_columns(ch)) + 1) * scale
    return w


def text(p, x, y, s, c, scale=2):
    for ch in s:
        if ch == " ":
            x += 4 * scale
            continue
        cols = gen_engine_data.glyph_columns(ch) if ch in gen_engine_data.FONT5X8 else [0]
        for cx, bits in enumerate(cols):
            for row in range(8):
                if bits & (1 << row):
                    for dx in range(scale):
                        for dy in range(scale):
                            p.put(x + cx * scale + dx, y + row * scale + dy, c)
        x += (len(cols) + 1) * scale


def centred(p, cx, y, s, c, scale=2):
    text(p, int(cx - text_width(s, scale) / 2), y, s, c, scale)


# --------------------------------------------------------------------------------------------
# The look: the widget kit's deep sea-blue panels with a gold rim.

GOLD = (240, 200, 102)
PALE = (230, 236, 245)
INK = (60, 40, 20)


def panel(w, h, top=(36, 76, 122), bottom=(16, 40, 74), rim=GOLD):
    p = Pic(w, h)
    r = 18
    for y in range(h):
        t = y / max(1, h - 1)
        col = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        for x in range(w):
            dx = max(r - x, 0, x - (w - 1 - r))
            dy = max(r - y, 0, y - (h - 1 - r))
            d = math.hypot(dx, dy)
            if d > r:
                continue
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if d > r - 3 or (dx == 0 and dy == 0 and edge < 3):
                p.put(x, y, rim)
            else:
                p.put(x, y, col)
    return p


def inset(p, x0, y0, x1, y1, c=(10, 26, 50), a=0.7):
    p.rect(x0, y0, x1, y1, c, a)
    for x in range(x0, x1):
        p.put(x, y0, GOLD, 0.6)
        p.put(x, y1 - 1, GOLD, 0.6)
    for y in range(y0, y1):
        p.put(x0, y, GOLD, 0.6)
        p.put(x1 - 1, y, GOLD, 0.6)


def make_hiscore():
    p = panel(788, 572)
    # window top-left is (6, 14): rows at y 97 + 34 h on the screen
    inset(p, 50, 70, 738, 430)
    for h in range(10):
        if h % 2:
            p.rect(52, 97 + 34 * h - 14 - 4, 736, 97 + 34 * h - 14 + 30, (40, 70, 110), 0.5)
    inset(p, 50, 450, 738, 500, (30, 60, 40))
    save("menu_hiscore.jpg", p, opaque=True)


def make_select_name():
    p = panel(490, 334)
    # window top-left (24, 181): list x 78..270, y 280..404 on the screen
    inset(p, 50, 95, 242, 227)
    inset(p, 66, 256, 260, 290, (20, 40, 70))  # behind the edit box at (187, 452)
    save("menu_select_name.jpg", p, opaque=True)


def bullet_lines(p, x, y, lines, c=PALE, gap=22):
    for i, line in enumerate(lines):
        text(p, x, y + gap * i, line, c)


def make_help():
    p = panel(788, 572)
    # window top-left (6, 14)
    # window top-left (6, 14): the demonstration (ball, mouse and its captions) in the box,
    # the coin at (71, 441) and the sample bonus ball at (511, 428) of the picture
    inset(p, 40, 60, 560, 230)
    bullet_lines(p, 60, 260, ["Balls roll along the path towards the well. Shoot balls",
                              "into the chain: three or more of one colour burst.",
                              "Do not let the chain reach the well!"])
    bullet_lines(p, 110, 410, ["Coins fall from burst balls:", "catch them with the launcher",
                               "and spend them in the shop."])
    bullet_lines(p, 550, 410, ["A bonus ball acts", "when it bursts or", "when you shoot it."], GOLD)
    save("help_page_01.jpg", p, opaque=True)

    q = panel(741, 432, (28, 60, 100), (14, 34, 64))
    # top-left on the screen (29.5, 90): balls at x 75 / 495, y 162 + 41 i
    names = [("FREEZE", "stops the chain in ice"), ("FIREBALL", "burns a hole in the chain"),
             ("CROSSHAIR", "aims a line of sight"), ("PAINTBALL", "paints balls in its colour"),
             ("LIGHTNING", "strikes one colour"), ("ROLLBACK", "pushes the chain back"),
             ("STOP", "stops the chain"), ("DESTRUCTION", "blows up nearby balls")]
    for i, (n, d) in enumerate(names):
        bx = 75 + 420 * (i // 4) - 29
        by = 162 + 41 * (i % 4) - 90
        text(q, bx + 24, by - 16, n, GOLD)
        text(q, bx + 24, by + 2, d, PALE)
    for i, (n, d) in enumerate([("RECOLOUR", "every ball of the chain one colour"),
                                ("SCORPION", "a runner that eats the chain"),
                                ("STOP BALL", "the chain waits for you")]):
        text(q, 87 - 29 + 28, 410 + 35 * i - 90 - 8, n + ": " + d, PALE)
    save("help_page_02.jpg", q, opaque=True)

    # The mouse: three columns (idle, left pressed, right pressed), 23 x 32 each.
    m = Pic(69, 32)
    for col in range(3):
        ox = 23 * col
        for y in range(32):
            for x in range(23):
                dx, dy = (x - 11) / 11.0, (y - 17) / 15.0
                if dx * dx + dy * dy <= 1:
                    m.put(ox + x, y, (220, 220, 230))
        for x in range(2, 21):
            m.put(ox + x, 12, (60, 60, 70))
        for y in range(2, 12):
            m.put(ox + 11, y, (60, 60, 70))
        if col:
            x0 = 2 if col == 1 else 12
            for y in range(3, 12):
                for x in range(x0, x0 + 9):
                    if m.b[(y * 69 + ox + x) * 4 + 3]:
                        m.put(ox + x, y, (230, 60, 40))
    save("help_mouse.tga", m)

    # The next-ball cells (begun_shar.tga) and the recolour icon (sb_recolor.jpg) are the
    # launcher's and the bar's, from tools/gen_launcher.py; the lava icon (sb_Skorpion.jpg) is
    # the lava runner's own picture, from tools/gen_bonus_data.py.


def make_upgrade():
    p = panel(788, 572)
    # window top-left (6, 14); rows at screen y 142 + 41 r, x from 107 to 512
    inset(p, 95, 100, 512, 466)
    for r in range(8):
        y = 142 + 41 * r - 14
        p.rect(100, y - 17, 506, y + 18, (40, 74, 118), 0.5 if r % 2 else 0.25)
    inset(p, 95, 462, 512, 510, (40, 30, 40))
    inset(p, 516, 100, 686, 440)  # the description picture stands at (607, 331)
    save("menu_upgrade.jpg", p, opaque=True)

    for i in range(3):
        s = Pic(15, 26)
        for y in range(26):
            for x in range(15):
                dx, dy = (x - 7) / 7.0, (y - 12.5) / 12.5
                if dx * dx + dy * dy <= 1:
                    s.put(x, y, (120 + 40 * i, 230, 90 + 50 * i), 1 - 0.4 * (dx * dx + dy * dy))
        save("Menu_upgrade_parts%d.tga" % (i + 1), s)

    # The heart beats through 21 frames stacked in rows of 29 x 29.
    h = Pic(29, 29 * 21)
    for f in range(21):
        k = 0.75 + 0.25 * math.sin(math.pi * f / 20.0)
        for y in range(29):
            for x in range(29):
                u, v = (x - 14) / (13 * k), (14 - y) / (13 * k)
                if (u * u + v * v - 0.6) ** 3 - u * u * v ** 3 * 1.2 <= 0:
                    h.put(x, 29 * f + y, (220, 40 + 4 * f, 60))
    save("menu_upgrade_serdce.tga", h)

    descriptions = {
        "back": ("ROLLBACK", ["Pushes the chain", "back along its", "path. Each level", "pushes further."]),
        "stop": ("STOP", ["Stops the chain", "for a while.", "Each level stops", "it longer."]),
        "destroy": ("DESTRUCTION", ["Blows up the", "balls around it.", "Each level widens", "the blast."]),
        "fireball": ("FIREBALL", ["Burns its way", "through the", "chain. Each level", "burns more."]),
        "freez": ("FREEZEBALL", ["Freezes the", "chain in ice.", "Each level", "freezes longer."]),
        "LIGHTNG": ("LIGHTNING", ["Strikes every", "ball of one", "colour. Each level", "strikes more."]),
        "pricel": ("CROSSHAIR", ["Shows where", "your shot goes.", "Each level keeps", "it longer."]),
        "PAINTBALL": ("PAINTBALL", ["Paints the balls", "it hits in its", "colour. Each level", "paints more."]),
        "life": ("LIVES", ["One more try", "when a chain", "reaches the well."]),
    }
    for key, (title, lines) in descriptions.items():
        d = panel(173, 236, (24, 54, 92), (12, 30, 58))
        centred(d, 86, 16, title, GOLD)
        for i, line in enumerate(lines):
            text(d, 12, 56 + 22 * i, line, PALE)
        save("menu_upgrade_text_%s.jpg" % key, d, opaque=True)


# World colours of the wallpapers: sky top, sky bottom, hills, sun. The demo has two worlds;
# the gallery shows twelve slots, so every world gets its picture.
WORLDS = {
    1: ((40, 110, 190), (170, 210, 240), (40, 120, 60), (255, 230, 120)),
    2: ((70, 30, 90), (240, 140, 90), (90, 50, 40), (255, 200, 80)),
    3: ((10, 40, 90), (60, 140, 170), (20, 80, 90), (230, 250, 255)),
    4: ((120, 60, 20), (250, 190, 100), (140, 90, 40), (255, 240, 180)),
    5: ((20, 20, 50), (80, 60, 140), (40, 30, 70), (240, 240, 200)),
    6: ((60, 120, 60), (200, 230, 160), (30, 100, 40), (255, 250, 150)),
    7: ((100, 20, 20), (230, 110, 60), (70, 20, 20), (255, 220, 100)),
    8: ((170, 200, 230), (240, 250, 255), (200, 210, 230), (255, 255, 230)),
    9: ((30, 60, 30), (110, 160, 90), (20, 60, 30), (250, 230, 150)),
    10: ((50, 10, 60), (190, 90, 160), (60, 20, 60), (255, 200, 230)),
    11: ((0, 70, 110), (90, 200, 210), (200, 180, 120), (255, 250, 200)),
    12: ((30, 30, 30), (150, 120, 60), (60, 50, 30), (255, 220, 60)),
}


def wallpaper(world):
    top, bottom, hill, sun = WORLDS[world]
    w, h = 1024, 768
    p = Pic(w, h)
    b = p.b
    sx, sy, sr = 760, 200, 70
    ridge = [int(520 + 60 * math.sin(x / 90.0 + world) + 30 * math.sin(x / 37.0)) for x in range(w)]
    ridge2 = [int(600 + 40 * math.sin(x / 140.0 + 2 * world)) for x in range(w)]
    for y in range(h):
        t = y / (h - 1)
        sky = bytes(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + b"\xff"
        row = bytearray(sky * w)
        for x in range(w):
            if y >= ridge2[x]:
                f = 0.7 + 0.3 * (y - ridge2[x]) / 200.0
                row[x * 4:x * 4 + 3] = bytes(min(255, int(c * f)) for c in hill)
            elif y >= ridge[x]:
                row[x * 4:x * 4 + 3] = bytes(int(c * 0.6) for c in hill)
        b[y * w * 4:(y + 1) * w * 4] = row
    p.circle(sx, sy, sr, sun)
    centred(p, 512, 60, "VORLENDARIA", (255, 255, 255), 6)
    centred(p, 512, 130, "WORLD %d" % world, (255, 255, 255), 3)
    return p


def make_wallpapers():
    for world in WORLDS:
        save("wallpaper_%d.jpg" % world, wallpaper(world), opaque=True)
    # The statistics wall's masks: 266 x 200, a stone cover over the thumbnail whose alpha
    # (in the companion picture's blue channel) opens in bands of 25, one band per level of the
    # world: level n's pieces have alpha 25 (n - 1) + 1 to 25 n.
    levels = {1: 3, 2: 2}
    for world, count in levels.items():
        cover = Pic(266, 200)
        alpha = Pic(266, 200)
        cols, rows = 7, 5
        for y in range(200):
            for x in range(266):
                cx, cy = x * cols // 266, y * rows // 200
                piece = (cx * 3 + cy * 5 + world) % count
                u = (x * cols / 266.0) - cx
                v = (y * rows / 200.0) - cy
                inner = 1 - max(abs(u - 0.5), abs(v - 0.5)) * 2  # 0 at the piece's edge, 1 inside
                a = 25 * piece + 1 + int(24 * (1 - inner))
                g = 90 + int(40 * inner) + (cx + cy) % 2 * 12
                cover.put(x, y, (g, g - 10, g - 25))
                alpha.put(x, y, (a, a, a))
        save("wall_stat_%02d.jpg" % world, cover, opaque=True)
        save("wall_stat_%02d_alpha.jpg" % world, alpha, opaque=True)


def make_statistics_wall():
    p = panel(739, 431)
    # wall top-left on the screen (31, 85); thumbnail at (246, 333) 266 x 200
    inset(p, 80, 140, 352, 356, (0, 0, 0))
    inset(p, 415, 155, 690, 335)
    save("wall_statistika.jpg", p, opaque=True)


def make_gallery():
    p = panel(787, 572)
    for i in range(12):
        x = 140 + 172 * (i % 4) - 6
        y = 164 + 138 * (i // 4) - 14
        inset(p, x - 62, y - 47, x + 62, y + 47, (0, 0, 0), 0.9)
    centred(p, 394, 20, "WALLPAPERS", GOLD, 3)
    save("menu_select_wall.jpg", p, opaque=True)

    plate = Pic(115, 86, (60, 60, 70, 255))
    for y in range(86):
        for x in range(115):
            if (x // 8 + y // 8) % 2:
                plate.put(x, y, (72, 72, 84))
    # a padlock
    plate.rect(45, 40, 71, 62, GOLD)
    for a in range(0, 181):
        r = math.radians(a)
        for k in range(3):
            plate.put(int(58 + (9 + k) * math.cos(r)), int(40 - (9 + k) * math.sin(r)), GOLD)
    plate.circle(58, 50, 3, (40, 30, 20))
    save("menu_sw_wall_plashka.jpg", plate, opaque=True)

    frame = Pic(115, 86)
    for y in range(86):
        for x in range(115):
            e = min(x, y, 114 - x, 85 - y)
            if e < 4:
                frame.put(x, y, (255, 220, 120), 1 - e / 5.0)
    save("menu_sw_ramka_down.tga", frame)


STORY_INTRO = [
    "Long ago the land of", "Vorlendaria lived in", "peace under twelve", "bright skies.", "",
    "Then the chains came:", "rows of coloured stones", "rolling out of the deep", "towards the old wells.", "",
    "Whoever lets a chain", "reach a well loses the", "light of that world.", "",
    "You take up the old", "launcher of the keepers.", "Three stones of one", "colour break each other.", "",
    "Break the chains, free", "the twelve worlds and", "bring the skies back!", "", "", "",
]
STORY_VICTORY = [
    "The last chain has", "broken, the wells are", "quiet and the twelve", "skies shine again.", "",
    "The keepers sing your", "name in every world of", "Vorlendaria.", "",
    "Thank you for playing!", "", "", "",
]


def parchment(lines):
    h = 374 + 60 + 22 * len(lines)
    p = Pic(362, h)
    for y in range(h):
        for x in range(362):
            n = (math.sin(x * 0.13 + y * 0.07) + math.sin(x * 0.031 - y * 0.05)) * 6
            p.put(x, y, (int(226 + n), int(204 + n), int(150 + n)))
    for i, line in enumerate(lines):
        centred(p, 181, 374 // 2 + 22 * i, line, INK)
    return p


def make_story():
    # The window's top-left is (6, 13) on the screen: the SKIP button at (560, 524), 113 x 29,
    # and the wheel at (508, 478), 44 x 89, sit in recesses of the panel; the wheel's recess
    # has the wheel picture's own ground, so that its edges do not show.
    story = panel(788, 574)
    inset(story, 554, 511, 667, 540, (20, 40, 70))
    inset(story, 476, 417, 528, 513, (16, 40, 74), 1.0)
    save("Story_menu.jpg", story, opaque=True)
    save("Story_pergament_01.jpg", parchment(STORY_INTRO), opaque=True)
    save("Story_pobeda.jpg", parchment(STORY_VICTORY), opaque=True)
    # The frame over the parchment: opaque round the parchment's window at (266, 285),
    # 362 x 374, with a dark rim; transparent inside (GIF's transparent colour).
    f = Pic(788, 574)
    # The frame is drawn 788 x 574 centred at (400, 300): its top-left is (6, 13) on the screen.
    x0, y0, x1, y1 = 266 - 181 - 6, 285 - 187 - 13, 266 + 181 - 6, 285 + 187 - 13
    for y in range(574):
        for x in range(788):
            inside = x0 <= x < x1 and y0 <= y < y1
            near = x0 - 8 <= x < x1 + 8 and y0 - 8 <= y < y1 + 8
            if near and not inside:
                f.put(x, y, (110, 70, 30))
    save("Story_pergament.gif", f)
    # The wheel: ten frames of 44 x 89 stacked vertically.
    wheel = Pic(44, 890, (16, 40, 74, 255))
    for k in range(10):
        cy = 89 * k + 44
        wheel.circle(22, cy, 20, (150, 100, 50))
        wheel.circle(22, cy, 15, (100, 60, 30))
        for s in range(6):
            a = 2 * math.pi * (s / 6.0 + k / 60.0)
            for t in range(16):
                wheel.put(int(22 + t * math.cos(a)), int(cy + t * math.sin(a)), (200, 150, 80))
        wheel.circle(22, cy, 4, (200, 150, 80))
    save("Story_koleso.jpg", wheel, opaque=True)

    def picture(sky, ground, label):
        p = Pic(186, 180)
        for y in range(180):
            t = y / 179.0
            c = ground if y > 120 else tuple(int(sky[k] * (1 - 0.4 * t)) for k in range(3))
            for x in range(186):
                p.put(x, y, c)
        centred(p, 93, 150, label, (255, 255, 255))
        return p

    picture_dir = [((90, 150, 220), (50, 130, 60), "PEACE"), ((70, 60, 90), (80, 60, 50), "THE CHAINS"),
                   ((200, 120, 60), (90, 80, 40), "THE LAUNCHER")]
    for k, (sky, ground, label) in enumerate(picture_dir, start=1):
        p = picture(sky, ground, label)
        if k == 2:
            for i in range(7):
                p.circle(30 + 20 * i, 100 - 6 * math.sin(i), 9, gen_engine_data.BALL_COLOURS[i])
        save("Story_pict_%02d.jpg" % k, p, opaque=True)
    v = picture((250, 210, 120), (60, 150, 70), "VICTORY")
    v.circle(93, 60, 30, (255, 240, 160))
    save("Story_pict_02_02.jpg", v, opaque=True)

    # Thresholds in texels of the parchment: the three pictures change as their parts of the
    # text pass (the count, then one number a picture).
    with open(os.path.join(GONFIG, "story.txt"), "wb") as f:
        f.write(b"3\r\n110 220 180\r\n")


# Priced for the demo campaign, which pays some 20 to 25 coins in all: a player can buy a first
# level or two on the way.
COSTS = [("ROLLBACK", 8, 16, 32), ("STOP", 8, 16, 32), ("DESTRUCTION", 12, 24, 48),
         ("FIREBALL", 10, 20, 40), ("FREEZEBALL", 10, 20, 40), ("LIGHTING", 14, 28, 56),
         ("CROSSHAIR", 5, 10, 20), ("PAINTBALL", 12, 24, 48)]


def make_cost_file():
    lines = ["%s %d %d %d" % c for c in COSTS] + ["LIFE 20", ""]
    rows = [("Pushes the chain back.", "Each level pushes further."),
            ("Stops the chain for a while.", "Each level stops it longer."),
            ("Blows up the balls around it.", "Each level widens the blast."),
            ("Burns through the chain.", "Each level burns more balls."),
            ("Freezes the chain in ice.", "Each level freezes longer."),
            ("Strikes every ball of one colour.", "Each level strikes more."),
            ("Shows where the shot goes.", "Each level keeps it longer."),
            ("Paints the balls it hits.", "Each level paints more."),
            ("One more try when a chain reaches the well.",)]
    for row in rows:
        lines.append(" | ".join(row) + " | []")
    with open(os.path.join(GONFIG, "costUpg.txt"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def make_effects():
    # The windows' hover effects come from tools/gen_particles.py; the score mark is ours.
    effects = {
        "Menu_stat_wall_enter.prs": gen_particles.burst((1.0, 0.9, 0.5), 22, 60),
    }
    for name, body in effects.items():
        with open(os.path.join(PARTICLES, name), "wb") as f:
            f.write(body.replace("\n", "\r\n").encode("ascii"))


BLOCK_MARK = "; front-end windows: high scores, players, help, shop, wall, wallpapers, story"
TEXTS = [
    ("PLAYER_", "Player_"), ("CLEAR", "Clear"), ("PLAYERS", "Players"),
    ("Select_a_player_or_create_a_new_one", "Select_a_player_or_create_a_new_one"),
    ("SELECT", "Select"), ("DELETE", "Delete"), ("CREATE", "Create"),
    ("HOW_TO_PLAY", "How_to_play"), ("BONUSES", "Bonuses"), ("GAME", "Game"),
    ("Left_mouse_button", "Left_mouse_button"), ("will_shoot_the_ball", "will_shoot_the_ball"),
    ("Right_mouse_button", "Right_mouse_button"), ("will_swap_the_balls", "will_swap_the_balls"),
    ("BONUS_UPGRADES", "Bonus_upgrades"), ("COINS:", "Coins:"), ("MENU", "Menu"),
    ("SHOTS_", "Shots"), ("CRYSTALS_", "Crystals"), ("MAX_COMBO_", "Max_combo"),
    ("CHAINS_", "Chains"), ("TIME_", "Time"), ("LEVEL_", "Level_"), ("COMPLETE", "Complete!"),
    ("CLOSE", "Close"), ("Set_as_desktop_wallpaper", "Set_as_desktop_wallpaper"),
    ("SKIP", "Skip"),
]


def make_texts():
    path = os.path.join(GONFIG, "texts.tex")
    with open(path, "rb") as f:
        text_ = f.read().decode("utf-16-le")
    if BLOCK_MARK in text_:
        head, _, tail = text_.partition(BLOCK_MARK)
        rest = tail.split("\r\n")[1:]
        # keep whatever follows our block (the next comment line on)
        for i, line in enumerate(rest):
            if line.startswith(";"):
                tail = "\r\n".join(rest[i:])
                break
        else:
            tail = ""
        text_ = head + tail
    if not text_.endswith("\r\n"):
        text_ += "\r\n"
    text_ += "\r\n".join([BLOCK_MARK] + ["%s=%s" % kv for kv in TEXTS]) + "\r\n"
    with open(path, "wb") as f:
        f.write(text_.encode("utf-16-le"))


def make_sounds():
    tone = gen_engine_data.tone
    effects = {
        "MENU_STAT_SCORE": (tone([523, 659, 784], 0.45, volume=0.3, attack=0.01, decay=0.2), 80),
        "MENU_STAT_IMAGE": (tone([784, 1046], 0.35, volume=0.28, attack=0.01, decay=0.15, sweep=200), 75),
    }
    rows = []
    for name, (samples, volume) in effects.items():
        fname = name.lower() + ".wav"
        gen_engine_data.write_wav(os.path.join(SOUNDS, fname), samples)
        rows.append("%s %s 0 0 0 %d" % (name, fname, volume))
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    # {SOUNDS} is the list's last section: our lines join it at the end.
    lines = [line for line in lines if line and line.split()[0] not in effects]
    lines += rows
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    for folder in (GRAPHICS, GONFIG, SOUNDS, PARTICLES):
        os.makedirs(folder, exist_ok=True)
    make_hiscore()
    make_select_name()
    make_help()
    make_upgrade()
    make_wallpapers()
    make_statistics_wall()
    make_gallery()
    make_story()
    make_cost_file()
    make_effects()
    make_texts()
    make_sounds()


if __name__ == "__main__":
    main()
