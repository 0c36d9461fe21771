#!/usr/bin/env python3
"""Writes the four menu scenes, their materials and their generated pictures."""
import json, math, os, struct, zlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "campaign"))
sys.argv = sys.argv[:1]   # the campaign tool reads its own arguments when imported
import make_campaign as campaign  # noqa: E402  the game's vehicle models

# The assets folder beside this tool.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# ---------- pictures ----------
def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(data)

def hexrgb(s):
    return [int(s[i:i + 2], 16) for i in (1, 3, 5)]

PAINTS = [("#c62828", "#f5f5f5"), ("#1565c0", "#ffca28"), ("#2e7d32", "#fdd835"), ("#f9a825", "#37474f"), ("#6a1b9a", "#e0e0e0")]
def paint_texture(i):
    base, stripe = hexrgb(PAINTS[i][0]), hexrgb(PAINTS[i][1])
    def px(x, y):
        c = stripe if 26 <= y % 64 < 38 else base
        shade = 0.9 + 0.1 * ((x // 8 + y // 8) % 2)
        return [min(255, int(v * shade)) for v in c] + [255]
    png(f"{ROOT}/textures/menu/paint_{i}.png", 64, 64, px)

ICONS = [("#43a047", "#ffeb3b"), ("#1e88e5", "#ffffff"), ("#e53935", "#212121")]
def icon(i):
    bg, fg = hexrgb(ICONS[i][0]), hexrgb(ICONS[i][1])
    def px(x, y):
        dx, dy = x - 32, y - 32
        r = math.hypot(dx, dy)
        if abs(dx) > 30 or abs(dy) > 30: return [0, 0, 0, 0]
        if i == 0: inside = r < 18 and (dy < 4 or abs(dx) < 3)           # an apple-ish round
        elif i == 1: inside = abs(dy - 6) < 6 and abs(dx) < 22 - abs(dy - 6) or (abs(dx) < 2 and -18 < dy < 2)  # a boat
        else: inside = (abs(dx) < 20 and abs(dy) < 8) or (r < 9 and dy > 0)  # a car
        return (fg if inside else bg) + [255]
    png(f"{ROOT}/textures/menu/promo_{i}.png", 64, 64, px)

def toggle_icon(name, on):
    c = hexrgb("#66bb6a" if on else "#78909c")
    def px(x, y):
        edge = x < 3 or y < 3 or x > 60 or y > 28
        return ([255, 255, 255] if edge and on else c) + [255]
    png(f"{ROOT}/textures/menu/{name}.png", 64, 32, px)

# ---------- materials ----------
MATS = {
    "grass": "#5b8f3a", "soil": "#7a5533", "tyre": "#222326", "rim": "#c9c9c9", "glass": "#9fd3e6",
    "steel": "#8a8f96", "red": "#c62828", "blue": "#1565c0", "green": "#2e7d32", "yellow": "#f9a825",
    "orange": "#ef6c00", "purple": "#6a1b9a", "white": "#eeeeee", "skin": "#e0ac69", "denim": "#3b5b8c",
    "straw": "#e3c565", "wood": "#8d6e4f", "barn": "#9e2b25", "roof": "#5d5f66", "hay": "#e8cf7a",
}
def write_materials():
    os.makedirs(f"{ROOT}/materials/menu", exist_ok=True)
    for name, colour in MATS.items():
        json.dump({"color": colour}, open(f"{ROOT}/materials/menu/{name}.json", "w"), indent=1)
    json.dump({"color": "#ffffff", "texture": "textures/menu/paint_0.png"},
              open(f"{ROOT}/materials/menu/tractor_paint.json", "w"), indent=1)

def M(name):
    return "materials/menu/" + name + ".json"

# ---------- objects ----------
def obj(name, pos=None, rot=None, scale=None, active=True, comps=None, children=None, tag=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if scale is not None: o["scale"] = scale
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def comp(t, **fields):
    c = {"type": t}
    if fields: c["fields"] = fields
    return c

def mesh(name, shape, pos, scale, mat, rot=None):
    return obj(name, pos, rot, scale, comps=[comp("MeshRenderer", mesh=shape, materials=[mat])])

def look(frm, to):
    d = [to[i] - frm[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.asin(d[1] / math.sqrt(sum(v * v for v in d))))
    return [round(pitch, 2), round(yaw, 2), 0]

def tractor(name, pos, yaw, body, scale=1.0, active=True, body_mat=None):
    """The game's own tractor model (bonnet, cab, fenders, treaded wheels) in this body
    paint, so the menus show the vehicle the player drives."""
    bm = body_mat or M(body)
    def paint(o):
        o = json.loads(json.dumps(o))
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer":
                c["fields"]["materials"] = [bm if m == campaign.mat("red") else m for m in c["fields"]["materials"]]
        o["children"] = [paint(k) for k in o.get("children", [])]
        if not o["children"]: del o["children"]
        return o
    look = next(c for c in campaign.tractor()["children"] if c["name"] == "Look")
    # Four fifths of its size in the game: the menu cameras frame the smaller model they
    # were set up for.
    scale *= 0.8
    return obj(name, pos, [0, yaw, 0], [scale] * 3, active=active,
               children=[paint(k) for k in look["children"]])

def truck(name, pos, yaw, body, active=True):
    parts = [
        mesh("Cab", "Box", [0, 1.5, 2.0], [1.8, 1.6, 1.6], M(body)),
        mesh("Windscreen", "Box", [0, 1.85, 2.81], [1.6, 0.6, 0.05], M("glass")),
        mesh("Chassis", "Box", [0, 0.7, 0], [1.6, 0.3, 5.6], M("steel")),
        mesh("Bed", "Box", [0, 1.3, -1.0], [2.0, 1.0, 3.4], M("wood")),
        mesh("Load", "Cylinder", [0, 1.9, -1.0], [1.1, 0.8, 1.1], M("hay"), [0, 0, 90]),
    ]
    for side, x in (("Left", -0.95), ("Right", 0.95)):
        for axle, z in (("Front", 2.0), ("Rear", -1.6)):
            parts.append(mesh(f"{side} {axle} Wheel", "Cylinder", [x, 0.5, z], [1.0, 0.3, 1.0], M("tyre"), [0, 0, 90]))
    return obj(name, pos, [0, yaw, 0], active=active, children=parts)

def harvester(name, pos, yaw, body, active=True):
    parts = [
        mesh("Body", "Box", [0, 1.6, 0], [2.2, 1.8, 3.6], M(body)),
        mesh("Cab", "Box", [0, 2.9, 1.2], [1.4, 1.0, 1.2], M("glass")),
        mesh("Header", "Box", [0, 0.7, 2.6], [3.6, 0.5, 0.9], M("steel")),
        mesh("Reel", "Cylinder", [0, 1.05, 2.8], [0.6, 1.7, 0.6], M("yellow"), [0, 0, 90]),
        mesh("Grain Pipe", "Cylinder", [1.3, 2.6, -0.4], [0.25, 1.2, 0.25], M("steel"), [0, 0, 70]),
        mesh("Grain Tank", "Box", [0, 2.75, -0.6], [1.8, 0.7, 1.6], M(body)),
    ]
    for side, x in (("Left", -1.2), ("Right", 1.2)):
        parts.append(mesh(f"{side} Front Wheel", "Cylinder", [x, 0.8, 1.0], [1.6, 0.35, 1.6], M("tyre"), [0, 0, 90]))
        parts.append(mesh(f"{side} Rear Wheel", "Cylinder", [x, 0.5, -1.3], [1.0, 0.3, 1.0], M("tyre"), [0, 0, 90]))
    return obj(name, pos, [0, yaw, 0], active=active, children=parts)

def farmer(name, pos, rot=None, active=True, tool=False):
    parts = [
        mesh("Legs", "Capsule", [0, 0.55, 0], [0.35, 0.55, 0.3], M("denim")),
        mesh("Body", "Capsule", [0, 1.2, 0], [0.45, 0.45, 0.32], M("red")),
        mesh("Head", "Sphere", [0, 1.8, 0], [0.32, 0.32, 0.32], M("skin")),
        mesh("Hat", "Cylinder", [0, 2.0, 0], [0.55, 0.04, 0.55], M("straw")),
        mesh("Hat Top", "Cylinder", [0, 2.08, 0], [0.3, 0.12, 0.3], M("straw")),
    ]
    if tool:
        parts = [mesh("Handle", "Cylinder", [0, 0.9, 0], [0.08, 0.9, 0.08], M("wood")),
                 mesh("Prongs", "Box", [0, 1.85, 0], [0.5, 0.25, 0.05], M("steel"))]
    return obj(name, pos, rot, active=active, children=parts)

def scenery(extent=60):
    return obj("Farm", children=[
        mesh("Ground", "Box", [0, -0.05, 0], [extent * 4, 0.1, extent * 4], M("grass")),
        mesh("Field", "Box", [-14, 0.01, 18], [16, 0.06, 12], M("soil")),
        mesh("Barn", "Box", [12, 2.5, 20], [7, 5, 9], M("barn")),
        mesh("Barn Roof", "Box", [12, 5.4, 20], [7.6, 0.8, 9.6], M("roof")),
        mesh("Silo", "Cylinder", [18, 4, 24], [3, 4, 3], M("steel")),
        mesh("Bale 1", "Cylinder", [-6, 0.6, 8], [1.2, 0.6, 1.2], M("hay"), [0, 0, 90]),
        mesh("Bale 2", "Cylinder", [-4.5, 0.6, 9], [1.2, 0.6, 1.2], M("hay"), [0, 0, 90]),
        mesh("Tree Trunk", "Cylinder", [-20, 1.5, 30], [0.6, 1.5, 0.6], M("wood")),
        mesh("Tree Crown", "Sphere", [-20, 4.2, 30], [4, 4, 4], M("green")),
    ])

# ---------- widgets ----------
def R(ax, ay, x, y, w, h, px=None, py=None):
    return comp("WidgetRect", anchorMin=[ax, ay], anchorMax=[ax, ay],
                pivot=[ax if px is None else px, ay if py is None else py], anchoredPosition=[x, y], sizeDelta=[w, h])

def stretch(l=0, b=0, r=0, t=0):
    return comp("WidgetRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[(l - r) / 2, (b - t) / 2], sizeDelta=[-(l + r), -(b + t)])

def image(color, sprite=None, raycast=True):
    f = {"color": color}
    if sprite: f["sprite"] = sprite
    if not raycast: f["raycastTarget"] = False
    return comp("Image", **f)

def text(s, size=24, color="#ffffff", align="Center"):
    return comp("Text", text=s, fontSize=size, color=color, alignment=align, raycastTarget=False)

def label(name, s, size=24, color="#ffffff", align="Center", rect=None, active=True):
    return obj(name, active=active, comps=[rect or stretch(6, 4, 6, 4), text(s, size, color, align)])

def ev(target, component, method, **arg):
    e = {"target": target, "component": component, "method": method}
    e.update(arg)
    return e

def button(name, rect, color, caption, events, size=24, active=True, children=None, text_color="#ffffff"):
    kids = [label("Label", caption, size, text_color)] if caption else []
    return obj(name, active=active, comps=[rect, image(color), comp("Button", onClick=events)], children=kids + (children or []))

def shiny(o):
    """A light sweeping over the button the player should press next."""
    o["components"].append(comp("ShiningItem", shiningTime=1.4, width=0.25, Min=-0.2, Max=1.2))
    return o

def panel(name, rect, color, children, active=True, comps=None):
    return obj(name, active=active, comps=[rect] + ([image(color)] if color else []) + (comps or []), children=children)

def canvas(children, order=0):
    # The menus are laid out edge to edge on 1280 x 720: a larger interface scale may
    # not push them past the screen's edges (a smaller one always applies).
    return obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], matchWidthOrHeight=0.5, sortOrder=order,
                                     minimumSize=[1280, 660])], children=children)

# The one panel colour of menus and HUD (the HUD's own, in the campaign tool): every panel
# is solid, so nothing of the 3D scene shows through it.
PANEL = campaign.PANEL


def coin_icon():
    """The HUD's coin icon at the left of a coins panel (drawn by tools/campaign/media.py)."""
    return obj("Icon", comps=[R(0, 0.5, 8, 0, 38, 38, 0, 0.5), image("#ffffff", sprite="textures/hud/coins.png", raycast=False)])


def notice(name, message, ok_events, color="#263238ff"):
    return panel(name, R(0.5, 0.5, 0, 0, 520, 220), color, [
        label("Message", message, 26, rect=R(0.5, 1, 0, -24, 480, 110, 0.5, 1)),
        button("OK Button", R(0.5, 0, 0, 24, 180, 56, 0.5, 0), "#43a047", "OK", ok_events),
    ], active=False)

def camera_obj(name, pos, at, active=True, comps=None, fov=50, children=None, background="#9ecbe8"):
    return obj(name, pos, look(pos, at), active=active,
               comps=[comp("Camera", fieldOfView=fov, background=background)] + (comps or []), children=children)

# Keyboard and pad focus: where it lands when a panel opens, and what Escape (pad B)
# presses on each panel.
DEFAULT_FOCUS = {"Play Button", "Start Button", "Select Button", "Use Button", "No Button", "OK Button",
                 "Career Button", "Story Button", "OkButton"}
CANCEL = {"Back Button", "No Button", "OK Button"}

def mark_focus(o):
    for c in o.get("components", []):
        if c.get("type") in ("Button", "SettingChoice", "BindingButton"):
            fields = c.setdefault("fields", {})
            if o["name"] in DEFAULT_FOCUS: fields["defaultFocus"] = True
            if o["name"] in CANCEL: fields["cancel"] = True
    for child in o.get("children", []):
        mark_focus(child)

def menu_audio():
    # One track for every menu: the next menu's manager takes it over, so it runs on.
    return obj("Audio", comps=[comp("SoundEmitter"), comp("AudioManager", backgroundMusic="sounds/music/menu.json", musicVolume=0.6,
        gameSounds=[{"soundName": "Button", "sound": "sounds/ui/button.json"}])])

def write(name, objects):
    objects = objects + [menu_audio()]
    for o in objects:
        mark_focus(o)
    path = f"{ROOT}/scenes/{name}.json"
    json.dump({"objects": objects}, open(path, "w"), indent=1)
    print("wrote", path)

# ---------- the settings screen ----------
# Each choice is stored in its settings key at once; the window, the sound and the
# widgets read those keys every frame, so a change shows while the screen is open.
SETTINGS_MESSAGE = "/Canvas/Settings Panel/Message"
COLUMN_X, ROW_TOP, ROW_STEP, ROW_W, ROW_H = 300, -76, 44, 540, 38

def row_rect(column, row, w=ROW_W, dx=0):
    return R(0.5, 1, (2 * column - 1) * COLUMN_X + dx, ROW_TOP - ROW_STEP * row, w, ROW_H, 0.5, 1)

def choice(name, column, row, caption, keys, values, labels, default, ints=True, focus=False):
    fields = dict(caption=caption, keys=keys, values=values, labels=labels, intValues=ints, defaultValue=default)
    if focus: fields["defaultFocus"] = True
    return obj(name, comps=[row_rect(column, row), image("#37474f"), comp("SettingChoice", **fields)],
               children=[label("Label", caption, 22)])

def setting_slider(name, column, row, caption, key, default):
    return obj(name, comps=[row_rect(column, row), image("#ffffff22"),
                            comp("SettingSlider", minValue=0, maxValue=100, key=key, defaultValue=default, caption=caption)],
               children=[label("Label", caption, 22)])

def binding(name, row, control, caption, pad):
    return obj(name, comps=[row_rect(1, row, 265, 138 if pad else -138), image("#455a64"),
                            comp("BindingButton", control=control, caption=caption, pad=pad, message=SETTINGS_MESSAGE)],
               children=[label("Label", caption, 20)])

CONTROLS = [("Mount", "Hitch"), ("Machine", "Machine"), ("Camera", "Camera"), ("Pause", "Pause"),
            ("Vehicle", "Vehicle"), ("Task", "Next task")]

def settings_rows(h):
    sizes = [(960, 540), (1280, 720), (1600, 900), (1920, 1080), (2560, 1440)]
    rows = [
        label("Title", "Settings", 36, rect=R(0.5, 1, 0, -8, 500, 48, 0.5, 1)),
        label("Display Heading", "Display and sound", 24, "#b0bec5", rect=row_rect(0, -0.6)),
        choice("Window Choice", 0, 0.4, "Window", ["window.fullscreen"], ["0", "1"], ["Windowed", "Borderless full screen"], "0", focus=True),
        choice("Size Choice", 0, 1.4, "Window size", ["window.width", "window.height"], ["%dx%d" % s for s in sizes],
               ["%d x %d" % s for s in sizes], "1280x720"),
        choice("Vsync Choice", 0, 2.4, "Vsync", ["window.vsync"], ["1", "0"], ["On", "Off"], "1"),
        choice("Frame Cap Choice", 0, 3.4, "Frame cap", ["window.maxFps"], ["0", "30", "60", "120", "144"],
               ["None", "30 fps", "60 fps", "120 fps", "144 fps"], "0"),
        choice("Graphics Choice", 0, 4.4, "Graphics", ["graphics.preset"], ["auto", "low", "medium", "high"],
               ["Automatic", "Low", "Medium", "High"], "auto", ints=False),
        setting_slider("Music Slider", 0, 5.4, "Music", "audio.music", 70),
        setting_slider("Effects Slider", 0, 6.4, "Effects", "audio.effects", 100),
        button("Sound Button", row_rect(0, 7.4), "#37474f", "", [ev(h, "UI_Handler", "ToggleSound")], children=[
            label("Sound On", "Sound: On", 22, "#a5d6a7"), label("Sound Off", "Sound: Off", 22, "#ef9a9a", active=False),
            obj("Sound Slider", comps=[R(1, 0.5, -14, 0, 90, 14, 1, 0.5), image("#ffffff33", raycast=False),
                                       comp("Slider", minValue=0, maxValue=1, interactable=False)])]),
        choice("Subtitles Choice", 0, 8.4, "Subtitles", ["ui.subtitles"], ["0", "1"], ["Off", "On"], "0"),
        label("Game Heading", "Game and interface", 24, "#b0bec5", rect=row_rect(1, -0.6)),
        choice("Camera Choice", 1, 0.4, "Camera", ["camera.mode"], ["1", "2", "0"], ["Chase", "Orbit", "Close behind the cab"], "1"),
        choice("Scale Choice", 1, 1.4, "Interface size", ["ui.scale"], ["75", "100", "125", "150", "175", "200"],
               ["75 %", "100 %", "125 %", "150 %", "175 %", "200 %"], "100"),
        choice("Palette Choice", 1, 2.4, "Colours", ["ui.palette"], ["default", "colourblind"], ["Standard", "Colour-blind safe"],
               "default", ints=False),
        label("Controls Heading", "Controls (key, pad): choose one, press the new one", 20, "#b0bec5", rect=row_rect(1, 3.4)),
    ]
    for i, (control, caption) in enumerate(CONTROLS):
        rows.append(binding(control + " Key", 4.4 + i, control, caption, False))
        rows.append(binding(control + " Pad", 4.4 + i, control, caption, True))
    rows += [
        label("Message", "", 20, "#ffe082", rect=R(0.5, 0, 0, 80, 1160, 30, 0.5, 0)),
        button("Reset Controls Button", R(0.5, 0, 438, 16, 265, 50, 0.5, 0), "#6d4c41", "Reset controls",
               [ev("/Canvas/Settings Panel", "SettingsScreen", "ResetControls")], 24),
        button("Back Button", R(0.5, 0, 162, 16, 265, 50, 0.5, 0), "#546e7a", "Back", [ev(h, "UI_Handler", "OnSettingBack")], 26),
        # Touch-screen steering (drag or tilt) changes nothing on the desktop: kept for the
        # menu's data, never shown.
        label("Steering", "Steering", 28, rect=R(0.5, 1, 0, -200, 400, 40, 0.5, 1), active=False),
        button("Drag Button", R(0.5, 1, -130, -230, 220, 80, 0.5, 1), "#ffffff", "", [ev(h, "UI_Handler", "ToggleDrag")],
               children=[label("Label", "Drag", 28, "#102027")], active=False),
        button("Tilt Button", R(0.5, 1, 130, -230, 220, 80, 0.5, 1), "#ffffff", "", [ev(h, "UI_Handler", "ToggleTilt")],
               children=[label("Label", "Tilt", 28, "#102027")], active=False),
        panel("Steering Tip", R(0.5, 0, 0, 92, 560, 46, 0.5, 0), PANEL, [
            label("Tip", "Drag steers with the pointer; tilt with the arrow keys.", 18, rect=R(0, 0.5, 12, 0, 480, 40, 0, 0.5), align="Left"),
            button("Close Tip", R(1, 0.5, -8, 0, 40, 36, 1, 0.5), "#546e7a", "x", [ev(h, "UI_Handler", "SettingPanelCall")], 20)],
            active=False),
    ]
    return rows

# ---------- MainMenu ----------
# The garage sells the showroom's first four vehicles under the same names and prices
# (VEHICLES below), so a vehicle has one price wherever it is shown.
SHIPS = [("Field Master 75", "red", 0), ("Row Runner 90", "blue", 400), ("Grain King", "green", 900), ("Hay Hauler", "orange", 1400)]
STATS = [(60, 70, 40, 55), (70, 65, 55, 60), (90, 85, 30, 35), (75, 60, 80, 70)]

def main_menu():
    h = "/Menu"
    ships = []
    for i, (n, colour, _) in enumerate(SHIPS):
        p = [40 * i, 0, 0]
        if i == 2: ships.append(harvester(f"Ship {i}", p, 150, colour))
        elif i == 3: ships.append(truck(f"Ship {i}", p, 150, colour))
        else: ships.append(tractor(f"Ship {i}", p, 150, colour))
    cam_pos = [6, 3.5, -7]
    main_camera = camera_obj("Main Camera", cam_pos, [0, 1, 0], comps=[comp("CameraController", mode="MouseOrbit",
        orbitSettings={"distance": 9, "minDistance": 6, "maxDistance": 16, "minVerticalAngle": 5, "maxVerticalAngle": 60,
                       "horizontalSpeed": 3, "verticalSpeed": 2})],
        children=[farmer("Farmer", [2.6, -1.9, 6.5], [0, 200, 0], active=False),
                  farmer("Pitchfork", [2.4, -1.9, 6.5], [0, 0, 20], active=False, tool=True)])

    def mb(name, y, caption, method, color="#2e7d32", **arg):
        return button(name, R(0, 0.5, 60, y, 300, 60, 0, 0.5), color, caption, [ev(h, "UI_Handler", method, **arg)], 28)

    main_panel = panel("Main Panel", stretch(), None, [
        label("Title", "FURROW", 84, "#fff8e1", rect=R(0, 1, 60, -40, 600, 110, 0, 1), align="Left"),
        label("Subtitle", "Farm life, one field at a time", 26, "#fffde7", rect=R(0, 1, 64, -140, 600, 40, 0, 1), align="Left"),
        shiny(mb("Play Button", 110, "Play", "OnPlayClicked", "#2e7d32")),
        mb("Garage Button", 38, "Garage", "OnShipNavigation", "#1565c0"),
        mb("Settings Button", -34, "Settings", "OnSettingOpen", "#546e7a"),
        mb("More Games Button", -106, "More Games", "OnMoreApps", "#6d4c41"),
        mb("Rate Button", -178, "Rate Us", "OnRateUs", "#f9a825"),
        mb("Exit Button", -250, "Exit", "OnExitClick", "#c62828"),
    ])

    # Level selection: 30 thumbnails in a slide menu.
    W, H, D, V = 220, 150, 260, 1100
    slides, blurs, locks, labels, videos = [], [], [], [], []
    field_colours = ["#8d6e63", "#9ccc65", "#d4e157", "#ffd54f", "#a1887f", "#81c784"]
    for i in range(30):
        base = f"/Canvas/Level Panel/Level Scroll/Levels/Level {i + 1}"
        slides.append(base); blurs.append(base + "/Blur"); locks.append(base + "/Lock")
        labels.append(base + "/Number"); videos.append(base + "/Watch Video")
    level_objs = []
    for i in range(30):
        level_objs.append(obj(f"Level {i + 1}", comps=[
            R(0, 0.5, 550 + D * i, 0, W, H, 0.5, 0.5), image(field_colours[i % 6]),
            comp("Button", onClick=[ev(h, "UI_Handler", "Onlevel_select")])], children=[
            # A map of the level's world (tools/menu_scenes/make_level_thumbnails.py).
            obj("Thumbnail", comps=[stretch(10, 10, 10, 56), image("#ffffff", sprite="textures/menu/levels/level%02d.png" % (i + 1), raycast=False)]),
            label("Number", f"Level {i + 1}", 30, "#ffffff", rect=R(0.5, 1, 0, -8, W - 16, 48, 0.5, 1)),
            obj("Lock", active=False, comps=[stretch(), image("#212121cc", raycast=False)], children=[
                label("Locked", f"Level {i + 1}\nLocked", 28, "#ffcc80", rect=R(0.5, 1, 0, -8, W, 80, 0.5, 1))]
                + ([label("Unlock", f"Win Level {i} to unlock", 18, "#ffe0b2", rect=R(0.5, 0.5, 0, -14, W - 16, 28))] if i else [])),
            button("Watch Video", R(0.5, 0, 0, 10, W - 30, 46, 0.5, 0), "#ff7043", "Watch a video to unlock",
                   [ev("/Menu", "RewardedVideoManger", "ShowRewardedVideo")], 18, active=False),
            obj("Blur", comps=[stretch(), image("#ffffff66", raycast=False)]),
        ]))
    content_w = V + D * 29
    level_panel = panel("Level Panel", stretch(), None, [
        label("Title", "Choose a level", 44, rect=R(0.5, 1, 0, -30, 800, 60, 0.5, 1)),
        obj("Level Scroll", comps=[
            R(0.5, 0.5, 0, 20, V, 260), image("#1b5e20ff"),
            comp("ScrollView", content="/Canvas/Level Panel/Level Scroll/Levels", horizontal=True, vertical=False,
                 horizontalBar="/Canvas/Level Panel/Level Scroll Bar",
                 onDrag=[ev("/Canvas/Level Panel/Level Scroll", "SliderMenu", "ContentDrag")]),
            comp("SliderMenu", Enable_Show_ScrollBar=True, IsLevelPanel=True,
                 HorizontalScrollBar="/Canvas/Level Panel/Level Scroll Bar",
                 ScrollContent="/Canvas/Level Panel/Level Scroll/Levels",
                 LevelThumbnails=slides, LevelBlurs=blurs, Element_Width=W, Element_Height=H, Element_Margin=20,
                 Element_Scale=1.2, Transition_In=0.15, Transition_Out=0.15, DesktopPlatform=False)],
            children=[obj("Levels", comps=[comp("WidgetRect", anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                                anchoredPosition=[0, 0], sizeDelta=[content_w, 240])],
                          children=level_objs)]),
        obj("Level Scroll Bar", comps=[R(0.5, 0.5, 0, -135, V, 14), image("#1b5e20ff"), comp("ScrollBar", size=0.1)]),
        button("Prev Button", R(0.5, 0.5, -600, 20, 70, 120), "#37474f", "<", [ev("/Canvas/Level Panel/Level Scroll", "SliderMenu", "PreviousButton")], 44),
        button("Next Button", R(0.5, 0.5, 600, 20, 70, 120), "#37474f", ">", [ev("/Canvas/Level Panel/Level Scroll", "SliderMenu", "NextButton")], 44),
        shiny(button("Start Button", R(0.5, 0, 140, 60, 260, 70, 0.5, 0), "#2e7d32", "Start", [ev(h, "UI_Handler", "Onlevel_select")], 32)),
        label("Locked Notice", "", 24, "#ffcc80", rect=R(0.5, 0, 0, 140, 900, 36, 0.5, 0)),
        button("Back Button", R(0.5, 0, -140, 60, 260, 70, 0.5, 0), "#546e7a", "Back", [
            ev(h, "UI_Handler", "OnBackLevelClicked"), ev(h, "UI_Handler", "OnOk_Click_Car", object="/Canvas/Level Panel"),
            ev(h, "UI_Handler", "OnSettingBack")], 32),
    ], active=False, comps=[
        comp("LockHandler", type="Level_Selection", Locks=locks, LevelsText=labels,
             StartButton="/Canvas/Level Panel/Start Button", LockedNotice="/Canvas/Level Panel/Locked Notice"),
        comp("RewardedVideoManger", RewardedVideoObjects=videos)])
    # RewardedVideoManger sits on /Menu in the events above; keep the path right.
    level_panel["components"][-1:] = []

    def stat_bar(name, y):
        return obj(name, comps=[R(0, 1, 150, y, 260, 22, 0, 1), image("#ffffff33"), comp("Slider", minValue=0, maxValue=100, interactable=False)],
                   children=[label("Name", name, 20, rect=R(0, 0.5, -10, 0, 140, 30, 1, 0.5), align="Right")])
    ship_panel = panel("Ship Panel", stretch(), None, [
        label("Title", "Garage", 48, rect=R(0.5, 1, 0, -24, 600, 60, 0.5, 1)),
        button("Prev Ship Button", R(0, 0.5, 40, 0, 80, 120, 0, 0.5), "#37474f", "<", [ev(h, "UI_Handler", "PrevShip")], 44),
        button("Next Ship Button", R(1, 0.5, -40, 0, 80, 120, 1, 0.5), "#37474f", ">", [ev(h, "UI_Handler", "NextShip")], 44),
        panel("Statistics", R(0, 1, 30, -110, 440, 180, 0, 1), PANEL, [
            stat_bar("Power", -20), stat_bar("Armour", -60), stat_bar("Speed", -100), stat_bar("Turning", -140)],
            comps=[comp("WeaponSelection", weapons=[f"/Showroom/Ship {i}" for i in range(4)],
                        details=[f"/Canvas/Ship Panel/Statistics/{n}" for n in ("Power", "Armour", "Speed", "Turning")],
                        weaponDetails=[{"name": SHIPS[i][0], "specialisedName": SHIPS[i][0], "Hp": s[0], "Armor": s[1], "Speed": s[2], "Turn": s[3]}
                                       for i, s in enumerate(STATS)])]),
        obj("Ship Lock", active=False, comps=[R(0.5, 0, 0, 190, 420, 60, 0.5, 0), image("#212121")],
            children=[label("Locked", "Locked", 30, "#ffcc80")]),
        label("Price", "", 28, "#fff59d", rect=R(0.5, 0, 0, 150, 420, 40, 0.5, 0)),
        button("Buy Button", R(0.5, 0, -230, 50, 240, 70, 0.5, 0), "#f9a825", "Buy", [ev("/Canvas/Ship Panel", "LockHandler", "BuyItem")], 30, active=False),
        button("Select Button", R(0.5, 0, 0, 50, 200, 70, 0.5, 0), "#2e7d32", "Select", [ev(h, "UI_Handler", "OnShipSelect")], 30),
        button("Driver Button", R(0.5, 0, 230, 50, 200, 70, 0.5, 0), "#1565c0", "Driver", [ev(h, "UI_Handler", "OnCharacterSelect")], 30),
        button("Back Button", R(0, 0, 30, 30, 180, 60), "#546e7a", "Back", [ev(h, "UI_Handler", "OnBack_Character_Clicked")], 28),
        notice("Not Enough Coins", "Not enough coins for this one yet.\nWin levels to earn more.",
               [ev(h, "UI_Handler", "OnOk_Click_Car", object="/Canvas/Ship Panel/Not Enough Coins")]),
    ], active=False, comps=[comp("LockHandler", type="Character_Selection", value=[s[2] for s in SHIPS],
                                 Buy="/Canvas/Ship Panel/Buy Button", Select="/Canvas/Ship Panel/Select Button",
                                 price="/Canvas/Ship Panel/Price", Locks=["/Canvas/Ship Panel/Ship Lock"],
                                 NotEnoughMoney="/Canvas/Ship Panel/Not Enough Coins")])

    tool_panel = panel("Tool Panel", stretch(), None, [
        label("Title", "Your driver", 48, rect=R(0.5, 1, 0, -24, 600, 60, 0.5, 1)),
        label("Hint", "The farmer drives every vehicle; the pitchfork comes with the farm.", 26, rect=R(0.5, 1, 0, -90, 1000, 40, 0.5, 1)),
        button("Use Button", R(0.5, 0, 120, 50, 220, 70, 0.5, 0), "#2e7d32", "Use", [ev(h, "UI_Handler", "OnWeaponSelect")], 30),
        button("Back Button", R(0.5, 0, -120, 50, 220, 70, 0.5, 0), "#546e7a", "Back", [ev(h, "UI_Handler", "OnBack_Weapon_Clicked")], 30),
    ], active=False)

    settings_panel = panel("Settings Panel", R(0.5, 0.5, 0, 0, 1240, 700), "#263238ff", settings_rows(h), active=False,
                           comps=[comp("SettingsScreen", message="/Canvas/Settings Panel/Message")])
    # The image of each steering button shows the sprite of its state.
    for b in settings_panel["children"]:
        if b["name"] in ("Drag Button", "Tilt Button"):
            b["components"][1]["fields"]["sprite"] = "textures/menu/%s.png" % ("drag_on" if b["name"] == "Drag Button" else "tilt_off")

    exit_dialog = panel("Exit Dialog", stretch(), "#000000aa", [
        panel("Box", R(0.5, 0.5, 0, 0, 520, 240), "#263238", [
            label("Question", "Leave the farm for today?", 30, rect=R(0.5, 1, 0, -30, 480, 60, 0.5, 1)),
            button("Yes Button", R(0.5, 0, -110, 30, 180, 64, 0.5, 0), "#c62828", "Yes", [ev(h, "UI_Handler", "OnYes")], 28),
            button("No Button", R(0.5, 0, 110, 30, 180, 64, 0.5, 0), "#2e7d32", "No", [ev(h, "UI_Handler", "OnNo")], 28)])
    ], active=False)

    def load_bar(name, y):
        return obj(name, comps=[R(0.5, 0.5, 0, y, 700, 26), image("#ffffff33"), comp("Slider", minValue=0, maxValue=100, interactable=False)])
    loading = panel("Loading Screen", stretch(), "#1b3a1fff", [
        label("Title", "Loading the farm...", 44, rect=R(0.5, 0.5, 0, 90, 800, 60)),
        # One bar for the whole load.
        load_bar("Loading Bar", -10),
        label("Tip", "Tip: a field is done once most of its tiles are worked.", 22, "#c5e1a5", rect=R(0.5, 0.5, 0, -100, 900, 40)),
    ], active=False)

    canvas_obj = canvas([
        panel("Coins", R(1, 1, -24, -20, 220, 56), PANEL, [coin_icon(),
            # The coin text carries its "$" like every coin figure in the game.
            label("Coins Text", "0", 30, "#ffffff", rect=R(1, 0.5, -14, 0, 160, 50, 1, 0.5), align="Right")]),
        main_panel, level_panel, ship_panel, tool_panel,
        panel("Spare Panel", stretch(), None, [], active=False),
        button("Privacy Button", R(1, 0, -20, 16, 200, 44), "#37474f", "Privacy", [ev(h, "UI_Handler", "OnPrivacyClick")], 20),
        # Over the coins and the privacy button: the settings fill the screen.
        settings_panel,
        notice("Ship Locked Notice", "This vehicle is still locked.\nBuy it in the garage first.",
               [ev(h, "UI_Handler", "OnOk_Click", object="/Canvas/Ship Locked Notice")]),
        notice("Tool Locked Notice", "This tool is not yours yet.",
               [ev(h, "UI_Handler", "OnOk_Click", object="/Canvas/Tool Locked Notice")]),
        exit_dialog, loading,
    ])
    menu = obj("Menu", comps=[
        comp("UI_Handler",
             UI=["/Canvas/Main Panel", "/Canvas/Level Panel", "/Canvas/Ship Panel", "/Canvas/Tool Panel", "/Canvas/Spare Panel", "/Canvas/Settings Panel"],
             moneyText=["/Canvas/Coins/Coins Text"], cameraTransform="/Main Camera", shipsPositions=[f"/Showroom/Ship {i}" for i in range(4)],
             distance=0, soldierCharacter="/Main Camera/Farmer", soldierWeapon="/Main Camera/Pitchfork",
             soundOn="/Canvas/Settings Panel/Sound Button/Sound On", soundOff="/Canvas/Settings Panel/Sound Button/Sound Off",
             soundSlider="/Canvas/Settings Panel/Sound Button/Sound Slider", Drag="/Canvas/Settings Panel/Drag Button", Tilt="/Canvas/Settings Panel/Tilt Button",
             DragOn="textures/menu/drag_on.png", DragOff="textures/menu/drag_off.png", TiltOn="textures/menu/tilt_on.png", TiltOff="textures/menu/tilt_off.png",
             loadingSlider=["/Canvas/Loading Screen/Loading Bar"],
             exitDialog="/Canvas/Exit Dialog", privacyBTN="/Canvas/Privacy Button", loadingImage="/Canvas/Loading Screen",
             characterLockPanel="/Canvas/Ship Locked Notice", weaponlockPanel="/Canvas/Tool Locked Notice",
             settingpanel="/Canvas/Settings Panel/Steering Tip"),
        comp("RewardedVideoManger", RewardedVideoObjects=videos)])
    write("MainMenu", [menu, main_camera, obj("Showroom", children=ships), scenery(), canvas_obj])

# ---------- Selection_Scene ----------
VEHICLES = [("Field Master 75", 0, "75 hp\nTop speed 32 km/h\nFuel tank 120 l\nFits every machine"),
            ("Row Runner 90", 400, "90 hp\nTop speed 36 km/h\nFuel tank 150 l\nFront loader ready"),
            ("Grain King", 900, "220 hp\nTop speed 25 km/h\nHeader 5.5 m\nGrain tank 7000 l"),
            ("Hay Hauler", 1400, "180 hp\nTop speed 80 km/h\nBed 6 t\nBest for deliveries"),
            ("Big Plough 150", 2200, "150 hp\nTop speed 40 km/h\nFuel tank 260 l\nPulls the widest plough")]

def selection_scene():
    h = "/Selection"
    vehicles = [
        tractor("Vehicle 0", [0, 0, 0], 200, "red", body_mat=M("tractor_paint")),
        tractor("Vehicle 1", [0, 0, 0], 200, "blue", active=False),
        harvester("Vehicle 2", [0, 0, 0], 200, "green", active=False),
        truck("Vehicle 3", [0, 0, 0], 200, "orange", active=False),
        tractor("Vehicle 4", [0, 0, 0], 200, "purple", scale=1.25, active=False),
    ]
    at = [0, 1.2, 0]
    views = [[-7, 3, -7], [7, 2.5, -7.5], [8.5, 3.5, 3], [-8, 4, 4.5], [2, 3, -10]]
    cams = [camera_obj(f"Showroom Camera {k}", views[k], at, active=(k == 4), fov=45) for k in range(5)]
    for k, c in enumerate(cams):
        c["rotation"] = look(views[k], at)
    points = [obj(f"Viewpoint {k}", views[k]) for k in range(5)]
    specs = []
    for i, (n, p, lines) in enumerate(VEHICLES):
        specs.append(panel(f"Spec {i}", R(1, 0.5, -30, 40, 330, 250, 1, 0.5), PANEL, [
            label("Heading", "Specifications", 26, "#ffe082", rect=R(0.5, 1, 0, -10, 300, 36, 0.5, 1)),
            label("Lines", lines, 22, rect=R(0.5, 1, 0, -56, 300, 180, 0.5, 1), align="TopLeft")], active=(i == 0)))
    paints = [button(f"Paint {i}", R(0.5, 0, -180 + 90 * i, 130, 70, 50, 0.5, 0), PAINTS[i][0], "",
                     [ev(h, "My_Selection", "Next_Tractor", int=i)]) for i in range(5)]
    shop = panel("Shop", stretch(), None, [
        label("Name", VEHICLES[0][0], 44, rect=R(0.5, 1, 0, -90, 700, 60, 0.5, 1)),
        label("Price", "$0", 30, "#fff59d", rect=R(0.5, 1, 0, -150, 400, 40, 0.5, 1)),
        button("Left Button", R(0, 0.5, 30, 0, 80, 120, 0, 0.5), "#37474f", "<", [ev(h, "My_Selection", "PreviousVehicle")], 44),
        button("Right Button", R(1, 0.5, -380, 0, 80, 120, 1, 0.5), "#37474f", ">", [ev(h, "My_Selection", "NextVehicle")], 44),
        obj("Lock", active=False, comps=[R(0.5, 0.5, 0, 60, 300, 70), image("#212121")], children=[label("Locked", "Locked", 34, "#ffcc80")]),
        button("Buy Button", R(0.5, 0, 0, 30, 260, 74, 0.5, 0), "#f9a825", "Buy", [ev(h, "My_Selection", "ShowDialogs")], 32, active=False),
        button("Play Button", R(0.5, 0, 0, 30, 260, 74, 0.5, 0), "#2e7d32", "Play", [ev(h, "My_Selection", "Play")], 32),
        label("Paint Label", "Paint (the first tractor)", 20, rect=R(0.5, 0, 0, 186, 400, 30, 0.5, 0)),
    ] + paints + specs + [
        button("Back Button", R(0, 0, 30, 30, 180, 60), "#546e7a", "Back", [ev(h, "My_Selection", "Back")], 28),
    ])
    canvas_obj = canvas([
        label("Title", "Choose your vehicle", 40, "#ffffff", rect=R(0.5, 1, 0, -20, 700, 56, 0.5, 1)),
        panel("Coins", R(1, 1, -24, -20, 240, 56), PANEL, [coin_icon(), label("Coins Text", "$ 0000", 30, align="Center", rect=stretch(50, 4, 6, 4))]),
        shop,
        panel("Cannot Buy Panel", stretch(), "#000000aa", [
            panel("Box", R(0.5, 0.5, 0, 0, 560, 240), "#263238", [
                label("Message", "This one cannot be bought now:\nnot enough coins, or it is yours already.", 24, rect=R(0.5, 1, 0, -24, 520, 110, 0.5, 1)),
                button("OK Button", R(0.5, 0, 0, 26, 200, 60, 0.5, 0), "#43a047", "OK", [ev(h, "My_Selection", "nobuy")], 28)])], active=False),
        notice("Short Cash Notice", "You need more coins.", [ev(h, "My_Selection", "Wait")]),
        panel("Loading Panel", stretch(), "#1b3a1fff", [
            label("Title", "Getting the vehicle ready...", 40, rect=R(0.5, 0.5, 0, 60, 800, 60)),
            obj("Loading Bar", comps=[R(0.5, 0.5, 0, 0, 700, 26), image("#ffffff33"), comp("Slider", minValue=0, maxValue=1, interactable=False)]),
            label("Percent", "0%", 26, rect=R(0.5, 0.5, 0, -44, 200, 40))], active=False),
    ])
    sp = "/Canvas/Shop"
    sel = obj("Selection", comps=[
        comp("SoundEmitter"),
        comp("My_Selection",
             totalEarningTxt="/Canvas/Coins/Coins Text", GunPrice=sp + "/Price", GunNameText=sp + "/Name",
             playButton=sp + "/Play Button", Lock=sp + "/Lock", BuyButton=sp + "/Buy Button", LoadingPanel="/Canvas/Loading Panel",
             insuficientCash="/Canvas/Short Cash Notice", leftButton=sp + "/Left Button", rightButton=sp + "/Right Button",
             GunList=[f"/Vehicles/Vehicle {i}" for i in range(5)], GunsPrice=[v[1] for v in VEHICLES],
             Specifications=[f"{sp}/Spec {i}" for i in range(5)], NameofGun=[v[0] for v in VEHICLES],
             loadingslider="/Canvas/Loading Panel/Loading Bar", loadingtext="/Canvas/Loading Panel/Percent",
             Shop=sp, GunPenal="/Canvas/Cannot Buy Panel",
             mycamera=[f"/Cameras/Showroom Camera {k}" for k in range(5)], camra_movecube=[f"/Viewpoints/Viewpoint {k}" for k in range(5)],
             Tractor1=M("tractor_paint"), Texure_My_Tractor1=[f"textures/menu/paint_{i}.png" for i in range(5)])])
    turntable = obj("Turntable", children=[mesh("Plate", "Cylinder", [0, 0.02, 0], [11, 0.04, 11], M("steel"))])
    write("Selection_Scene", [sel, obj("Vehicles", children=vehicles), obj("Cameras", children=cams),
                              obj("Viewpoints", children=points), turntable, scenery(), canvas_obj])

# ---------- Mood_Selection and Story_Selection ----------
def promo(kind, y=-24):
    return obj("Cross Promo", comps=[R(1, 1, -24, y, 110, 110, 1, 1), image("#ffffff", sprite="textures/menu/promo_0.png"),
                                      comp("Button", onClick=[ev("/Canvas/Cross Promo", kind, "OpenCrossPromoLink")]),
                                      comp(kind, Icons=[f"textures/menu/promo_{i}.png" for i in range(3)],
                                           IconURLs=["crossPromoApp1", "crossPromoApp2", "crossPromoApp3"])],
               children=[label("Caption", "More farms", 18, rect=R(0.5, 0, 0, -30, 140, 28, 0.5, 0))])

def backdrop(cam_pos, at):
    return [camera_obj("Main Camera", cam_pos, at), scenery(), tractor("Tractor", [0, 0, 4], 215, "red")]

def sliding(name, size, color, children):
    # Anchored to the bottom edge: the slide ends at (0, 0), the panel resting on it.
    return obj(name, comps=[comp("WidgetRect", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0],
                                 anchoredPosition=[0, -2000], sizeDelta=[size[0], size[1] + 30]), comp("ChaptersMoveAnimation")],
               children=[obj("Background", comps=[stretch(0, 30, 0, 0), image(color)])] + children)

