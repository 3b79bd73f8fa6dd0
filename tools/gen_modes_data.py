#!/usr/bin/env python3
"""Makes the demo data of the game's screens: the two splash logos, the loading screen with its
progress bar, the main menu's sky, sea and ground, the world map (three map parts, its sky,
the menu bar, two lakes, the level signs and coins, the buildings of worlds 2 to 12 and the
map path), the map music, the particle editor's file and backdrop, and the caption texts.

Everything is drawn or synthesised here from scratch (standard library only). Run from anywhere:
    python3 tools/gen_modes_data.py
Writes into data/Graphics, data/Gonfig, data/Sounds and data/ of the source tree.

Pictures named ".jpg" hold PNG data, as the scenery's do (the standard library has no JPEG
encoder; the picture loader tells formats by content); ".tga" pictures are real TGA files.

The shared lists get entries of their own, appended only when missing: caption keys at the end
of Gonfig/texts.tex (UTF-16LE, CRLF) and the map music at the end of the {MUSICS} section of
Gonfig/sounds.lst. Running the script again leaves both lists as they are.
"""

import math
import os
import struct
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(TOOLS, "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
GONFIG = os.path.join(ROOT, "Gonfig")
SOUNDS = os.path.join(ROOT, "Sounds")

sys.path.insert(0, TOOLS)
import gen_engine_data  # noqa: E402  (sound synthesis)
import gen_scenery  # noqa: E402  (PNG encoder)

clamp = gen_scenery.clamp


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth_noise(x, y, seed):
    """A cheap smooth value noise in -1..1 from sums of sines."""
    return (math.sin(x * 0.031 + seed) * math.cos(y * 0.027 - seed * 1.7) +
            0.5 * math.sin(x * 0.073 + y * 0.041 + seed * 2.3) +
            0.25 * math.sin(x * 0.151 - y * 0.113 + seed * 0.7)) / 1.75


def save_png(name, width, height, pixel):
    gen_scenery.write(os.path.join(GRAPHICS, name), gen_scenery.png_bytes(width, height, pixel))


def tga_bytes(width, height, pixel):
    """Uncompressed 32-bit TGA, rows from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = (clamp(c) for c in pixel(x, y))
            body.extend((b, g, r, a))
    return header + bytes(body)


def save_tga(name, width, height, pixel):
    gen_scenery.write(os.path.join(GRAPHICS, name), tga_bytes(width, height, pixel))


def ball(px, py, cx, cy, r, colour):
    """(rgb, alpha) of a shaded ball at (px, py), alpha 0 outside."""
    dx, dy = (px - cx) / r, (py - cy) / r
    d2 = dx * dx + dy * dy
    if d2 > 1.0:
        return None
    z = math.sqrt(1.0 - d2)
    light = max(0.0, -0.45 * dx - 0.55 * dy + 0.7 * z)
    shine = max(0.0, light) ** 18
    rgb = tuple(c * (0.35 + 0.75 * light) + 255 * shine for c in colour)
    edge = min(1.0, (1.0 - math.sqrt(d2)) * r)
    return rgb, edge


BALL_COLOURS = [(220, 50, 50), (60, 170, 60), (60, 90, 220), (230, 200, 40), (170, 70, 200),
                (40, 190, 200), (240, 130, 30)]

# --------------------------------------------------------------------------------------------
# Splash logos and the loading screen


def logo(seed, top, bottom, ring):
    balls = []
    for i in range(14):
        a = i / 14 * 2 * math.pi + seed
        balls.append((400 + math.cos(a) * ring, 290 + math.sin(a) * ring * 0.62, 26,
                      BALL_COLOURS[(i + seed) % len(BALL_COLOURS)]))

    def pixel(x, y):
        c = mix(top, bottom, y / 600)
        glow = math.exp(-((x - 400) ** 2 + (y - 290) ** 2) / 30000.0)
        c = mix(c, (255, 230, 150), glow * 0.6)
        for bx, by, r, col in balls:
            hit = ball(x, y, bx, by, r, col)
            if hit:
                c = mix(c, hit[0], hit[1])
        # A gold band under the ring.
        if 470 < y < 486 and 180 < x < 620:
            c = mix(c, (240, 200, 90), 0.85 - abs(y - 478) / 10)
        return (*c, 255)
    return pixel


def loading_screen():
    def pixel(x, y):
        c = mix((10, 20, 50), (40, 70, 120), y / 600)
        n = smooth_noise(x, y, 3.0)
        c = mix(c, (80, 120, 180), 0.25 + 0.2 * n)
        # A chain of balls spiralling towards the centre.
        for i in range(24):
            a = i * 0.55
            rr = 260 - i * 9
            bx, by = 400 + math.cos(a) * rr, 230 + math.sin(a) * rr * 0.55
            if abs(x - bx) < 22 and abs(y - by) < 22:
                hit = ball(x, y, bx, by, 18 - i * 0.35, BALL_COLOURS[i % len(BALL_COLOURS)])
                if hit:
                    c = mix(c, hit[0], hit[1])
        # The frame the bar sits in.
        if 250 <= x <= 550 and 386 <= y <= 416:
            edge = min(x - 250, 550 - x, y - 386, 416 - y)
            c = mix(c, (20, 15, 10), 0.8) if edge > 2 else (200, 170, 100)
        return (*c, 255)
    return pixel


def bar(full):
    def pixel(x, y):
        t = abs(y - 9.5) / 10
        if full:
            c = mix((255, 230, 120), (190, 110, 20), t)
            c = mix(c, (255, 255, 220), max(0.0, 0.5 - t) * (0.5 + 0.5 * math.sin(x * 0.2)))
        else:
            c = mix((70, 80, 100), (30, 35, 50), t)
        return (*c, 255)
    return pixel


# --------------------------------------------------------------------------------------------
# Main menu scenery: sky (800 x 339), sea (800 x 126, repeats sideways), ground (800 x 397,
# transparent where the sea shows through)


def menu_sky(x, y):
    c = mix((70, 120, 200), (190, 215, 240), y / 339)
    cloud = smooth_noise(x * 0.45, y * 1.1, 1.2)
    if cloud > 0.3:
        c = mix(c, (250, 250, 255), (cloud - 0.3) * 2.0)
    return (*c, 255)


def menu_sea(x, y):
    wave = math.sin(x * 2 * math.pi / 100 + y * 0.35) * 0.5 + math.sin(x * 2 * math.pi / 40 - y * 0.2) * 0.3
    c = mix((40, 110, 170), (20, 60, 110), y / 126)
    c = mix(c, (200, 230, 255), max(0.0, wave) * 0.35)
    return (*c, 255)


def menu_ground(x, y):
    # Screen rows: the ground's row 0 is screen 202.  The coast runs at about screen 430.
    coast = 228 + 14 * math.sin(x * 0.011) + 8 * math.sin(x * 0.037 + 1.0)
    island = 130 + 40 * math.exp(-((x - 640) ** 2) / 4000.0)
    if y < coast and not (y > island and abs(x - 640) < 110 and y < 150):
        return (0, 0, 0, 0)
    depth = y - coast
    if depth < 6:
        c = (230, 210, 160)  # sand
        a = 255 * max(0.3, depth / 6) if depth >= 0 else 200
    else:
        c = mix((90, 160, 60), (50, 100, 40), depth / 170)
        c = mix(c, (120, 90, 50), max(0.0, smooth_noise(x, y, 5.0)) * 0.4)
        a = 255
    return (*c, a)


# --------------------------------------------------------------------------------------------
# The world map: 2400 x 600 over three parts, transparent where the sky (a band at the top)
# and the two lakes show through.

LAKES = [(495, 267, 219, 209), (1634, 199, 465, 286)]
PATH_KNOTS = 41


def path_knots():
    knots = []
    for i in range(PATH_KNOTS):
        x = 70 + i * (2260 / (PATH_KNOTS - 1))
        y = 250 + 120 * math.sin(i * 0.9) + 30 * math.sin(i * 2.3)
        knots.append((x, max(90.0, min(400.0, y))))
    return knots


def in_lake(x, y):
    for lx, ly, w, h in LAKES:
        cx, cy = lx + w / 2, ly + h / 2
        if ((x - cx) / (w * 0.46)) ** 2 + ((y - cy) / (h * 0.44)) ** 2 < 1.0:
            return True
    return False


ROAD = []


def road_distance(x, y):
    best = 1e9
    for (ax, ay), (bx, by) in ROAD:
        if x < min(ax, bx) - 20 or x > max(ax, bx) + 20:
            continue
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def map_part(index):
    def pixel(px, y):
        x = px + 800 * index
        horizon = 46 + 10 * math.sin(x * 0.013) + 6 * math.sin(x * 0.041)
        if y < horizon or in_lake(x, y):
            return (0, 0, 0, 0)
        n = smooth_noise(x, y, 2.0)
        c = mix((120, 170, 80), (70, 120, 50), 0.5 + 0.5 * n)
        # Worlds change colour from west to east: meadow, desert, snow.
        c = mix(c, (200, 180, 110), max(0.0, min(1.0, (x - 900) / 400)) * 0.6)
        c = mix(c, (225, 230, 240), max(0.0, min(1.0, (x - 1700) / 400)) * 0.6)
        if n > 0.55:
            c = mix(c, (40, 90, 40), (n - 0.55) * 2.5)  # woods
        d = road_distance(x, y)
        if d < 7:
            c = mix(c, (170, 130, 80), 1.0 - d / 9)
        if y < horizon + 4:
            return (*c, 255 * (y - horizon + 1) / 5)
        return (*c, 255)
    return pixel


def map_sky(x, y):
    c = mix((110, 160, 230), (220, 235, 250), y / 120)
    cloud = smooth_noise(x * 2 * math.pi / 800 * 30, y * 1.8, 0.4)
    if cloud > 0.3:
        c = mix(c, (255, 255, 255), (cloud - 0.3) * 2)
    return (*c, 255)


# The plates under the bar's MENU and PLAY buttons (the buttons themselves show only when the
# pointer is over them), in the bar's own pixels: the bar's top-left is (93, 427.5) on screen.
BAR_PLATES = [(136 - 93, 495 - 427), (549 - 93, 495 - 427)]


def map_bar(x, y):
    edge = min(x, 613 - x, y, 144 - y)
    c = mix((120, 80, 40), (70, 45, 25), y / 145)
    c = mix(c, (150, 110, 60), 0.3 + 0.3 * math.sin(x * 0.05 + y * 0.01))
    if edge < 5:
        c = mix((230, 190, 100), c, edge / 5)
    for px, py in BAR_PLATES:
        if px - 2 <= x < px + 118 and py - 2 <= y < py + 30:
            inner = min(x - px + 2, px + 117 - x, y - py + 2, py + 29 - y)
            plate = mix((40, 70, 120), (20, 35, 70), (y - py) / 28)
            c = (200, 170, 100) if inner < 2 else plate
    return (*c, 255)


def sea_bed(w, h):
    def pixel(x, y):
        n = smooth_noise(x * 2, y * 2, 7.0)
        c = mix((200, 185, 140), (120, 150, 160), 0.5 + 0.5 * n)
        return (*c, 255)
    return pixel


def map_water(x, y):
    t = math.sin(x * 2 * math.pi / 64) * math.cos(y * 2 * math.pi / 64)
    c = mix((40, 120, 190), (150, 210, 240), 0.5 + 0.5 * t)
    return (*c, 255)


KIND_COLOURS = [(60, 180, 70), (220, 50, 40), (60, 110, 230), (240, 140, 30)]


def map_points(x, y):
    kind, row = y // 20, y % 20
    cx, cy = 12, 9.5
    d = abs(x - cx) / 10 + abs(row - cy) / 8.5
    if d > 1.0:
        return (0, 0, 0, 0)
    c = mix((255, 255, 255), KIND_COLOURS[kind], min(1.0, d * 1.6 + 0.2))
    return (*c, 255 * min(1.0, (1.0 - d) * 6))


def map_moneta(x, y):
    kind, frame = x // 35, y // 32
    fx, fy = x % 35, y % 32
    squeeze = abs(math.cos(frame / 30 * 2 * math.pi))
    rx, ry = max(1.5, 14 * squeeze), 14
    dx, dy = (fx - 17) / rx, (fy - 15.5) / ry
    d = dx * dx + dy * dy
    if d > 1.0:
        return (0, 0, 0, 0)
    gold = mix((255, 230, 120), (200, 140, 30), d)
    c = mix(gold, KIND_COLOURS[kind], 0.25 if d < 0.5 else 0.5)
    return (*c, 255 * min(1.0, (1.0 - d) * 8))


def building(w, h, seed):
    roof = KIND_COLOURS[seed % 4]

    def pixel(x, y):
        body_top = h * 0.45
        if y >= body_top:
            if x < w * 0.12 or x > w * 0.88:
                return (0, 0, 0, 0)
            c = mix((230, 210, 170), (160, 130, 100), (y - body_top) / (h - body_top))
            if (int(x / (w * 0.2)) + int(y / (h * 0.15))) % 3 == 0 and y < h * 0.85:
                c = (60, 50, 80)  # windows
            return (*c, 255)
        # The roof: a triangle.
        half = (y / body_top) * w * 0.5
        if abs(x - w / 2) > half:
            return (0, 0, 0, 0)
        return (*mix(roof, (40, 30, 30), y / body_top * 0.4), 255)
    return pixel


BUILDINGS = [(1, 72, 75), (2, 68, 86), (3, 101, 107), (4, 58, 55), (5, 73, 62), (6, 68, 71),
             (7, 107, 58), (8, 50, 56), (9, 84, 70), (10, 78, 81), (11, 42, 23)]


def map_path_text():
    knots = path_knots()
    lines = ["*3DSMAX_ASCIIEXPORT\t200",
             '*COMMENT "Vorlendaria world map path: map pixels, x along the map, z = -y"',
             "*SHAPEOBJECT {", '\t*NODE_NAME "MapPath"', "\t*SHAPE_LINECOUNT 1",
             "\t*SHAPE_LINE 0 {", "\t\t*SHAPE_VERTEXCOUNT %d" % (3 * len(knots) - 2)]
    index = 0
    for i, (x, y) in enumerate(knots):
        lines.append("\t\t*SHAPE_VERTEX_KNOT %d\t%.4f\t0.0000\t%.4f" % (index, x, -y))
        index += 1
        if i + 1 == len(knots):
            break
        # Two points between the knots along a gentle curve (Catmull-Rom through the neighbours).
        p0 = knots[max(0, i - 1)]
        p1, p2 = knots[i], knots[i + 1]
        p3 = knots[min(len(knots) - 1, i + 2)]
        for t in (1 / 3, 2 / 3):
            t2, t3 = t * t, t * t * t
            px = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                        (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            py = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                        (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            lines.append("\t\t*SHAPE_VERTEX_INTERP %d\t%.4f\t0.0000\t%.4f" % (index, px, -py))
            index += 1
    lines += ["\t}", "}", ""]
    return "\n".join(lines)


# --------------------------------------------------------------------------------------------
# The particle editor's backdrop and file


def editor_backdrop(x, y):
    cell = ((x // 40) + (y // 40)) % 2
    c = (48, 48, 56) if cell else (36, 36, 42)
    if x == 400 or y == 300:
        c = (90, 90, 110)
    return (*c, 255)


# --------------------------------------------------------------------------------------------
# Shared lists


def append_texts():
    path = os.path.join(GONFIG, "texts.tex")
    with open(path, "rb") as f:
        text = f.read().decode("utf-16-le")
    keys = {line.split("=", 1)[0] for line in text.split("\r\n") if "=" in line}
    entries = [("CLICK_HERE_TO_PLAY", "CLICK_HERE_TO_PLAY"), ("MENU", "MENU"), ("PLAY", "PLAY")]
    added = "".join("%s=%s\r\n" % (k, v) for k, v in entries if k not in keys)
    if not added:
        return
    if not text.endswith("\r\n"):
        text += "\r\n"
    with open(path, "wb") as f:
        f.write((text + added).encode("utf-16-le"))


def append_music():
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    if any(line.split(" ")[0] == "MAP" for line in text.splitlines()):
        return
    newline = "\r\n" if "\r\n" in text else "\n"
    at = text.index("{SOUNDS}")
    text = text[:at] + "MAP map.wav 0.5 0 0 70" + newline + text[at:]
    with open(path, "wb") as f:
        f.write(text.encode("ascii"))


def make_sounds():
    samples, rate = gen_engine_data.loop_melody([55, 59, 62, 67, 64, 62, 60, 59, 57, 60, 64, 62], 0.3)
    gen_engine_data.write_wav(os.path.join(SOUNDS, "map.wav"), samples, rate)


def main():
    global ROAD
    knots = path_knots()
    ROAD = list(zip(knots, knots[1:]))
    save_png("logo1.jpg", 800, 600, logo(0, (20, 30, 70), (90, 40, 90), 180))
    save_png("logo2.jpg", 800, 600, logo(3, (60, 20, 20), (200, 120, 40), 150))
    save_png("menu_loading.jpg", 800, 600, loading_screen())
    save_tga("colba_1.tga", 280, 20, bar(False))
    save_tga("colba_2.tga", 280, 20, bar(True))
    save_png("Main_Menu_sky.jpg", 800, 339, menu_sky)
    save_png("Main_Menu_sea.jpg", 800, 126, menu_sea)
    save_png("Main_Menu_ground.jpg", 800, 397, menu_ground)
    for i in range(3):
        save_png("map_area_0%d.jpg" % (i + 1), 800, 600, map_part(i))
    save_png("map_sky.jpg", 800, 600, map_sky)
    save_png("map_menu.jpg", 614, 145, map_bar)
    save_png("map_dno_01.jpg", 219, 209, sea_bed(219, 209))
    save_png("map_dno_02.jpg", 465, 286, sea_bed(465, 286))
    save_png("map_water.jpg", 128, 128, map_water)
    save_tga("map_points.tga", 25, 80, map_points)
    save_tga("map_moneta.tga", 140, 960, map_moneta)
    for number, w, h in BUILDINGS:
        save_tga("map_bild_%d.tga" % number, w, h, building(w, h, number))
    gen_scenery.write_text(os.path.join(GONFIG, "map_path.ase"), map_path_text())
    gen_scenery.write(os.path.join(ROOT, "temp.jpg"), gen_scenery.png_bytes(800, 600, editor_backdrop))
    with open(os.path.join(ROOT, "Particles", "menu_loading.prs"), "rb") as f:
        effect = f.read()
    gen_scenery.write(os.path.join(ROOT, "edit.prs"), effect)
    make_sounds()
    append_texts()
    append_music()


if __name__ == "__main__":
    main()
