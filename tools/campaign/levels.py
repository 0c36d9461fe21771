"""First drafts of the 30 level files (assets/levels/LevelNN.json). Written only when
missing: once written, the level files are the designers' own."""
import os

from make_campaign import comp, dumps, mesh, obj, trigger

HUD_BAR = "/HUD/Game/FieldProgress"
MANAGER = "/Managers/Level"
TRACTOR = "/Vehicles/Tractor"
TRUCK = "/Vehicles/Truck"

# Field corners (x, z); tiles are 2 m and grow along +x and +z.
SPOT = {"A": (-100, 20), "B": (-20, 20), "C": (-100, 70), "D": (-20, 70), "E": (60, 20)}
PEN = [-130, 0, -75]
MARKET = [225, 0, -46]


def field(name, crop, status, spot, nx, nz, blocks=None):
    """A field of 2 m tiles from the spot's corner: one nx x nz block, or blocks of
    (x tiles, z tiles, nx, nz) offsets and sizes for other shapes (an L, two plots, a
    ring round an obstacle). Its children are its tiles and nothing else."""
    x, z = SPOT[spot]
    blocks = blocks or [(0, 0, nx, nz)]
    tiles = sum(bx * bz for _, _, bx, bz in blocks)
    shape = "%d x %d tiles" % (nx, nz) if len(blocks) == 1 else "%d tiles in %d blocks" % (tiles, len(blocks))
    children = [{"name": "Tile" if i == 0 else "Tile%c" % (ord("A") + i), "template": "farm/tile", "position": [2 * ox, 0, 2 * oz],
                 "repeat": {"count": [bx, 1, bz], "step": [2, 0, 2]}} for i, (ox, oz, bx, bz) in enumerate(blocks)]
    for c in children:
        if c["position"] == [0, 0, 0]: del c["position"]
    note = "the repeat count is its size" if len(blocks) == 1 else "the repeat counts are its size"
    return obj(name, pos=[x, 0, z], about="%s field, %s of 2 m (%s)." % (crop, shape, note), comps=[
        comp("Field_Manager", farmType=crop, cropStatus=status, fieldProperties="materials/world/%s_field.json" % crop.lower(), OnStart=True)],
        children=children)


def field_arrow(name, spot, nx, nz, active=False):
    x, z = SPOT[spot]
    return obj(name, template="world/arrow", pos=[x + nx - 1, 0, z + nz - 1], active=active)


def zone(name, pos, tags=("Tractor",), machine="Trolly", active=False, cargo=None, taken=None):
    """cargo: what the trolley takes on at the zone ("" empties it there); None: neither."""
    comps = [comp("DetectTriggerTag", tagtoDetect=list(tags), machineType=machine)]
    if cargo is not None:
        comps.append(comp("CargoStop", cargo=cargo, **({"taken": taken} if taken else {})))
    return obj(name, template="world/zone", pos=pos, active=active, comps=comps)


def tagged(name, tag, pos, colour="checkpoint", active=None, size=(8, 4, 8)):
    return obj(name, tag=tag, pos=pos, active=active, comps=[trigger(list(size), [0, size[1] / 2, 0])], children=[
        mesh("Pad", [0, 0.03, 0], [size[0], 0.05, size[2]], colour)])


def checkpoints(points, final):
    cps = [obj("CP%d" % i, template="world/checkpoint", pos=p, active=(i == 0)) for i, p in enumerate(points)]
    return [obj("Route", comps=[comp("My_CheckPoints", Main_Parent="Checkpoints", finalPoint=final)]),
            obj("Checkpoints", children=cps)]


def header(name, kind, pos, rot=0):
    return obj(name, template="machines/" + kind, pos=pos, rot=rot)


def script(type_, **fields):
    fields.setdefault("parent", MANAGER)
    return obj("Objective", comps=[comp(type_, **fields)])


def fields_of(name, crop_status, wheat=False, corn=False):
    return dict(checkWheat=wheat, checkCorn=corn, _wheatField=name, _cornField=name,
                _wheatCropStatus=crop_status, _cornCropStatus=crop_status)


