#!/usr/bin/env python3
"""Makes the level mode's demo data: the nine in-game help pictures that explain a feature the
first time the player meets it, the sounds of a level's course (its start, the start bonus,
the full flask, the danger warning with its heartbeat, a lost life, game over, the level's end,
and the boss's fall), and the texts the level's intro shows.

Everything is drawn or synthesised here from scratch (standard library only). Run from anywhere:
    python3 tools/gen_level_data.py
Writes into data/Graphics, data/Sounds and data/Gonfig of the source tree.

Pictures named ".jpg" hold PNG data, as the scenery's do (the picture loader tells formats by
content). The shared lists get entries of their own: sounds.lst lines at the end of its
{SOUNDS} section (lines of our names already there are replaced), texts.tex keys appended at
its end (keys already present are left alone).
"""

import math
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(TOOLS, "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
GONFIG = os.path.join(ROOT, "Gonfig")
SOUNDS = os.path.join(ROOT, "Sounds")

sys.path.insert(0, TOOLS)
import gen_engine_data  # noqa: E402  (sound synthesis, the 5 x 8 font)
import gen_widgets  # noqa: E402  (canvas, shapes, PNG writer)

Canvas = gen_widgets.Canvas

# --------------------------------------------------------------------------------------------
# Help pictures: a panel with a title band, a small drawing of the feature and two or three
# lines of text.

TITLE = (1.0, 0.88, 0.55)
TEXT = (0.92, 0.95, 1.0)
BALL_COLOURS = [(0.9, 0.2, 0.2), (0.2, 0.8, 0.3), (0.25, 0.45, 0.95), (0.95, 0.85, 0.2),
                (0.7, 0.3, 0.85), (0.2, 0.85, 0.85), (0.95, 0.55, 0.15)]


def text_width(s, scale):
    w = 0
    for ch in s:
        w += (len(gen_engine_data.glyph_columns(ch)) + 1) * scale if ch != " " else 3 * scale
    return w


def draw_text(c, s, cx, top, colour, scale=2):
    x = int(cx - text_width(s, scale) / 2)
    for ch in s:
        if ch == " ":
            x += 3 * scale
            continue
        cols = gen_engine_data.glyph_columns(ch)
        for i, bits in enumerate(cols):
            for row in range(8):
                if bits & (1 << row):
                    for dx in range(scale):
                        for dy in range(scale):
                            c.blend(x + i * scale + dx, top + row * scale + dy, colour, 1.0)
        x += (len(cols) + 1) * scale


def ball(c, cx, cy, r, colour):
    gen_widgets.fill_circle(c, cx, cy, r, colour)
    gen_widgets.fill_circle(c, cx - r * 0.35, cy - r * 0.35, r * 0.3, (1.0, 1.0, 1.0), 0.55)


def chain_row(c, y, colours, left=40, r=11):
    for i, col in enumerate(colours):
        ball(c, left + i * 2 * r + r, y, r, BALL_COLOURS[col])


HELP_PAGES = [
    # title, text lines, drawing
    ("THE CHAIN", ["Shoot balls into the chain.", "Three of a colour burst.",
                   "Keep it from the well!"], "chain"),
    ("SUPER BONUS", ["A super bonus is ready!", "Click its button on the bar", "or press 1 to 3."],
     "super"),
    ("THE BOSS", ["Burst the boss's coils.", "Match the shaking ball", "before it is fired."],
     "boss"),
    ("BONUS BALL", ["This ball hides a bonus.", "Burst it to set it off."], "bonus"),
    ("AIM HERE", ["Hit the chain beside", "balls of the same colour."], "aim"),
    ("THE SHOP", ["Coins buy better bonuses", "and extra lives.", "Coins sell back at cost."],
     "shop"),
    ("COMBO LEVEL", ["Every ball has its place.", "Clear the chains fully."], "chain"),
    ("DESTROY LEVEL", ["Destroy every ball", "before the chains end."], "chain"),
    ("BOSS BEATEN!", ["The boss is defeated.", "Click to go on."], "boss"),
]


def help_picture(title, lines, drawing):
    w, h = 320, 200
    c = gen_widgets.panel(w, h)
    draw_text(c, title, w // 2, 14, TITLE, 2)
    if drawing == "chain":
        chain_row(c, 78, [0, 0, 1, 2, 2, 2, 3, 1, 1, 0, 3, 3], left=28)
    elif drawing == "super":
        for i, col in enumerate((4, 6, 3)):
            gen_widgets.fill_rrect(c, 100 + i * 44, 60, 136 + i * 44, 96, 8, BALL_COLOURS[col])
    elif drawing == "boss":
        chain_row(c, 78, [1, 1, 1, 1, 1, 1, 1, 1], left=70)
        gen_widgets.fill_circle(c, 250, 78, 18, (0.2, 0.55, 0.25))
        gen_widgets.fill_circle(c, 256, 72, 4, (1.0, 1.0, 0.6))
    elif drawing == "bonus":
        chain_row(c, 78, [2, 2, 5, 0, 0], left=105)
        gen_widgets.stroke_rrect(c, 158, 60, 194, 96, 18, 2.5, TITLE)
    elif drawing == "aim":
        chain_row(c, 70, [0, 0, 2, 2], left=116)
        gen_widgets.thick_line(c, 160, 120, 160, 88, 3, TITLE)
        ball(c, 160, 122, 10, BALL_COLOURS[2])
    elif drawing == "shop":
        gen_widgets.fill_circle(c, 160, 76, 20, (0.95, 0.78, 0.25))
        gen_widgets.fill_circle(c, 160, 76, 13, (0.85, 0.65, 0.15))
    for i, line in enumerate(lines):
        draw_text(c, line, w // 2, 112 + 22 * i, TEXT, 2)
    return c


def make_help_pictures():
    for i, (title, lines, drawing) in enumerate(HELP_PAGES):
        gen_widgets.save("menu_ingame_help_%d.jpg" % (i + 1), help_picture(title, lines, drawing),
                         opaque=True)


# --------------------------------------------------------------------------------------------
# Sounds.


def chord_up(notes, step, volume=0.3):
    out = []
    for n in notes:
        f = 440.0 * 2 ** ((n - 69) / 12.0)
        out += gen_engine_data.tone([f, f * 1.5], step, volume=volume, attack=0.01, decay=step)
    return out


def heartbeat():
    rate = gen_engine_data.RATE
    out = []
    for beat in (0.0, 0.22):
        start = int(beat * rate)
        thump = gen_engine_data.tone([55, 82], 0.18, volume=0.6, attack=0.005, decay=0.05)
        while len(out) < start:
            out.append(0.0)
        for i, s in enumerate(thump):
            if start + i < len(out):
                out[start + i] += s
            else:
                out.append(s)
    while len(out) < int(0.9 * rate):
        out.append(0.0)
    return out


SOUND_EFFECTS = {
    "LEVEL_START": (lambda: chord_up([60, 64, 67, 72], 0.12), 80),
    "LEVEL_START_BONUS": (lambda: chord_up([72, 76, 79, 84, 88], 0.07, 0.25), 75),
    "LEVEL_END": (lambda: chord_up([67, 72, 76, 79, 84], 0.16), 80),
    "KOLBA_FULL": (lambda: gen_engine_data.tone([523, 784, 1046], 0.6, volume=0.3, attack=0.02,
                                                decay=0.3, sweep=120), 80),
    "WARNING": (lambda: gen_engine_data.tone([880, 660], 0.35, volume=0.3, decay=0.2,
                                             sweep=-200), 75),
    "WARNING_HEART": (heartbeat, 70),
    "LIFELOST": (lambda: chord_up([67, 63, 60, 55], 0.18), 85),
    "GAME_OVER": (lambda: chord_up([60, 58, 55, 51, 48], 0.25), 85),
    "BOSS_POPAL": (lambda: gen_engine_data.noise_burst(0.6, volume=0.6, decay=0.2, seed=29), 90),
}


def make_sounds():
    rows = []
    for name, (make, volume) in SOUND_EFFECTS.items():
        fname = name.lower() + ".wav"
        gen_engine_data.write_wav(os.path.join(SOUNDS, fname), make())
        rows.append("%s %s 0 0 0 %d" % (name, fname, volume))
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    # The list's last section is {SOUNDS}: our lines join it at the end.
    lines = [line for line in lines if line and line.split()[0] not in SOUND_EFFECTS]
    lines += rows
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# --------------------------------------------------------------------------------------------
# Texts: the intro's "LEVEL " key (a trailing blank, written as an underscore) and the lines of
# the pause and game-over boxes.

TEXTS = [
    ("LEVEL_", "Level_"),
    ("Press_spacebar_to", "Press_spacebar_to"),
    ("continue", "continue"),
    ("GAME_OVER", "Game_over"),
]


def make_texts():
    path = os.path.join(GONFIG, "texts.tex")
    with open(path, "rb") as f:
        text = f.read().decode("utf-16-le")
    keys = {line.split("=", 1)[0] for line in text.split("\r\n") if "=" in line}
    missing = [kv for kv in TEXTS if kv[0] not in keys]
    if not missing:
        return
    if not text.endswith("\r\n"):
        text += "\r\n"
    text += "; level mode: the intro and the pause box\r\n"
    text += "".join("%s=%s\r\n" % kv for kv in missing)
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))


def main():
    for folder in (GRAPHICS, GONFIG, SOUNDS):
        os.makedirs(folder, exist_ok=True)
    make_help_pictures()
    make_sounds()
    make_texts()


if __name__ == "__main__":
    main()
