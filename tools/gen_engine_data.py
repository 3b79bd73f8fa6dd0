#!/usr/bin/env python3
"""Makes the engine's demo data: the bitmap fonts and their tables, the texts, the pointer
sprite, the screen-shake presets and a few synthesised sounds with their list.

Everything is drawn or synthesised here from scratch (standard library only), so the data set
is the project's own work. Run from anywhere:  python3 tools/gen_engine_data.py
Writes into data/Gonfig, data/Graphics and data/Sounds of the source tree.
"""

import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

# A 5 x 8 pixel font for ASCII 33..126: five column bytes a character, bit 0 at the top.
FONT5X8 = {
    '!': "00005F0000", '"': "0007000700", '#': "147F147F14", '$': "242A7F2A12",
    '%': "2313086462", '&': "3649552250", "'": "0005030000", '(': "001C224100",
    ')': "0041221C00", '*': "082A1C2A08", '+': "08083E0808", ',': "0050300000",
    '-': "0808080808", '.': "0060600000", '/': "2010080402", '0': "3E5149453E",
    '1': "00427F4000", '2': "4261514946", '3': "2141454B31", '4': "1814127F10",
    '5': "2745454539", '6': "3C4A494930", '7': "0171090503", '8': "3649494936",
    '9': "064949291E", ':': "0036360000", ';': "0056360000", '<': "0008142241",
    '=': "1414141414", '>': "4122140800", '?': "0201510906", '@': "324979413E",
    'A': "7E1111117E", 'B': "7F49494936", 'C': "3E41414122", 'D': "7F4141221C",
    'E': "7F49494941", 'F': "7F09090101", 'G': "3E41415132", 'H': "7F0808087F",
    'I': "00417F4100", 'J': "2040413F01", 'K': "7F08142241", 'L': "7F40404040",
    'M': "7F0204027F", 'N': "7F0408107F", 'O': "3E4141413E", 'P': "7F09090906",
    'Q': "3E4151215E", 'R': "7F09192946", 'S': "4649494931", 'T': "01017F0101",
    'U': "3F4040403F", 'V': "1F2040201F", 'W': "7F2018207F", 'X': "6314081463",
    'Y': "0304780403", 'Z': "6151494543", '[': "00007F4141", '\\': "0204081020",
    ']': "41417F0000", '^': "0402010204", '_': "4040404040", '`': "0001020400",
    'a': "2054545478", 'b': "7F48444438", 'c': "3844444420", 'd': "384444487F",
    'e': "3854545418", 'f': "087E090102", 'g': "0C5252523E", 'h': "7F08040478",
    'i': "00447D4000", 'j': "2040443D00", 'k': "007F102844", 'l': "00417F4000",
    'm': "7C04180478", 'n': "7C08040478", 'o': "3844444438", 'p': "7C14141408",
    'q': "081414187C", 'r': "7C08040408", 's': "4854545420", 't': "043F444020",
    'u': "3C4040207C", 'v': "1C2040201C", 'w': "3C4030403C", 'x': "4428102844",
    'y': "0C5050503C", 'z': "4464544C44", '{': "0008364100", '|': "00007F0000",
    '}': "0041360800", '~': "0804081008",
}

SCALE = 2        # font pixels per design pixel
CELL = 28        # atlas cell width of the small font
ATLAS_CELLS = 16  # cells per row (picture width 16 x 28 = 448)


def glyph_columns(ch):
    """The character's column bytes with empty columns trimmed at both sides."""
    cols = [int(FONT5X8[ch][i:i + 2], 16) for i in range(0, 10, 2)]
    while cols and cols[0] == 0:
        cols.pop(0)
    while cols and cols[-1] == 0:
        cols.pop()
    return cols or [0]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return (0, 0, 0, 0)


