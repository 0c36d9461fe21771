#!/usr/bin/env python3
"""Writes the gameplay scene, its templates and materials, and a first draft of the
30 level files.

    tools/campaign/make_campaign.py [--levels | --rewrite-levels] [ASSETS_DIR]

Without --levels it (re)writes assets/scenes/GamePlay.json, the open farm
assets/scenes/FreeFarm.json (free_farm.py), the templates below
assets/templates/{vehicles,machines,farm,crops,world,hud}/ and assets/materials/world/.
The level files under assets/levels/ are the designers' own once written: they are
only written with --levels, and never over an existing file; --rewrite-levels writes
all 30 again from levels.py (a campaign rework, which then owns any hand edits). The time limits are read
back from an existing GamePlay.json, so editing them in the scene is safe.
"""
import json, math, os, sys

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
REWRITE_LEVELS = "--rewrite-levels" in sys.argv
WRITE_LEVELS = "--levels" in sys.argv or REWRITE_LEVELS
ASSETS = os.path.abspath(ARGS[0] if ARGS else os.path.join(os.path.dirname(__file__), "..", "..", "assets"))


def write(rel, data, compact_depth=3):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data, compact_depth) + "\n")


def dumps(v, compact_depth, depth=0, indent=1):
    """JSON with one line per object down to compact_depth levels of nesting, so the
    files read as lists of objects rather than towers of brackets."""
    small = json.dumps(v, separators=(", ", ": "))
    if len(small) <= 110 or not isinstance(v, (dict, list)):
        return small
    pad = " " * (indent * (depth + 1))
    end = " " * (indent * depth)
    if isinstance(v, dict):
        items = [json.dumps(k) + ": " + dumps(x, compact_depth, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(pad + i for i in items) + "\n" + end + "}"
    return "[\n" + ",\n".join(pad + dumps(x, compact_depth, depth + 1) for x in v) + "\n" + end + "]"


# ---- object helpers ----

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None, tag=None,
        template=None, overrides=None, repeat=None, about=None):
    o = {"name": name}
    if about: o["about"] = about
    if template: o["template"] = template
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot if isinstance(rot, list) else [0, rot, 0]
    if scale is not None: o["scale"] = scale
    if repeat: o["repeat"] = repeat
    if comps: o["components"] = comps
    if children: o["children"] = children
    if overrides: o["overrides"] = overrides
    return o


def comp(type_, **fields):
    c = {"type": type_}
    enabled = fields.pop("_enabled", None)
    if enabled is not None: c["enabled"] = enabled
    if fields: c["fields"] = fields
    return c


def mat(name):
    return "materials/world/" + name + ".json"


def mesh(name, pos, size, material, shape="Box", rot=None, active=None, children=None, comps=None):
    return obj(name, pos=pos, rot=rot, scale=size, active=active, children=children,
               comps=[comp("MeshRenderer", mesh=shape, materials=[mat(material)])] + (comps or []))


def trigger(size, center=None):
    f = {"isTrigger": True, "size": size}
    if center: f["center"] = center
    return comp("BoxCollider", **f)


# The one panel colour of menus and HUD: solid, so nothing of the 3D scene shows through.
PANEL = "#14202c"


# ---- materials ----

COLOURS = {
    "grass": ("#5f9a45", "textures/world/grass.png"), "road": ("#ffffff", "textures/world/road.png"),
    "dirt": "#9b7a52", "red": "#c8332b", "darkred": "#7e2a22", "yellow": "#e3b92c", "green": "#3f8f3a",
    "blue": "#2f63b6", "orange": "#e07b24", "white": "#f2f2ee", "grey": "#8c8c90", "darkgrey": "#4a4b50",
    "black": "#1e1e22", "glass": "#9fd3ea", "roof": "#5a4a44", "wood": "#8a5a32", "brick": "#b0563b",
    "concrete": "#b9b6ae", "leaf": "#2f7a35", "trunk": "#6b4a2b", "hay": "#e2c66b", "water": "#3f8fd8",
    "mist": "#d8f0d0c0", "zone": "#ffd24080", "checkpoint": "#40c0ff90", "cow": "#f5f3ef", "spot": "#2a2a2a",
    "sheep": "#ece8df", "pink": "#e9a3a9", "pump": "#d63a2f", "showroom": "#d6e6f2", "market": "#e9c46a",
    "arrow": "#ffcc00", "tyre": "#26262a", "hub": "#e3b92c", "chrome": "#c9ccd2", "light": "#fff4c2",
    "pane": "#a8d8ee90", "seat": "#2b2b30", "pine": "#24603a",
    # Crop stages.
    "cleared": ("#ffffff", "textures/world/cleared.png"), "plowed": ("#ffffff", "textures/world/plowed.png"),
    "seeded": ("#ffffff", "textures/world/seeded.png"), "watered": ("#ffffff", "textures/world/watered.png"),
    "stubble": ("#ffffff", "textures/world/stubble.png"), "riped": "#7a5a36", "sprout": "#6dbb4a",
    "wheat": "#e0be4c", "wheat_top": "#f0d77a", "corn": "#4f9a3a", "corn_top": "#e8cf52", "spray": "#cfe8ff90",
}


# The colour-blind-safe palette (settings key ui.palette): the crop stages and the goal
# markers in hues that stay apart for every common colour vision (blue / orange /
# yellow / purple instead of greens against browns, yellow against red).
COLOURBLIND = {
    "sprout": "#009e73", "green": "#cc79a7", "water": "#56b4e9", "wheat": "#f0e442", "wheat_top": "#fff7a0",
    "corn": "#e69f00", "corn_top": "#f0e442", "seeded": "#ffe6a8", "watered": "#a8c8ff", "stubble": "#fff0c0",
    "zone": "#d55e00a0", "checkpoint": "#0072b2a0",
}
# Plants that bend in the wind: metres of sway per metre above the ground.
SWAY = {"wheat": 0.07, "wheat_top": 0.07, "corn": 0.04, "corn_top": 0.04, "leaf": 0.025, "pine": 0.015}


def materials():
    for name, v in COLOURS.items():
        m = {"shader": "standard"}
        if isinstance(v, tuple):
            m["color"], m["texture"] = v
        else:
            m["color"] = v
        if name in COLOURBLIND:
            m["palettes"] = {"colourblind": COLOURBLIND[name]}
        if name in SWAY:
            m["properties"] = {"_Sway": {"float": SWAY[name]}}
        write("materials/world/%s.json" % name, m)
    # The looks of each stage; wheat and corn differ only in the ripe crop.
    for crop in ("wheat", "corn"):
        write("materials/world/%s_field.json" % crop, {
            "clearedLand": {"_material": mat("cleared")},
            "plowedLand": {"_material": mat("plowed"), "_object": "@templates/crops/plowed"},
            "seededLand": {"_material": mat("seeded"), "_object": "@templates/crops/seeded"},
            "wateredLand": {"_material": mat("watered"), "_object": "@templates/crops/watered"},
            "sprayedLand": {"_material": mat("watered"), "_object": "@templates/crops/sprayed"},
            "ripedLand": {"_material": mat("riped"), "_object": "@templates/crops/riped_" + crop},
            "cultivatedLand": {"_material": mat("stubble"), "_object": "@templates/crops/cultivated"},
        })


# ---- templates ----

def templates():
    # Crop overlays: what stands on a 2 m tile in each stage, each its own shape so a
    # worked track reads from the driving seat. Row positions across the tile:
    rows = (-0.7, -0.35, 0, 0.35, 0.7)
    write("templates/crops/plowed.json", obj("Furrows", children=[
        mesh("Ridge", [0, 0.05, z], [1.92, 0.1, 0.2], "dirt") for z in rows]))
    write("templates/crops/seeded.json", obj("Seeds", children=[
        mesh("Ridge", [0, 0.04, z], [1.92, 0.06, 0.16], "dirt") for z in rows[::2]] + [
        mesh("Seedling", [x, 0.1, z], [0.07, 0.1, 0.07], "sprout") for z in rows[::2] for x in (-0.6, 0, 0.6)]))
    write("templates/crops/watered.json", obj("Sprouts", children=[
        mesh("Sprout", [x, 0.12, z], [0.1, 0.18, 0.1], "sprout", rot=[0, 45, 0]) for z in rows[::2] for x in (-0.7, -0.23, 0.23, 0.7)] + [
        mesh("Puddle", [0.4, 0.045, -0.15], [0.5, 0.01, 0.3], "water")]))
    write("templates/crops/sprayed.json", obj("Sprayed", children=[
        mesh("Leaf", [x, 0.22, z], [0.34, 0.36, 0.09], "green", rot=[0, yaw, 0]) for z in rows[::2] for x in (-0.55, 0.55) for yaw in (35, -35)] + [
        mesh("Stem", [x, 0.28, z], [0.07, 0.5, 0.07], "leaf") for z in rows[::2] for x in (-0.55, 0.55)]))
    write("templates/crops/riped_wheat.json", obj("Wheat", children=[
        mesh("Stalks", [0, 0.42, z], [1.94, 0.84, 0.3], "wheat") for z in (-0.72, -0.24, 0.24, 0.72)] + [
        mesh("Ears", [0, 0.92, z], [1.9, 0.16, 0.36], "wheat_top") for z in (-0.72, -0.24, 0.24, 0.72)]))
    write("templates/crops/riped_corn.json", obj("Corn", children=[
        mesh("Stalk", [x, 0.9, z], [0.16, 1.8, 0.16], "corn") for z in (-0.6, 0, 0.6) for x in (-0.45, 0.45)] + [
        mesh("Leaves", [x, 1.0, z], [0.7, 0.7, 0.08], "leaf", rot=[0, 30 + 50 * ((i + j) % 2), 0])
        for j, z in enumerate((-0.6, 0, 0.6)) for i, x in enumerate((-0.45, 0.45))] + [
        mesh("Tassels", [0, 1.9, z], [1.15, 0.18, 0.22], "corn_top") for z in (-0.6, 0, 0.6)]))
    write("templates/crops/cultivated.json", obj("Stubble", children=[
        mesh("Stubble", [0, 0.06, z], [1.9, 0.12, 0.12], "hay") for z in rows] + [
        mesh("Straw", [0.3, 0.03, 0.18], [1.2, 0.04, 0.2], "hay", rot=[0, 20, 0])]))
    # One crop tile: its collider is what the farming triggers touch; the ground is the
    # first mesh renderer, whose material follows the stage.
    write("templates/farm/tile.json", obj("Tile", comps=[trigger([2, 0.3, 2]), comp("Crop_Entity")], children=[
        mesh("Ground", [0, 0.02, 0], [1.96, 0.04, 1.96], "cleared")]))
    # Zones and markers.
    write("templates/world/zone.json", obj("Zone", comps=[trigger([8, 3, 8], [0, 1.5, 0])], children=[
        mesh("Pad", [0, 0.03, 0], [8, 0.05, 8], "zone"),
        mesh("Post", [3.6, 1.5, 3.6], [0.3, 3, 0.3], "arrow", "Cylinder"),
        mesh("Post2", [-3.6, 1.5, -3.6], [0.3, 3, 0.3], "arrow", "Cylinder")]))
    write("templates/world/checkpoint.json", obj("Checkpoint", tag="checkpoint", comps=[
        trigger([8, 4, 8], [0, 2, 0]), comp("SoundEmitter", clip="sounds/ui/checkpoint.json", playOnAwake=False)], children=[
        mesh("Ring", [0, 2.5, 0], [7, 0.4, 7], "checkpoint", "Cylinder"),
        mesh("PoleL", [-3.5, 1.5, 0], [0.3, 3, 0.3], "white", "Cylinder"),
        mesh("PoleR", [3.5, 1.5, 0], [0.3, 3, 0.3], "white", "Cylinder")]))
    write("templates/world/arrow.json", obj("Arrow", children=[
        mesh("Shaft", [0, 4, 0], [0.5, 3, 0.5], "arrow"), mesh("Head", [0, 2, 0], [1.4, 1.2, 1.4], "arrow", "Sphere")]))
    write("templates/world/tree.json", obj("Tree", children=[
        mesh("Trunk", [0, 1.5, 0], [0.5, 3, 0.5], "trunk", "Cylinder"), mesh("Crown", [0, 4, 0], [3.2, 3.2, 3.2], "leaf", "Sphere")]))
    write("templates/world/house.json", obj("House", children=[
        mesh("Walls", [0, 2, 0], [8, 4, 7], "brick"), mesh("Roof", [0, 4.6, 0], [8.6, 1.2, 7.6], "roof"),
        mesh("Door", [0, 1.1, 3.52], [1.4, 2.2, 0.05], "wood"), mesh("Window", [2.5, 2.4, 3.52], [1.4, 1, 0.05], "glass")]))
    write("templates/world/barn.json", obj("Barn", children=[
        mesh("Walls", [0, 3, 0], [12, 6, 16], "red"), mesh("Roof", [0, 6.6, 0], [12.8, 1.2, 16.8], "roof"),
        mesh("Door", [0, 2.2, 8.02], [5, 4.4, 0.05], "darkred")]))
    write("templates/world/tower.json", obj("Tower", children=[
        mesh("Block", [0, 9, 0], [10, 18, 10], "concrete"), mesh("Windows", [0, 9, 5.02], [8, 15, 0.05], "glass"),
        mesh("Top", [0, 18.3, 0], [10.4, 0.6, 10.4], "darkgrey")]))
    # Animals idle: a cow lowers its head to graze and lifts it again, a sheep nods, and
    # each one's tail swings; the loops differ in pace so a herd does not move in step.
    write("templates/world/cow.json", obj("Cow", children=[
        mesh("Body", [0, 1.1, 0], [0.9, 0.8, 1.8], "cow"), mesh("Spot", [0.46, 1.2, 0.2], [0.05, 0.4, 0.6], "spot"),
        obj("Neck", pos=[0, 1.35, 0.85], comps=[motion(axis=[1, 0, 0], swingDegrees=14, frequency=0.23)], children=[
            mesh("Head", [0, 0.05, 0.2], [0.5, 0.5, 0.6], "cow")]),
        obj("Tail", pos=[0, 1.4, -0.9], comps=[motion(axis=[0, 0, 1], swingDegrees=20, frequency=0.7)], children=[
            mesh("Switch", [0, -0.35, -0.03], [0.08, 0.7, 0.08], "spot")]),
        mesh("Legs", [0, 0.4, 0], [0.8, 0.8, 1.5], "spot")]))
    write("templates/world/sheep.json", obj("Sheep", children=[
        mesh("Wool", [0, 0.75, 0], [0.9, 0.7, 1.1], "sheep", "Sphere"),
        obj("Neck", pos=[0, 0.85, 0.45], comps=[motion(axis=[1, 0, 0], swingDegrees=12, frequency=0.31)], children=[
            mesh("Head", [0, 0, 0.15], [0.35, 0.35, 0.4], "spot")]),
        mesh("Legs", [0, 0.25, 0], [0.6, 0.5, 0.7], "spot")]))
    # More tree shapes for the world: a pine of stacked tiers and a low bush.
    write("templates/world/pine.json", obj("Pine", children=[
        mesh("Trunk", [0, 1.2, 0], [0.4, 2.4, 0.4], "trunk", "Cylinder")] + [
        mesh("Tier", [0, y, 0], [w, 1.4, w], "pine", "Sphere") for y, w in ((2.6, 3.0), (3.8, 2.2), (4.9, 1.3))]))
    write("templates/world/bush.json", obj("Bush", children=[
        mesh("Leaves", [0, 0.5, 0], [1.8, 1.1, 1.5], "leaf", "Sphere"), mesh("Leaves", [0.6, 0.4, 0.4], [1.1, 0.8, 1.0], "pine", "Sphere")]))
    write("templates/world/bale.json", obj("Bale", children=[mesh("Roll", [0, 0.6, 0], [1.2, 0.7, 1.2], "hay", "Cylinder", rot=[0, 0, 90])]))
    loose_machines()
    hud_templates()


MACHINES = [
    # name, machine type, colour, look (list of parts), working part
    ("WateringMachine", "Watering_Machine", "blue", "tank"),
    ("SprayingMachine", "Spraying_Machine", "green", "boom"),
    ("PlowingMachine", "Plowing_Machine", "red", "plough"),
    ("PlainingMachine", "Plaining_Machine", "orange", "blade"),
    ("SeedingMachine", "Seeding_Machine", "yellow", "hopper"),
    ("Trolly", "Trolly", "wood", "trailer"),
]


def machine_look(kind, colour):
    """The machine's model, the same loose in the yard and hitched behind the tractor."""
    frame = mesh("Frame", [0, 0.5, 0], [3.6, 0.25, 1.6], "darkgrey")
    wheels = [wheel([x, 0.45, 0], 0.9, 0.25, hub="grey", lugs=8) for x in (-1.9, 1.9)]
    parts = {
        "tank": [mesh("Tank", [0, 1.3, 0], [1.4, 1.6, 1.4], colour, "Cylinder", rot=[0, 0, 90])],
        "boom": [mesh("Tank", [0, 1.2, 0.2], [1.2, 1.0, 1.0], colour), mesh("Boom", [0, 1.0, -0.7], [4.4, 0.12, 0.12], "grey")],
        "plough": [mesh("Beam", [0, 0.9, 0], [3.4, 0.3, 0.3], colour)] + [
            mesh("Share", [x, 0.35, -0.3], [0.25, 0.6, 0.9], "grey", rot=[30, 0, 0]) for x in (-1.2, -0.4, 0.4, 1.2)],
        "blade": [mesh("Blade", [0, 0.6, -0.4], [4.0, 0.8, 0.2], colour), mesh("Brace", [0, 1.0, 0.2], [0.4, 0.4, 1.0], "grey")],
        "hopper": [mesh("Hopper", [0, 1.3, 0], [3.2, 1.0, 1.2], colour), mesh("Lid", [0, 1.85, 0], [3.3, 0.1, 1.3], "darkgrey")],
        "trailer": [mesh("Bed", [0, 1.0, -0.4], [2.4, 0.2, 3.6], colour)] + [
            mesh("Side", [x, 1.45, -0.4], [0.12, 0.7, 3.6], colour) for x in (-1.15, 1.15)],
    }
    return [frame] + wheels + parts[kind]


def trolley_loads():
    """What the trolley can carry, hidden until it is loaded (TrolleyLoad shows one)."""
    return [obj("Animals", active=False, children=[
                obj("Cow", template="world/cow", pos=[0.4, 1.1, 0.0], scale=[0.75, 0.75, 0.75]),
                obj("Sheep", template="world/sheep", pos=[-0.5, 1.1, -1.4], rot=20, scale=[0.8, 0.8, 0.8]),
                obj("Sheep", template="world/sheep", pos=[0.45, 1.1, -1.7], rot=-15, scale=[0.8, 0.8, 0.8])]),
            obj("Grain", active=False, children=[
                mesh("Heap", [0, 1.35, -0.4], [2.2, 0.5, 3.4], "wheat"),
                mesh("Top", [0, 1.63, -0.4], [1.7, 0.12, 2.8], "wheat_top")]),
            obj("Hay", active=False, children=[
                obj("Bale", template="world/bale", pos=[x, 1.1, z], scale=[0.8, 0.8, 0.8]) for x in (-0.5, 0.5) for z in (0.6, -0.6, -1.8)])]


def header_look(colour):
    """A header's frame; its reel is the working part."""
    return [mesh("Header", [0, 0.7, 0], [5.4, 0.9, 1.4], colour)]


def header_reel():
    return mesh("Reel", [0, 1.3, 0.4], [0.8, 2.6, 0.8], "darkgrey", "Cylinder", rot=[0, 0, 90])


def mounted_header(name, colour, z, working):
    """A header carried in front of a vehicle, hidden until it is mounted; working is
    the path of its reel, shown while it is switched on."""
    return obj(name, pos=[0, 0, z], active=False, children=header_look(colour) + [
        obj("Reel", active=False, children=[header_reel(), reel_bats([0, 1.3, 0.4], 5.0, 0.55)])] + working)


def particles(name, pos, rot, **fields):
    """An emitter; it sends its particles along its forward axis (rot [90, 0, 0]: down)."""
    return obj(name, pos=pos, rot=rot, comps=[comp("ParticleEffect", **fields)])


def motion(**fields):
    """A working part's movement while it shows (PartMotion)."""
    return comp("PartMotion", **fields)


def exhaust(pos):
    """Puffs from an exhaust stack, drifting up and thinning."""
    return particles("Exhaust", pos, [-90, 0, 0], color=[0.3, 0.3, 0.32, 0.35], size=0.35, emissionRate=5, lifetime=1.4,
                     startSpeed=1.2, spreadAngle=20)


def ground_dust(name, pos, rate=16, seed=1, size=0.75):
    """Dust thrown back and up from the ground, as much as the vehicle's speed over soil
    raises (GroundDust sets the rate; none while standing or on grass and tarmac)."""
    return obj(name, pos=pos, rot=[230, 0, 0], comps=[
        comp("ParticleEffect", color=[0.82, 0.73, 0.58, 0.5], size=size, emissionRate=0, lifetime=1.4, startSpeed=1.5,
             spreadAngle=60, gravity=0.02, seed=seed),
        comp("GroundDust", fullRate=rate)])


def working_look(kind):
    """What shows while the machine is switched on: its working parts moving, and what
    it throws out (spray, seed, soil, dust) as particles."""
    # Rises behind the machine over soil only (GroundDust), not over grass or tarmac.
    dust = ground_dust("Dust", [0, 0.3, -1.0], rate=30, seed=7, size=0.9)
    if kind == "boom":
        # Nozzles along the boom, each a fan of drops falling back behind the machine.
        return [particles("Nozzle", [x, 0.95, -0.75], [120, 0, 0], color=[0.8, 0.9, 1.0, 0.55], size=0.22, emissionRate=24,
                          lifetime=0.45, startSpeed=2.6, spreadAngle=35, gravity=0.6, seed=i + 1)
                for i, x in enumerate((-2.0, -1.0, 0.0, 1.0, 2.0))]
    if kind == "tank":
        return [particles("Sprinkler", [x, 0.7, -0.9], [150, 0, 0], color=[0.6, 0.8, 1.0, 0.55], size=0.3, emissionRate=30,
                          lifetime=0.6, startSpeed=2.2, spreadAngle=50, gravity=0.8, seed=i + 1)
                for i, x in enumerate((-1.3, 0.0, 1.3))]
    if kind == "hopper":
        # Seed drills under the hopper, each dropping a thin stream of seed into the soil.
        return [obj("Shaker", comps=[motion(axis=[0, 1, 0], bobMetres=0.025, frequency=6)], children=[
                    mesh("Drill", [x, 0.45, -0.55], [0.12, 0.7, 0.12], "darkgrey", "Cylinder") for x in (-1.2, -0.4, 0.4, 1.2)])] + [
                particles("Seed", [x, 0.3, -0.6], [90, 0, 0], color=[0.85, 0.7, 0.35, 1.0], size=0.09, emissionRate=30,
                          lifetime=0.35, startSpeed=1.0, spreadAngle=10, gravity=1.0, seed=i + 1)
                for i, x in enumerate((-1.2, -0.4, 0.4, 1.2))]
    if kind == "plough":
        # Each share turns a ribbon of soil over beside it, and clods fly off.
        return [obj("Soil", pos=[x, 0.12, -0.75], comps=[motion(axis=[0, 0, 1], swingDegrees=25, frequency=2.2, phase=i * 0.25)],
                    children=[mesh("Curl", [0.18, 0, 0], [0.35, 0.12, 0.8], "dirt")]) for i, x in enumerate((-1.2, -0.4, 0.4, 1.2))] + [
                particles("Clods", [0, 0.3, -0.9], [200, 0, 0], color=[0.45, 0.33, 0.2, 1.0], size=0.16, emissionRate=30,
                          lifetime=0.5, startSpeed=2.0, spreadAngle=70, gravity=1.0), dust]
    return [dust]


def loose_machines():
    for name, mtype, colour, kind in MACHINES:
        load = kind == "trailer"
        write("templates/machines/%s.json" % name, obj(name, comps=[
            trigger([6, 3, 6], [0, 1.5, 0]),
            comp("FarmingMachineryPart", _machineryPart=mtype, _particle="Marker")] + (
            [comp("TrolleyLoad", loads=["Look/Animals", "Look/Grain", "Look/Hay"])] if load else []), children=[
            obj("Look", children=machine_look(kind, colour) + (trolley_loads() if load else [])),
            obj("Marker", active=False, children=[
                mesh("Beacon", [0, 5, 0], [1, 1, 1], "arrow", "Sphere", comps=[comp("GrowAndShrink")] if False else None),
                mesh("Beam", [0, 3.5, 0], [0.25, 3, 0.25], "arrow", "Cylinder")])]))
    for name, mtype, colour in (("WheatHeader", "Harvestor_Wheat", "yellow"), ("CornHeader", "Harvestor_Corn", "green")):
        write("templates/machines/%s.json" % name, obj(name, comps=[
            trigger([7, 3, 6], [0, 1.5, 0]),
            comp("FarmingMachineryPart", _machineryPart=mtype, _particle="Marker")], children=[
            obj("Look", children=header_look(colour) + [header_reel(),
                mesh("Stand", [0, 0.25, 0], [4.8, 0.5, 0.5], "grey")]),
            obj("Marker", active=False, children=[mesh("Beam", [0, 3.5, 0], [0.25, 3, 0.25], "arrow", "Cylinder")])]))


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None):
    return comp("WidgetRect", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot or anchor),
                anchoredPosition=list(pos), sizeDelta=list(size))


