#!/usr/bin/env python3
"""Makes the demo data of the bonuses, super-bonuses, bosses and pick-ups: the coin and crystal
pictures, the lava runner, the boss's bolt, head, wings and tail pieces, the well, the trails of
the boss's projectiles (Gonfig/*_ball_boss.prs) and the sounds of the bonus balls, pick-ups,
super-bonuses and bosses (added to Gonfig/sounds.lst in a block of their own).

Everything is drawn or synthesised here from scratch (standard library only, with the picture
and sound writers of gen_ball_data and the particle templates of gen_particles). Run from
anywhere:  python3 tools/gen_bonus_data.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_ball_data as balls  # noqa: E402
import gen_particles as parts  # noqa: E402

ROOT = balls.ROOT
GRAPHICS = balls.GRAPHICS
SOUNDS = balls.SOUNDS
GONFIG = balls.GONFIG
Canvas = balls.Canvas
clamp = balls.clamp
RATE = balls.RATE

# The worlds whose levels are bosses (world 12 has the extra wing piece).
BOSS_WORLDS = [2, 12]


def blend(canvas, x, y, c, a):
    """Paints colour c with coverage a (0..1) over what the pixel holds."""
    if not (0 <= x < canvas.w and 0 <= y < canvas.h) or a <= 0.0:
        return
    a = min(1.0, a)
    r0, g0, b0, a0 = canvas.px[y * canvas.w + x]
    na = a + (a0 / 255.0) * (1.0 - a)
    if na <= 0.0:
        return
    mix = [(c[i] * a + (r0, g0, b0)[i] * (a0 / 255.0) * (1.0 - a)) / na for i in range(3)]
    canvas.put(x, y, (clamp(mix[0]), clamp(mix[1]), clamp(mix[2]), clamp(na * 255)))


# --- coins and crystals -------------------------------------------------------------------------

def make_coin():
    """20 frames of a gold coin turning about its upright axis, one 29-pixel row each."""
    size, frames = 29, 20
    canvas = Canvas(size, size * frames)
    for f in range(frames):
        turn = 2 * math.pi * f / frames
        squeeze = abs(math.cos(turn))
        face = math.cos(turn) >= 0
        top = f * size
        for j in range(size):
            for i in range(size):
                dx = (i + 0.5 - size / 2) / 13.5
                dy = (j + 0.5 - size / 2) / 13.5
                w = max(0.12, squeeze)
                d = math.sqrt((dx / w) ** 2 + dy * dy)
                if d > 1.05:
                    continue
                cover = min(1.0, (1.05 - d) * 13.5)
                rim = d > 0.78
                light = 0.75 + 0.35 * (-dx * 0.5 - dy * 0.8)
                if rim:
                    base = (205, 150, 30)
                elif face:
                    # A raised star on the face.
                    ang = math.atan2(dy, dx / w)
                    star = 0.42 + 0.16 * math.cos(5 * ang)
                    base = (255, 215, 70) if math.hypot(dx / w, dy) < star else (235, 180, 40)
                else:
                    base = (225, 170, 45)
                shine = 90 if (abs(dx / w + dy + 0.5) < 0.12 and not rim) else 0
                col = [clamp(v * light + shine) for v in base]
                canvas.put(i, top + j, (col[0], col[1], col[2], clamp(255 * cover)))
    balls.write_tga(os.path.join(GRAPHICS, "Moneta.tga"), canvas)


def crystal_atlas(name, size):
    """Seven columns of crystal colours, 20 rows of a cut gem turning and twinkling."""
    frames = 20
    canvas = Canvas(size * 7, size * frames)
    for col, colour in enumerate(balls.COLOURS):
        for f in range(frames):
            turn = 2 * math.pi * f / frames
            left, top = col * size, f * size
            half = size / 2.0
            for j in range(size):
                for i in range(size):
                    x = (i + 0.5 - half) / (half * 0.92)
                    y = (j + 0.5 - half) / (half * 0.92)
                    # An upright gem: a diamond outline, wider above its girdle.
                    w = 0.78 * (1.0 - abs(y)) if y > -0.35 else 0.78 * (1.0 - (abs(y) - 0.35) * 1.6)
                    w *= 0.75 + 0.25 * abs(math.cos(turn))
                    if abs(x) > w or abs(y) > 1.0:
                        continue
                    facet = math.floor((x / max(w, 1e-3) + 1.0) * 2.0 + turn / math.pi) % 3
                    light = (0.75, 1.0, 0.55)[int(facet)] + (0.25 if y < -0.35 else 0.0)
                    c = [clamp(v * light + 40) for v in colour]
                    edge = min(1.0, (w - abs(x)) * half * 0.9)
                    canvas.put(left + i, top + j, (c[0], c[1], c[2], clamp(235 * edge)))
            # A twinkle that runs round the frames.
            sx = int(left + half + math.cos(turn) * half * 0.35)
            sy = int(top + half * 0.55)
            glow = max(0.0, math.sin(turn * 2))
            for k in range(-3, 4):
                blend(canvas, sx + k, sy, (255, 255, 255), glow * (1 - abs(k) / 4))
                blend(canvas, sx, sy + k, (255, 255, 255), glow * (1 - abs(k) / 4))
    balls.write_tga(os.path.join(GRAPHICS, name), canvas)


# --- the lava runner, the bolt and the well -----------------------------------------------------

def make_scorpion():
    """30 frames of a glowing lava crawler facing up the picture, its legs stepping in turn."""
    size, frames = 34, 30
    canvas = Canvas(size, size * frames)
    for f in range(frames):
        phase = 2 * math.pi * f / frames
        top = f * size
        for j in range(size):
            for i in range(size):
                x = (i + 0.5 - 17) / 17.0
                y = (j + 0.5 - 17) / 17.0
                body = (x / 0.42) ** 2 + ((y + 0.05) / 0.8) ** 2
                if body < 1.0:
                    heat = 1.0 - body
                    ring = 0.5 + 0.5 * math.cos(y * 9 - phase * 2)
                    canvas.put(i, top + j, (255, clamp(90 + 150 * heat * ring), clamp(30 * heat),
                                            255))
        for side in (-1, 1):
            for leg in range(3):
                swing = math.sin(phase + leg * 2.1 + (0 if side > 0 else math.pi)) * 3.0
                y0 = 17 - 7 + leg * 7
                for t in range(9):
                    px = int(17 + side * (6 + t))
                    py = int(y0 + swing * t / 8.0 + (t - 4) * 0.3)
                    blend(canvas, px, top + py, (180, 40, 10), 0.95)
        for side in (-1, 1):  # pincers ahead
            for t in range(6):
                blend(canvas, int(17 + side * (3 + t * 0.6)), top + 3 + t // 2, (255, 200, 60), 1.0)
    balls.write_png(os.path.join(GRAPHICS, "sb_Skorpion.jpg"), canvas)


def make_bolt():
    """Five frames of a 528-unit lightning bolt, side by side, 52 pixels wide each."""
    w, h, frames = 52, 528, 5
    canvas = Canvas(w * frames, h)
    seed = 11
    for f in range(frames):
        x = w / 2.0
        points = []
        for y in range(0, h + 1, 16):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            x = min(w - 8.0, max(8.0, x + ((seed >> 8) % 17 - 8)))
            points.append((x, y))
        fade = 1.0 - f / (frames + 1.0)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for y in range(int(y0), int(y1)):
                t = (y - y0) / max(1.0, (y1 - y0))
                cx = x0 + (x1 - x0) * t
                for i in range(w):
                    d = abs(i + 0.5 - cx)
                    if d < 2.0:
                        blend(canvas, f * w + i, y, (255, 255, 255), fade)
                    elif d < 9.0:
                        blend(canvas, f * w + i, y, (150, 170, 255), fade * (1 - d / 9.0) * 0.8)
    balls.write_tga(os.path.join(GRAPHICS, "Lighting_line.tga"), canvas)


def make_well():
    """A stone well with dark water, four frames of the water's ripple, one 42-pixel row each."""
    size, frames = 42, 4
    canvas = Canvas(size, size * frames)
    for f in range(frames):
        top = f * size
        for j in range(size):
            for i in range(size):
                d = math.hypot(i + 0.5 - 21, j + 0.5 - 21)
                if d < 13:
                    ripple = 0.5 + 0.5 * math.sin(d * 1.3 - f * math.pi / 2)
                    canvas.put(i, top + j, (20, clamp(30 + 30 * ripple), clamp(70 + 50 * ripple),
                                            255))
                elif d < 20:
                    stone = 110 + (((i * 7 + j * 13) % 5) - 2) * 12
                    canvas.put(i, top + j, (stone, stone - 8, stone - 20, 255))
                elif d < 21:
                    canvas.put(i, top + j, (70, 60, 50, clamp(255 * (21 - d))))
    balls.write_tga(os.path.join(ROOT, "Kolodec.tga"), canvas)


