"""The open farm scene (assets/scenes/FreeFarm.json): the shared world, the vehicles and
the machine yard of the gameplay scene, three fields that go through the crop year,
the pump, the market and a HUD with the task board. Written by make_campaign.py."""
from make_campaign import (PANEL, beside_icon, button, hud_icon, camera, click, comp, fader_animator, image, label, machine_yard, mesh, obj, rect,
                           stretch, text, trigger, vehicles, world, write, arrow_pointer)

FARM = "/Managers/Farm"
LEVEL = "/Managers/Level"
VEHICLES = ("Tractor", "Harvester", "BigHarvester", "Truck", "Loader")
# Showroom slot of each vehicle (0: the farm's own, always there).
SLOTS = {"Tractor": 1, "Harvester": 0, "BigHarvester": 0, "Truck": 4, "Loader": 5}
# Each harvester faces the field of its crop across the farmyard.
PARKING = {"Tractor": ([-56, 0, -34], 270), "Harvester": ([-12, 0, -6], 0), "BigHarvester": ([-90, 0, -8], 0),
           "Truck": ([-20, 0, -34], 90), "Loader": ([-10, 0, -34], 90)}
# name, crop, corner (x, z), tiles across x and z
FIELDS = [("Field 1", "Wheat", (-100, 20), 10, 8), ("Field 2", "Corn", (-20, 20), 10, 8), ("Field 3", "Wheat", (-100, 70), 10, 8)]
MARKET = [225, 0, -46]
PUMP = [8, 0, -110]


def field(i, name, crop, corner, nx, nz):
    x, z = corner
    return obj("Field%d" % (i + 1), pos=[x, 0, z], about="%s: %s, %d x %d tiles of 2 m." % (name, crop.lower(), nx, nz), comps=[
        comp("Field_Manager", farmType=crop, cropStatus="Cultivated", fieldProperties="materials/world/%s_field.json" % crop.lower(),
             OnStart=True)],
        children=[{"name": "Tile", "template": "farm/tile", "repeat": {"count": [nx, 1, nz], "step": [2, 0, 2]}}])


# The story's scripted-event behaviours on the vehicles; the farm has no events.
STORY_ONLY = {"Big_Truck_Detect", "tigger_objects"}


def farm_vehicles():
    v = vehicles()
    for child in v["children"]:
        child["components"] = [c for c in child["components"] if c["type"] not in STORY_ONLY]
        pos, yaw = PARKING[child["name"]]
        child["position"], child["rotation"] = pos, [0, yaw, 0]
        if child["name"] in ("Harvester", "BigHarvester"):
            child["children"].append(arrow_pointer())
            for c in child["components"]:
                if c["type"] == "FarmingMachinery" and child["name"] == "BigHarvester":
                    c["fields"]["_machineType"] = "Harvestor_Wheat"
            # Not "Tractor": a harvester must not hitch the machines of the yard.
            child["tag"] = "Player"
    return v


def yard():
    y = machine_yard()
    # The headers stay out: a header once hitched to the tractor cannot be dropped again,
    # and the farm's two harvesters carry their own.
    y["children"] = [c for c in y["children"] if "Header" not in c["name"]]
    return y


def managers():
    level = comp("Level_Manager", levelTable=False,
                 playerVehicles=["/Vehicles/" + n for n in VEHICLES], playerCamera="/CameraRig/Camera",
                 playerTools=["/MachineYard/" + c["name"] for c in yard()["children"]],
                 FadeImg="/HUD/Fader", audio="/Managers/Audio")
    audio = comp("AudioManager", backgroundMusic="sounds/music/level.json", musicVolume=0.5, gameSounds=[
        {"soundName": "Button", "sound": "sounds/ui/button.json"}, {"soundName": "TaskComplete", "sound": "sounds/ui/task_complete.json"}])
    farm = comp("FreeFarm",
                fields=[{"field": "/Fields/Field%d" % (i + 1), "name": f[0], "task": "/HUD/Board/Row%d/Task" % i,
                         "status": "/HUD/Board/Row%d/Status" % i, "row": "/HUD/Board/Row%d" % i} for i, f in enumerate(FIELDS)],
                vehicles=[{"vehicle": "/Vehicles/" + n, "slot": SLOTS[n]} for n in VEHICLES],
                wheatHarvester="/Vehicles/BigHarvester", cornHarvester="/Vehicles/Harvester",
                trolley="/MachineYard/Trolly", market="/Places/Market", pump="/Places/Pump",
                farmJob="/HUD/Board/Job/Text", coinsText="/HUD/TopBar/Coins/Text", fuelText="/HUD/TopBar/Fuel/Text",
                grainText="/HUD/TopBar/Grain/Text", pausePanel="/HUD/Pause")
    return obj("Managers", children=[
        obj("Level", comps=[level]), obj("Audio", comps=[comp("SoundEmitter"), audio]),
        # The arrow and the pod point where the task board's job is done.
        obj("Guide", comps=[comp("ObjectiveGuide", fieldEnough=100, pod="/Managers/Pod", aim="/Managers/Guide/Aim")],
            children=[obj("Aim")]),
        obj("Pod", comps=[comp("TargetPod")]),
        obj("Farm", comps=[farm])])