def stretch(inset=0):
    return comp("WidgetRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
                sizeDelta=[-2 * inset, -2 * inset])


def image(colour):
    return comp("Image", color=colour)


def text(t, size=24, colour="#ffffff", align="Center"):
    return comp("Text", text=t, fontSize=size, color=colour, alignment=align)


def label(name, t, size=24, colour="#ffffff", align="Center", inset=6, hint=None):
    """hint: the text with its keys as "{Mount}", filled in with the player's bindings."""
    return obj(name, comps=[stretch(inset), text(t, size, colour, align)] + ([comp("ControlHint", format=hint)] if hint else []))


def hud_icon(name, size=38):
    """One of the HUD's icons (coins, clock, fuel, level; drawn by media.py) at the left
    of its panel; the panel's text goes beside it (beside_icon)."""
    return obj("Icon", comps=[rect((0, 0.5), (8, 0), (size, size), (0, 0.5)),
                              comp("Image", color="#ffffff", sprite="textures/hud/%s.png" % name, raycastTarget=False)])


def beside_icon(inset=6):
    """A panel's text area right of its icon: the full height less inset, from 50 px in."""
    return comp("WidgetRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[22, 0],
                sizeDelta=[-50 - inset, -2 * inset])


def slide_animator(param="Animate"):
    """In and out by the widget's alpha, driven by a boolean parameter; hidden from the
    first frame, so a paused start shows nothing."""
    return comp("StateAnimator", parameters=[{"name": param, "value": False}], layers=[{
        "name": "Base", "defaultState": "Out",
        "states": [{"name": "Out", "duration": 0.3, "tracks": [{"property": "alpha", "keys": [[0, 0]]}]},
                   {"name": "In", "duration": 0.3, "tracks": [{"property": "alpha", "keys": [[0, 1]]}]}],
        "transitions": [{"from": "Out", "to": "In", "parameter": param, "value": True, "fade": 1},
                        {"from": "In", "to": "Out", "parameter": param, "value": False, "fade": 1}]}])