def l1(kind, machine, status, spot, nx, nz, texts, type_="L1_Script", blocks=None, extra=()):
    """extra: scenery placed from the field's corner (a hedge between plots, a pond)."""
    f = field("Field", "Wheat", status, spot, nx, nz, blocks)
    x, z = SPOT[spot]
    scenery = [obj("Scenery", pos=[x, 0, z], children=list(extra))] if extra else []
    extra = {"Progress_Slider": HUD_BAR, "Buttons_Front": []} if type_ == "L1_Script" else {}
    return [f] + scenery + [field_arrow("FieldArrow", spot, nx, nz),
            script(type_, _machineType=machine, Objectives=[False, False], Objectives_Text=texts, Activities=[],
                   Arrow2="FieldArrow", **fields_of("Field", status, wheat=True), **extra)]


def l7(spot, nx, nz, header_text="Hitch the corn header in the machine yard (M), switch it on (N) and harvest the corn field"):
    return [field("Field", "Corn", "Riped", spot, nx, nz),
            zone("PenZone", PEN, cargo="Animals"), zone("MarketZone", MARKET, cargo=""),
            obj("MarketFlag", template="world/arrow", pos=[MARKET[0], 0, MARKET[2] + 6], active=False),
            obj("Arrow2", template="world/arrow", pos=[-60, 0, -18], active=False),
            obj("Arrow3", template="world/arrow", pos=[PEN[0], 0, PEN[2] + 6], active=False),
            obj("Arrow4", template="world/arrow", pos=[MARKET[0] - 8, 0, MARKET[2]], active=False),
            script("L7_Script", Objectives=[False] * 4, Activities=["Field", "Field", "Field", TRACTOR, "Field", "PenZone", "MarketZone", "MarketFlag"],
                   Objectives_Text=[header_text, "Drop the header (M) and hitch the trolley",
                                    "Drive to the animal pen and load the animals", "Deliver the animals to the city market"],
                   Arrow2="Arrow2", Arrow3="Arrow3", Arrow4="Arrow4", Progress_Slider=HUD_BAR, Button_front=[], count=0,
                   **fields_of("Field", "Riped", corn=True))]


def l10(vehicle, zone1, zone2, texts, tags=("Tractor",), inside_zone1=None, cargo=None):
    first = zone("Zone1", zone1, tags, cargo=cargo)
    if inside_zone1:
        first["children"] = [inside_zone1]
    return [first, zone("Zone2", zone2, tags, cargo=None if cargo is None else ""),
            obj("Flag", template="world/arrow", pos=[zone2[0], 0, zone2[2] + 6], active=False),
            obj("Arrow2", template="world/arrow", pos=[zone1[0], 0, zone1[2] + 6], active=False),
            obj("Arrow3", template="world/arrow", pos=[zone2[0] - 8, 0, zone2[2]], active=False),
            script("L10_Script", Objectives=[False] * 3, Activities=[vehicle, "Zone1", "Zone2", "Flag"], Objectives_Text=texts,
                   Arrow2="Arrow2", Arrow3="Arrow3", Button_front=[])]


def l2(vehicle, zone_pos, text, tags=("Tractor",), next_check=None):
    f = dict(Objectives=[False, False], Activities=[vehicle, "Zone"], Objectives_Text=[text])
    if next_check: f["NextCheck"] = next_check
    return [zone("Zone", zone_pos, tags), script("L2_Script", **f)]


def rings(points):
    """Sound rings along a road: the vehicle's New_CheckPoint chimes and hides each one
    it drives through; they guide, they do not gate the level."""
    return [obj("Ring%d" % i, tag="newcheck", pos=p, comps=[trigger([7, 4, 7], [0, 2, 0])], children=[
        mesh("Bar", [0, 4.6, 0], [0.5, 0.5, 7.5], "arrow"), mesh("Glow", [0, 2.3, 0], [0.05, 4.4, 7], "checkpoint"),
        mesh("PoleL", [0, 2.3, -3.6], [0.35, 4.6, 0.35], "arrow", "Cylinder"), mesh("PoleR", [0, 2.3, 3.6], [0.35, 4.6, 0.35], "arrow", "Cylinder")])
            for i, p in enumerate(points)]