def draw_glyph(canvas, cols, left, top, fill, outline):
    """Draws the columns scaled up with a one-pixel outline; returns the ink width."""
    ink = set()
    for cx, bits in enumerate(cols):
        for row in range(8):
            if bits & (1 << row):
                for dx in range(SCALE):
                    for dy in range(SCALE):
                        ink.add((left + 1 + cx * SCALE + dx, top + 1 + row * SCALE + dy))
    for (x, y) in ink:
        for ox in (-1, 0, 1):
            for oy in (-1, 0, 1):
                if (x + ox, y + oy) not in ink:
                    canvas.set(x + ox, y + oy, outline)
    for (x, y) in ink:
        canvas.set(x, y, fill)
    return len(cols) * SCALE + 2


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


def lzw_gif_data(indices):
    """GIF image data with minimum code size 8, clearing often enough to stay at 9-bit codes."""
    out = bytearray([8])
    data = bytearray()
    acc, nbits = 0, 0

    def put(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    put(256)
    since = 0
    for i in indices:
        if since == 250:
            put(256)
            since = 0
        put(i)
        since += 1
    put(257)
    if nbits:
        data.append(acc & 0xFF)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, canvas):
    """A GIF with a transparent colour (index 255) for texels whose alpha is below 128."""
    palette, indices = {}, []
    for (r, g, b, a) in canvas.px:
        if a < 128:
            indices.append(255)
            continue
        key = (r, g, b)
        if key not in palette:
            palette[key] = min(len(palette), 254)
        indices.append(palette[key])
    table = bytearray(256 * 3)
    for (r, g, b), i in palette.items():
        table[i * 3:i * 3 + 3] = bytes((r, g, b))
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", canvas.w, canvas.h, 0xF7, 0, 0)
    gif += table
    gif += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 255, 0))
    gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, canvas.w, canvas.h, 0)
    gif += lzw_gif_data(indices)
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(bytes(gif))


def write_utf16(path, text):
    """UTF-16 little-endian without a byte-order mark (the game keeps a mark as a character)."""
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))


def make_small_font():
    chars = [c for c in map(chr, range(33, 127))]
    rows = (len(chars) + ATLAS_CELLS - 1) // ATLAS_CELLS
    canvas = Canvas(ATLAS_CELLS * CELL, rows * 50)
    white, gold, edge = (255, 255, 255, 255), (255, 214, 90, 255), (30, 20, 60, 255)
    widths = []
    for i, ch in enumerate(chars):
        cols = glyph_columns(ch)
        row, cell = divmod(i, ATLAS_CELLS)
        left = 2 + CELL * cell
        # Normal glyphs 25 pixels below the row's top, the alternate (pressed) look 1 below it;
        # both 22 pixels high, the ink 2 pixels below the glyph's top.
        ink = draw_glyph(canvas, cols, left, row * 50 + 25 + 2, white, edge)
        draw_glyph(canvas, cols, left, row * 50 + 1 + 2, gold, edge)
        # font.txt width w: the glyph advances w - 3 pixels, so w = ink + 4 leaves a gap of 1.
        widths.append(ink + 4)
    write_tga(os.path.join(ROOT, "Graphics", "Font_small.tga"), canvas)

    lines = ["WIDTH"]
    for ch, w in zip(chars, widths):
        lines.append("%s %d" % (ch, w))
    lines.append("SOCHET")
    for pair, value in (("AV", -2), ("VA", -2), ("AT", -1), ("TA", -1), ("LT", -2), ("Yo", -1),
                        ("To", -1), ("Te", -1), ("r.", -1), ("P.", -2)):
        lines.append("%s %d" % (pair, value))
    write_utf16(os.path.join(ROOT, "Gonfig", "font.txt"), "\r\n".join(lines) + "\r\n")


DIGIT_WIDTHS = [15, 16, 14, 15, 16, 15, 15, 14, 15, 16]


