#!/usr/bin/env python3
"""Makes the demo data of the balls and chains: the ball atlas with its rolling frames, the
pictures of the bonus balls, the ice, shadow, plate, bomb and gold overlays, the chain's sounds
(added to Gonfig/sounds.lst in a block of their own) and the bonus override file.

Everything is drawn or synthesised here from scratch (standard library only). Run from
anywhere:  python3 tools/gen_ball_data.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
SOUNDS = os.path.join(ROOT, "Sounds")
GONFIG = os.path.join(ROOT, "Gonfig")

CELL = 34          # atlas cell: one plain ball
ROLL_FRAMES = 60   # atlas rows: one full turn
BONUS_CELL = 36    # bonus ball pictures
BONUS_FRAMES = 30

# The seven ball colours, chosen to read apart at a glance (the burst effects use the same
# order): red, green, blue, yellow, purple, cyan, orange.
COLOURS = [(225, 35, 35), (40, 185, 55), (40, 85, 235), (250, 215, 30), (165, 55, 215),
           (30, 205, 225), (250, 135, 20)]

LIGHT = (-0.42, -0.55, 0.72)  # from the upper left, towards the viewer (picture y points down)


def normalise(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


L = normalise(LIGHT)
H = normalise((L[0], L[1], L[2] + 1.0))


def clamp(v, lo=0, hi=255):
    return lo if v < lo else hi if v > hi else int(v)


# --- picture files ---------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def put(self, x, y, c):
        self.px[y * self.w + x] = c


def write_tga(path, canvas):
    """A run-length encoded 32-bit TGA with its origin at the top left."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, canvas.w, canvas.h, 32, 0x28)
    body = bytearray()
    for y in range(canvas.h):  # packets never cross a row
        row = [bytes((b, g, r, a)) for (r, g, b, a) in canvas.px[y * canvas.w:(y + 1) * canvas.w]]
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 128 and row[x + run] == row[x]:
                run += 1
            if run > 1:
                body.append(0x80 | (run - 1))
                body += row[x]
                x += run
                continue
            start = x
            while x < len(row) and x - start < 128 and (x + 1 >= len(row) or row[x + 1] != row[x]):
                x += 1
            body.append(x - start - 1)
            for px in row[start:x]:
                body += px
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def write_png(path, canvas):
    """An 8-bit RGBA PNG (the texture loader reads pictures by their content, whatever the
    name's extension says)."""
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)
        for (r, g, b, a) in canvas.px[y * canvas.w:(y + 1) * canvas.w]:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- the sphere --------------------------------------------------------------------------------

def sphere_cell(canvas, left, top, size, radius, surface):
    """Draws a lit glossy sphere into the cell. surface(px, py, pz) gives the albedo colour and
    the gloss (0..1) of the point (px, py, pz) of the unit sphere (picture axes, z towards the
    viewer) and may return None where the sphere shows nothing."""
    c = size / 2.0
    for j in range(size):
        for i in range(size):
            dx = (i + 0.5 - c) / radius
            dy = (j + 0.5 - c) / radius
            d = math.sqrt(dx * dx + dy * dy)
            cover = (1.0 - d) * radius + 0.5  # a soft edge one pixel wide
            if cover <= 0.0:
                continue
            if d > 0.999:
                dx, dy, d = dx * 0.999 / d, dy * 0.999 / d, 0.999
            dz = math.sqrt(max(0.0, 1.0 - d * d))
            got = surface(dx, dy, dz)
            if got is None:
                continue
            (r, g, b), gloss = got
            diffuse = max(0.0, dx * L[0] + dy * L[1] + dz * L[2])
            shade = 0.32 + 0.78 * diffuse
            shine = max(0.0, dx * H[0] + dy * H[1] + dz * H[2]) ** 48 * gloss
            rim = 0.55 + 0.45 * dz ** 0.35  # darker towards the outline
            col = [clamp(v * shade * rim + 255 * shine) for v in (r, g, b)]
            alpha = clamp(255 * min(1.0, cover))
            canvas.put(left + i, top + j, (col[0], col[1], col[2], alpha))


def rolled(px, py, pz, turn):
    """The point of the ball's own surface that shows at (px, py, pz) after it rolled by turn
    radians towards +x (about the picture's y axis)."""
    c, s = math.cos(turn), math.sin(turn)
    return px * c - pz * s, py, px * s + pz * c


