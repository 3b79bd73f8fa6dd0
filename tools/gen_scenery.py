#!/usr/bin/env python3
"""Makes the scenery demo data: level backgrounds and their masks, scenery parts, water,
flashes, a fish sheet, particle pictures, the fish paths and the level-element files of the
main menu and the demo levels, with the scenery particle effects they start.

Everything is drawn here from scratch (standard library only). Run from anywhere:
    python3 tools/gen_scenery.py
Writes into data/Graphics, data/Levels and data/Gonfig of the source tree.

The level backgrounds keep the ".jpg" names the level table gives them but hold PNG data
(the standard library has no JPEG encoder; the picture loader tells formats by content). The
masks are real GIF pictures, as their "_mask.gif" names say.
"""

import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
GRAPHICS = os.path.join(ROOT, "Graphics")
LEVELS = os.path.join(ROOT, "Levels")
GONFIG = os.path.join(ROOT, "Gonfig")


def clamp(v, lo=0, hi=255):
    return max(lo, min(hi, int(v)))


# --------------------------------------------------------------------------------------------
# Encoders


def png_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    raw = bytearray()
    previous = bytes(width * 4)
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(bytes(clamp(c) for c in pixel(x, y)))
        raw.append(2)  # filter "Up": rows that change little compress well
        raw.extend(bytes((row[i] - previous[i]) & 0xFF for i in range(len(row))))
        previous = bytes(row)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def gif_bytes(width, height, index, palette):
    """index(x, y) -> palette entry (palette: up to 256 (r, g, b))."""
    pal = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
    for r, g, b in pal:
        out.extend((r, g, b))
    out.extend(b"," + struct.pack("<HHHHB", 0, 0, width, height, 0))
    # LZW with variable code sizes (8-bit minimum code size), reset when the table is full.
    min_code = 8
    clear, end = 256, 257
    data = bytearray()
    state = {"bits": 0, "n": 0}

    def emit(code, size):
        state["bits"] |= code << state["n"]
        state["n"] += size
        while state["n"] >= 8:
            data.append(state["bits"] & 0xFF)
            state["bits"] >>= 8
            state["n"] -= 8

    table = {}
    next_code = 258
    size = 9
    emit(clear, size)
    prefix = None
    for y in range(height):
        for x in range(width):
            k = index(x, y)
            if prefix is None:
                prefix = k
                continue
            key = (prefix, k)
            if key in table:
                prefix = table[key]
                continue
            emit(prefix, size)
            if next_code < 4096:
                table[key] = next_code
                next_code += 1
                if next_code > (1 << size) and size < 12:
                    size += 1
            else:
                emit(clear, size)
                table = {}
                next_code = 258
                size = 9
            prefix = k
    if prefix is not None:
        emit(prefix, size)
    emit(end, size)
    if state["n"]:
        data.append(state["bits"] & 0xFF)
    out.append(min_code)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out.extend(block)
    out.extend(b"\x00;")
    return bytes(out)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_text(path, text):
    write(path, text.replace("\n", "\r\n").encode("ascii"))


# --------------------------------------------------------------------------------------------
# Level backgrounds and masks

SCENES = {
    # name: (top colour, bottom colour, blob colour, mask blobs in 800 x 600 screen units)
    "Fon_01": ((40, 90, 60), (120, 150, 80), (70, 120, 60), [(330, 60, 70)]),
    "Fon_02": ((60, 60, 110), (150, 120, 90), (90, 80, 130), [(110, 300, 60), (600, 450, 55)]),
    "Fon_03": ((90, 50, 40), (190, 150, 90), (140, 90, 60), [(400, 120, 65)]),
    "Fon_04": ((30, 70, 100), (90, 160, 170), (40, 110, 140), [(250, 420, 60)]),
    "Fon_Snake_01": ((60, 20, 20), (140, 70, 30), (110, 40, 30), [(520, 200, 70)]),
}