def traffic(name, colour, west=-200, east=190, start_east=True, speed=8, bus=False):
    """A car (or a bus) looping the main road: west on the north lane, east on the south
    lane, giving way to the player's vehicles (TrafficCar); its solid body stops a
    vehicle that drives into it."""
    north, south = -35.5, -44.5
    loop = [[east, 0, north], [west, 0, north], [west, 0, south], [east, 0, south]]
    if not start_east:
        loop = loop[2:] + loop[:2]
    size = [2.6, 3.0, 10] if bus else [1.9, 1.5, 4.2]
    look = [mesh("Body", [0, size[1] / 2 + 0.3, 0], size, colour),
            mesh("Windows", [0, size[1] * 0.75 + 0.3, 0.2], [size[0] + 0.04, size[1] * 0.3, size[2] * 0.7], "glass")] + [
            mesh("Wheel", [x, 0.4, z], [0.8, 0.3, 0.8], "tyre", "Cylinder", rot=[0, 0, 90])
            for x in (-size[0] / 2, size[0] / 2) for z in (-size[2] * 0.32, size[2] * 0.32)]
    return obj(name, pos=loop[0], comps=[
        comp("Body", isKinematic=True), comp("BoxCollider", size=[size[0], size[1], size[2]], center=[0, size[1] / 2 + 0.3, 0]),
        comp("TrafficCar", route=loop, speed=speed, yieldTo=["/Vehicles/" + v for v in ("Tractor", "Harvester", "BigHarvester", "Truck", "Loader")])],
        children=look)


def haul(zone_pos, text, pad_name, pad_tag, pad_pos, zone_tags=("Tractor",), vehicle=TRACTOR, machine="Trolly", cargo=None,
         taken=None, steps=()):
    """Fetch the trolley (the truck is one), reach a zone; the zone then shows the pad
    whose tagged event ends the level (L2_Script's NextCheck). cargo: what the trolley
    takes on at the zone; taken: the level's objects that go onto it there; steps: the
    banners once the trolley is hitched and once the zone is reached."""
    z = zone("Zone", zone_pos, zone_tags, machine=machine, cargo=cargo, taken=taken)
    return [z, tagged(pad_name, pad_tag, pad_pos, "zone", active=False),
            script("L2_Script", Objectives=[False, False], Activities=[vehicle, "Zone"], Objectives_Text=[text] + list(steps),
                   NextCheck=pad_name)]


def accident(zone_pos, bus_pos, cam_pos, cam_rot):
    """A bus crashes across the track when the tractor drives in (Accident_CutScene):
    the view cuts to a camera by the road, the HUD goes, the tractor stands for five
    seconds and smoke rises from the second."""
    bx, by, bz = bus_pos
    crash = {"name": "Base", "states": [{"name": "Crash", "duration": 2.5, "tracks": [
        {"property": "position", "keys": [[0, bx - 24, by, bz], [1.4, bx, by, bz], [2.5, bx + 1.5, by, bz]]},
        {"property": "rotation", "keys": [[0, 0, 90, 0], [1.4, 0, 90, 0], [2.5, 0, 100, 75]]}]}]}
    return [
        obj("CrashBus", pos=[bx - 24, by, bz], rot=90, comps=[comp("StateAnimator", _enabled=False, layers=[crash])], children=[
            mesh("Body", [0, 1.6, 0], [2.6, 3.0, 10], "yellow"), mesh("Windows", [0, 2.3, 0], [2.65, 0.8, 9], "glass")]),
        obj("CrashSmoke", active=False, pos=[bx, by + 2, bz], comps=[
            comp("ParticleEffect", color=[0.35, 0.35, 0.38, 0.7], size=1.6, emissionRate=20, lifetime=2.5, startSpeed=1.8)]),
        obj("CrashCamera", active=False, pos=cam_pos, rot=cam_rot, comps=[comp("Camera", fieldOfView=55, farClip=600, background="#9cc8ec")]),
        obj("CrashZone", pos=zone_pos, comps=[trigger([16, 4, 16], [0, 2, 0]), comp("Accident_CutScene",
            bus="CrashBus", followcam="/CameraRig", cam="CrashCamera", canvas="/HUD", tractor=TRACTOR, smoke="CrashSmoke")])]


def default(fields, texts, wheat=False, corn=False, arrow=None):
    names = [f["name"] for f in fields]
    w = names[0]
    c = names[-1]
    f = dict(Objectives=[False], Objectives_Text=texts, checkWheat=wheat, checkCorn=corn, _wheatField=w, _cornField=c,
             _wheatCropStatus="Riped", _cornCropStatus="Riped")
    if arrow: f["Arrow2"] = arrow
    return fields + [script("Default_Script", **f)]


LEVELS = []


def level(about, *children):
    LEVELS.append((about, list(children)))