def plain_surface(colour, turn):
    dark = tuple(v * 0.55 for v in colour)
    light = tuple(min(255, v * 1.08 + 18) for v in colour)

    def surface(px, py, pz):
        qx, qy, qz = rolled(px, py, pz, turn)
        # Two bands round the ball at right angles: one is always in sight, so the roll shows.
        if abs(qx) < 0.2 or abs(qz) < 0.2:
            return dark, 0.9
        # A small spot between the bands makes a turn read at once.
        if (qx - 0.55) ** 2 + (qz - 0.55) ** 2 + qy * qy < 0.06:
            return light, 1.0
        return colour, 1.0
    return surface


def coin_surface(turn):
    metal = (150, 110, 60)
    face = (255, 205, 70)
    rim = (120, 70, 20)

    def surface(px, py, pz):
        qx, qy, qz = rolled(px, py, pz, turn)
        for z in (qz, -qz, qx, -qx):  # four coin faces round the ball
            if z > 0.8:
                return face, 1.0
            if z > 0.72:
                return rim, 0.6
        return metal, 0.8
    return surface


def make_atlas():
    """Shar_All: eight columns (colour indices 0..6 and the coin ball) of 34 x 34 cells, one row
    per sixtieth of a turn."""
    canvas = Canvas(CELL * 8, CELL * ROLL_FRAMES)
    for row in range(ROLL_FRAMES):
        turn = 2 * math.pi * row / ROLL_FRAMES
        for col in range(8):
            surface = coin_surface(turn) if col == 7 else plain_surface(COLOURS[col], turn)
            sphere_cell(canvas, col * CELL, row * CELL, CELL, 15.6, surface)
    write_tga(os.path.join(GRAPHICS, "Shar_All.tga"), canvas)


# --- bonus balls ------------------------------------------------------------------------------

def seg_dist(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - ax - t * vx, y - ay - t * vy)


def symbol_surface(base, ink, inside, gloss=1.0):
    def surface(px, py, pz):
        return (ink, gloss) if inside(px, py) else (base, gloss)
    return surface


def bonus_picture(name, frame_surface, radius=16.6):
    canvas = Canvas(BONUS_CELL, BONUS_CELL * BONUS_FRAMES)
    for f in range(BONUS_FRAMES):
        sphere_cell(canvas, 0, f * BONUS_CELL, BONUS_CELL, radius, frame_surface(f / BONUS_FRAMES))
    write_tga(os.path.join(GRAPHICS, name), canvas)


def fireball(phase):
    def surface(px, py, pz):
        flame = (math.sin(px * 7 + phase * 12.0) + math.sin(py * 9 + phase * 2 * math.pi * 3)
                 + math.sin((px + py) * 5 - phase * 2 * math.pi * 2)) / 3.0
        t = max(0.0, min(1.0, 0.5 + 0.6 * flame - 0.35 * py))
        return (255, clamp(60 + 170 * t), clamp(10 + 40 * t)), 0.7
    return surface


def lightball(phase):
    glow = 0.75 + 0.25 * math.sin(2 * math.pi * phase * 2)
    bolt = [(0.15, -0.75), (-0.2, -0.05), (0.15, 0.0), (-0.15, 0.75)]

    def surface(px, py, pz):
        d = min(seg_dist(px, py, *bolt[i], *bolt[i + 1]) for i in range(3))
        if d < 0.11:
            return (255, 250, clamp(150 + 100 * glow)), 1.0
        if d < 0.22:
            return (clamp(120 * glow), clamp(170 * glow), 255), 1.0
        return (25, 45, 170), 1.0
    return surface


def back(phase):
    shift = (phase * 0.6) % 0.6

    def surface(px, py, pz):
        for k in range(-1, 3):
            cx = 0.35 - k * 0.6 + shift - 0.3
            # A chevron pointing to -x (backwards along the path).
            if abs(abs(py) * 0.8 - (px - cx)) < 0.13 and abs(py) < 0.55 and abs(px - cx - 0.25) < 0.4:
                return (240, 255, 240), 1.0
        return (25, 150, 80), 1.0
    return surface


def pricel(phase):
    ring = 0.48 + 0.08 * math.sin(2 * math.pi * phase)  # the sight breathes

    def surface(px, py, pz):
        r = math.hypot(px, py)
        if abs(r - ring) < 0.09 or (min(abs(px), abs(py)) < 0.09 and 0.2 < r < 0.8):
            return (220, 20, 20), 1.0
        return (235, 235, 240), 1.0
    return surface