def background(top, bottom, blob, seed):
    rnd = random.Random(seed)
    spots = [(rnd.uniform(0, 820), rnd.uniform(0, 620), rnd.uniform(30, 100)) for _ in range(8)]

    def pixel(x, y):
        t = y / 619.0
        c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
        for sx, sy, r in spots:
            if abs(x - sx) >= r or abs(y - sy) >= r:
                continue
            d = math.hypot(x - sx, y - sy)
            if d < r:
                k = (1 - d / r) * 0.6
                c = [c[i] * (1 - k) + blob[i] * k for i in range(3)]
        return (c[0], c[1], c[2], 255)

    return pixel


def mask(blobs):
    # The mask is drawn as an 820 x 620 quad centred on the screen: screen (sx, sy) is mask
    # pixel (sx + 10, sy + 10).
    def index(x, y):
        sx = x - 10
        sy = y - 10
        for bx, by, r in blobs:
            d = math.hypot(sx - bx, sy - by)
            if d < r - 8:
                return 1  # white: the level picture covers the balls
            if d < r:
                return 2  # grey: soft edge
        return 0

    return index


def rock(seed, base, size):
    rnd = random.Random(seed)
    bumps = [(rnd.uniform(-0.5, 0.5), rnd.uniform(-0.5, 0.5), rnd.uniform(0.2, 0.45)) for _ in range(6)]

    def pixel(x, y):
        u, v = x / (size - 1.0) - 0.5, y / (size - 1.0) - 0.5
        inside = 0.0
        for bx, by, r in bumps:
            d = math.hypot(u - bx * 0.5, v - by * 0.5)
            inside = max(inside, 1 - d / r)
        a = 255 if inside > 0.15 else (inside / 0.15 * 255 if inside > 0 else 0)
        shade = 0.6 + 0.4 * (1 - (v + 0.5))
        return (base[0] * shade, base[1] * shade, base[2] * shade, a)

    return pixel


def weed(x, y):
    # A few blades swaying right, 48 x 96.
    a = 0
    for k, off in enumerate((9, 21, 33)):
        cx = off + math.sin(y / 96.0 * 3 + k) * 4 * (1 - y / 96.0)
        if abs(x - cx) < 3.2 * (y / 96.0 + 0.2):
            a = 230
    return (40, 150 - y, 50, a)


def pond(x, y):
    # A garden pool seen from above: a stone rim round a dark basin, square like the water layer
    # laid over it, so that the moving water never shows beyond the pool.
    rim = min(x, y, 159 - x, 109 - y)
    if rim < 9:
        grain = (math.sin(x * 1.7 + y * 0.9) + math.sin(x * 0.6 - y * 2.3)) * 6
        light = 1.0 - rim / 30.0
        stone = 128 * light + grain
        return (stone, stone * 0.96, stone * 0.9, 255)
    depth = min(1.0, (rim - 9) / 30.0)
    return (30 - 12 * depth, 70 - 25 * depth, 100 - 20 * depth, 255)


def water(x, y):
    # Light rippling on the surface: clear water with bright bands where two waves meet, every
    # wave a whole number of periods across the 64 pixels so that the tile repeats seamlessly.
    t = 2 * math.pi / 64.0
    w = math.sin(x * t * 2) + math.sin((x + y) * t) + math.sin((y - 2 * x) * t)
    band = max(0.0, (w - 1.2) / 1.8)
    return (200, 225, 255, 30 + 170 * band)