# 0: truck, spawn 0
level("New: driving, the direction arrow over the vehicle and the pod on the HUD. Drive the truck east to the crossroads and south to the fuel station; stop on the yellow pad at the pump. L2_Script: the truck counts as a load carrier, the pad is its zone.",
      *l2(TRUCK, [6, 0, -104], "Drive the truck to the fuel pump", tags=("Player",)))
# 1: truck, spawn 1
level("New: sound rings, and traffic. Drive the truck east along the main road through the yellow rings, which chime as you pass, to the pad past the farm, then on to the city market; cars drive the road both ways (TrafficCar) and stop the truck if it runs into them. L10_Script with two zones.",
      traffic("CarRed", "red"), traffic("CarBlue", "blue", start_east=False),
      *rings([[-20, 0, -40], [20, 0, -40], [60, 0, -40]]),
      *l10(TRUCK, [100, 0, -40], MARKET, ["Drive east along the main road", "Drive through the yellow rings to the pad past the farm", "Keep going to the city market"], tags=("Player",)))
# 2: tractor, spawn 2
level("New: the tractor, and a checkpoint chain along the roads that the arrow follows. Drive the tractor through the blue checkpoints to the showroom; parking at its door (tag parkanim1) wins.",
      *checkpoints([[0, 0, -62], [40, 0, -106]], "ShowroomDoor"),
      tagged("ShowroomDoor", "parkanim1", [80, 0, -106], "zone", active=False))
# 3: truck, spawn 3, the loading ramp shown
level("New: parking the truck on a marked bay. Bring the truck from the village to the loading ramp at the farm, where the loader waits; the pad at the ramp (tag salajpark) wins.",
      mesh("WaitingLoader", [-30, 2.0, -58], [1.8, 1.2, 2.8], "orange"),
      tagged("RampPark", "salajpark", [-30, 0, -45], "zone"))
# 4: loader, spawn 9
level("New: the loader, and handing over. Drive the loader west along the main road into the village store barn's door (tag cube3): the loader is put away and the truck is ready for the next job.",
      tagged("StoreDoor", "cube3", [-205, 0, -64], "zone"))
# 5: truck, spawn 4, ramp and village sign shown
level("New: a gate on the way and a second stop. Drive the truck from the city end of the road through the village gate (DetectTrigger) to the store yard (L2_Script zone); the yard then opens the store's loading door (NextCheck), where the loader is taken off the truck (tag cube4).",
      obj("VillageGate", pos=[-150, 0, -40], comps=[trigger([8, 4, 8], [0, 2, 0]), comp("DetectTrigger")], children=[
          mesh("Pad", [0, 0.03, 0], [8, 0.05, 8], "zone"), mesh("Arch", [0, 5, 0], [9, 0.5, 0.5], "green"),
          mesh("PostL", [-4.5, 2.5, 0], [0.4, 5, 0.4], "wood"), mesh("PostR", [4.5, 2.5, 0], [0.4, 5, 0.4], "wood")]),
      tagged("StoreDoor", "cube4", [-205, 0, -64], "zone", active=False),
      *l2(TRUCK, [-185, 0, -40], "Drive through the village gate to the store yard", tags=("Player",), next_check="StoreDoor"))
# 6: loader, spawn 10
level("New: changing vehicles on the way. Park the loader in the village store (tag cube5): the tractor takes over there and the truck stands parked by the store; drive the tractor home along the main road to the farm barn, whose door (tag endgame) wins.",
      tagged("LoaderBay", "cube5", [-205, 0, -64], "zone"),
      tagged("BarnDoor", "endgame", [-25, 0, -7], "zone"))
# 7: plaining
level("New: the tractor tutorial. Fetch the plainer (the M button lights up at it), switch it on (then N lights up) and clear the field north of the farm until the field bar passes its mark. Tractor_Tutorial_Script teaches the steps; Default_Script wins the level at 71 percent.",
      field("Field", "Wheat", "Cultivated", "A", 8, 8), field_arrow("FieldArrow", "A", 8, 8),
      obj("Objective", comps=[comp("Default_Script", parent=MANAGER, Objectives=[False], Objectives_Text=["Clear the field with the plainer"],
                                   Arrow2="FieldArrow", **fields_of("Field", "Cultivated", wheat=True))]),
      obj("Tutorial", comps=[comp("Tractor_Tutorial_Script", parent=MANAGER, Objectives=[False], Activities=[], _machineType="Plaining_Machine",
                                  Objectives_Text=["Switch the plainer on (N) and drive over the field until the bar passes the mark"],
                                  **fields_of("Field", "Cultivated", wheat=True))]))