def freezeball(phase):
    a = 2 * math.pi * phase / 6

    def surface(px, py, pz):
        r = math.hypot(px, py)
        ang = (math.atan2(py, px) - a) % (math.pi / 3)
        off = min(ang, math.pi / 3 - ang) * r  # distance to the nearest of six arms
        twig = abs(r - 0.45) < 0.07 and min(ang, math.pi / 3 - ang) < 0.45
        if r < 0.78 and (off < 0.08 or twig):
            return (255, 255, 255), 1.0
        return (110, 200, 245), 1.0
    return surface


def stop(phase):
    pulse = 0.85 + 0.15 * math.sin(2 * math.pi * phase)

    def surface(px, py, pz):
        # An octagon outline with a bar: a stop sign.
        oct_r = max(abs(px), abs(py), (abs(px) + abs(py)) / 1.35)
        if abs(oct_r - 0.58) < 0.07 or (abs(py) < 0.1 and abs(px) < 0.38):
            return (255, 255, 255), 1.0
        return (clamp(210 * pulse), 25, 30), 1.0
    return surface


def make_bonus_balls():
    bonus_picture("elem_Fireball.tga", fireball)
    bonus_picture("elem_Lightball.tga", lightball)
    bonus_picture("elem_back.tga", back)
    bonus_picture("elem_pricel.tga", pricel)
    bonus_picture("elem_FreezeBall.tga", freezeball)
    bonus_picture("elem_stop.tga", stop)


# --- overlays ----------------------------------------------------------------------------------

def make_plate():
    """destroy_plashka: the plate under paint and bomb balls, a disc with a rim of the seven
    colours (it spins)."""
    size = 37
    canvas = Canvas(size, size)

    def surface(px, py, pz):
        r = math.hypot(px, py)
        if r > 0.62:
            sector = int(((math.atan2(py, px) + math.pi) / (2 * math.pi)) * 7) % 7
            return COLOURS[sector], 1.0
        return (70, 70, 80), 0.6
    sphere_cell(canvas, 0, 0, size, 17.2, surface)
    write_tga(os.path.join(GRAPHICS, "destroy_plashka.tga"), canvas)


def make_bomb():
    """destroy_bomb: one 37-pixel row per colour, a bomb of the colour with its fuse, drawn
    upright over the spinning plate."""
    size = 37
    canvas = Canvas(size, size * 7)
    for row, colour in enumerate(COLOURS):
        bomb = Canvas(size, size)
        sphere_cell(bomb, 0, 0, size, 10.5, lambda px, py, pz, c=colour: (c, 1.0))
        for j in range(size):
            for i in range(size):
                p = bomb.px[j * size + i]
                x, y = i + 0.5 - 18.5, j + 0.5 - 18.5
                # The fuse and its spark above the bomb.
                if p[3] == 0 and abs(x - 3.0 - (y + 12.0) * -0.35) < 1.2 and -16 < y < -9:
                    p = (120, 90, 60, 255)
                if p[3] == 0 and math.hypot(x - 5.5, y + 16.0) < 2.2:
                    p = (255, 240, 140, 255)
                canvas.put(i, row * size + j, p)
    write_tga(os.path.join(GRAPHICS, "destroy_bomb.tga"), canvas)


def make_ice():
    """Freeze_Ball_ice: five 38-pixel rows of a translucent ice cover (the ball uses rows 2 and
    4, cut from the left and from the right)."""
    size = 38
    canvas = Canvas(size, size * 5)
    for row in range(5):
        for j in range(size):
            for i in range(size):
                x, y = (i + 0.5 - 19) / 17.5, (j + 0.5 - 19) / 17.5
                d = math.hypot(x, y)
                if d > 1.0:
                    continue
                facet = abs(math.sin(x * 5.0 + y * 3.0 + row)) * abs(math.cos(y * 4.0 - x * 2.0))
                white = 0.55 + 0.45 * facet
                edge = min(1.0, (1.0 - d) * 17.5)
                a = clamp(255 * edge * (0.55 + 0.35 * facet + 0.2 * d))
                canvas.put(i, row * size + j, (clamp(200 + 55 * white), clamp(230 + 25 * white), 255, a))
    write_tga(os.path.join(GRAPHICS, "Freeze_Ball_ice.tga"), canvas)