def glint(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    star = max(0.0, 1 - min(abs(x - 15.5), abs(y - 15.5)) / 2.5) * max(0.0, 1 - d / 16)
    core = max(0.0, 1 - d / 7)
    a = max(star, core)
    return (255, 255, 220, a * 255)


def fish_sheet(x, y):
    # Four 64 x 32 frames stacked vertically; the fish faces left, its tail beating.
    frame, fy = divmod(y, 32)
    beat = math.sin(frame * math.pi / 2) * 4
    u, v = (x - 28) / 22.0, (fy - 16) / 9.0
    body = u * u + v * v < 1
    tail = 46 <= x <= 60 and abs(fy - 16 - beat * (x - 46) / 14.0) < (x - 44) * 0.55
    eye = math.hypot(x - 14, fy - 14) < 2.2
    if eye:
        return (20, 20, 20, 255)
    if body or tail:
        return (250, 150 - fy * 2, 40, 255)
    return (0, 0, 0, 0)


def twinkle_sheet(x, y):
    # Particle cells of 16 x 16: two columns (a four-pointed star, then a ring; effects pick
    # the ring with texOffset 16) and four rows of one twinkle (effects step through them with
    # their phase).
    column, cx = divmod(x, 16)
    row, cy = divmod(y, 16)
    glow = (0.35, 0.7, 1.0, 0.6)[row]
    u, v = cx - 7.5, cy - 7.5
    d = math.hypot(u, v)
    if column == 0:
        reach = 3 + row * 1.5
        a = max(0.0, 1 - min(abs(u), abs(v)) / 1.6) * max(0.0, 1 - d / reach) + max(0.0, 1 - d / 2.5)
    else:
        radius = 2.5 + row * 1.5
        a = max(0.0, 1 - abs(d - radius) / 1.4)
    a = min(1.0, a) * glow
    return (255, 250, 210, a * 255)


def shadow(spots):
    # The level's shadow overlay, drawn as an 820 x 620 quad centred on the screen: the screen
    # is multiplied by (1 - colour), so black leaves the picture as it is and grey darkens it.
    # Soft pools of shade, as of leaves overhead, at the given screen points.
    def pixel(x, y):
        sx, sy = x - 10, y - 10
        dark = 0.0
        for bx, by, r, depth in spots:
            if abs(sx - bx) >= r or abs(sy - by) >= r:
                continue
            d = math.hypot(sx - bx, sy - by)
            if d < r:
                dark = max(dark, depth * (1 - (d / r) ** 2))
        v = dark * 255
        return (v, v, v, 255)

    return pixel


# Shade pools per level picture: (x, y, radius, darkness 0..1) in screen units.
SHADOWS = {
    "Fon_01": [(0, 0, 220, 0.45), (800, 40, 160, 0.35)],
    "Fon_02": [(800, 600, 230, 0.4)],
    "Fon_03": [(0, 600, 200, 0.4), (780, 0, 180, 0.3)],
    "Fon_04": [(0, 0, 180, 0.35), (820, 320, 150, 0.3)],
    "Fon_Snake_01": [(0, 0, 260, 0.5), (800, 600, 260, 0.5)],
}


def spark(x, y):
    d = math.hypot(x - 15.5, y - 15.5) / 16.0
    a = max(0.0, 1 - d) ** 2
    return (255, 255, 255, a * 255)


def leaf(x, y):
    u, v = (x - 15.5) / 14.0, (y - 7.5) / 7.0
    inside = u * u + v * v < 1
    return (120 + x * 3, 150, 40, 255 if inside else 0)


def bubble(x, y):
    d = math.hypot(x - 7.5, y - 7.5)
    ring = max(0.0, 1 - abs(d - 6) / 1.5)
    hi = max(0.0, 1 - math.hypot(x - 5, y - 5) / 2)
    return (220, 240, 255, max(ring * 200, hi * 255, 40 if d < 6 else 0))


# --------------------------------------------------------------------------------------------
# Shapes, particle effects and level-element files


def shape_file(lines):
    """lines: lists of (x, y) screen points through which the fish swim, with an optional
    pause (seconds) per knot: (x, y, pause)."""
    out = ["*3DSMAX_ASCIIEXPORT\t200", '*COMMENT "Vorlendaria fish paths (screen 800 x 600)"', "*SHAPEOBJECT {",
           '\t*NODE_NAME "FishPaths"', "\t*SHAPE_LINECOUNT %d" % len(lines)]
    for i, line in enumerate(lines):
        out.append("\t*SHAPE_LINE %d {" % i)
        out.append("\t\t*SHAPE_VERTEXCOUNT %d" % len(line))
        for k, p in enumerate(line):
            x, y = p[0], p[1]
            pause = p[2] if len(p) > 2 else 0
            # The depth carries the pause: a segment's value is -depth, a pause of -value / 10.
            out.append("\t\t*SHAPE_VERTEX_KNOT %d\t%.4f\t%.4f\t%.4f" % (k, x - 400, pause * 10.0, 300 - y))
        out.append("\t}")
    out.append("}")
    return "\n".join(out) + "\n"


def knot_row(name, xs):
    """A shape of one line of knots at depth 0 along the export's x axis: the points of a
    line-shaped particle emitter, which places them relative to its effect's position."""
    out = ["*3DSMAX_ASCIIEXPORT\t200", '*COMMENT "Vorlendaria %s (offsets from the effect)"' % name, "*SHAPEOBJECT {",
           '\t*NODE_NAME "%s"' % name, "\t*SHAPE_LINECOUNT 1", "\t*SHAPE_LINE 0 {", "\t\t*SHAPE_VERTEXCOUNT %d" % len(xs)]
    for k, x in enumerate(xs):
        out.append("\t\t*SHAPE_VERTEX_KNOT %d\t%.4f\t%.4f\t%.4f" % (k, x, 0.0, 0.0))
    out += ["\t}", "}"]
    return "\n".join(out) + "\n"


GLINT_ROW = knot_row("GlintRow", list(range(-350, 351, 50)))


def effect(texture, emitters, affectors, render="BLEND"):
    return ('<?xml version="1.0"?>\n<ParticleSystem>\n  <Parameter texture="%s" render="%s"/>\n'
            '  <Emiters>\n%s  </Emiters>\n  <Affectors>\n%s  </Affectors>\n</ParticleSystem>\n'
            % (texture, render, emitters, affectors))


def pep(size, life, speed, begin, end, mask=1, rotate=1, degsec=(0, 0), weight=(1, 1), phase=0, tex_offset=0):
    def col(tag, c):
        return ('        <%s><min r="%g" g="%g" b="%g" a="%g"/><max r="%g" g="%g" b="%g" a="%g"/></%s>\n'
                % (tag, c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3], tag))
    return ('      <PEP rotate="%d" mask="%d" phase="%g" texOffset="%d">\n' % (rotate, mask, phase, tex_offset) +
            col("begincolor", begin) +
            col("endcolor", end) + '        <size x="%g" y="%g"/>\n' % size +
            '        <velocity min="%g" max="%g"/>\n' % speed + '        <weight min="%g" max="%g"/>\n' % weight +
            '        <lifetime min="%g" max="%g"/>\n' % life + '        <degsec min="%g" max="%g"/>\n' % degsec +
            '      </PEP>\n')