def hud_templates():
    # 680 wide: on a 4:3 screen the slots still end left of the minimap.
    write("templates/hud/message_slot.json", obj("Slot", comps=[
        rect((0.5, 1), (0, -150), (680, 50)), image(PANEL), slide_animator()], children=[
        label("Text", "", 22, "#ffffff")]))
    write("templates/hud/button.json", obj("Button", comps=[
        rect((0.5, 0.5), (0, 0), (220, 56)), image("#2f7d3a"), comp("Button")], children=[label("Label", "OK", 26)]))
    write("templates/hud/hitpoint.json", obj("Hitpoint", active=False, comps=[
        rect((0.5, 0.5), (0, 0), (120, 40)), text("0", 30, "#ff5040"), comp("Hitpoint_Text", hitpointText=".")]))


# ---- the shared world ----

SPAWNS = [  # position, yaw; which level rows use each is in the level table
    ([-40, 0, -40], 90), ([-60, 0, -40], 90), ([-40, 0, -40], 90), ([-200, 0, -40], 90),
    ([160, 0, -40], 270), ([-80, 0, -45], 0), ([-110, 0, -45], 90), ([0, 0, -60], 0),
    ([-110, 0, 30], 90), ([-20, 0, -48], 270), ([-180, 0, -48], 90), ([0, 0, -130], 0),
    ([4, 0, -110], 0), ([-60, 0, -48], 270), ([-130, 0, -70], 90), ([-40, 0, -45], 270),
    ([-110, 0, 10], 0), ([-220, 0, -40], 90), ([60, 0, 5], 0), ([-20, 0, -45], 270),
    ([30, 0, -45], 270), ([-10, 0, -10], 0), ([-40, 0, -45], 270), ([60, 0, -10], 0),
]

YARD_Z = -25
YARD = {"WateringMachine": -100, "SprayingMachine": -92, "PlowingMachine": -84, "PlainingMachine": -76,
        "SeedingMachine": -68, "Trolly": -60, "CornHeader": -52}


def trees(name, points):
    return obj(name, children=[obj("Tree", template="world/tree", pos=p) for p in points])


def woods():
    """Pines and bushes in the country between the places levels use, clear of the roads,
    lanes and fields."""
    pines = [[-170, 0, 40], [-165, 0, 75], [-172, 0, 110], [60, 0, 110], [75, 0, 95], [130, 0, 60], [160, 0, 45],
             [-250, 0, 0], [-260, 0, -100], [120, 0, -150], [-10, 0, 160], [-90, 0, 150]]
    bushes = [[-146, 0, 38], [-148, 0, 70], [42, 0, 78], [48, 0, 92], [104, 0, -90], [-58, 0, -80], [-24, 0, -88],
              [136, 0, -20], [176, 0, 30], [-118, 0, 128], [24, 0, 140]]
    return obj("Woods", children=[obj("Pine", template="world/pine", pos=p, rot=(i * 47) % 360) for i, p in enumerate(pines)] +
               [obj("Bush", template="world/bush", pos=p, rot=(i * 61) % 360) for i, p in enumerate(bushes)])