# --- the boss's body ----------------------------------------------------------------------------

def scale_colour(c, k):
    return tuple(clamp(v * k) for v in c)


def boss_skin(world):
    return (120, 40, 160) if world == 12 else (40, 150, 70)


def make_boss(world):
    skin = boss_skin(world)
    belly = scale_colour(skin, 1.6)
    # Tail pieces: four rows of 44 pixels, each a little smaller, facing right (+x).
    tail = Canvas(44, 44 * 4)
    for row in range(4):
        r = 19.0 - row * 3.0
        for j in range(44):
            for i in range(44):
                x, y = i + 0.5 - 22, j + 0.5 - 22
                d = math.hypot(x / 1.1, y)
                if d > r:
                    continue
                shade = 0.6 + 0.5 * (1 - d / r) - 0.25 * (y / r)
                scale = 0.85 + 0.15 * math.cos(x * 0.9) * math.cos(y * 0.9)
                c = scale_colour(skin, shade * scale)
                tail.put(i, row * 44 + j, (c[0], c[1], c[2], clamp(255 * min(1.0, r - d))))
        if row == 3:  # the tip: a spike pointing back
            for t in range(10):
                for k in range(-(10 - t) // 3, (10 - t) // 3 + 1):
                    blend(tail, 22 - 16 - t + 10, row * 44 + 22 + k, belly, 1.0)
    balls.write_tga(os.path.join(GRAPHICS, "Boss_hvost_%02d.tga" % world), tail)

    # The head, 77 x 53, looking right: jaw, eyes and horns.
    head = Canvas(77, 53)
    for j in range(53):
        for i in range(77):
            x, y = (i + 0.5 - 34) / 34.0, (j + 0.5 - 26.5) / 22.0
            d = x * x + y * y
            snout = ((i + 0.5 - 58) / 18.0) ** 2 + ((j + 0.5 - 26.5) / 14.0) ** 2
            if d < 1.0 or snout < 1.0:
                shade = 0.7 + 0.45 * (1 - min(d, snout)) - 0.2 * y
                c = scale_colour(skin, shade)
                head.put(i, j, (c[0], c[1], c[2], 255))
    for ey in (16, 37):
        for j in range(-4, 5):
            for i in range(-4, 5):
                if i * i + j * j <= 16:
                    blend(head, 50 + i, ey + j, (255, 230, 40), 1.0)
                if i * i + j * j <= 3:
                    blend(head, 51 + i, ey + j, (10, 10, 10), 1.0)
    for j in range(24, 30):  # the mouth
        for i in range(56, 77):
            if abs(j - 26.5) < 1.2 + (i - 56) * 0.05:
                blend(head, i, j, (90, 10, 20), 0.9)
    for sign in (-1, 1):  # horns sweeping back
        for t in range(18):
            hx, hy = 30 - t, 26.5 + sign * (18 + t * 0.25)
            for k in range(-2, 3):
                blend(head, int(hx), int(hy + k * sign * 0.5), (235, 225, 200), 1.0 - abs(k) / 3)
    balls.write_tga(os.path.join(GRAPHICS, "Boss_golova_%02d.tga" % world), head)

    if world == 12:
        wing = Canvas(53, 106)
        for j in range(106):
            for i in range(53):
                y = (j + 0.5 - 53) / 53.0
                span = 1.0 - abs(y)
                x = (i + 0.5) / 53.0
                if x > span * 0.9 + 0.1:
                    continue
                rib = 0.8 + 0.2 * math.cos(y * 18)
                c = scale_colour(skin, rib * (0.7 + 0.4 * x))
                wing.put(i, j, (c[0], c[1], c[2], 215))
        balls.write_tga(os.path.join(GRAPHICS, "Boss_wing_%02d.tga" % world), wing)


# --- the projectiles' trails --------------------------------------------------------------------

def projectile(colour):
    """A glowing ball that the moving origin draws out into a short comet."""
    em = ('    <Emiter type="POINT" starttime="0" duaration="10" periodic="0" particlePerSecond="90" '
          'spread="360">\n      <direction x="0" y="-1"/>\n' +
          parts.pep(32, (0.25, 0.45), (2, 10), colour, degsec=(-180, 180)) + "    </Emiter>\n"
          '    <Emiter type="POINT" starttime="0" duaration="10" periodic="0" particlePerSecond="30" '
          'spread="360">\n      <direction x="0" y="-1"/>\n' +
          parts.pep(32, (0.15, 0.25), (0, 2), (1, 1, 1), mask=2) + "    </Emiter>\n")
    af = ('    <Affector type="SCALER" min="140" max="30" mask="1"/>\n'
          '    <Affector type="SCALER" min="80" max="20" mask="2"/>\n')
    return parts.document("spark.png", "ADD", em, af)


PROJECTILES = {
    "red_ball_boss.prs": (1, 0.25, 0.15),
    "green_ball_boss.prs": (0.3, 1, 0.3),
    "blue_ball_boss.prs": (0.3, 0.5, 1),
    "yellow_ball_boss.prs": (1, 0.95, 0.25),
    "black_ball_boss.prs": (0.55, 0.2, 0.8),
    "turquoise_ball_boss.prs": (0.2, 1, 1),
}


def make_projectiles():
    for name, colour in sorted(PROJECTILES.items()):
        with open(os.path.join(GONFIG, name), "wb") as f:
            f.write(projectile(colour).replace("\n", "\r\n").encode("ascii"))


# --- sounds -------------------------------------------------------------------------------------

def noise_gen(seed):
    x = seed
    while True:
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        yield (x / 0x3FFFFFFF) - 1.0


def synth(seconds, tone, noise=0.0, decay=0.2, attack=0.005, seed=1, low=0.3):
    """tone(t) gives the instantaneous frequency (0 for none); noise is low-passed by low."""
    gen = noise_gen(seed)
    out, phase, lp = [], 0.0, 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        f = tone(t)
        phase += 2 * math.pi * f / RATE
        lp += (next(gen) - lp) * low
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(env * ((0.5 * math.sin(phase) if f > 0 else 0.0) + noise * lp))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [max(-1.0, min(1.0, sum(t[i] for t in tracks if i < len(t)))) for i in range(n)]


def chime(base, seconds=0.5):
    return mix(synth(seconds, lambda t: base, decay=0.18),
               synth(seconds, lambda t: base * 1.5, decay=0.12),
               synth(seconds, lambda t: base * 2.0, decay=0.08))


def bonus_sound(kind, level):
    """The sound of a bonus ball firing: rising in pitch and fuller with the upgrade level."""
    up = 1.0 + 0.12 * level
    if kind == "STOPBALLUPG":
        return mix(synth(0.45, lambda t: 300 * up - 200 * t, decay=0.2),
                   synth(0.3, lambda t: 0, noise=0.25, decay=0.05, seed=3))
    if kind == "BACKUPG":
        return synth(0.5, lambda t: (900 - 1100 * t) * up, decay=0.25, noise=0.1)
    if kind == "PRICELUPG":
        return chime(880 * up, 0.45)
    if kind == "PAINTBUPG":
        return mix(synth(0.5, lambda t: (400 + 500 * t) * up, decay=0.2),
                   synth(0.5, lambda t: 0, noise=0.3, decay=0.15, seed=5, low=0.08))
    if kind == "DESTUPG":
        return mix(synth(0.7, lambda t: 90 * up - 40 * t, decay=0.25),
                   synth(0.7, lambda t: 0, noise=0.9, decay=0.2 + 0.04 * level, seed=7, low=0.12))
    if kind == "FIREBUPG":
        return mix(synth(0.6, lambda t: 140 * up, decay=0.2),
                   synth(0.6, lambda t: 0, noise=0.8, decay=0.18 + 0.03 * level, seed=9, low=0.25))
    if kind == "FREEZEBALL":
        return mix(chime(1200 * up, 0.6), synth(0.6, lambda t: 0, noise=0.15, decay=0.3, seed=13,
                                                low=0.9))
    if kind == "LIGHTUPG":
        return mix(synth(0.5, lambda t: 0, noise=0.9, decay=0.1 + 0.03 * level, seed=17, low=0.95),
                   synth(0.5, lambda t: 60 * up, decay=0.3))
    raise ValueError(kind)


def coin_sound(enter):
    return chime(1568 if enter else 1319, 0.35 if enter else 0.25)


def crystal_sound(enter):
    return mix(chime(2093 if enter else 1760, 0.4), synth(0.4, lambda t: 2637, decay=0.1))


def shot_sound(n):
    return mix(synth(0.5, lambda t: (500 + 60 * n) - 700 * t, decay=0.18),
               synth(0.5, lambda t: 0, noise=0.4, decay=0.12, seed=20 + n, low=0.3))


def announce(freqs):
    out = []
    for f in freqs:
        out += chime(f, 0.22)
    return out


SOUND_LIST = []  # name, file, samples, volume
for _kind, _file in (("FREEZEBALL", "freezeball"), ("LIGHTUPG", "lightupg"),
                     ("DESTUPG", "destupg"), ("PAINTBUPG", "paintbupg"),
                     ("FIREBUPG", "firebupg"), ("PRICELUPG", "pricelupg"),
                     ("BACKUPG", "backupg"), ("STOPBALLUPG", "stopballupg")):
    for _level in range(4):
        SOUND_LIST.append(("%s%d" % (_kind, _level), "%s%d.wav" % (_file, _level),
                           (lambda k, l: lambda: bonus_sound(k, l))(_kind, _level), 85))
SOUND_LIST += [
    ("MONETA", "moneta.wav", lambda: coin_sound(False), 70),
    ("MONETA_ENTER", "moneta_enter.wav", lambda: coin_sound(True), 85),
    ("CRYSTAL", "crystal.wav", lambda: crystal_sound(False), 70),
    ("CRYSTAL_ENTER", "crystal_enter.wav", lambda: crystal_sound(True), 85),
    ("LAVA", "sb_lava.wav", lambda: announce([392, 523, 659]), 90),
    ("RECOLOR", "sb_recolor.wav", lambda: announce([523, 659, 784]), 90),
    ("GOLD", "sb_gold.wav", lambda: announce([659, 784, 1047]), 90),
    ("GOLD_CRASH", "gold_crash.wav", lambda: mix(chime(1047, 0.4), synth(
        0.4, lambda t: 0, noise=0.6, decay=0.1, seed=31, low=0.7)), 85),
    ("FREEZE_CRASH", "freeze_crash.wav", lambda: synth(0.45, lambda t: 0, noise=1.0, decay=0.09,
                                                       seed=37, low=0.85), 85),
    ("BOSS_SHAR", "boss_shar.wav", lambda: synth(0.8, lambda t: 70 + 30 * math.sin(t * 40),
                                                 decay=0.5, noise=0.1), 90),
]
for _n in range(1, 8):
    SOUND_LIST.append(("BOSS_SHOT_%d" % _n, "boss_shot_%d.wav" % _n,
                       (lambda n: lambda: shot_sound(n))(_n), 85))


def make_sounds():
    for name, fname, samples, _ in SOUND_LIST:
        balls.write_wav(os.path.join(SOUNDS, fname), samples())
    # Our block of the shared list, replaced in place when the script runs again; it goes at
    # the end of the list, which ends with its {SOUNDS} section.
    path = os.path.join(GONFIG, "sounds.lst")
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").splitlines()
    ours = {name for name, _, _, _ in SOUND_LIST}
    lines = [ln for ln in lines if ln.strip() and ln.split()[0] not in ours]
    lines += ["%s %s 0 0 0 %d" % (name, fname, volume) for name, fname, _, volume in SOUND_LIST]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    make_coin()
    crystal_atlas("AllKristals.tga", 32)
    crystal_atlas("Small_Kristals.tga", 18)
    make_scorpion()
    make_bolt()
    make_well()
    for world in BOSS_WORLDS:
        make_boss(world)
    make_projectiles()
    make_sounds()


if __name__ == "__main__":
    main()