LEVEL_EFFECTS = {
    "bubbles.prs": effect("bubble.png",
                          '    <Emiter type="LINE" starttime="0" duaration="10" periodic="0" particlePerSecond="1.5" '
                          'angle="0" length="120" spread="20">\n      <direction x="0" y="1"/>\n' +
                          pep((16, 16), (6, 10), (4, 8), (1, 1, 1, 0.9), (1, 1, 1, 0)) + '    </Emiter>\n',
                          '    <Affector type="WIND" force="0.6" mask="1">\n      <direction x="0.2" y="-1"/>\n'
                          '    </Affector>\n    <Affector type="SCALER" min="60" max="130" mask="1"/>\n'),
    "leaves.prs": effect("leaf.png",
                         '    <Emiter type="LINE" starttime="0" duaration="10" periodic="0" particlePerSecond="0.8" '
                         'angle="0" length="800" spread="40">\n      <direction x="0" y="-1"/>\n' +
                         pep((32, 16), (20, 30), (2, 4), (1, 1, 1, 1), (1, 1, 1, 0), degsec=(-60, 60)) +
                         '    </Emiter>\n',
                         '    <Affector type="WIND" force="0.4" mask="1">\n      <direction x="1" y="0.3"/>\n'
                         '    </Affector>\n    <Affector type="FLASHER" frequence="3" amplitude="1" mask="2"/>\n'),
    "fish_trail.prs": effect("bubble.png",
                             '    <Emiter type="POINT" starttime="0" duaration="10" periodic="0" particlePerSecond="1" '
                             'spread="60">\n      <direction x="0" y="1"/>\n' +
                             pep((16, 16), (3, 5), (2, 4), (1, 1, 1, 0.8), (1, 1, 1, 0)) + '    </Emiter>\n',
                             '    <Affector type="WIND" force="0.5" mask="1">\n      <direction x="0" y="-1"/>\n'
                             '    </Affector>\n'),
    "fireflies.prs": effect("spark.png",
                            '    <Emiter type="FILLCIRCLE" starttime="0" duaration="10" periodic="0" '
                            'particlePerSecond="2" radius="90">\n      <direction x="0" y="0"/>\n' +
                            pep((32, 32), (8, 14), (0.5, 1.5), (1, 1, 0.5, 1), (1, 0.8, 0.2, 0), mask=3) +
                            '    </Emiter>\n',
                            '    <Affector type="FLASHER" frequence="1.5" amplitude="1" mask="2"/>\n'
                            '    <Affector type="WIND" force="0" mask="1">\n      <direction x="0" y="0"/>\n'
                            '    </Affector>\n', render="ADD"),
    # Glints on the water: a row of points (a line-shaped emitter reading its knots from a shape
    # file), twinkling through the sheet's rows, upright (no rotation), stars and rings. They
    # rise and lose weight as they age, so they slow down; the rings come in bursts.
    "water_glints.prs": effect("twinkle_sheet.png",
                               '    <Emiter type="POLYLINE" fileName="glint_row.ase" starttime="0" duaration="10" '
                               'periodic="0" particlePerSecond="3" enable="1">\n'
                               '      <direction x="0" y="0"/>\n' +
                               pep((16, 16), (1.5, 2.5), (1, 3), (1, 1, 0.9, 1), (1, 1, 0.9, 0), mask=7, rotate=0,
                                   weight=(0.6, 1)) + '    </Emiter>\n'
                               '    <Emiter type="POLYLINE" fileName="glint_row.ase" starttime="0.2" duaration="0.6" '
                               'periodic="1000" particlePerSecond="5">\n      <direction x="0" y="0"/>\n' +
                               pep((16, 16), (1, 1.5), (0.5, 1), (0.8, 0.9, 1, 0.8), (0.8, 0.9, 1, 0), mask=5,
                                   rotate=0, phase=1, tex_offset=16) + '    </Emiter>\n'
                               '    <Emiter type="POLYLINE" fileName="glint_row.ase" starttime="0" duaration="10" '
                               'periodic="0" particlePerSecond="20" enable="0">\n      <direction x="0" y="0"/>\n' +
                               pep((16, 16), (1, 1), (1, 1), (1, 0, 0, 1), (1, 0, 0, 1)) + '    </Emiter>\n',
                               '    <Affector type="CHANGEPHASER" countchange="4" changepersecond="5" mask="4"/>\n'
                               '    <Affector type="GRAVITATOR" force="-0.8" mask="2">\n      <direction x="0" y="1"/>\n'
                               '    </Affector>\n    <Affector type="WEIGHTLOSER" procent="70" mask="2"/>\n',
                               render="ADD"),
}