def world():
    fence = [mesh("Rail", [-130, 0.8, -95], [24, 0.15, 0.15], "wood"), mesh("Rail", [-130, 0.8, -75 - 0.0], [24, 0.15, 0.15], "wood"),
             mesh("Rail", [-142, 0.8, -85], [0.15, 0.15, 20], "wood"), mesh("Rail", [-118, 0.8, -89], [0.15, 0.15, 12], "wood")]
    return obj("World", about="Ground, roads and the places every level shares: farmyard, machine yard, fields, village, city, fuel station, showroom, animal pen.", children=[
        mesh("Ground", [0, 0, 0], [900, 1, 700], "grass", "Plane"),
        obj("Roads", children=[
            mesh("MainRoad", [10, 0.02, -40], [500, 0.04, 8], "road", rot=[0, 90, 0] if False else None),
            mesh("SouthRoad", [0, 0.021, -90], [8, 0.04, 100], "road"),
            mesh("FarmLane", [-70, 0.021, -12], [6, 0.04, 56], "dirt", comps=[comp("DirtGround")]),
            mesh("FieldLane", [-40, 0.021, 55], [6, 0.04, 110], "dirt", comps=[comp("DirtGround")]),
            mesh("ShowroomDrive", [40, 0.021, -110], [72, 0.04, 6], "road"),
            mesh("PenTrack", [-130, 0.021, -58], [6, 0.04, 36], "dirt", comps=[comp("DirtGround")])]),
        obj("Farmyard", children=[
            obj("Barn", template="world/barn", pos=[-25, 0, 5], rot=180),
            mesh("Silo", [-6, 6, 8], [5, 12, 5], "grey", "Cylinder"), mesh("SiloTop", [-6, 12.5, 8], [5.2, 1.5, 5.2], "white", "Sphere"),
            obj("House", template="world/house", pos=[10, 0, -20], rot=180),
            mesh("YardGravel", [-76, 0.015, -25], [60, 0.03, 12], "concrete"),
            mesh("YardSign", [-108, 2, -25], [0.4, 4, 4], "wood")]),
        obj("WheatDeco", about="A ripe wheat field by the east road; levels 17 and 19 plant corn where it stands.", pos=[72, 0, 32], children=[
            mesh("Crop", [0, 0.5, 0], [24, 1, 24], "wheat"), mesh("Ears", [0, 1.05, 0], [23.6, 0.12, 23.6], "wheat_top")]),
        obj("Village", children=[
            obj("House", template="world/house", pos=p, rot=r) for p, r in
            (([-180, 0, -60], 0), ([-195, 0, -20], 180), ([-215, 0, -60], 0), ([-230, 0, -20], 180), ([-165, 0, -20], 180))] + [
            obj("StoreBarn", template="world/barn", pos=[-205, 0, -78], rot=0)]),
        obj("City", children=[
            obj("Tower", template="world/tower", pos=p) for p in
            ([200, 0, -15], [215, 0, -15], [235, 0, -15], [250, 0, -70], [200, 0, -75], [265, 0, -20])] + [
            obj("Market", pos=[225, 0, -58], children=[
                mesh("Stall%d" % i, [i * 6 - 9, 1.5, 0], [4.5, 3, 3], "market") for i in range(4)] + [
                mesh("Awning%d" % i, [i * 6 - 9, 3.2, 0.5], [5, 0.2, 4], "red" if i % 2 else "white") for i in range(4)])]),
        obj("FuelStation", pos=[0, 0, -110], children=[
            mesh("Canopy", [8, 5, 0], [12, 0.4, 8], "white"), mesh("Pillar", [3, 2.5, 0], [0.4, 5, 0.4], "grey"),
            mesh("Pillar2", [13, 2.5, 0], [0.4, 5, 0.4], "grey"), mesh("Pump", [8, 1, 0], [1, 2, 0.8], "pump"),
            mesh("Shop", [22, 2, 4], [8, 4, 8], "concrete"),
            obj("PetrolNozzle", active=False, about="Shown while the tractor fills up.", children=[
                mesh("Hose", [5, 1.2, 0], [6, 0.15, 0.15], "black"), mesh("Fuel", [2, 1.5, 0], [0.6, 0.6, 0.6], "yellow", "Sphere")])]),
        obj("Showroom", pos=[80, 0, -118], children=[
            mesh("Hall", [0, 3.5, 0], [24, 7, 12], "showroom"), mesh("Glass", [0, 3, 6.02], [22, 5, 0.05], "glass"),
            mesh("Sign", [0, 8, 6], [12, 1.6, 0.3], "red")]),
        obj("AnimalPen", children=fence + [
            obj("Trough", pos=[-135, 0, -90], children=[mesh("Box", [0, 0.4, 0], [3, 0.8, 1], "wood")])]),
        trees("Trees", [[-150, 0, 30], [-155, 0, 60], [-150, 0, 95], [40, 0, 100], [45, 0, 60], [110, 0, -80],
                        [-60, 0, -70], [-20, 0, -80], [60, 0, -70], [140, 0, -10], [-240, 0, -90], [180, 0, 20],
                        [100, 0, 80], [-120, 0, 120], [20, 0, 130]]),
        obj("Bales", children=[obj("Bale", template="world/bale", pos=[-45 + i * 1.6, 0, -2]) for i in range(5)]),
        woods(),
    ])


def machine_yard():
    return obj("MachineYard", about="The loose machines, in the order of the manager's playerTools.", children=[
        obj(name, template="machines/" + name, pos=[x, 0, YARD_Z]) for name, x in YARD.items()])


def spawn_points():
    return obj("SpawnPoints", children=[obj("Spawn%02d" % i, pos=p, rot=y) for i, (p, y) in enumerate(SPAWNS)])