def make_digits_font():
    digits = "1234567890"
    width = sum(w + 1 for w in DIGIT_WIDTHS)
    canvas = Canvas(width, 22)
    x = 0
    for d, w in zip(digits, DIGIT_WIDTHS):
        cols = glyph_columns(d)
        ink = len(cols) * SCALE + 2
        draw_glyph(canvas, cols, x + max(0, (w + 1 - ink) // 2), 1 + 1, (255, 240, 160, 255), (90, 40, 0, 255))
        x += w + 1
    write_gif(os.path.join(ROOT, "Graphics", "Font_Number.gif"), canvas)


BALL_COLOURS = [(230, 40, 40), (250, 220, 40), (40, 90, 240), (40, 200, 60), (170, 60, 220),
                (250, 140, 30), (40, 210, 220)]


def make_pointer():
    """Frames of 26 x 36 stacked downwards: the plain arrow, then one per ball colour. The tip
    sits at (4, 3), 9 pixels left of and 15 above the frame's centre."""
    fw, fh = 26, 36
    frames = 1 + len(BALL_COLOURS)
    canvas = Canvas(fw, fh * frames)
    tip = (4, 3)
    # The arrow as a polygon around the tip (frame pixels).
    poly = [(0, 0), (0, 20), (5, 15), (9, 24), (12, 23), (8, 14), (15, 14)]
    poly = [(tip[0] + x, tip[1] + y) for (x, y) in poly]

    def inside(px, py):
        n, c = len(poly), False
        for i in range(n):
            x1, y1 = poly[i]
            x2, y2 = poly[(i + 1) % n]
            if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                c = not c
        return c

    for f in range(frames):
        fill = (250, 250, 250) if f == 0 else BALL_COLOURS[f - 1]
        mask = [[inside(x + 0.5, y + 0.5) for x in range(fw)] for y in range(fh)]
        for y in range(fh):
            for x in range(fw):
                if mask[y][x]:
                    shade = 1.0 - 0.25 * (y / fh)
                    canvas.set(x, f * fh + y, tuple(int(c * shade) for c in fill) + (255,))
                elif any(0 <= y + dy < fh and 0 <= x + dx < fw and mask[y + dy][x + dx]
                         for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    canvas.set(x, f * fh + y, (10, 10, 20, 255))
        if f > 0:  # a small ball of the colour beside the arrow
            cx, cy, r = 18, 27, 5
            for y in range(cy - r, cy + r + 1):
                for x in range(cx - r, cx + r + 1):
                    d = math.hypot(x - cx, y - cy)
                    if d <= r:
                        light = 1.0 if d < r - 1 else 0.6
                        canvas.set(x, f * fh + y, tuple(int(c * light) for c in fill) + (255,))
    write_tga(os.path.join(ROOT, "Graphics", "Kursor.tga"), canvas)


TEXTS = [
    ("LOADING", "Loading..."),
    ("START", "Start"),
    ("OPTIONS", "Options"),
    ("EXIT", "Exit"),
    ("CONTINUE", "Continue"),
    ("MUSIC", "Music"),
    ("SOUND", "Sound"),
    ("SOUND_OFF", "Sound_off"),
    ("FULLSCREEN", "Full_screen"),
    ("CREDITS", "Credits"),
    ("HELP", "Help"),
    ("BACK", "Back"),
    ("OK", "OK"),
    ("YES", "Yes"),
    ("NO", "No"),
    ("SCORE", "Score"),
    ("LEVEL", "Level"),
    ("PLAYER", "Player"),
    ("PRESS_ANY_KEY", "Click_to_continue"),
]


def make_texts():
    lines = ["; one entry a line: key, equals sign, text; underscores stand for blanks"]
    lines += ["%s=%s" % kv for kv in TEXTS]
    write_utf16(os.path.join(ROOT, "Gonfig", "texts.tex"), "\r\n".join(lines) + "\r\n")


def make_shakes():
    rows = ["CHAINEXPLOID 30 1", "BOSSEXPLOID 60 1"]
    for name, base in (("FIREBALL", 10), ("DESTROY_FREEZE", 8), ("RECOLOR", 4), ("STOP", 4),
                       ("DESTROY", 16), ("LIGHTING", 10), ("FREEZE", 6), ("BACK", 6), ("PRICEL", 3)):
        for level in range(4):
            rows.append("%s%d %g 1" % (name, level, base + 4 * level))
    with open(os.path.join(ROOT, "Gonfig", "drozh.txt"), "w", newline="\r\n") as f:
        f.write("\n".join(rows) + "\n")


RATE = 22050


def write_wav(path, samples, rate=RATE):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def tone(freqs, seconds, volume=0.4, attack=0.005, decay=None, rate=RATE, sweep=0.0):
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        s = 0.0
        for f in freqs:
            s += math.sin(2 * math.pi * (f + sweep * t) * t)
        out.append(volume * env * s / len(freqs))
    return out


def noise_burst(seconds, volume=0.5, decay=0.06, rate=RATE, seed=1):
    x, out = seed, []
    for i in range(int(seconds * rate)):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(volume * ((x / 0x3FFFFFFF) - 1.0) * math.exp(-(i / rate) / decay))
    return out


def loop_melody(notes, beat, rate=11025):
    out = []
    for n in notes:
        f = 440.0 * 2 ** ((n - 69) / 12.0)
        seg = tone([f, f * 2], beat, volume=0.25, attack=0.01, decay=beat * 0.8, rate=rate)
        out += seg
    return out, rate


def make_sounds():
    sounds_dir = os.path.join(ROOT, "Sounds")
    music = {
        "MENU": loop_melody([60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65], 0.25),
        "DIALOG": loop_melody([57, 60, 64, 60, 55, 59, 62, 59], 0.3),
        "LEVEL1": loop_melody([62, 65, 69, 65, 64, 67, 71, 67, 60, 64, 67, 64], 0.2),
        "LEVEL2": loop_melody([55, 59, 62, 67, 57, 60, 64, 69], 0.25),
    }
    effects = {
        "BUTTON_OVER": (tone([1200], 0.05, volume=0.25, decay=0.02), 60),
        "BUTTON_CLICK": (tone([800, 1600], 0.08, volume=0.35, decay=0.03), 80),
        "BALL_CLICK_01": (tone([500], 0.07, volume=0.4, decay=0.02, sweep=-800), 80),
        "BALL_EXPLODE1": (noise_burst(0.25, decay=0.05), 90),
        "BALL_EXPLODE2": (noise_burst(0.3, decay=0.07, seed=7), 90),
        "BALL_EXPLODE3": (noise_burst(0.35, decay=0.09, seed=13), 90),
        "COMBO": (tone([660, 990], 0.3, volume=0.35, decay=0.15, sweep=400), 90),
        "MENU_LOADING_START": (tone([440, 660], 0.4, volume=0.3, decay=0.2), 70),
    }
    rows = ["{MUSICS}"]
    for name, (samples, rate) in music.items():
        fname = name.lower() + ".wav"
        write_wav(os.path.join(sounds_dir, fname), samples, rate)
        rows.append("%s %s 0.5 0 0 70" % (name, fname))
    rows.append("{SOUNDS}")
    for name, (samples, volume) in effects.items():
        fname = name.lower() + ".wav"
        write_wav(os.path.join(sounds_dir, fname), samples)
        rows.append("%s %s 0 0 0 %d" % (name, fname, volume))
    with open(os.path.join(ROOT, "Gonfig", "sounds.lst"), "w", newline="\r\n") as f:
        f.write("\n".join(rows) + "\n")


def main():
    for sub in ("Gonfig", "Graphics", "Sounds"):
        os.makedirs(os.path.join(ROOT, sub), exist_ok=True)
    make_small_font()
    make_digits_font()
    make_pointer()
    make_texts()
    make_shakes()
    make_sounds()


if __name__ == "__main__":
    main()
