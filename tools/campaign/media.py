#!/usr/bin/env python3
"""Draws the game world's textures and synthesises its sounds (standard library only).

    tools/campaign/media.py [ASSETS_DIR]

Writes assets/textures/world/*.png and assets/sounds/gameplay/*.wav. Everything is made
here from noise and simple waveforms, so the files are the project's own.
"""
import math, os, random, struct, sys, wave, zlib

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


RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000)) for s in samples))


def tone(freq, seconds, amp=0.5, wave_kind="sine", attack=0.005, release=0.05, end_freq=None):
    out, phase = [], 0.0
    total = int(seconds * RATE)
    rnd = random.Random(int(freq))
    for i in range(total):
        t = i / RATE
        f = freq if end_freq is None else freq * (end_freq / freq) ** (t / seconds)
        phase += f / RATE
        p = phase % 1.0
        if wave_kind == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_kind == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif wave_kind == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:
            v = rnd.uniform(-1, 1)
        env = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        out.append(v * amp * max(0.0, env))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def sounds():
    out = os.path.join(ASSETS, "sounds", "gameplay")
    os.makedirs(out, exist_ok=True)
    write_wav(os.path.join(out, "button.wav"), tone(880, 0.08, 0.4, "triangle") + tone(1320, 0.06, 0.3, "triangle"))
    write_wav(os.path.join(out, "typing.wav"), tone(2400, 0.025, 0.25, "noise", release=0.015))
    write_wav(os.path.join(out, "task_complete.wav"), tone(523, 0.12, 0.4, "triangle") + tone(659, 0.12, 0.4, "triangle") + tone(784, 0.3, 0.45, "triangle", release=0.2))
    write_wav(os.path.join(out, "checkpoint.wav"), tone(660, 0.1, 0.4, "sine") + tone(990, 0.18, 0.4, "sine", release=0.12))
    write_wav(os.path.join(out, "engine.wav"), [0.6 * s for s in mix(tone(55, 1.0, 0.5, "square", release=0.0, attack=0.0), tone(110, 1.0, 0.2, "triangle", release=0.0, attack=0.0))])
    # A calm country loop: a plucked melody over a bass that walks the I-IV-V-I chords.
    melody = [392, 440, 494, 587, 494, 440, 392, 330, 349, 440, 523, 440, 392, 494, 587, 392]
    bass = [98, 98, 131, 131, 147, 147, 98, 98]
    beat = 0.3
    lead = []
    for f in melody:
        lead += tone(f, beat, 0.22, "triangle", release=0.2)
    low = []
    for f in bass:
        low += tone(f, beat * 2, 0.18, "sine", release=0.3)
    write_wav(os.path.join(out, "music.wav"), mix(lead, low))


if __name__ == "__main__":
    textures()
    sounds()
    print("textures and sounds written under", os.path.abspath(ASSETS))