# 8: ploughing, with the fuel stop
level("New: the fuel stop, then ploughing. Start at the fuel station: the pad on the road fills the tank (tag cube7, ten seconds). Then hitch the plough (red) in the machine yard and plough the field east of the lane. L1_Script.",
      tagged("FuelStop", "cube7", [0, 0, -117], "zone", size=(8, 4, 6)),
      *l1("plough", "Plowing_Machine", "Plained", "B", 9, 8,
          ["Fill up at the pump, then fetch the plough", "Plough the field: switch the plough on (N) and drive over it", "Tank full! Now hitch the plough in the machine yard"]))
# 9: seeding
level("New: sowing. Hitch the seeder (yellow) and sow the ploughed field north of the farm. L1_Script.",
      *l1("seeder", "Seeding_Machine", "Plowed", "A", 10, 8,
          ["Hitch the seeder in the machine yard: press M at it", "Sow the field: switch the seeder on (N) and drive over it", "Well done"]))
# 10: watering
level("New: watering. Hitch the watering tank (blue) and water the sown field east of the lane. L1_Script.",
      *l1("waterer", "Watering_Machine", "SowedSeeds", "B", 10, 9,
          ["Hitch the watering tank in the machine yard", "Water the field: switch the tank on (N) and drive over it", "Well done"]))
# 11: spraying
level("New: spraying, on the far field. Hitch the sprayer (green) and spray the far field, north of the first ones. L1_Script1.",
      *l1("sprayer", "Spraying_Machine", "Waterd", "C", 10, 10,
          ["Hitch the sprayer in the machine yard", "Spray the far field: switch the sprayer on (N) and drive over it", "Well done"], type_="L1_Script1"))
# 12: wheat harvest with a header on the tractor
level("New: harvesting with a header, taught step by step. Hitch the wheat header at the shed just north of the start (press M) and harvest the ripe wheat east of the lane. Tutorial_Script: the level is won at 71 percent.",
      obj("Shed", pos=[-10, 0, 8], children=[mesh("Roof", [0, 4, 0], [9, 0.3, 6], "roof"),
          mesh("PostL", [-4.3, 2, 0], [0.3, 4, 0.3], "wood"), mesh("PostR", [4.3, 2, 0], [0.3, 4, 0.3], "wood")]),
      obj("ShedDoor", pos=[-10, 0, 5], comps=[comp("StateAnimator", parameters=[{"name": "open", "value": True}],
          layers=[{"name": "Base", "states": [{"name": "Open", "duration": 1}]}])]),
      header("WheatHeader", "WheatHeader", [-10, 0, 8]),
      field("Field", "Wheat", "Riped", "B", 10, 10),
      zone("FieldZone", [-2, 0, 14], machine="Harvestor_Wheat"),
      script("Tutorial_Script", Objectives=[False] * 5, Activities=["ShedDoor", "Field", "Field", "Field", "FieldZone"],
             Objectives_Text=["The shed is open: drive to the wheat header", "Hitch the wheat header: press M at it",
                              "Switch the header on: press N", "Drive into the field", "Harvest until the bar is full"],
             Button_front=[], controls_off=[], Progress_Slider=HUD_BAR, **fields_of("Field", "Riped", wheat=True)))
# 13: sell wheat in the city
level("New: selling. Hitch the trolley, load the wheat at the farm silo (L2_Script zone); the market stall in the city then opens (NextCheck) and selling there (tag cube2) wins.",
      *haul([-6, 0, -4], "Hitch the trolley and load the wheat at the farm silo, then sell it at the city market", "MarketStall", "cube2", MARKET,
            cargo="Grain", steps=["Load the wheat at the farm silo", "Sell the wheat at the city market"]))
# 14: corn with harvester 1
level("New: the corn harvester, a vehicle that is its own machine. Harvest the corn field north of the farm with the corn harvester to 71 percent. Default_Script.",
      *default([field("Field", "Corn", "Riped", "A", 10, 10)], ["Switch the harvester on (N) and harvest the corn field"], corn=True, arrow="FieldArrow"),
      field_arrow("FieldArrow", "A", 10, 10))
