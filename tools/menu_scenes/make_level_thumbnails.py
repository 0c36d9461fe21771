#!/usr/bin/env python3
"""Draws a map thumbnail of each level for its card in the level list, seen from above:
the shared world (grass, roads, lanes, buildings) from scenes/GamePlay.json and the
level's own fields, zones and pads, checkpoints, machines and scenery (a pond, a hedge,
trees, bales) from levels/LevelNN.json, framed on
what the level uses. Deterministic; run it after the campaign tool.

    tools/menu_scenes/make_level_thumbnails.py [ASSETS_DIR]

Writes assets/textures/menu/levels/levelNN.png (NN from 01).
"""
import json, math, os, re, struct, sys, zlib

ASSETS = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
W, H = 400, 168   # twice the card's picture area, so it stays crisp at the selected card's scale

GRASS, ROAD, DIRT, BUILDING, ROOF = (95, 154, 69), (96, 98, 104), (155, 122, 82), (126, 42, 34), (90, 74, 68)
STATUS = {"Cleared": (170, 140, 96), "Plowed": (120, 84, 52), "Seeded": (136, 104, 66), "Watered": (92, 70, 50),
          "Sprayed": (84, 140, 62), "Riped": (224, 190, 76), "Cultivated": (200, 176, 100)}
ZONE, CHECK, MACHINE = (255, 210, 64), (64, 192, 255), (240, 120, 40)
WATER, HEDGE, TREE, HAY = (63, 143, 216), (47, 122, 53), (40, 100, 45), (226, 198, 107)
# A level's own scenery by material: what a player would see of it from above.
SCENERY = {"water": WATER, "leaf": HEDGE, "roof": ROOF, "zone": ZONE, "orange": MACHINE}
BUILDINGS = {"world/house": (8, 7), "world/barn": (12, 16), "world/tower": (10, 10)}