def make_shadow():
    size = 38
    canvas = Canvas(size, size)
    for j in range(size):
        for i in range(size):
            d = math.hypot(i + 0.5 - 19, j + 0.5 - 19) / 18.0
            if d < 1.0:
                canvas.put(i, j, (0, 0, 0, clamp(120 * (1.0 - d * d) ** 1.5)))
    write_tga(os.path.join(GRAPHICS, "shadow_balls.tga"), canvas)


def make_gold():
    """sb_StopBall: column 0 the gold shot (30 frames of a turning sparkle), column 1 the gold
    ball's countdown (row k: the gold shrinks by k thirtieths, clockwise)."""
    canvas = Canvas(CELL * 2, CELL * BONUS_FRAMES)
    gold = (255, 195, 40)
    for f in range(BONUS_FRAMES):
        a = 2 * math.pi * f / BONUS_FRAMES

        def shot(px, py, pz, a=a):
            rx = px * math.cos(a) - py * math.sin(a)
            ry = px * math.sin(a) + py * math.cos(a)
            if abs(rx) * abs(ry) < 0.012 and math.hypot(rx, ry) < 0.75:
                return (255, 255, 230), 1.0
            return gold, 1.0
        sphere_cell(canvas, 0, f * CELL, CELL, 15.6, shot)
        left = 1.0 - f / BONUS_FRAMES

        def countdown(px, py, pz, left=left):
            turn = (math.atan2(px, -py) / (2 * math.pi)) % 1.0  # 0 at the top, clockwise
            return (gold, 1.0) if turn < left else ((110, 100, 90), 0.4)
        sphere_cell(canvas, CELL, f * CELL, CELL, 15.6, countdown)
    write_png(os.path.join(GRAPHICS, "sb_StopBall.jpg"), canvas)


# --- sounds ------------------------------------------------------------------------------------

RATE = 22050


def write_wav(path, samples, rate=RATE):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def burst_sound(seconds, pitch, seed):
    """A pop: filtered noise with a falling tone under it; higher for later bursts of a combo."""
    x, low, out = seed, 0.0, []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (x / 0x3FFFFFFF) - 1.0
        low += (noise - low) * 0.35
        tone = math.sin(2 * math.pi * (pitch - 300 * t) * t)
        out.append((0.45 * low + 0.35 * tone) * math.exp(-t / 0.07))
    return out


def roll_sound(seconds):
    """A chain rolling in: a low rumble that swells and fades."""
    x, low, out = 3, 0.0, []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        low += (((x / 0x3FFFFFFF) - 1.0) - low) * 0.05
        env = min(1.0, t / 0.25) * math.exp(-max(0.0, t - 0.4) / 0.35)
        out.append(env * (1.6 * low + 0.25 * math.sin(2 * math.pi * 70 * t)))
    return out


SOUND_LIST = [  # name, file, samples, volume
    ("BALL_EXPLODE4", "ball_explode4.wav", lambda: burst_sound(0.35, 700, 21), 90),
    ("BALL_EXPLODE5", "ball_explode5.wav", lambda: burst_sound(0.4, 850, 29), 90),
    ("VIKAT", "vikat.wav", lambda: roll_sound(1.1), 80),
]


def make_sounds():
    for name, fname, samples, _ in SOUND_LIST:
        write_wav(os.path.join(SOUNDS, fname), samples())
    # Our block of the shared list, replaced in place when the script runs again. The list ends
    # with its {SOUNDS} section, so the block goes at its end.
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").splitlines()
    ours = {name for name, _, _, _ in SOUND_LIST}
    lines = [ln for ln in lines if ln.strip() and ln.split()[0] not in ours]
    lines += ["%s %s 0 0 0 %d" % (name, fname, volume) for name, fname, _, volume in SOUND_LIST]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def make_bonus_overrides():
    # The developer file that forces bonuses: as shipped it changes nothing (REPLACE 0).
    with open(os.path.join(GONFIG, "bonuses.txt"), "wb") as f:
        f.write(b"REPLACE 0\r\nBONUS 16\r\nADDBONUS 0\r\n")


def main():
    for sub in (GRAPHICS, SOUNDS, GONFIG):
        os.makedirs(sub, exist_ok=True)
    make_atlas()
    make_bonus_balls()
    make_plate()
    make_bomb()
    make_ice()
    make_shadow()
    make_gold()
    make_sounds()
    make_bonus_overrides()


if __name__ == "__main__":
    main()