# 15: both crops with the big harvester
level("New: two crops in one level, changing the big harvester's header between them. Harvest the corn field first, then change to the wheat header on the stand by the lane (press M) and harvest the wheat field north of it. Default_Script with both fields.",
      header("WheatHeader", "WheatHeader", [-70, 0, 52], 0),
      *default([field("Wheat", "Wheat", "Riped", "C", 8, 8), field("Corn", "Corn", "Riped", "A", 8, 8)],
               ["Then change to the wheat header (M) and harvest the wheat", "Switch the harvester on (N) and harvest the corn field first"], wheat=True, corn=True))
# 16: truck with animals to the city
level("New: a long truck drive with checkpoints to the city, with a bus and a car on the road. Drive the truck with the animal crates through the checkpoints to the city market gate (tag finalpoint).",
      traffic("Bus", "yellow", start_east=False, speed=7, bus=True), traffic("CarWhite", "white"),
      *checkpoints([[-100, 0, -40], [40, 0, -40], [150, 0, -40]], "MarketGate"),
      tagged("MarketGate", "finalpoint", MARKET, "zone", active=False))
# 17: corn with the big harvester where the wheat stood
level("New: the big harvester on the big field by the east road. Harvest the big corn field by the east road with the big harvester (the wheat there is hidden in this level). Default_Script.",
      *default([field("Field", "Corn", "Riped", "E", 12, 10)], ["Switch the harvester on (N) and harvest the corn field"], corn=True))
# 18: corn, trolley, animals
level("New: a chain of jobs with two machines: harvest with the corn header, then the trolley to the pen and the market. Hitch the corn header in the machine yard and harvest 70 percent of the corn; drop the header, hitch the trolley, load the animals at the pen and deliver them to the city market. L7_Script.",
      *l7("A", 10, 10))
# 19: corn by the east road with a header
level("New: a header waiting by the road, and corn where the wheat stood. Hitch the corn header waiting by the road and harvest the corn field where the wheat stood. Default_Script.",
      header("CornHeader", "CornHeader", [70, 0, 6]),
      *default([field("Field", "Corn", "Riped", "E", 12, 11)], ["Hitch the corn header (M), switch it on (N) and harvest the corn field"], corn=True))
# 20: level 18 again, with a bus accident on the road
level("New: a bus blocks the main road; after the wait an ambulance drives up. Level 18's farm is shown too and its L7_Script runs the level: harvest corn, trolley, pen, market, on the same clock as level 18. A bus blocks the main road to the city; driving into it (tag AccidentBus) holds the tractor five seconds.",
      obj("BusOnRoad", pos=[104, 0, -40], comps=[comp("EngineSound", running="sounds/engines/bus.json", minDistance=5, maxDistance=70)], children=[mesh("Bus", [0, 1.6, 0], [2.6, 3.0, 10], "yellow", rot=[0, 75, 0]),
          mesh("Windows", [0, 2.3, 0], [2.65, 0.8, 9], "glass", rot=[0, 75, 0])]),
      obj("BusAside", active=False, pos=[104, 0, -54], children=[mesh("Bus", [0, 1.6, 0], [2.6, 3.0, 10], "yellow", rot=[0, 90, 0])]),
      obj("Ambulance", active=False, pos=[112, 0, -50], comps=[
          comp("StateAnimator", layers=[{"name": "Base", "states": [{"name": "Parked", "duration": 1}, {"name": "Arrive", "duration": 3, "tracks": [
              {"property": "position", "keys": [[0, 150, 0, -40], [2, 116, 0, -44], [3, 112, 0, -50]]}]}]}]),
          comp("CutsceneActivity", Animation_Name=["Arrive"], atStart=False, atOnEnable=True)], children=[mesh("Van", [0, 1.3, 0], [2.2, 2.4, 5], "white"),
          mesh("Stripe", [0, 1.3, 0], [2.25, 0.4, 5.05], "red")]),
      tagged("Accident", "AccidentBus", [96, 0, -40], "zone", size=(8, 4, 4)))
# 21: animals only
level("New: the bus accident, and animals to market. Hitch the trolley and load the animals at the pen (L2_Script zone); on the track to the pen a bus crashes in front of you (Accident_CutScene). The market's animal gate then opens (NextCheck); delivering there (tag cube9_animal) wins.",
      *accident([-120, 0, -62], [-128, 0, -56], [-104, 7, -44], [14, 243, 0]),
      *haul(PEN, "Hitch the trolley, load the animals at the pen and take them to the city market", "AnimalGate", "cube9_animal", MARKET,
            cargo="Animals", steps=["Load the animals at the pen", "Take the animals to the city market"]))
