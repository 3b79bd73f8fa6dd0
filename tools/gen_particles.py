#!/usr/bin/env python3
"""Makes the demo particle effects of data/Particles: bursts, trails, sparkles and glows for
every effect name the game asks the particle manager for. Each file is an XML particle file
(Parameter, Emiters, Affectors) written from one of a few templates. Standard library only.

Run from anywhere:  python3 tools/gen_particles.py
"""

import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Particles")
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Levels")

COLOURS = [(1, 0.2, 0.2), (0.2, 1, 0.3), (0.3, 0.5, 1), (1, 1, 0.2), (1, 0.3, 1), (0.2, 1, 1), (1, 0.6, 0.1),
           (1, 1, 1)]


def colour_el(tag, c, a):
    return ('        <%s><min r="%g" g="%g" b="%g" a="%g"/><max r="%g" g="%g" b="%g" a="%g"/></%s>\n'
            % (tag, c[0], c[1], c[2], a, c[0], c[1], c[2], a, tag))


def pep(size, life, speed, colour, mask=1, degsec=(0, 0), cell=32, rotate=1, phase=0, tex_offset=0):
    # The particle's size is its cell of the picture: the whole 32 x 32 spark, or one 16 x 16
    # cell of the twinkle sheet (texOffset picks its column, the phase its row), with a SCALER
    # for other sizes.
    size = cell
    return ('      <PEP rotate="%d" mask="%d" phase="%g" texOffset="%d">\n' % (rotate, mask, phase, tex_offset) +
            colour_el("begincolor", colour, 1) +
            colour_el("endcolor", colour, 0) + '        <size x="%g" y="%g"/>\n' % (size, size) +
            '        <velocity min="%g" max="%g"/>\n' % speed + '        <weight min="1" max="1"/>\n' +
            '        <lifetime min="%g" max="%g"/>\n' % life + '        <degsec min="%g" max="%g"/>\n' % degsec +
            "      </PEP>\n")


def document(texture, render, emitters, affectors):
    return ('<?xml version="1.0"?>\n<ParticleSystem>\n  <Parameter texture="%s" render="%s"/>\n  <Emiters>\n%s'
            '  </Emiters>\n  <Affectors>\n%s  </Affectors>\n</ParticleSystem>\n' % (texture, render, emitters, affectors))