def png(path, w, h, rgb):
    rows = b"".join(b"\x00" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def walk(o, origin=(0.0, 0.0), yaw=0.0):
    """Every object with its ground position (x, z), its scale and its yaw in degrees."""
    p = o.get("position") or [0, 0, 0]
    x, z = origin[0] + p[0], origin[1] + p[2]
    r = o.get("rotation")
    here = yaw + (r[1] if isinstance(r, list) and len(r) > 1 else 0)
    yield o, (x, z), here
    for c in o.get("children", []):
        yield from walk(c, (x, z), here)


def shared_world():
    """Rectangles (x, z, half x, half z, colour) of the ground every level shares, tree
    crowns (x, z, radius, colour), and where each loose machine stands in the yard."""
    with open(os.path.join(ASSETS, "scenes", "GamePlay.json")) as f:
        scene = json.load(f)
    rects, trees, yard = [], [], {}
    for root in scene["objects"]:
        if root.get("name") == "MachineYard":
            for o, (x, z), _ in walk(root):
                if o is not root: yard[o["name"]] = (x, z)
        if root.get("name") != "World":
            continue
        for o, (x, z), yaw in walk(root):
            s = o.get("scale")
            material = json.dumps(o.get("components", []))
            turned = round(yaw / 90) % 2 == 1
            if o.get("template") == "world/tree":
                trees.append((x, z, 2.0, (40, 100, 45)))
            elif o.get("template") in BUILDINGS:
                w, d = BUILDINGS[o["template"]]
                if turned: w, d = d, w
                rects.append((x, z, w / 2, d / 2, BUILDING))
            elif s and len(s) == 3 and s[1] <= 0.1 and max(s[0], s[2]) < 600:
                colour = ROAD if "road" in material else DIRT if "dirt" in material else GRASS if "grass" in material else None
                if "concrete" in material: colour = (170, 168, 160)
                if colour: rects.append((x, z, s[0] / 2, s[2] / 2, colour))
            elif s and len(s) == 3 and s[1] >= 3 and "MeshRenderer" in material and max(s[0], s[2]) >= 4:
                rects.append((x, z, s[0] / 2, s[2] / 2, ROOF))
    return rects, trees, yard


def level_things(path, yard):
    """The level's fields, zones, checkpoints and machines (its own, and the one it asks
    for from the yard), and the points to frame."""
    with open(path) as f:
        level = json.load(f)
    rects, dots, points = [], [], []
    for kind in set(re.findall(r'"_machineType": "([A-Za-z_]+)"', json.dumps(level))):
        name = kind.replace("_", "")
        if name in yard:
            x, z = yard[name]
            rects.append((x, z, 3, 1.5, MACHINE)); points.append((x, z))
    blobs = []
    for o, (x, z), yaw in walk(level):
        comps = o.get("components", [])
        mesh = next((c for c in comps if c.get("type") == "MeshRenderer"), None)
        scale = o.get("scale")
        if mesh and scale and len(scale) == 3:
            names = [os.path.splitext(os.path.basename(m))[0] for m in mesh.get("fields", {}).get("materials", [])]
            colour = next((SCENERY[n] for n in names if n in SCENERY), None)
            if colour:
                hx, hz = scale[0] / 2, scale[2] / 2
                if round(yaw / 90) % 2 == 1: hx, hz = hz, hx
                if mesh.get("fields", {}).get("mesh") == "Cylinder":
                    blobs.append((x, z, max(hx, hz), colour))
                else:
                    rects.append((x, z, hx, hz, colour))
                # A pad is where the level sends the player: frame it.
                if colour == ZONE: points.append((x, z))
            continue
        manager = next((c for c in comps if c.get("type") == "Field_Manager"), None)
        if manager:
            # A field's tiles come in one or more repeated blocks, each at its own offset.
            colour = STATUS.get(manager.get("fields", {}).get("cropStatus"), STATUS["Cleared"])
            for tile in (c for c in o.get("children", []) if c.get("repeat")):
                n, step = tile["repeat"]["count"], tile["repeat"]["step"]
                w, d = n[0] * step[0], n[2] * step[2]
                at = tile.get("position") or [0, 0, 0]
                bx, bz = x + at[0], z + at[2]
                rects.append((bx + (w - step[0]) / 2, bz + (d - step[2]) / 2, w / 2, d / 2, colour))
                points += [(bx - 2, bz - 2), (bx + w, bz + d)]
            continue
        t = o.get("template", "")
        if t == "world/zone":
            rects.append((x, z, 4, 4, ZONE)); points.append((x, z))
        elif t == "world/checkpoint":
            dots.append((x, z, 3.5, CHECK)); points.append((x, z))
        elif t.startswith("machines/"):
            rects.append((x, z, 3, 1.5, MACHINE)); points.append((x, z))
        elif t == "world/tree":
            blobs.append((x, z, 2.0, TREE))
        elif t == "world/bale":
            blobs.append((x, z, 0.8, HAY))
    return rects, dots, points, blobs


def frame(points):
    """The ground window (centre x, centre z, metres a pixel) that shows every point."""
    if not points:
        points = [(-60, -40), (20, 40)]
    xs, zs = [p[0] for p in points], [p[1] for p in points]
    lo_x, hi_x, lo_z, hi_z = min(xs) - 25, max(xs) + 25, min(zs) - 25, max(zs) + 25
    scale = max((hi_x - lo_x) / W, (hi_z - lo_z) / H, 0.35)
    return (lo_x + hi_x) / 2, (lo_z + hi_z) / 2, scale


def draw(out, world, trees, rects, dots, blobs, view):
    cx, cz, scale = view
    img = bytearray(bytes(GRASS) * (W * H))
    def to_px(x, z):
        return (x - cx) / scale + W / 2, H / 2 - (z - cz) / scale
    def fill(x, z, hx, hz, colour):
        x0, y0 = to_px(x - hx, z + hz)
        x1, y1 = to_px(x + hx, z - hz)
        for py in range(max(0, int(y0)), min(H, int(math.ceil(y1)))):
            for px in range(max(0, int(x0)), min(W, int(math.ceil(x1)))):
                img[(py * W + px) * 3:(py * W + px) * 3 + 3] = bytes(colour)
    def disc(x, z, r, colour):
        px0, py0 = to_px(x, z)
        rp = max(r / scale, 3)
        for py in range(max(0, int(py0 - rp - 1)), min(H, int(py0 + rp + 2))):
            for px in range(max(0, int(px0 - rp - 1)), min(W, int(px0 + rp + 2))):
                d = math.hypot(px - px0, py - py0)
                if rp - 2.2 <= d <= rp:
                    img[(py * W + px) * 3:(py * W + px) * 3 + 3] = bytes(colour)
    def blob(x, z, r, colour):
        px0, py0 = to_px(x, z)
        rp = max(r / scale, 2)
        for py in range(max(0, int(py0 - rp)), min(H, int(py0 + rp + 1))):
            for px in range(max(0, int(px0 - rp)), min(W, int(px0 + rp + 1))):
                if math.hypot(px - px0, py - py0) <= rp:
                    img[(py * W + px) * 3:(py * W + px) * 3 + 3] = bytes(colour)
    for r in world: fill(*r)
    for t in trees: blob(*t)
    for r in rects: fill(*r)
    for b in blobs: blob(*b)
    for d in dots: disc(*d)
    # A thin frame, so the map reads as a picture on any card colour.
    for px in range(W):
        for py in (0, 1, H - 2, H - 1):
            img[(py * W + px) * 3:(py * W + px) * 3 + 3] = b"\x20\x2a\x20"
    for py in range(H):
        for px in (0, 1, W - 2, W - 1):
            img[(py * W + px) * 3:(py * W + px) * 3 + 3] = b"\x20\x2a\x20"
    png(out, W, H, img)


def main():
    world, trees, yard = shared_world()
    levels = sorted(f for f in os.listdir(os.path.join(ASSETS, "levels")) if f.startswith("Level") and f.endswith(".json"))
    for i, name in enumerate(levels):
        rects, dots, points, blobs = level_things(os.path.join(ASSETS, "levels", name), yard)
        out = os.path.join(ASSETS, "textures", "menu", "levels", "level%02d.png" % (i + 1))
        draw(out, world, trees, rects, dots, blobs, frame(points))
    print("wrote %d level thumbnails under %s" % (len(levels), os.path.join(ASSETS, "textures", "menu", "levels")))


if __name__ == "__main__":
    main()