def mood_selection():
    h = "/Mode"
    card = sliding("Mode Panel", [760, 330], "#263238", [
        label("Title", "Choose a mode", 44, rect=R(0.5, 1, 0, -20, 700, 60, 0.5, 1)),
        button("Career Button", R(0.5, 0.5, -180, 20, 300, 150), "#2e7d32", "Career\n30 story levels", [ev(h, "ModeSelections", "Mode_Selection_")], 30),
        button("Free Farming", R(0.5, 0.5, 180, 20, 300, 150), "#8d6e2f", "Free farming\nno clock", [ev(h, "ModeSelections", "Free_Farming")], 26),
        button("Back Button", R(0.5, 0, 0, 50, 200, 60, 0.5, 0), "#546e7a", "Back", [ev(h, "ModeSelections", "Back")], 28),
    ])
    write("Mood_Selection", [obj("Mode", comps=[comp("ModeSelections")])] + backdrop([8, 3.5, -4], [0, -1.2, 4]) +
          [canvas([card, promo("CrossPromo")])])

def story_selection():
    h = "/Story"
    card = sliding("Chapter Panel", [820, 330], "#3e2723", [
        label("Title", "Chapter one: the old farm", 40, rect=R(0.5, 1, 0, -20, 780, 56, 0.5, 1)),
        label("Story", "Grandfather's fields lie fallow. Plough them, sow them and\nbring in the harvest before the season ends.",
              24, "#ffe0b2", rect=R(0.5, 1, 0, -86, 760, 100, 0.5, 1)),
        button("Story Button", R(0.5, 0, 120, 60, 260, 74, 0.5, 0), "#2e7d32", "Start the story", [ev(h, "Story_Selectins_", "StorySelection_")], 28),
        button("Back Button", R(0.5, 0, -140, 60, 200, 74, 0.5, 0), "#546e7a", "Back", [ev(h, "Story_Selectins_", "Back")], 28),
    ])
    write("Story_Selection", [obj("Story", comps=[comp("Story_Selectins_")])] + backdrop([-7, 3, -3], [0, -1.2, 4]) +
          [canvas([card, promo("Cross_promotion")])])

if __name__ == "__main__":
    write_materials()
    for i in range(5): paint_texture(i)
    for i in range(3): icon(i)
    for n, on in (("drag_on", True), ("drag_off", False), ("tilt_on", True), ("tilt_off", False)): toggle_icon(n, on)
    main_menu(); selection_scene(); mood_selection(); story_selection()