def lef(back=(), flashes=(), fish=(), systems=()):
    out = ['<?xml version="1.0"?>', "<LevelElements>"]
    if back:
        out.append("  <Back>")
        for name, water_name, layer, (x, y), (w, h), opacity in back:
            op = ' opacity="%g"' % opacity if opacity is not None else ""
            out.append('    <Item backFileName="%s" waterFileName="%s" layer="%d"%s>' % (name, water_name, layer, op))
            out.append('      <coord x="%g" y="%g"/>' % (x, y))
            out.append('      <size x="%g" y="%g"/>' % (w, h))
            out.append('      <dir x="1" y="1"/>')
            out.append("    </Item>")
        out.append("  </Back>")
    if flashes:
        out.append("  <Flash>")
        for name, layer, (x, y), (w, h), on, off in flashes:
            out.append('    <Item flashFileName="%s" layer="%d" onTime="%g" offTime="%g">' % (name, layer, on, off))
            out.append('      <coord x="%g" y="%g"/>' % (x, y))
            out.append('      <size x="%g" y="%g"/>' % (w, h))
            out.append("    </Item>")
        out.append("  </Flash>")
    if fish:
        out.append("  <fish>")
        for school in fish:
            ase, texture, trail, kind, count, layer = school[:6]
            start = school[6] if len(school) > 6 else 1  # None: no rand (all start at the path's start)
            rand = ' rand="%d"' % start if start is not None else ""
            out.append('    <Item aseFileName="%s" textureFileName="%s" psFileName="%s" type="%d"%s layer="%d">'
                       % (ase, texture, trail, kind, rand, layer))
            out.append('      <scale min="70" max="100"/>')
            out.append('      <size x="64" y="32"/>')
            out.append('      <count min="%g" max="%g"/>' % count)
            out.append('      <speed min="30" max="60"/>')
            out.append('      <frequence min="1" max="1"/>')
            out.append("    </Item>")
        out.append("  </fish>")
    if systems:
        out.append("  <ParticleSystems>")
        for name, layer, (x, y) in systems:
            out.append('    <Item fileName="%s" layer="%d">' % (name, layer))
            out.append('      <coord x="%g" y="%g"/>' % (x, y))
            out.append("    </Item>")
        out.append("  </ParticleSystems>")
    out.append("</LevelElements>")
    return "\n".join(out) + "\n"