def places():
    return obj("Places", children=[
        obj("Market", template="world/zone", pos=MARKET, active=False, comps=[
            comp("DetectTriggerTag", tagtoDetect=["Tractor"], machineType="Trolly", HasDirection=False)]),
        obj("Pump", pos=PUMP, about="Stopping within the farm's pumpReach of it buys fuel.")])


def hud():
    def box(name, anchor, pos, size, caption, colour, font=26, icon=None):
        if icon:
            return obj(name, comps=[rect(anchor, pos, size, anchor), image(PANEL)], children=[
                hud_icon(icon), obj("Text", comps=[beside_icon(), text(caption, font, colour)])])
        return obj(name, comps=[rect(anchor, pos, size, anchor), image(PANEL)], children=[label("Text", caption, font, colour)])

    rows = []
    for i, (name, crop, _, _, _) in enumerate(FIELDS):
        rows.append(obj("Row%d" % i, comps=[rect((0, 1), (10, -96 - 64 * i), (400, 58), (0, 1)), image("#22313f"),
                                              comp("Button", onClick=[click(FARM, "FreeFarm", "ChooseField", int=i)], navigable=False)],
                        children=[obj("Task", comps=[rect((0, 1), (10, -4), (380, 28), (0, 1)), text(name, 22, "#ffffff", "Left")]),
                                  obj("Status", comps=[rect((0, 0), (10, 4), (380, 24), (0, 0)), text("", 18, "#b8e0b8", "Left")])]))
    board = obj("Board", comps=[rect((0, 1), (20, -84), (420, 100 + 64 * len(FIELDS)), (0, 1)), image(PANEL)], children=[
        obj("Title", comps=[rect((0, 1), (10, -6), (400, 30), (0, 1)), text("TASKS  (T: next field)", 20, "#ffe27a", "Left")]),
        obj("Job", comps=[rect((0, 1), (10, -36), (400, 54), (0, 1))], children=[
            obj("Text", comps=[stretch(), text("", 18, "#ffffff", "TopLeft")])])] + rows)
    controls = obj("Controls", comps=[stretch()], children=[
        button("PauseButton", "II", (1, 1), (-20, -84), (64, 64), [click(FARM, "FreeFarm", "Pause")], PANEL, 30),
        button("MachineButton", "N: MACHINE ON/OFF", (1, 0), (-20, 20), (250, 70), [click(LEVEL, "Level_Manager", "ActivateMachine")], "#e07b24", 22),
        obj("MountHint", comps=[rect((1, 0), (-290, 20), (250, 70), (1, 0)), image(PANEL)], children=[label("Text", "M: MOUNT / DROP", 22)]),
        button("VehicleButton", "V: VEHICLE", (1, 0), (-560, 20), (200, 70), [click(FARM, "FreeFarm", "NextVehicle")], "#2f63b6", 22),
        obj("Joystick", comps=[rect((0, 0), (20, 20), (260, 80), (0, 0)), image(PANEL)], children=[label("Text", "ARROWS / WASD: DRIVE", 20)])])
    for b in controls["children"]:
        for c in b.get("components", []):
            if c["type"] == "Button":
                c.setdefault("fields", {})["navigable"] = False
    pause = obj("Pause", active=False, comps=[rect((0.5, 0.5), (0, 0), (620, 360)), image("#14202cff")], children=[
        obj("Title", comps=[rect((0.5, 1), (0, -20), (580, 60), (0.5, 1)), text("PAUSED", 40, "#ffffff")]),
        obj("Text", comps=[rect((0.5, 0.5), (0, 40), (560, 80)), text("The farm is saved as you work it.", 22, "#b8c7d6")]),
        button("Resume", "RESUME", (0.5, 0), (0, 120), (260, 60), [click(FARM, "FreeFarm", "Resume")]),
        button("Menu", "MAIN MENU", (0.5, 0), (0, 40), (260, 60), [click(FARM, "FreeFarm", "MainMenu")], "#2f63b6")])
    top = obj("TopBar", comps=[comp("WidgetRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], anchoredPosition=[0, -8], sizeDelta=[-20, 64])], children=[
        box("Coins", (0, 0.5), (0, 0), (200, 60), "$ 0000", "#ffd24a", 32, icon="coins"),
        box("Fuel", (0, 0.5), (210, 0), (210, 60), "FUEL", "#ffffff", icon="fuel"),
        box("Grain", (0, 0.5), (430, 0), (330, 60), "GRAIN", "#f0d77a", 22),
        obj("Mode", comps=[rect((0, 0.5), (770, 0), (220, 60), (0, 0.5)), text("FREE FARMING", 26, "#ffe27a")])])
    indicators = [
        obj("MachineReady", active=False, comps=[rect((0, 0), (20, 170), (230, 44), (0, 0)), image("#2f9d45")], children=[label("Text", "MACHINE ON", 22)]),
        obj("MachineMounted", active=False, comps=[rect((0, 0), (20, 120), (230, 44), (0, 0)), image("#2f63b6")], children=[label("Text", "MACHINE MOUNTED", 20)])]
    # The driven vehicle's icon beside the vehicle button.
    icons = ["textures/world/icon_%s.png" % n for n in ("tractor", "harvester", "harvester", "truck", "loader")]
    # The direction pod round it, as in the story.
    choice = [obj("Pod", comps=[rect((1, 0), (-5, 95), (130, 130), (1, 0)), image(PANEL),
                                comp("PodDial", pod="/Managers/Pod", view="/CameraRig/Camera", bead="/HUD/Pod/Bead", radius=52)], children=[
                  obj("Ahead", comps=[rect((0.5, 1), (0, -2), (4, 10), (0.5, 1)), image("#b8c7d6")]),
                  obj("Bead", active=False, comps=[rect((0.5, 0.5), (0, 52), (20, 20)), image("#ffcc00")])]),
              obj("VehicleChoice", comps=[rect((1, 0), (-40, 130), (60, 60), (1, 0)), comp("Image", color="#ffffff")]),
              obj("VehicleHighlights", comps=[rect((1, 0), (-141, 130), (6, 60), (1, 0))], children=[
                  obj("Choice%d" % i, active=False, comps=[stretch(), image("#ffd24a")]) for i in range(5)])]
    hud_fields = dict(machineReady="/HUD/MachineReady", machineMounted="/HUD/MachineMounted", changeVehicle="/HUD/VehicleChoice",
                      vehicleSelection=["/HUD/VehicleHighlights/Choice%d" % i for i in range(5)], vehicleSprites=icons)
    # As the story's HUD: a larger interface scale stops where the panels would no longer fit.
    return obj("HUD", comps=[comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
                                  minimumSize=[840, 460]),
                             comp("vHUDController", **hud_fields)],
               children=[top, board, controls] + indicators + choice + [pause,
                   obj("Fader", comps=[stretch(), comp("Image", _enabled=False, color="#00000000", raycastTarget=False), fader_animator(),
                                       comp("ImageFader", anim="/HUD/Fader", img="/HUD/Fader")])])


def write_scene():
    roots = [managers()] + camera() + [farm_vehicles(), yard(), places(), world(),
             obj("Fields", children=[field(i, *f) for i, f in enumerate(FIELDS)]), hud()]
    write("scenes/FreeFarm.json", {"about": "The open farm: no clock; three fields through the crop year, the machine yard, the pump and the market.",
                                   "objects": roots})