def props():
    arrows = [obj("Arrow", template="world/arrow", pos=p) for p in ([-60, 0, -30], [-40, 0, -10], [-40, 0, 10], [60, 0, -34], [140, 0, -34])]
    cows = [obj("Cow", template="world/cow", pos=[-135 + i * 3, 0, -88 + (i % 2) * 3], rot=20 * i) for i in range(4)]
    sheep = [obj("Sheep", template="world/sheep", pos=[-124 + i * 2, 0, -92 + (i % 2) * 2], rot=35 * i) for i in range(5)]
    loaded = [obj("Cow", template="world/cow", pos=[-126, 0, -66]), obj("Sheep", template="world/sheep", pos=[-124, 0, -64])]
    def group(name, children, about=None):
        return obj(name, active=False, about=about, children=children)
    return obj("Props", about="Level props shown by the level table (tools_check).", children=[
        group("LoadingRamp", [mesh("Ramp", [-30, 0.8, -52], [4, 0.2, 8], "wood", rot=[-12, 0, 0]), mesh("Deck", [-30, 1.4, -58], [4, 0.2, 4], "wood")]),
        group("VillageSign", [mesh("Post", [-160, 1.5, -33], [0.3, 3, 0.3], "wood"), mesh("Board", [-160, 3, -33], [5, 1.4, 0.2], "green")]),
        group("FuelFull", [mesh("Sign", [8, 6.2, -110], [6, 1.2, 0.3], "green")]),
        group("RouteArrows", arrows),
        group("PenCows", cows), group("PenSheep", sheep), group("LoadedAnimals", loaded),
        group("CityFlags", [mesh("Flag%d" % i, [190 + i * 10, 4, -34], [0.2, 8, 0.2], "white", "Cylinder") for i in range(5)]),
        group("MarketCrates", [mesh("Crate%d" % i, [212 + i * 2.2, 0.6, -52], [1.2, 1.2, 1.2], "wood") for i in range(6)]),
        group("Scarecrows", [obj("Scarecrow", pos=p, children=[mesh("Pole", [0, 1.2, 0], [0.2, 2.4, 0.2], "wood"), mesh("Arms", [0, 1.8, 0], [1.8, 0.15, 0.15], "wood"), mesh("Hat", [0, 2.5, 0], [0.6, 0.3, 0.6], "hay", "Cylinder")]) for p in ([-50, 0, 60], [20, 0, 60], [-50, 0, 100])]),
        group("HayBales", [obj("Bale", template="world/bale", pos=[-10 + (i % 3) * 1.5, 0, 50 + (i // 3) * 1.5]) for i in range(6)]),
        group("Windmill", [mesh("Mast", [-140, 8, 50], [1, 16, 1], "grey", "Cylinder"), mesh("Vane", [-140, 16, 50.7], [10, 0.8, 0.2], "white", comps=[comp("rotate")])]),
        group("Fences", [mesh("Fence%d" % i, [-104, 0.8, 20 + i * 10], [0.15, 1.6, 10], "wood") for i in range(8)]),
        group("Balloons", [mesh("Balloon%d" % i, [-30 + i * 2, 4 + i % 2, -36], [1, 1.3, 1], ("red", "yellow", "blue")[i % 3], "Sphere") for i in range(6)]),
    ])


# ---- vehicles ----

def wheel(pos, d, w, steers=False, hub="hub", lugs=10):
    """A wheel that rolls with its vehicle (WheelPose): tyre, hub and tread lugs under
    one unscaled object, so the lugs show the turning. Cylinders are 2 tall at scale 1."""
    r = d / 2
    side = 1 if pos[0] >= 0 else -1
    tread = [mesh("Lug", [0, r * math.cos(a), r * math.sin(a)], [2 * w * 1.02, d * 0.08, d * 0.13], "tyre",
                  rot=[round(math.degrees(a), 2), 0, 0]) for a in (2 * math.pi * k / lugs for k in range(lugs))]
    return obj("Wheel", pos=pos, comps=[comp("WheelPose", radius=r, steers=steers)], children=[
        mesh("Tyre", [0, 0, 0], [d * 0.96, w, d * 0.96], "tyre", "Cylinder", rot=[0, 0, 90]),
        mesh("Hub", [side * w * 0.08, 0, 0], [d * 0.52, w * 0.96, d * 0.52], hub, "Cylinder", rot=[0, 0, 90]),
        mesh("Cap", [side * w * 0.16, 0, 0], [d * 0.16, w * 0.92, d * 0.16], "chrome", "Cylinder", rot=[0, 0, 90])] + tread)


def wheels(pairs, steer=None, hub="hub"):
    """pairs: (x, y, z, diameter, half width); the pair at index `steer` turns with the steering.
    Behind each wheel of the rearmost pair, dust where the ground is soil."""
    out = []
    for i, (x, y, z, d, w) in enumerate(pairs):
        for sx in (-1, 1):
            out.append(wheel([sx * x, y, z], d, w, steers=(i == steer), hub=hub))
    x, _, z, d, _ = min(pairs, key=lambda p: p[2])
    out += [ground_dust("WheelDust", [sx * x, 0.15, round(z - d / 2 - 0.1, 3)], seed=3 + k) for k, sx in enumerate((-1, 1))]
    return out


def arrow_pointer():
    # Points at the current checkpoint; it turns about the vertical axis only.
    return obj("Pointer", pos=[0, 4.6, 0], comps=[comp("DirectionalArrow")], children=[
        mesh("Shaft", [0, 0, 0.45], [0.45, 0.3, 1.9], "arrow"), mesh("Tip", [0, 0, 1.6], [1.1, 0.3, 0.8], "arrow")])


ENGINE_SOUNDS = {"Tractor": "tractor", "Harvester": "corn_harvester", "BigHarvester": "harvester", "Truck": "truck", "Loader": "loader"}


def engine_sound(kind, **more):
    return comp("EngineSound", running="sounds/engines/%s.json" % kind, startSound="sounds/engines/start.json",
                stopSound="sounds/engines/stop.json", **more)


def machine_sounds():
    m = "sounds/machines/"
    return comp("MachineSounds", plaining=m + "plaining.json", ploughing=m + "ploughing.json", seeding=m + "seeding.json",
                watering=m + "watering.json", spraying=m + "spraying.json", harvesting=m + "harvesting.json",
                tileTick=m + "tile_tick.json", hitch=m + "hitch.json", drop=m + "drop.json", fuelFill=m + "fuel_fill.json",
                trolleyLoad=m + "trolley_load.json")


def vehicle_base(name, tag, size, speed, extra, children):
    return obj(name, tag=tag, active=False, comps=[
        comp("Body"), comp("BoxCollider", size=size, center=[0, size[1] / 2, 0]),
        comp("VehicleController", acceptsInput=False, maxSpeed=speed, acceleration=5, steeringAngle=35),
        engine_sound(ENGINE_SOUNDS.get(name, "tractor")), machine_sounds(),
        # Sound rings (tag newcheck) chime and go as the vehicle drives through them.
        comp("New_CheckPoint", sound="/Vehicles/%s/RingSound" % name)] + extra,
        children=children + [obj("RingSound", comps=[comp("SoundEmitter", clip="sounds/ui/checkpoint.json", playOnAwake=False)])])


def tractor():
    equipment = {"PlainingMachine": ("Plainer", "blade"), "PlowingMachine": ("Plough", "plough"),
                 "SeedingMachine": ("Seeder", "hopper"), "WateringMachine": ("Waterer", "tank"),
                 "SprayingMachine": ("Sprayer", "boom"), "Trolly": ("Trolley", "trailer")}
    colours = {"blade": "orange", "plough": "red", "hopper": "yellow", "tank": "blue", "boom": "green", "trailer": "wood"}
    fields = {"_machineType": "Tractor"}
    hitched = []
    for record, (child, kind) in equipment.items():
        fields[record] = {"MainObject": "/Vehicles/Tractor/" + child, "InteractingObject": "/Vehicles/Tractor/%s/Working" % child}
        load = kind == "trailer"
        hitched.append(obj(child, pos=[0, 0, -4.2], active=False,
            comps=[comp("TrolleyLoad", loads=["/Vehicles/Tractor/%s/%s" % (child, n) for n in ("Animals", "Grain", "Hay")])] if load else None,
            children=machine_look(kind, colours[kind]) + [
            obj("Working", active=False, children=working_look(kind))] + (trolley_loads() if load else [])))
    # The headers ride in front, on two arms.
    arms = [mesh("Arm", [x, 0.9, -0.95], [0.2, 0.2, 1.0], "darkgrey") for x in (-0.5, 0.5)]
    for record, child, colour in (("WheatHeader", "WheatHeader", "yellow"), ("CornHeader", "CornHeader", "green")):
        fields[record] = {"MainObject": "/Vehicles/Tractor/" + child, "InteractingObject": "/Vehicles/Tractor/%s/Reel" % child}
        hitched.append(mounted_header(child, colour, 3.4, arms))
    look = [
        # Bonnet with a bevelled top, grille and lamps; the cab on its base with pillars,
        # glass all round, a seat and a wheel; fenders over the big rear wheels.
        mesh("Hood", [0, 1.08, 0.9], [1.2, 0.8, 2.2], "red"), mesh("HoodTop", [0, 1.52, 0.88], [1.0, 0.1, 2.1], "red"),
        mesh("Grille", [0, 1.05, 2.01], [0.96, 0.6, 0.04], "darkgrey"),
        mesh("Lamp", [-0.42, 1.3, 2.02], [0.2, 0.14, 0.04], "light"), mesh("Lamp", [0.42, 1.3, 2.02], [0.2, 0.14, 0.04], "light"),
        mesh("Bumper", [0, 0.62, 2.05], [1.3, 0.14, 0.14], "darkgrey"),
        mesh("CabBase", [0, 1.35, -0.6], [1.6, 0.5, 1.6], "red"),
        mesh("Seat", [0, 1.85, -0.85], [0.55, 0.5, 0.5], "seat"), mesh("SteeringWheel", [0, 2.1, -0.25], [0.4, 0.03, 0.4], "seat", "Cylinder", rot=[-40, 0, 0]),
        mesh("Pane", [0, 2.2, 0.13], [1.36, 1.1, 0.04], "pane"), mesh("Pane", [0, 2.2, -1.33], [1.36, 1.1, 0.04], "pane"),
        mesh("Pane", [-0.7, 2.2, -0.6], [0.04, 1.1, 1.36], "pane"), mesh("Pane", [0.7, 2.2, -0.6], [0.04, 1.1, 1.36], "pane")] + [
        mesh("Pillar", [x, 2.2, z], [0.09, 1.2, 0.09], "darkgrey") for x in (-0.72, 0.72) for z in (0.14, -1.34)] + [
        mesh("Roof", [0, 2.85, -0.6], [1.75, 0.12, 1.75], "white"), mesh("RoofTop", [0, 2.94, -0.6], [1.5, 0.08, 1.5], "white"),
        mesh("Beacon", [0.5, 3.02, -0.2], [0.14, 0.08, 0.14], "orange", "Cylinder")] + [
        mesh("Fender", [sx * 0.98, 1.72, -0.6], [0.62, 0.08, 1.7], "red") for sx in (-1, 1)] + [
        mesh("FenderLip", [sx * 0.98, 1.55, 0.22], [0.62, 0.36, 0.06], "red") for sx in (-1, 1)] + [
        mesh("Stack", [0.4, 2.2, 1.4], [0.12, 1.2, 0.12], "darkgrey", "Cylinder"), mesh("StackCap", [0.4, 3.45, 1.4], [0.16, 0.05, 0.16], "chrome", "Cylinder"), exhaust([0.4, 3.55, 1.4]),
        mesh("Hitch", [0, 0.7, -1.55], [0.5, 0.2, 0.4], "darkgrey")] + \
        wheels([(0.95, 0.8, -0.6, 1.6, 0.5), (0.85, 0.5, 1.4, 1.0, 0.35)], steer=1)
    return vehicle_base("Tractor", "Tractor", [2.2, 2.6, 4.2], 11, [
        comp("FarmingMachinery", **fields), comp("tigger_objects", petrol="/World/FuelStation/PetrolNozzle")],
        [obj("Look", comps=[comp("BodyLean")], children=look),
         # One working area for whatever is hitched: the implement behind, a header in front.
         obj("Worker", comps=[trigger([4.4, 1.2, 9], [0, 0.5, -1]), comp("FarmingTrigger", particle="/Vehicles/Tractor/Worker/Dust")], children=[
             obj("Dust", active=False, pos=[0, 0.5, -4], comps=[comp("ParticleEffect", color=[0.55, 0.42, 0.28, 0.5], size=0.7, emissionRate=30, lifetime=1.0, startSpeed=1.2)])]),
         arrow_pointer()] + hitched)


def reel_bats(pos, length, radius, bats=5):
    """The reel's bats round its shaft, turning so they sweep the crop in toward the cutter."""
    return obj("Bats", pos=pos, comps=[motion(axis=[1, 0, 0], spinDegreesPerSecond=-150)], children=[
        mesh("Bat", [0, round(radius * math.cos(a), 3), round(radius * math.sin(a), 3)], [length, 0.08, 0.16], "red",
             rot=[round(math.degrees(a), 2), 0, 0]) for a in (2 * math.pi * k / bats for k in range(bats))])


def harvester(name, tag, crop, colour):
    look = [mesh("Body", [0, 1.8, 0], [2.6, 2.2, 4.6], colour), mesh("BodyTop", [0, 2.95, -0.2], [2.3, 0.12, 4.2], colour),
            mesh("CabBase", [0, 3.0, 1.2], [1.9, 0.2, 1.7], "darkgrey"),
            mesh("Pane", [0, 3.5, 2.02], [1.8, 1.0, 0.04], "pane"), mesh("Pane", [-0.9, 3.5, 1.2], [0.04, 1.0, 1.6], "pane"),
            mesh("Pane", [0.9, 3.5, 1.2], [0.04, 1.0, 1.6], "pane"), mesh("CabBack", [0, 3.5, 0.4], [1.8, 1.0, 0.06], colour),
            mesh("Seat", [0, 3.35, 1.0], [0.5, 0.5, 0.5], "seat"),
            mesh("CabRoof", [0, 4.06, 1.2], [2.0, 0.12, 1.8], "white"), mesh("Lamp", [-0.6, 3.95, 2.12], [0.2, 0.12, 0.04], "light"),
            mesh("Lamp", [0.6, 3.95, 2.12], [0.2, 0.12, 0.04], "light"),
            mesh("Tank", [0, 3.2, -1.2], [2.2, 1.0, 2.0], colour), mesh("TankLid", [0, 3.75, -1.2], [2.0, 0.1, 1.8], "darkgrey"),
            mesh("Spout", [1.4, 3.6, -1.2], [2.2, 0.3, 0.3], "grey"), mesh("Stack", [-0.9, 3.6, -1.8], [0.12, 0.8, 0.12], "darkgrey", "Cylinder"),
            exhaust([-0.9, 4.45, -1.8])] + \
           wheels([(1.3, 0.9, 1.0, 1.8, 0.6), (1.2, 0.6, -1.8, 1.2, 0.4)], steer=1)
    return vehicle_base(name, tag, [3.0, 3.6, 6.0], 8, [
        comp("FarmingMachinery", _machineType=crop, InteractingObject="/Vehicles/%s/Header/Reel" % name,
             CornHeader={"MainObject": "/Vehicles/%s/Header" % name, "InteractingObject": "/Vehicles/%s/Header/Reel" % name},
             WheatHeader={"MainObject": "/Vehicles/%s/WheatHeader" % name, "InteractingObject": "/Vehicles/%s/WheatHeader/Reel" % name})],
        [obj("Look", comps=[comp("BodyLean")], children=look),
         # Its own header is the corn header (green, like the loose one); a wheat header
         # taken from a stand is shown in its place.
         obj("Header", pos=[0, 0, 3.6], children=[mesh("Bar", [0, 0.6, 0], [5.6, 0.8, 1.4], "green"),
             obj("Reel", active=False, children=[mesh("Reel", [0, 1.2, 0.3], [0.7, 2.8, 0.7], "darkgrey", "Cylinder", rot=[0, 0, 90]),
                 reel_bats([0, 1.2, 0.3], 5.4, 0.6)])]),
         mounted_header("WheatHeader", "yellow", 3.6, []),
         obj("Worker", comps=[trigger([5.6, 1.2, 3], [0, 0.5, 3.8]), comp("FarmingTrigger", particle="/Vehicles/%s/Worker/Chaff" % name)], children=[
             obj("Chaff", active=False, pos=[0, 2.4, -2.5], rot=[215, 0, 0], comps=[comp("ParticleEffect", color=[0.93, 0.82, 0.45, 0.75], size=0.3,
                 emissionRate=45, lifetime=1.4, startSpeed=3.2, spreadAngle=45, gravity=0.2)])])])


def truck():
    look = [mesh("Cab", [0, 1.8, 2.6], [2.4, 2.4, 2.0], "blue"), mesh("Window", [0, 2.3, 3.62], [2.0, 0.9, 0.05], "glass"),
            mesh("Chassis", [0, 0.9, -0.6], [2.4, 0.4, 7.0], "darkgrey"), mesh("Bed", [0, 1.2, -1.5], [2.5, 0.2, 5.2], "grey"),
            mesh("Tank", [1.3, 0.9, 1.0], [0.6, 0.6, 1.2], "grey", "Cylinder", rot=[90, 0, 0])] + \
           [mesh("Lamp", [x, 1.2, 3.62], [0.3, 0.18, 0.04], "light") for x in (-0.85, 0.85)] + \
           [mesh("Bumper", [0, 0.8, 3.65], [2.4, 0.25, 0.12], "chrome"), mesh("CabRoof", [0, 3.05, 2.6], [2.2, 0.1, 1.8], "blue")] + \
           wheels([(1.1, 0.55, 2.4, 1.1, 0.4), (1.1, 0.55, -1.2, 1.1, 0.4), (1.1, 0.55, -2.6, 1.1, 0.4)], steer=0, hub="chrome")
    return vehicle_base("Truck", "Player", [2.6, 3.0, 7.2], 15, [
        # A load carrier: the zones that want a trolley take the truck as one.
        # Its own trigger events (and checkpoints) go through Big_Truck_Detect alone, so a
        # checkpoint is counted once.
        comp("FarmingMachinery", _machineType="Trolly"),
        comp("Big_Truck_Detect", Spawn_position=["/Markers/TruckPark", "/Markers/TractorOut", "/Markers/LoaderOut", "/Markers/TractorBack"],
             tools=["/Vehicles/Loader", "/Props/RouteArrows", "/Props/RouteArrows", "/Props/RouteArrows", "/Props/RouteArrows",
                    "/Props/MarketCrates", "/Props/CityFlags", "/Props/HayBales", "/Props/Balloons"])],
        [obj("Look", comps=[comp("BodyLean")], children=look), arrow_pointer(),
         obj("Crates", active=False, about="Animal crates on the bed (tools_check 10).", children=[
             mesh("Crate%d" % i, [(i % 2) * 1.1 - 0.55, 1.9, -0.5 - (i // 2) * 1.4], [1.0, 1.2, 1.2], "wood") for i in range(6)])])


def loader():
    look = [mesh("Body", [0, 1.0, 0], [1.8, 1.0, 2.8], "orange"), mesh("Cab", [0, 2.0, -0.4], [1.4, 1.2, 1.3], "glass"),
            mesh("Arms", [0, 1.3, 1.6], [1.6, 0.2, 1.2], "darkgrey"), mesh("Bucket", [0, 0.5, 2.4], [2.2, 0.7, 0.6], "grey")] + \
           [mesh("CabRoof", [0, 2.65, -0.4], [1.6, 0.1, 1.5], "orange"), mesh("Seat", [0, 1.8, -0.55], [0.45, 0.45, 0.45], "seat")] + \
           wheels([(1.0, 0.55, 0.9, 1.1, 0.4), (1.0, 0.55, -0.9, 1.1, 0.4)], steer=0)
    return vehicle_base("Loader", "Player", [2.2, 2.6, 4.4], 9, [comp("tigger_objects", petrol="/World/FuelStation/PetrolNozzle")],
                        [obj("Look", comps=[comp("BodyLean")], children=look), arrow_pointer()])


def vehicles():
    return obj("Vehicles", about="The player vehicles by index: 0 tractor, 1 and 2 corn harvesters (2 can change headers), 3 truck, 4 loader.", children=[
        tractor(), harvester("Harvester", "Player", "Harvestor_Corn", "green"),
        harvester("BigHarvester", "Tractor", "Harvestor_Corn", "yellow"), truck(), loader()])


def markers():
    return obj("Markers", children=[
        obj("TruckPark", pos=[225, 0, -46], rot=90), obj("TractorOut", pos=[215, 0, -34], rot=270),
        obj("LoaderOut", pos=[-30, 0, -56], rot=0), obj("TractorBack", pos=[-40, 0, -40], rot=90),
        obj("ZoneMarker", active=False, about="Stands on the zone enabled last (the manager's Elemental).", children=[
            mesh("Column", [0, 6, 0], [0.8, 12, 0.8], "arrow", "Cylinder"), mesh("Top", [0, 12.5, 0], [2, 2, 2], "arrow", "Sphere")]),
        obj("ParkedTruck", active=False, pos=[-200, 0, -52], about="Shown when the loader is stored (the manager's LastObject).", children=[
            mesh("Cab", [0, 1.8, 2.6], [2.4, 2.4, 2.0], "blue"), mesh("Bed", [0, 1.2, -1.5], [2.5, 0.4, 5.2], "grey")])])


# ---- HUD and panels ----

LC = "/Managers/Outcome"


def click(target, component, method, **arg):
    e = {"target": target, "component": component, "method": method}
    e.update(arg)
    return e


def hint_pulse():
    # A hint pulse that stays readable: a few percent either way, about once a second.
    # Off until the button hints (DetectionMine) start it.
    return comp("GrowAndShrink", _enabled=False, approachSpeed=0.16, growthBound=1.05, shrinkBound=0.97)


# Keyboard and pad focus: the driving controls on the HUD stay out of it (their keys
# work them), and each panel's first choice takes it when the panel opens.
HUD_CONTROLS = {"PauseButton", "HelpButton", "MachineButton"}
DEFAULT_FOCUS = {"OK", "Resume", "Next", "Finish", "Close"}


def button(name, caption, anchor, pos, size, onclick, colour="#2f7d3a", font=24, hint=None):
    pulse = [hint_pulse(), comp("ButtonShortcut", button="Machine")] if name == "MachineButton" else []
    focus = {"navigable": False} if name in HUD_CONTROLS else {"defaultFocus": True} if name in DEFAULT_FOCUS else {}
    return obj(name, comps=[rect(anchor, pos, size), image(colour), comp("Button", onClick=onclick, **focus)] + pulse,
               children=[label("Label", caption, font, hint=hint)])


# The keys and pad buttons of assets/input.json, as the help panel tells them.
HELP_TEXT = ("Drive: arrow keys or W A S D (pad: left stick)\n"
             "Hitch or drop a machine: M (pad A)\n"
             "Machine on/off: N (pad Y)\n"
             "Camera view: C (pad Back)\n"
             "Pause: Escape (pad Start)\n"
             "Work a field by driving over it with its machine.\n"
             "Follow the arrow over your vehicle to the next goal.")
# The same with the player's own bindings.
HELP_HINT = ("Drive: arrow keys or W A S D (pad: left stick)\n"
             "Hitch or drop a machine: {key:Mount} (pad {pad:Mount})\n"
             "Machine on/off: {key:Machine} (pad {pad:Machine})\n"
             "Camera view: {key:Camera} (pad {pad:Camera})\n"
             "Pause: {key:Pause} (pad {pad:Pause})\n"
             "Work a field by driving over it with its machine.\n"
             "Follow the arrow over your vehicle to the next goal.")


def panel(name, title, colour, children, comps=None):
    return obj(name, active=False, comps=[rect((0.5, 0.5), (0, 0), (620, 420)), image(colour)] + (comps or []), children=[
        obj("Title", comps=[rect((0.5, 1), (0, -20), (580, 60), (0.5, 1)), text(title, 40, "#ffffff")])] + children)


def figure_row(name, caption, y, colour, size=30):
    """A labelled figure on the win panel: the caption left, the number right."""
    return obj(name, comps=[rect((0.5, 0.5), (0, y), (480, 44))], children=[
        obj("Caption", comps=[rect((0, 0.5), (0, 0), (260, 44), (0, 0.5)), text(caption, 22, "#b8e0b8", "Left")]),
        obj("Value", comps=[rect((1, 0.5), (0, 0), (220, 44), (1, 0.5)), text("$ 0000", size, colour, "Right")])])


def hud():
    slot = lambda i: obj("Slot%d" % i, template="hud/message_slot",
                         overrides={"": {"position": [0, 0, 0]}} if False else None)
    slots = [obj("Slot0", template="hud/message_slot"),
             obj("Slot1", template="hud/message_slot", overrides={"": {"fields": {"WidgetRect": {"anchoredPosition": [0, -210]}}}})]
    counter = obj("Counter0", template="hud/message_slot", overrides={"": {"fields": {"WidgetRect": {
        "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -270], "sizeDelta": [160, 50]}}}})
    vehicle_icons = ["textures/world/icon_%s.png" % n for n in ("tractor", "harvester", "harvester", "truck", "loader")]
    game = obj("Game", comps=[stretch(), comp("CanvasGroup")], children=[
        obj("DamageFlash", comps=[stretch(), comp("Image", color="#ff000000", raycastTarget=False)]),
        # Across the whole width, so the coins and the clock stay on a narrower screen.
        obj("TopBar", comps=[comp("WidgetRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -8], sizeDelta=[-20, 64])], children=[
            obj("Clock", comps=[rect((1, 0.5), (0, 0), (200, 60), (1, 0.5)), image(PANEL)], children=[
                hud_icon("clock"), obj("Text", comps=[beside_icon(), text("--:--", 38, "#ffe27a")])]),
            obj("Coins", comps=[rect((0, 0.5), (0, 0), (200, 60), (0, 0.5)), image(PANEL)], children=[
                hud_icon("coins"), obj("Text", comps=[beside_icon(), text("$ 0000", 32, "#ffd24a")])]),
            obj("Level", comps=[rect((0, 0.5), (210, 0), (170, 60), (0, 0.5)), image(PANEL)], children=[
                hud_icon("level"), obj("Caption", comps=[beside_icon(2), text("LEVEL", 18, "#b8c7d6", "Top")]),
                obj("Number", comps=[rect((0.5, 0), (22, 4), (110, 36), (0.5, 0)), text("0", 30)])])]),
        obj("Messages", comps=[stretch()], children=slots + [counter]),
        obj("MachineReady", active=False, comps=[rect((0, 0), (20, 170), (230, 44), (0, 0)), image("#2f9d45")], children=[label("Text", "MACHINE ON", 22)]),
        obj("MachineMounted", active=False, comps=[rect((0, 0), (20, 120), (230, 44), (0, 0)), image("#2f63b6")], children=[label("Text", "MACHINE MOUNTED", 20)]),
        # The field bar: the level scripts set the slider, the FieldProgressBar on its
        # sibling shows it while a field objective runs, with the percentage and a mark
        # at the share that wins.
        obj("FieldProgress", active=False, comps=[rect((0.5, 1), (0, -80), (420, 26), (0.5, 1)), image(PANEL),
            comp("Slider", minValue=0, maxValue=100, value=0, interactable=False)], children=[
            obj("WinMark", comps=[comp("WidgetRect", anchorMin=[0.71, 0], anchorMax=[0.71, 1], pivot=[0.5, 0.5],
                                       anchoredPosition=[0, 0], sizeDelta=[4, 10]), image("#ffd24a")]),
            label("Text", "FIELD", 16, "#ffffff", "Center", 0)]),
        # A timed wait's bar (filling the tank, a blocked road), under the field bar.
        obj("WaitProgress", active=False, comps=[rect((0.5, 1), (0, -112), (420, 26), (0.5, 1)), image(PANEL),
            comp("Slider", minValue=0, maxValue=100, value=0, interactable=False)], children=[
            label("Text", "", 16, "#ffe27a", "Center", 0)]),
        obj("WaitBar", comps=[rect((0.5, 1), (0, -112), (10, 10), (0.5, 1)), comp("WaitBar",
            bar="/HUD/Game/WaitProgress", slider="/HUD/Game/WaitProgress", label="/HUD/Game/WaitProgress/Text")]),
        obj("FieldBar", comps=[rect((0.5, 1), (0, -80), (10, 10), (0.5, 1)), comp("FieldProgressBar",
            bar="/HUD/Game/FieldProgress", slider="/HUD/Game/FieldProgress", label="/HUD/Game/FieldProgress/Text",
            winMark="/HUD/Game/FieldProgress/WinMark")]),
        # The direction pod: a bead on a ring round the driven vehicle's icon, at the
        # heading of the current objective in the camera's view.
        obj("Pod", comps=[rect((1, 0), (-5, 95), (130, 130), (1, 0)), image(PANEL),
                          comp("PodDial", pod="/Managers/Pod", view="/CameraRig/Camera", bead="/HUD/Game/Pod/Bead", radius=52)], children=[
            obj("Ahead", comps=[rect((0.5, 1), (0, -2), (4, 10), (0.5, 1)), image("#b8c7d6")]),
            obj("Bead", active=False, comps=[rect((0.5, 0.5), (0, 52), (20, 20)), image("#ffcc00")])]),
        obj("VehicleChoice", comps=[rect((1, 0), (-40, 130), (60, 60), (1, 0)), comp("Image", color="#ffffff")]),
        obj("VehicleHighlights", comps=[rect((1, 0), (-141, 130), (6, 60), (1, 0))], children=[
            obj("Choice%d" % i, active=False, comps=[stretch(), image("#ffd24a")]) for i in range(5)]),
        obj("CinemaBars", comps=[stretch(), comp("CanvasGroup", alpha=0), slide_animator()], children=[
            obj("Top", comps=[comp("WidgetRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, 0], sizeDelta=[0, 70]), image("#000000")]),
            obj("Bottom", comps=[comp("WidgetRect", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], anchoredPosition=[0, 0], sizeDelta=[0, 70]), image("#000000")])]),
        obj("Controls", comps=[stretch()], children=[
            button("PauseButton", "II", (0, 1), (20, -84), (64, 64), [click(LC, "Level_Changer", "OnPauseClick")], PANEL, 30),
            button("HelpButton", "?", (0, 1), (94, -84), (64, 64), [click(LC, "Level_Changer", "OnHelpClick")], PANEL, 30),
            button("MachineButton", "N: MACHINE ON/OFF", (1, 0), (-20, 20), (250, 70), [click("/Managers/Level", "Level_Manager", "ActivateMachine")], "#e07b24", 22,
                   hint="{Machine}: MACHINE ON/OFF"),
            obj("MountHint", comps=[rect((1, 0), (-290, 20), (250, 70), (1, 0)), image(PANEL), hint_pulse()], children=[label("Text", "M: MOUNT / DROP", 22, hint="{Mount}: MOUNT / DROP")]),
            obj("Joystick", comps=[rect((0, 0), (20, 20), (260, 80), (0, 0)), image(PANEL)], children=[label("Text", "ARROWS / WASD: DRIVE", 20)]),
            obj("TouchPad", comps=[rect((0.5, 0), (0, 20), (10, 10), (0.5, 0))]),
            obj("Attack1", comps=[rect((1, 0), (-20, 100), (10, 10), (1, 0))], children=[obj("Icon", comps=[stretch(), comp("Image", color="#ffffff00")])]),
            obj("Attack2", comps=[rect((1, 0), (-40, 100), (10, 10), (1, 0))])]),
        # The button hints: 0 the machine switch (hinted after a mount), 1 the mount button.
        obj("Hints", comps=[stretch(), comp("DetectionMine", m_Buttons=["/HUD/Game/Controls/MachineButton", "/HUD/Game/Controls/MountHint"],
                                              Arrow_Pos=["/HUD/Game/Controls/MachineButton", "/HUD/Game/Controls/MountHint"])]),
        obj("DamageLayer", comps=[stretch()]),
        # Subtitles (ui.subtitles): what the sounds that tell something say.
        obj("Captions", comps=[stretch(), comp("Captions", text="/HUD/Game/Captions/Panel/Text", panel="/HUD/Game/Captions/Panel")], children=[
            obj("Panel", active=False, comps=[rect((0.5, 0), (0, 104), (720, 64), (0.5, 0)), comp("Image", color=PANEL, raycastTarget=False)],
                children=[label("Text", "", 22, "#fff59d")])]),
    ])
    hud_fields = dict(
        damageImage="/HUD/Game/DamageFlash",
        banners=[{"img": "/HUD/Game/Messages/Slot%d" % i, "msg": "/HUD/Game/Messages/Slot%d/Text" % i, "anim": "/HUD/Game/Messages/Slot%d" % i} for i in range(2)],
        counter=[{"img": "/HUD/Game/Messages/Counter0", "msg": "/HUD/Game/Messages/Counter0/Text", "anim": "/HUD/Game/Messages/Counter0"}],
        cinematicsBorder="/HUD/Game/CinemaBars", changeVehicle="/HUD/Game/VehicleChoice",
        vehicleSelection=["/HUD/Game/VehicleHighlights/Choice%d" % i for i in range(5)], vehicleSprites=vehicle_icons,
        machineReady="/HUD/Game/MachineReady", machineMounted="/HUD/Game/MachineMounted", hudCanvasGroup="/HUD/Game")

    ok_button = button("OK", "OK", (0.5, 0), (0, 30), (220, 60), [click(LC, "Level_Changer", "OK_run", object="/HUD/Panels/Start")])
    restart = lambda pos: button("Restart", "RESTART", (0.5, 0), pos, (200, 60), [click(LC, "Level_Changer", "OnRestartClick", int=0)], "#b0563b")
    menu = lambda pos: button("MainMenu", "MENU", (0.5, 0), pos, (200, 60), [click(LC, "Level_Changer", "OnMainMenuClick", int=0)], "#2f63b6")
    panels = obj("Panels", comps=[stretch()], children=[
        panel("Pause", "PAUSED", "#14202cff", [
            button("Resume", "RESUME", (0.5, 0), (0, 190), (260, 60), [click(LC, "Level_Changer", "OnResumeClick")]),
            restart((-110, 40)), menu((110, 40))], [comp("ShowBannerAds", _BannerPosition="TopCenter")]),
        panel("Failed", "LEVEL FAILED", "#5a1e1eff", [
            obj("Crashed", active=False, children=[obj("Text", comps=[rect((0.5, 0.5), (0, 40), (560, 50)), text("Your vehicle was stopped.", 26)])]),
            obj("TimeUp", active=False, children=[obj("Text", comps=[rect((0.5, 0.5), (0, 40), (560, 50)), text("Time is up!", 30, "#ffd24a")])]),
            restart((-110, 40)), menu((110, 40))], [comp("ShowMediumRectangle")]),
        panel("Won", "LEVEL COMPLETE", "#1e4a26ff", [
            # What the win paid, in its two parts, then the coins held now.
            figure_row("LevelReward", "LEVEL REWARD", 100, "#ffd24a"),
            figure_row("Score", "SCORE", 58, "#ffd24a"),
            figure_row("Paid", "PAID", 10, "#ffe27a", 36),
            figure_row("Coins", "YOUR COINS", -40, "#ffffff"),
            button("Next", "NEXT LEVEL", (0.5, 0), (150, 40), (220, 60), [click(LC, "Level_Changer", "OnNextCLilck")]),
            button("Finish", "FINISH", (0.5, 0), (150, 40), (220, 60), [click(LC, "Level_Changer", "ShowCampaignComplete")], "#e3b92c"),
            menu((-150, 40)),
            button("Review", "RATE", (0.5, 0), (0, 40), (60, 60), [click(LC, "Level_Changer", "OnReview_Cick")], "#e3b92c", 16)],
            [comp("ShowMediumRectangle")]),
        panel("Unused", "", "#00000000", []),
        panel("Help", "HOW TO PLAY", "#14202cff", [
            obj("Text", comps=[rect((0.5, 0.5), (0, 20), (560, 240)), text(
                HELP_TEXT, 22, "#ffffff", "TopLeft"), comp("ControlHint", format=HELP_HINT)]),
            button("Close", "CLOSE", (0.5, 0), (0, 30), (200, 60), [click(LC, "Level_Changer", "OnHelpClick")])]),
        panel("FailedExtra", "", "#00000000", [], [comp("Show_Pexa_InterstitialAd")]),
        panel("WonExtra", "", "#00000000", [], [comp("Show_Kerno_InterstitialAd")]),
        panel("FailedBanner", "", "#00000000", []),
        panel("Campaign", "CAMPAIGN COMPLETE", "#1e4a26ff", [
            obj("Text", comps=[rect((0.5, 0.5), (0, 30), (560, 180)), text("", 28, "#ffffff")]),
            menu((0, 40))]),
        panel("Start", "MISSION", "#14202cff", [
            obj("Objective", comps=[rect((0.5, 0.5), (0, 50), (560, 140)), text("", 28, "#ffffff")]),
            obj("RewardCaption", comps=[rect((0.5, 0.5), (-90, -50), (200, 40)), text("REWARD", 22, "#b8c7d6")]),
            obj("Reward", comps=[rect((0.5, 0.5), (80, -50), (160, 44)), text("$ 0000", 32, "#ffd24a")]),
            obj("LevelNumber", comps=[rect((1, 1), (-20, -20), (80, 50), (1, 1)), text("0", 30, "#ffd24a")]),
            obj("Vehicle", comps=[rect((0.5, 0.5), (0, -98), (560, 32)), text("", 20, "#b8c7d6")]),
            ok_button], [comp("MissionDescription", ObjectiveTextFields="/HUD/Panels/Start/Objective", reward="/HUD/Panels/Start/Reward")]),
    ])
    for p in panels["children"]:
        if p["name"] in ("FailedExtra", "WonExtra", "FailedBanner", "Unused"):
            p["components"][0] = rect((0.5, 0), (0, 0), (10, 10))
    banners = [
        obj("ObjectiveBanner", active=False, comps=[rect((0.5, 0.5), (0, 160), (900, 90)), image(PANEL),
            comp("ObjectiveBanner", timeDelay=4, audio="/Managers/Audio")], children=[label("Text", "", 30, "#ffe27a")]),
        obj("TutorialBanner", active=False, comps=[rect((0.5, 0.5), (0, 60), (900, 80)), image("#2f7d3a")], children=[label("Text", "", 26)])]
    # A larger interface scale grows the HUD until its bottom row of controls and the
    # start and outcome panels would no longer fit side by side (about 150 %).
    return obj("HUD", comps=[comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
                                  minimumSize=[840, 460]),
                             comp("vHUDController", **hud_fields)], children=[
        game] + banners + [
        obj("Mask", active=False, comps=[stretch(), image("#00000088")]),
        panels,
        obj("Fader", comps=[stretch(), comp("Image", _enabled=False, color="#00000000", raycastTarget=False), fader_animator(),
                            comp("ImageFader", anim="/HUD/Fader", img="/HUD/Fader")]),
        obj("Loading", active=False, comps=[stretch(), image("#0e1a12ff")], children=[
            obj("Title", comps=[rect((0.5, 0.5), (0, 60), (600, 60)), text("LOADING...", 40, "#ffe27a")]),
            obj("Bar", comps=[rect((0.5, 0.5), (0, -20), (600, 30)), image("#2a3a2aff"), comp("Slider", minValue=0, maxValue=100, value=0, navigable=False)])]),
    ])


def fader_animator():
    def fade(name, keys, duration):
        return {"name": name, "duration": duration, "tracks": [{"property": "alpha", "keys": keys}]}
    return comp("StateAnimator", layers=[{"name": "Base", "defaultState": "Clear", "states": [
        fade("Clear", [[0, 0]], 0.1),
        fade("FadeIn", [[0, 1], [0.6, 0]], 0.6),
        fade("FadeOut", [[0, 0.7], [0.5, 0]], 0.5),
        fade("FadeInOut.FadeIn", [[0, 0], [0.5, 1], [1.0, 0]], 1.0)]}])


# ---- the level table: time limit (seconds) per level, in one place ----

LEVEL_TIMES = [60, 130, 70, 80, 100, 150, 90, 100, 210, 100, 140, 140, 80, 130, 80,
               100, 150, 80, 260, 150, 250, 160, 250, 140, 130, 160, 100, 250, 120, 260]

TOOLS_CHECK = ["/Props/LoadingRamp", "/Props/VillageSign", "/Props/FuelFull", "/Props/RouteArrows", "/Props/PenCows",
               "/Props/PenSheep", "/Props/LoadedAnimals", "/Levels/Level20/BusOnRoad", "/Levels/Level20/BusAside",
               "/Levels/Level20/Ambulance", "/Vehicles/Truck/Crates", "/Props/CityFlags", "/Props/MarketCrates",
               "/Props/Scarecrows", "/Props/HayBales", "/Props/Windmill", "/Props/Fences", "/Props/Balloons"]


def level_times():
    """The time limits as the scene holds them, so a designer's edits survive a re-run;
    LEVEL_TIMES only seeds a scene that does not exist yet."""
    try:
        with open(os.path.join(ASSETS, "scenes", "GamePlay.json")) as f:
            scene = json.load(f)
        fields = scene["objects"][0]["children"][0]["components"][0]["fields"]
        times = [e["levelTime"] for e in fields["env_Objects"]]
        if len(times) == len(LEVEL_TIMES):
            return times
    except (OSError, ValueError, KeyError, IndexError, TypeError):
        pass
    return LEVEL_TIMES


def managers():
    audio = comp("AudioManager", backgroundMusic="sounds/music/level.json", musicVolume=0.5, gameSounds=[
        {"soundName": "Button", "sound": "sounds/ui/button.json"},
        {"soundName": "Typing", "sound": "sounds/ui/typing.json"},
        {"soundName": "TaskComplete", "sound": "sounds/ui/task_complete.json"},
        {"soundName": "Checkpoint", "sound": "sounds/ui/checkpoint.json"},
        {"soundName": "Win", "sound": "sounds/ui/win.json"},
        {"soundName": "Lose", "sound": "sounds/ui/lose.json"},
        {"soundName": "CampaignComplete", "sound": "sounds/ui/campaign_complete.json"}])
    level = comp("Level_Manager",
        LevelNo=1,
        playerVehicles=["/Vehicles/" + n for n in ("Tractor", "Harvester", "BigHarvester", "Truck", "Loader")],
        playerCamera="/CameraRig/Camera",
        playerUI=["/HUD/Game/Controls", "/HUD/Game/DamageLayer"],
        # Element t - 2 is the loose machine of type t; the corn header comes last, so the
        # trolley is second to last.
        playerTools=["/MachineYard/" + n for n in YARD],
        Elemental="/Markers/ZoneMarker",
        LastObject="/Markers/ParkedTruck",
        env_Objects=[{"EnvObject": "/Levels/Level%02d" % i, "levelTime": t} for i, t in enumerate(level_times())],
        tools_check=TOOLS_CHECK,
        hitpoint_Canvas="@templates/hud/hitpoint",
        playerpos_Level=["/SpawnPoints/Spawn%02d" % i for i in range(len(SPAWNS))],
        ObjBanner={"banner": "/HUD/ObjectiveBanner", "msg": "/HUD/ObjectiveBanner/Text"},
        TutorialBanner={"banner": "/HUD/TutorialBanner", "msg": "/HUD/TutorialBanner/Text"},
        FadeImg="/HUD/Fader",
        audio="/Managers/Audio",
        wheat="/World/WheatDeco")
    outcome = comp("Level_Changer",
        timeText="/HUD/Game/TopBar/Clock/Text", scoreText="/HUD/Panels/Won/Paid/Value", scoreText1="/HUD/Game/TopBar/Coins/Text",
        Level_Text="/HUD/Game/TopBar/Level/Number", Level_Text1="/HUD/Panels/Start/LevelNumber", Next="/HUD/Panels/Won/Next",
        panels=["/HUD/Panels/" + n for n in ("Pause", "Failed", "Won", "Unused", "Help", "FailedExtra", "WonExtra", "FailedBanner", "Start")],
        LevelFailedScenerios=["/HUD/Panels/Failed/Crashed", "/HUD/Panels/Failed/TimeUp"],
        mask="/HUD/Mask", objectiveText="/HUD/Panels/Start/Objective", objectiveTexts=["mission"],
        coinsText="/HUD/Panels/Won/Coins/Value", levelRewardText="/HUD/Panels/Won/LevelReward/Value",
        levelScoreText="/HUD/Panels/Won/Score/Value", finishButton="/HUD/Panels/Won/Finish",
        campaignPanel="/HUD/Panels/Campaign", campaignText="/HUD/Panels/Campaign/Text",
        vehicleText="/HUD/Panels/Start/Vehicle", vehicleNames=["tractor", "corn harvester", "big harvester", "truck", "loader"],
        loadingImage="/HUD/Loading", loadingSlider=["/HUD/Loading/Bar"])
    return obj("Managers", children=[
        obj("Level", comps=[level]), obj("Outcome", comps=[outcome]),
        obj("Audio", comps=[comp("SoundEmitter"), audio]),
        # Where the direction arrow and the pod point: the current objective; then which
        # button to press next.
        obj("Guide", comps=[comp("ObjectiveGuide", pod="/Managers/Pod", aim="/Managers/Guide/Aim"), comp("ButtonHints")],
            children=[obj("Aim")]),
        # The direction pod; the HUD's dial keeps it at the driven vehicle.
        obj("Pod", comps=[comp("TargetPod")])])


def camera():
    # The chase camera looks a little ahead of the vehicle; C cycles it with a cab view
    # and an orbit (the controller stands aside while the chase camera runs); buildings
    # between the vehicle and the camera pull the camera in.
    return [obj("CameraRig", comps=[
                comp("FollowCamera", distance=11, height=6.5, lookHeight=1.0, damping=4, lookAhead=4),
                comp("CameraController", mode="SmoothFollow", chase="/CameraRig", fixedOffset=[0, 5.6, -6],
                     orbitSettings={"distance": 14, "minDistance": 6, "maxDistance": 30, "minVerticalAngle": 5, "maxVerticalAngle": 70}),
                comp("ChaseView", ignore=["/Vehicles", "/MachineYard"])], children=[
                obj("Camera", comps=[comp("Camera", fieldOfView=60, farClip=900, background="#9cc8ec")])]),
            obj("MinimapCamera", pos=[0, 120, 0], rot=[90, 0, 0], comps=[comp("Camera", orthographic=True, orthographicSize=60,
                viewport={"x": 0.815, "y": 0.57, "width": 0.165, "height": 0.29}, depth=1)]),
            obj("Minimap", comps=[comp("Minimap", playerObjects=["/Vehicles/" + n for n in ("Tractor", "Harvester", "BigHarvester", "Truck", "Loader")],
                                       minimapCamera="/MinimapCamera", height=120, size=60)])]


def gameplay():
    roots = [managers()] + camera() + [vehicles(), machine_yard(), spawn_points(), markers(), props(), world(),
             obj("Levels", about="One environment per level; each is its own file under assets/levels/.", children=[
                 obj("Level%02d" % i, template="../levels/Level%02d" % i) for i in range(30)]),
             hud()]
    write("scenes/GamePlay.json", {"about": "The gameplay scene: managers, vehicles, the shared world, the HUD and the 30 level environments.", "objects": roots})


if __name__ == "__main__":
    materials()
    templates()
    gameplay()
    import free_farm
    free_farm.write_scene()
    if WRITE_LEVELS:
        import levels
        levels.write_all(ASSETS, rewrite=REWRITE_LEVELS)
    print("gameplay scene written under", ASSETS)