LEVEL_FILES = {
    "Fon_01": lef(back=[("rock_a.png", "0", 0, (600, 470), (96, 96), None),
                        ("pond.png", "water.png", 0, (40, 420), (160, 110), 0.45)],
                  flashes=[("glint.png", 1, (140, 440), (32, 32), 1.0, 2.0)],
                  systems=[("leaves.prs", 2, (0, -20))]),
    "Fon_02": lef(back=[("weed.png", "0", 0, (20, 500), (48, 96), None), ("weed.png", "0", 0, (740, 480), (48, 96), None)],
                  fish=[("fish_paths.ase", "fish_sheet.png", "fish_trail.prs", 0, (2, 3), 0)],
                  systems=[("bubbles.prs", 1, (400, 610)), ("water_glints.prs", 1, (400, 560))]),
    "Fon_03": lef(back=[("rock_b.png", "0", 0, (690, 60), (90, 90), None)],
                  flashes=[("glint.png", 1, (720, 80), (32, 32), 0.8, 2.5), ("glint.png", 1, (60, 540), (32, 32), 1.2, 3.0)],
                  systems=[("fireflies.prs", 2, (150, 150))]),
    "Fon_04": lef(back=[("pond.png", "water.png", 0, (560, 40), (160, 110), 0.5)],
                  fish=[("fish_paths.ase", "fish_sheet.png", "0", 2, (1, 2), 1)],
                  systems=[("bubbles.prs", 1, (650, 170))]),
    "Fon_Snake_01": lef(back=[("rock_b.png", "0", 0, (20, 30), (90, 90), None), ("rock_a.png", "0", 0, (680, 470), (96, 96), None)],
                        flashes=[("glint.png", 1, (90, 60), (32, 32), 0.6, 1.4)],
                        # Upright fish (type 1: never turned, mirrored when swimming right), all
                        # setting out from the start of their paths (no rand).
                        fish=[("fish_paths.ase", "fish_sheet.png", "0", 1, (2, 3), 1, None)],
                        systems=[("fireflies.prs", 2, (400, 300))]),
}