# 22
level("New: hay for the winter. Hitch the trolley, load the hay bales by the field lane (L2_Script zone), then back the load into the truck bay at the barn (NextCheck, tag TruckSave).",
      *[obj("Bale%d" % i, template="world/bale", pos=[-14 + (i % 3) * 1.5, 0, 53 + (i // 3) * 1.5]) for i in range(6)],
      *haul([-4, 0, 56], "Hitch the trolley and load the hay bales by the field lane", "TruckBay", "TruckSave", [-40, 0, 8],
            cargo="Hay", taken=["/Levels/Level22/Bale%d" % i for i in range(6)],
            steps=["Load the hay bales by the field lane", "Back the hay into the truck bay at the barn"]))
# 23
level("New: an L-shaped field. Plough the far field east of the lane, a long strip with a wing to the north. L1_Script.",
      *l1("plough", "Plowing_Machine", "Plained", "D", 14, 10, ["Hitch the plough in the machine yard", "Plough the L-shaped field: switch the plough on (N)", "Well done"],
          blocks=[(0, 0, 14, 5), (0, 5, 6, 5)]))
# 24
level("New: one field in two plots with a hedge between them. Sow both plots of the far field (west). L1_Script1.",
      *l1("seeder", "Seeding_Machine", "Plowed", "C", 14, 12, ["Hitch the seeder in the machine yard", "Sow both plots: switch the seeder on (N)", "Well done"], type_="L1_Script1",
          blocks=[(0, 0, 6, 12), (9, 0, 5, 12)], extra=[mesh("Hedge", [15, 0.8, 11], [2, 1.6, 22], "leaf")]))
# 25: animals loaded by a tagged event
level("New: the animals are loaded by driving into the pen. Hitch the trolley and drive into the animal pen: the animals are loaded there (tag cube8_animal, inside the pen zone, moves the tractor to the loading place); then deliver them to the city market. L10_Script.",
      *l10(TRACTOR, PEN, MARKET, ["Hitch the trolley in the machine yard", "Drive into the animal pen", "Deliver the animals to the city market"],
           inside_zone1=tagged("Loading", "cube8_animal", [0, 0, 0], "zone", size=(6, 4, 6)), cargo="Animals"))
# 26
level("New: a delivery drive to the village. Follow the checkpoints west along the main road; the last one opens the village store's yard, where parking (tag salaj) wins.",
      *checkpoints([[-150, 0, -40], [-180, 0, -40]], "StoreYard"),
      tagged("StoreYard", "salaj", [-205, 0, -64], "zone", active=False))
# 27
level("New: a trip to the showroom. Hitch the trolley, collect the animals at the pen (L2_Script zone); then the showroom's bay opens (NextCheck) and parking the rig there (tag parkanim2) wins.",
      *haul(PEN, "Hitch the trolley, collect the animals at the pen, then park at the showroom", "ShowroomBay", "parkanim2", [80, 0, -106],
            cargo="Animals", steps=["Collect the animals at the pen", "Park the rig at the showroom"]))
# 28
level("New: a field round a pond. Spray the wide field east of the lane, which lies round a pond with a willow. L1_Script.",
      *l1("sprayer", "Spraying_Machine", "Waterd", "B", 16, 12, ["Hitch the sprayer in the machine yard", "Spray the field round the pond: switch the sprayer on (N)", "Well done"],
          blocks=[(0, 0, 16, 4), (0, 8, 16, 4), (0, 4, 6, 4), (10, 4, 6, 4)],
          extra=[mesh("Pond", [15, 0.03, 11], [7.6, 0.06, 7.6], "water", "Cylinder"),
                 obj("Willow", template="world/tree", pos=[17, 0, 13])]))
# 29
level("The finale: several machines in turn on a wide field and the long road. The last harvest: a wide corn field far east, then trolley, pen and market on a long road. L7_Script.", *l7("D", 14, 12))


def write_all(assets, rewrite=False):
    assert len(LEVELS) == 30
    for i, (about, children) in enumerate(LEVELS):
        path = os.path.join(assets, "levels", "Level%02d.json" % i)
        if os.path.exists(path) and not rewrite:
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        root = {"about": "Level %d. %s Its time limit is levelTime of env_Objects[%d] in scenes/GamePlay.json." % (i, about, i),
                "name": "Level%02d" % i, "active": False, "children": children}
        with open(path, "w") as f:
            f.write(dumps(root, 3) + "\n")
