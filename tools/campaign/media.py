#!/usr/bin/env python3
"""Draws the game world's textures and synthesises its sounds (standard library only).

    tools/campaign/media.py [ASSETS_DIR]

Writes assets/textures/world/*.png, the HUD's icons in assets/textures/hud/ and the sound recipes under assets/sounds/ (a few lines
of JSON each, rendered by the engine when loaded). Everything is made
here from noise and simple waveforms, so the files are the project's own.
"""
import json, math, os, random, struct, sys, wave, zlib

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def clamp(v):
    return max(0, min(255, int(v)))


def textures():
    out = os.path.join(ASSETS, "textures", "world")
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(7)
    noise = [[rnd.random() for _ in range(64)] for _ in range(64)]

    def n(x, y):
        return noise[y % 64][x % 64]

    def soil(base, furrows=0, dots=0, wet=1.0):
        def px(x, y):
            v = 0.85 + 0.3 * n(x, y)
            if furrows:
                v *= 0.75 + 0.35 * (0.5 + 0.5 * math.sin(y / 64 * furrows * 2 * math.pi))
            r, g, b = (c * v * wet for c in base)
            if dots and (x * 7 + y * 13) % dots == 0:
                r, g, b = 90, 150, 60
            return clamp(r), clamp(g), clamp(b)
        return px

    png(os.path.join(out, "grass.png"), 64, 64, lambda x, y: (clamp(70 + 40 * n(x, y)), clamp(130 + 50 * n(x + 3, y)), clamp(50 + 20 * n(x, y + 5))))
    png(os.path.join(out, "cleared.png"), 64, 64, soil((150, 112, 72)))
    png(os.path.join(out, "plowed.png"), 64, 64, soil((120, 82, 50), furrows=6))
    png(os.path.join(out, "seeded.png"), 64, 64, soil((120, 82, 50), furrows=6, dots=11))
    png(os.path.join(out, "watered.png"), 64, 64, soil((120, 82, 50), furrows=6, dots=11, wet=0.62))
    png(os.path.join(out, "stubble.png"), 64, 64, lambda x, y: (clamp(190 + 40 * n(x, y)), clamp(160 + 40 * n(x, y)), clamp(80 + 30 * n(x, y))) if (x + 2 * y) % 5 else (120, 100, 50))
    # Vehicle-choice icons: a coloured body over dark wheels on a light disc.
    for name, body in (("tractor", (200, 50, 43)), ("harvester", (63, 143, 58)), ("truck", (47, 99, 182)), ("loader", (224, 123, 36))):
        def icon(x, y, body=body):
            d = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5
            if d > 31: return (20, 32, 44)
            if 20 <= y <= 40 and 12 <= x <= 52: return body
            if 40 < y <= 50 and ((x - 20) ** 2 < 36 or (x - 44) ** 2 < 36): return (30, 30, 34)
            return (230, 236, 240)
        png(os.path.join(out, "icon_%s.png" % name), 64, 64, icon)
    png(os.path.join(out, "road.png"), 64, 64, lambda x, y: (235, 225, 120) if 30 <= x <= 33 and (y // 8) % 2 else (clamp(70 + 30 * n(x, y)),) * 3)


def png_rgba(path, w, h, pixel):
    rows = b"".join(b"\x00" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def hud_icons():
    """The HUD's icons for coins, the clock, fuel and the level: flat shapes on a clear
    ground, each pixel the mean of 4 x 4 samples so the edges are smooth at any size.
    A shape is a function of (x, y) in 0..1 (y down) giving a colour or None."""
    out = os.path.join(ASSETS, "textures", "hud")
    os.makedirs(out, exist_ok=True)
    size, sub = 64, 4

    def ring(x, y, cx=0.5, cy=0.5):
        return math.hypot(x - cx, y - cy)

    def coins(x, y):
        d = ring(x, y)
        if d > 0.46: return None
        if d > 0.40: return (178, 124, 20)
        # A raised edge inside the rim, a bright face, a bar across for the coin's mark.
        if 0.30 < d < 0.34: return (214, 160, 36)
        if abs(x - 0.5) < 0.06 and 0.27 < y < 0.73: return (190, 136, 26)
        if ring(x, y, 0.36, 0.34) < 0.08: return (255, 240, 170)
        return (250, 204, 64)

    def clock(x, y):
        d = ring(x, y)
        if d > 0.46: return None
        if d > 0.39: return (70, 150, 210)
        # Hands at ten past ten from the centre; ticks at the quarters.
        if d < 0.05: return (30, 42, 56)
        ax, ay = x - 0.5, y - 0.5
        def hand(angle, length, width):
            ux, uy = math.sin(angle), -math.cos(angle)
            along = ax * ux + ay * uy
            across = abs(-ax * uy + ay * ux)
            return 0 <= along <= length and across <= width
        if hand(math.radians(60), 0.3, 0.035) or hand(math.radians(-60), 0.22, 0.045): return (30, 42, 56)
        for k in range(4):
            a = k * math.pi / 2
            if abs(d - 0.33) < 0.035 and abs(math.atan2(ax, -ay) - a + (2 * math.pi if a > math.pi else 0)) < 0.09:
                return (30, 42, 56)
        return (240, 244, 248)

    def fuel(x, y):
        # A pump: a red body with a light window, a hose curving to the nozzle on its right.
        if 0.16 <= x <= 0.62 and 0.12 <= y <= 0.88:
            if 0.24 <= x <= 0.54 and 0.2 <= y <= 0.42: return (245, 236, 220)
            return (214, 58, 48)
        if 0.08 <= x <= 0.7 and 0.86 <= y <= 0.94: return (150, 40, 34)
        d = ring(x, y, 0.62, 0.5)
        if 0.18 <= d <= 0.24 and x > 0.62 and y < 0.5: return (50, 56, 64)
        if 0.76 <= x <= 0.86 and 0.5 <= y <= 0.74: return (50, 56, 64)
        return None

    def level(x, y):
        # A flag on a pole, the finish of a job.
        if 0.18 <= x <= 0.25 and 0.08 <= y <= 0.92: return (215, 220, 226)
        if 0.1 <= x <= 0.38 and 0.86 <= y <= 0.94: return (150, 156, 164)
        if 0.25 < x <= 0.86 and 0.1 <= y <= 0.52:
            # The flag's edge waves a little; a lighter square checks it.
            if y > 0.48 - 0.05 * math.sin((x - 0.25) * 10): return None
            if 0.45 <= x <= 0.62 and 0.2 <= y <= 0.34: return (170, 230, 150)
            return (76, 175, 80)
        return None

    for name, shape in (("coins", coins), ("clock", clock), ("fuel", fuel), ("level", level)):
        def pixel(px, py, shape=shape):
            r = g = b = a = 0
            for sy in range(sub):
                for sx in range(sub):
                    c = shape((px + (sx + 0.5) / sub) / size, (py + (sy + 0.5) / sub) / size)
                    if c:
                        r += c[0]; g += c[1]; b += c[2]; a += 1
            if not a: return (0, 0, 0, 0)
            return (r // a, g // a, b // a, 255 * a // (sub * sub))
        png_rgba(os.path.join(out, "%s.png" % name), size, size, pixel)


def recipe(path, **fields):
    """A sound recipe: the engine renders it when the file loads (platform/audio/SoundRecipe.h)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(fields, f, indent=1, sort_keys=True)
        f.write("\n")


def t(wave, frequency, seconds, amplitude=0.4, **more):
    return dict(wave=wave, frequency=frequency, seconds=seconds, amplitude=amplitude, **more)


def tones(path, parts, **more):
    recipe(path, synth="tones", tones=parts, **more)


ENGINES = {
    # firing Hz at idle, harmonic weights, roughness, noise: a tone and timbre per vehicle
    "tractor": (28, [1, 0.7, 0.45, 0.3, 0.2, 0.12], 0.3, 0.15),
    "corn_harvester": (22, [1, 0.8, 0.5, 0.4, 0.25, 0.15, 0.1], 0.25, 0.25),
    "harvester": (19, [1, 0.9, 0.6, 0.35, 0.3, 0.2], 0.2, 0.3),
    "truck": (34, [1, 0.5, 0.3, 0.15, 0.08], 0.12, 0.1),
    "loader": (40, [1, 0.6, 0.5, 0.4, 0.3], 0.35, 0.12),
    "bus": (25, [1, 0.6, 0.35, 0.2, 0.1], 0.15, 0.2),
}


def sounds():
    root = os.path.join(ASSETS, "sounds")
    out = os.path.join(root, "gameplay")
    for old in ("button", "typing", "task_complete", "checkpoint", "engine", "music"):
        if os.path.exists(os.path.join(out, old + ".wav")):
            os.remove(os.path.join(out, old + ".wav"))
    tri = "triangle"
    tones(os.path.join(root, "ui", "button.json"), [t(tri, 900, 0.04, 0.35, release=0.03), t(tri, 1350, 0.035, 0.25, release=0.03)])
    tones(os.path.join(root, "ui", "typing.json"), [t("noise", 1, 0.025, 0.22, highpass=2500, release=0.015)])
    tones(os.path.join(root, "ui", "task_complete.json"), [t(tri, 523, 0.12), t(tri, 659, 0.12), t(tri, 784, 0.3, 0.45, release=0.2)], caption="[task done]")
    tones(os.path.join(root, "ui", "checkpoint.json"), [t("sine", 660, 0.1), t("sine", 990, 0.18, release=0.12)], caption="[checkpoint reached]")
    # Win: a rising arpeggio into a held major chord; lose: a falling line on a dull reed.
    win = [t(tri, f, 0.14, 0.35, at=i * 0.12, release=0.08) for i, f in enumerate([523, 659, 784, 1047])]
    win += [t(tri, f, 0.9, 0.22, at=0.5, release=0.6) for f in (523, 659, 784)] + [t("sine", 1047, 0.9, 0.2, at=0.5, release=0.6)]
    tones(os.path.join(root, "ui", "win.json"), win, caption="[level won]")
    lose = [t("saw", f, 0.3, 0.3, at=i * 0.28, lowpass=900, release=0.15) for i, f in enumerate([392, 370, 349])]
    lose += [t("saw", 330, 0.9, 0.3, at=0.84, lowpass=700, release=0.6, endFrequency=311)]
    tones(os.path.join(root, "ui", "lose.json"), lose, caption="[time is up]")
    fanfare = [t(tri, f, 0.16, 0.32, at=i * 0.15, release=0.08) for i, f in enumerate([392, 523, 659, 784, 659, 784])]
    fanfare += [t(tri, f, 1.6, 0.2, at=0.95, release=1.0) for f in (523, 659, 784, 1047)]
    fanfare += [t("sine", 131, 1.6, 0.3, at=0.95, release=1.0), t("noise", 1, 0.3, 0.15, at=0.95, highpass=4000, release=0.25)]
    tones(os.path.join(root, "ui", "campaign_complete.json"), fanfare, caption="[campaign complete]")

    eng = os.path.join(root, "engines")
    for name, (freq, harmonics, rough, noise) in ENGINES.items():
        recipe(os.path.join(eng, name + ".json"), synth="engine", frequency=freq, harmonics=harmonics,
               roughness=rough, noise=noise, seconds=1.0, amplitude=0.55, seed=len(name))
    # Cranking: a stuttering low buzz that picks up; stopping: the note sagging away.
    tones(os.path.join(eng, "start.json"), [t("square", 45, 0.45, 0.25, endFrequency=80, lowpass=500, tremolo=9, tremoloDepth=0.9, release=0.1),
                                            t("noise", 1, 0.45, 0.15, lowpass=900, tremolo=9, tremoloDepth=0.9, release=0.1)])
    tones(os.path.join(eng, "stop.json"), [t("saw", 55, 0.5, 0.3, endFrequency=18, lowpass=400, release=0.35),
                                           t("noise", 1, 0.25, 0.1, lowpass=600, release=0.2)])

    mach = os.path.join(root, "machines")
    loop = dict(loop=True, seam=0.25)
    tones(os.path.join(mach, "plaining.json"), [t("noise", 1, 2.25, 0.5, lowpass=700, tremolo=3, tremoloDepth=0.3, attack=0, release=0)], **loop, caption="[plainer working]")
    tones(os.path.join(mach, "ploughing.json"), [t("noise", 1, 2.25, 0.55, lowpass=380, tremolo=1.5, tremoloDepth=0.35, attack=0, release=0),
                                                 t("square", 44, 2.25, 0.12, lowpass=220, attack=0, release=0, at=0)], **loop, caption="[plough working]")
    tones(os.path.join(mach, "seeding.json"), [t("noise", 1, 2.25, 0.45, highpass=1500, lowpass=6000, tremolo=12, tremoloDepth=0.9, attack=0, release=0)], **loop, caption="[seeder working]")
    tones(os.path.join(mach, "watering.json"), [t("noise", 1, 2.25, 0.4, highpass=700, lowpass=3500, tremolo=0.9, tremoloDepth=0.25, attack=0, release=0)], **loop, caption="[water running]")
    tones(os.path.join(mach, "spraying.json"), [t("noise", 1, 2.25, 0.35, highpass=3000, tremolo=6, tremoloDepth=0.15, attack=0, release=0)], **loop, caption="[sprayer working]")
    tones(os.path.join(mach, "harvesting.json"), [t("saw", 90, 2.25, 0.22, lowpass=600, attack=0, release=0),
                                                  t("noise", 1, 2.25, 0.4, lowpass=1500, tremolo=5, tremoloDepth=0.5, attack=0, release=0, at=0)], **loop, caption="[harvester cutting]")
    tones(os.path.join(mach, "fuel_fill.json"), [t("noise", 1, 2.25, 0.4, lowpass=1200, tremolo=7, tremoloDepth=0.3, attack=0, release=0),
                                                 t("sine", 240, 2.25, 0.06, tremolo=3, tremoloDepth=0.6, attack=0, release=0, at=0)], **loop, caption="[fuel running in]")
    tones(os.path.join(mach, "tile_tick.json"), [t("sine", 1800, 0.025, 0.25, release=0.02)])
    tones(os.path.join(mach, "hitch.json"), [t("square", 180, 0.08, 0.3, endFrequency=90, lowpass=1500, release=0.05),
                                             t("noise", 1, 0.06, 0.3, lowpass=2500, at=0, release=0.04),
                                             t("sine", 640, 0.35, 0.15, at=0.08, release=0.3)], caption="[machine hitched]")
    tones(os.path.join(mach, "drop.json"), [t("sine", 120, 0.18, 0.5, endFrequency=45, release=0.1),
                                            t("noise", 1, 0.12, 0.3, lowpass=600, at=0, release=0.08)], caption="[machine dropped]")
    thunk = []
    for i in range(3):
        thunk += [t("noise", 1, 0.09, 0.35, lowpass=900, at=i * 0.2, release=0.06), t("sine", 150 - 15 * i, 0.12, 0.3, at=i * 0.2, release=0.08)]
    tones(os.path.join(mach, "trolley_load.json"), thunk, caption="[load going onto the trolley]")

    # A few minutes each; the track loops by itself with its notes ringing across.
    recipe(os.path.join(root, "music", "menu.json"), synth="music", seed=11, tempo=92, root=55, scale="major", bars=80, style="calm", volume=0.45)
    recipe(os.path.join(root, "music", "level.json"), synth="music", seed=23, tempo=112, root=57, scale="major", bars=96, style="drive", volume=0.4)


if __name__ == "__main__":
    textures()
    hud_icons()
    sounds()
    print("textures and sounds written under", os.path.abspath(ASSETS))