MAIN_MENU = lef(back=[("pond.png", "water.png", 0, (560, 440), (160, 110), 0.5)],
                flashes=[("glint.png", 1, (150, 120), (32, 32), 1.0, 2.0), ("glint.png", 1, (660, 90), (32, 32), 1.4, 2.6)],
                fish=[("sea_fish_paths.ase", "fish_sheet.png", "fish_trail.prs", 0, (2, 2), 0)],
                systems=[("leaves.prs", 2, (0, -20))])

# The main menu's fish swim in the sea, coming in from the right and turning back before the
# menu panel on the left (scenery lies above the panel).
SEA_FISH_PATHS = shape_file([
    [(880, 365), (560, 372), (330, 390, 1.0), (560, 410), (880, 420)],
    [(880, 400), (650, 385), (420, 372), (310, 384, 1.5), (500, 402), (880, 396)],
])

FISH_PATHS = shape_file([
    [(-80, 470), (200, 440), (420, 500, 1.5), (640, 460), (880, 480)],
    [(880, 520), (600, 540), (380, 510), (150, 545, 2.0), (-80, 520)],
    [(-80, 560), (300, 575), (560, 555), (880, 570)],
])


def main():
    for i, (name, (top, bottom, blob, blobs)) in enumerate(SCENES.items()):
        write(os.path.join(GRAPHICS, name + ".jpg"), png_bytes(820, 620, background(top, bottom, blob, i + 1)))
        write(os.path.join(GRAPHICS, name + "_mask.gif"),
              gif_bytes(820, 620, mask(blobs), [(0, 0, 0), (255, 255, 255), (200, 200, 200)]))
        # Found by the level build as the picture's name with "_shadow" for its extension.
        write(os.path.join(GRAPHICS, name + "_shadow.jpg"), png_bytes(820, 620, shadow(SHADOWS[name])))
    pictures = {
        # Parts are drawn at their own size: each picture has the size the level files give it.
        "rock_a.png": (96, 96, rock(5, (120, 110, 100), 96)),
        "rock_b.png": (90, 90, rock(9, (100, 90, 120), 90)),
        "pond.png": (160, 110, pond),
        "weed.png": (48, 96, weed),
        "water.png": (64, 64, water),
        "glint.png": (32, 32, glint),
        "fish_sheet.png": (64, 128, fish_sheet),
        "spark.png": (32, 32, spark),
        # Particle pictures: a particle's size is its picture cell, so effects use these sizes.
        "leaf.png": (32, 16, leaf),
        "bubble.png": (16, 16, bubble),
        "twinkle_sheet.png": (32, 64, twinkle_sheet),
    }
    for name, (w, h, fn) in pictures.items():
        write(os.path.join(GRAPHICS, name), png_bytes(w, h, fn))
    for name, text in LEVEL_EFFECTS.items():
        write_text(os.path.join(LEVELS, name), text)
    write_text(os.path.join(LEVELS, "fish_paths.ase"), FISH_PATHS)
    write_text(os.path.join(LEVELS, "sea_fish_paths.ase"), SEA_FISH_PATHS)
    write_text(os.path.join(LEVELS, "glint_row.ase"), GLINT_ROW)
    for name, text in LEVEL_FILES.items():
        write_text(os.path.join(LEVELS, name + ".lef"), text)
    write_text(os.path.join(GONFIG, "mainmenu.lef"), MAIN_MENU)
    write_text(os.path.join(GONFIG, "map.lef"), lef(flashes=[("glint.png", 1, (400, 60), (32, 32), 1.0, 3.0)],
                                                    systems=[("fireflies.prs", 2, (400, 300))]))


if __name__ == "__main__":
    main()