def burst(colour, size=18, count=30):
    """A one-shot burst: finishes and removes itself."""
    em = ('    <Emiter type="POINT" starttime="0" duaration="0.5" periodic="0" particlePerSecond="%d" spread="360">\n'
          '      <direction x="0" y="-1"/>\n' % (count * 2) + pep(size, (1.5, 2.5), (15, 40), colour, degsec=(-90, 90)) +
          "    </Emiter>\n")
    af = ('    <Affector type="ACCELERATOR" force="-6" mask="1"/>\n'
          '    <Affector type="SCALER" min="%d" max="%d" mask="1"/>\n' % (size * 100 // 32, size * 30 // 32))
    return document("spark.png", "ADD", em, af)


def trail(colour, size=14, rate=12):
    """An endless trail that follows its carrier; the carrier ends it."""
    em = ('    <Emiter type="POINT" starttime="0" duaration="10" periodic="0" particlePerSecond="%g" spread="360">\n'
          '      <direction x="0" y="1"/>\n' % rate + pep(size, (1, 2), (1, 4), colour) + "    </Emiter>\n")
    af = '    <Affector type="SCALER" min="%d" max="0" mask="1"/>\n' % (size * 100 // 32)
    return document("spark.png", "ADD", em, af)


def sparkle(colour, radius=60, rate=6):
    """An endless ring of twinkling stars, for menus and windows, with rings joining it a moment
    later. Upright (no rotation); each twinkles through the sheet's rows."""
    em = ('    <Emiter type="CIRCLE" starttime="0" duaration="10" periodic="0" particlePerSecond="%g" radius="%g">\n'
          '      <direction x="0" y="0"/>\n' % (rate, radius) +
          pep(16, (3, 5), (0.5, 1.5), colour, mask=7, cell=16, rotate=0) + "    </Emiter>\n"
          '    <Emiter type="CIRCLE" starttime="0.25" duaration="10" periodic="0" particlePerSecond="%g" '
          'radius="%g">\n      <direction x="0" y="0"/>\n' % (rate / 2.0, radius * 0.8) +
          pep(16, (2, 3), (0.3, 1), colour, mask=7, cell=16, rotate=0, phase=2, tex_offset=16) +
          "    </Emiter>\n")
    af = ('    <Affector type="FLASHER" frequence="1" amplitude="1" mask="2"/>\n'
          '    <Affector type="WIND" force="0.3" mask="1">\n      <direction x="0" y="-1"/>\n    </Affector>\n'
          '    <Affector type="CHANGEPHASER" countchange="4" changepersecond="3" mask="4"/>\n'
          '    <Affector type="SCALER" min="150" max="100" mask="1"/>\n')
    return document("twinkle_sheet.png", "ADD", em, af)


def pulse(colour, radius=30, rate=40):
    """The warning at a path's end: short rings of sparks, again and again (periodic cycles,
    each after a short wait)."""
    em = ('    <Emiter type="CIRCLE" starttime="0.1" duaration="0.3" periodic="100000" particlePerSecond="%g" '
          'radius="%g">\n      <direction x="0" y="0"/>\n' % (rate, radius) +
          pep(16, (0.5, 0.8), (8, 14), colour, mask=3) + "    </Emiter>\n")
    af = ('    <Affector type="FLASHER" frequence="2" amplitude="1" mask="2"/>\n'
          '    <Affector type="SCALER" min="50" max="10" mask="1"/>\n')
    return document("spark.png", "ADD", em, af)


def fall(colour):
    """A short shower falling down (coins and crystals), that loses weight as it falls and so
    comes to drift."""
    em = ('    <Emiter type="LINE" starttime="0" duaration="0.6" periodic="0" particlePerSecond="30" angle="0" '
          'length="40" spread="40">\n      <direction x="0" y="-1"/>\n' + pep(12, (1.5, 2), (5, 10), colour) +
          "    </Emiter>\n")
    af = ('    <Affector type="GRAVITATOR" force="4" mask="1">\n      <direction x="0" y="1"/>\n    </Affector>\n'
          '    <Affector type="WEIGHTLOSER" procent="60" mask="1"/>\n')
    return document("spark.png", "BLEND", em, af)


def combo(level):
    """The burst at the screen's centre that ends a chain reaction: bigger for longer ones. A
    third, finer ring is kept in the file but switched off (enable="0")."""
    em = ('    <Emiter type="POINT" starttime="0" duaration="0.35" periodic="0" particlePerSecond="%d" spread="360" '
          'enable="1">\n      <direction x="0" y="-1"/>\n' % (200 + 80 * level) +
          pep(32, (1.0, 1.8), (60 + 15 * level, 110 + 30 * level), (1, 0.85, 0.3), degsec=(-180, 180)) +
          "    </Emiter>\n"
          '    <Emiter type="CIRCLE" starttime="0" duaration="0.2" periodic="0" particlePerSecond="%d" radius="%d">\n'
          '      <direction x="0" y="0"/>\n' % (150 + 60 * level, 30 + 10 * level) +
          pep(32, (0.8, 1.2), (5, 15), (1, 1, 1), mask=3) + "    </Emiter>\n"
          '    <Emiter type="CIRCLE" starttime="0" duaration="0.2" periodic="0" particlePerSecond="400" radius="60" '
          'enable="0">\n      <direction x="0" y="0"/>\n' + pep(32, (0.5, 0.8), (5, 10), (1, 0.5, 0.5), mask=3) +
          "    </Emiter>\n")
    af = ('    <Affector type="ACCELERATOR" force="-4" mask="1"/>\n'
          '    <Affector type="SCALER" min="%d" max="20" mask="1"/>\n'
          '    <Affector type="FLASHER" frequence="6" amplitude="1" mask="2"/>\n' % (110 + 20 * level))
    return document("spark.png", "ADD", em, af)


def carrier_sparkle():
    """The glitter round a ball that hides a bonus; the ball moves it and keeps it running."""
    em = ('    <Emiter type="CIRCLE" starttime="0" duaration="10" periodic="0" particlePerSecond="9" radius="15">\n'
          '      <direction x="0" y="0"/>\n' + pep(16, (0.5, 0.9), (0.5, 2), (1, 1, 0.8), mask=3) + "    </Emiter>\n")
    af = ('    <Affector type="FLASHER" frequence="3" amplitude="1" mask="2"/>\n'
          '    <Affector type="SCALER" min="45" max="10" mask="1"/>\n')
    return document("spark.png", "ADD", em, af)


def level_names():
    return {"bonuses.prs": carrier_sparkle()}


def names():
    out = {}
    for i in range(1, 8):
        c = COLOURS[i - 1]
        out["explode%d.prs" % i] = burst(c)
        out["explodetrav_%d.prs" % i] = burst(c, 24, 40)
        out["PaintBall_shar_%d.prs" % i] = trail(c, 12, 10)
        out["DestroyBall_fitil_%d.prs" % i] = trail((1, 0.6, 0.2), 10, 14)
    out["explode8.prs"] = burst(COLOURS[7])
    for i in range(0, 8):
        out["EndPath%d.prs" % i] = pulse((1, 0.4, 0.2), 30, 40)
        out["Map_Moneta_%d.prs" % i] = sparkle((1, 0.9, 0.3), 24, 5)
    for up in range(0, 4):
        # A bonus firing is a burst where the ball was, bigger with the upgrade level; it ends
        # by itself (nothing carries it along).
        for kind, c in (("Stop", (0.4, 0.6, 1)), ("Pricel", (1, 1, 1)), ("Back", (0.3, 1, 0.4)),
                        ("Freezeball", (0.5, 0.9, 1)), ("Fireball", (1, 0.5, 0.1))):
            out["Bonus%s_upg%d.prs" % (kind, up)] = burst(c, 20 + 4 * up, 30 + 10 * up)
        out["BonusLight_upg%d.prs" % up] = burst((0.8, 0.9, 1), 20 + 4 * up, 30)
        out["BonusLightLine_upg%d.prs" % up] = trail((0.8, 0.9, 1), 10, 20)
        for i in range(1, 8):
            out["BonusPainball%d_upg%d.prs" % (i, up)] = burst(COLOURS[i - 1], 20 + 4 * up, 30 + 10 * up)
            out["DestroyBall%d_upg%d.prs" % (i, up)] = burst(COLOURS[i - 1], 22 + 4 * up, 40)
    for name in ("BonusScore", "BonusScoreEnd", "BonusMonetaEnter", "BonusCrystalEnter", "BonusFreezePar",
                 "ChainExploid", "BossExploid", "Level_snake", "Level_destroy", "Level_combo", "Fullscala",
                 "SbonusRecolorActivate", "SbonusLavaActivate", "SbonusGoldActivate", "SbonusGoldSwap"):
        out[name + ".prs"] = burst((1, 0.9, 0.4), 22, 40)
    for name in ("BonusMoneta", "Snake_ball", "SBonusGoldRun", "SbonusRecolorRun", "SbonusLavaRun", "SbonusRecolor",
                 "SbonusLava", "SbonusGold"):
        out[name + ".prs"] = trail((1, 0.8, 0.3), 14, 14)
    for name in ("BonusMonetaDown", "BonusCrystalDown"):
        out[name + ".prs"] = fall((1, 0.9, 0.3) if "Moneta" in name else (0.6, 0.8, 1))
    for name in ("menu_loading", "menu_select_name", "Menu_upgrade", "Menu_story", "Menu_start_level", "Menu_loose",
                 "Menu_hiscore", "Menu_help", "Menu_game_over", "Menu_enter_name", "SbonusRecolorTime",
                 "SbonusLavaTime", "SbonusGoldTime", "SbonusRecolorEnter", "SbonusLavaEnter", "SbonusGoldEnter"):
        out[name + ".prs"] = sparkle((1, 0.85, 0.5), 70, 6)
    for level in range(3, 7):
        out["combo_%dx.prs" % level] = combo(level)
    return out


def main():
    os.makedirs(ROOT, exist_ok=True)
    for folder, files in ((ROOT, names()), (LEVELS, level_names())):
        for name, text in sorted(files.items()):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(text.replace("\n", "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
