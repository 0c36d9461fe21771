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


def field(name, crop, status, spot, nx, nz):
    x, z = SPOT[spot]
    return obj(name, pos=[x, 0, z], about="%s field, %d x %d tiles of 2 m (the repeat count is its size)." % (crop, nx, nz), comps=[
        comp("Field_Manager", farmType=crop, cropStatus=status, fieldProperties="materials/world/%s_field.json" % crop.lower(), OnStart=True)],
        children=[{"name": "Tile", "template": "farm/tile", "repeat": {"count": [nx, 1, nz], "step": [2, 0, 2]}}])


def field_arrow(name, spot, nx, nz, active=False):
    x, z = SPOT[spot]
    return obj(name, template="world/arrow", pos=[x + nx - 1, 0, z + nz - 1], active=active)


def zone(name, pos, tags=("Tractor",), machine="Trolly", active=False):
    return obj(name, template="world/zone", pos=pos, active=active, comps=[
        comp("DetectTriggerTag", tagtoDetect=list(tags), machineType=machine)])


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


def l1(kind, machine, status, spot, nx, nz, texts, type_="L1_Script"):
    f = field("Field", "Wheat", status, spot, nx, nz)
    extra = {"Progress_Slider": HUD_BAR, "Buttons_Front": []} if type_ == "L1_Script" else {}
    return [f, field_arrow("FieldArrow", spot, nx, nz),
            script(type_, _machineType=machine, Objectives=[False, False], Objectives_Text=texts, Activities=[],
                   Arrow2="FieldArrow", **fields_of("Field", status, wheat=True), **extra)]


def l7(spot, nx, nz, header_text="Hitch the corn header in the machine yard (M), switch it on (N) and harvest the corn field"):
    return [field("Field", "Corn", "Riped", spot, nx, nz),
            zone("PenZone", PEN), zone("MarketZone", MARKET),
            obj("MarketFlag", template="world/arrow", pos=[MARKET[0], 0, MARKET[2] + 6], active=False),
            obj("Arrow2", template="world/arrow", pos=[-60, 0, -18], active=False),
            obj("Arrow3", template="world/arrow", pos=[PEN[0], 0, PEN[2] + 6], active=False),
            obj("Arrow4", template="world/arrow", pos=[MARKET[0] - 8, 0, MARKET[2]], active=False),
            script("L7_Script", Objectives=[False] * 4, Activities=["Field", "Field", "Field", TRACTOR, "Field", "PenZone", "MarketZone", "MarketFlag"],
                   Objectives_Text=[header_text, "Drop the header (M) and hitch the trolley",
                                    "Drive to the animal pen and load the animals", "Deliver the animals to the city market"],
                   Arrow2="Arrow2", Arrow3="Arrow3", Arrow4="Arrow4", Progress_Slider=HUD_BAR, Button_front=[], count=0,
                   **fields_of("Field", "Riped", corn=True))]


def l10(vehicle, zone1, zone2, texts, tags=("Tractor",), inside_zone1=None):
    first = zone("Zone1", zone1, tags)
    if inside_zone1:
        first["children"] = [inside_zone1]
    return [first, zone("Zone2", zone2, tags),
            obj("Flag", template="world/arrow", pos=[zone2[0], 0, zone2[2] + 6], active=False),
            obj("Arrow2", template="world/arrow", pos=[zone1[0], 0, zone1[2] + 6], active=False),
            obj("Arrow3", template="world/arrow", pos=[zone2[0] - 8, 0, zone2[2]], active=False),
            script("L10_Script", Objectives=[False] * 3, Activities=[vehicle, "Zone1", "Zone2", "Flag"], Objectives_Text=texts,
                   Arrow2="Arrow2", Arrow3="Arrow3", Button_front=[])]


def l2(vehicle, zone_pos, text, tags=("Tractor",), next_check=None):
    f = dict(Objectives=[False, False], Activities=[vehicle, "Zone"], Objectives_Text=[text])
    if next_check: f["NextCheck"] = next_check
    return [zone("Zone", zone_pos, tags), script("L2_Script", **f)]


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
level("Drive the truck east to the crossroads and south to the fuel station; stop on the yellow pad at the pump. L2_Script: the truck counts as a load carrier, the pad is its zone.",
      *l2(TRUCK, [6, 0, -104], "Drive the truck to the fuel pump", tags=("Player",)))
# 1: truck, spawn 1
level("Drive the truck along the main road: first the yellow pad past the farm, then the market in the city. L10_Script with two zones.",
      *l10(TRUCK, [100, 0, -40], MARKET, ["Follow the road east", "Keep going to the city market", "Park at the market"], tags=("Player",)))
# 2: tractor, spawn 2
level("Drive the tractor through the blue checkpoints to the showroom; parking at its door (tag parkanim1) wins.",
      *checkpoints([[0, 0, -62], [40, 0, -106]], "ShowroomDoor"),
      tagged("ShowroomDoor", "parkanim1", [80, 0, -106], "zone", active=False))
# 3: truck, spawn 3, the loading ramp shown
level("Bring the truck from the village to the loading ramp at the farm, where the loader waits; the pad at the ramp (tag salajpark) wins.",
      mesh("WaitingLoader", [-30, 2.0, -58], [1.8, 1.2, 2.8], "orange"),
      tagged("RampPark", "salajpark", [-30, 0, -45], "zone"))
# 4: loader, spawn 9
level("Drive the loader west along the main road to the village store barn and into its door (tag cube6).",
      tagged("StoreDoor", "cube6", [-205, 0, -64], "zone"))
# 5: truck, spawn 4, ramp and village sign shown
level("Welcome to the village: drive the truck from the city end of the road to the store yard in the village. L2_Script zone.",
      *l2(TRUCK, [-185, 0, -40], "Drive to the village store yard", tags=("Player",)))
# 6: loader, spawn 10
level("Take the loader home: through the checkpoints along the road to the farm barn; its door (tag endgame) wins.",
      *checkpoints([[-110, 0, -40], [-60, 0, -40]], "BarnDoor"),
      tagged("BarnDoor", "endgame", [-25, 0, -7], "zone", active=False))
# 7: plaining
level("Hitch the plainer (orange, machine yard) and clear the harvested field north of the farm to 71 percent. L1_Script.",
      *l1("plainer", "Plaining_Machine", "Cultivated", "A", 8, 8,
          ["Hitch the plainer in the machine yard: drive in and press M", "Clear the field: switch the plainer on (N) and drive over it", "Well done"]))
# 8: ploughing, with the fuel stop
level("Start at the fuel station: the pad on the road fills the tank (tag cube7, ten seconds). Then hitch the plough (red) in the machine yard and plough the field east of the lane. L1_Script.",
      tagged("FuelStop", "cube7", [0, 0, -117], "zone", size=(8, 4, 6)),
      *l1("plough", "Plowing_Machine", "Plained", "B", 9, 8,
          ["Fill up at the pump, then fetch the plough", "Plough the field: switch the plough on (N) and drive over it", "Tank full! Now hitch the plough in the machine yard"]))
# 9: seeding
level("Hitch the seeder (yellow) and sow the ploughed field north of the farm. L1_Script.",
      *l1("seeder", "Seeding_Machine", "Plowed", "A", 10, 8,
          ["Hitch the seeder in the machine yard: press M at it", "Sow the field: switch the seeder on (N) and drive over it", "Well done"]))
# 10: watering
level("Hitch the watering tank (blue) and water the sown field east of the lane. L1_Script.",
      *l1("waterer", "Watering_Machine", "SowedSeeds", "B", 10, 9,
          ["Hitch the watering tank in the machine yard", "Water the field: switch the tank on (N) and drive over it", "Well done"]))
# 11: spraying
level("Hitch the sprayer (green) and spray the far field, north of the first ones. L1_Script1.",
      *l1("sprayer", "Spraying_Machine", "Waterd", "C", 10, 10,
          ["Hitch the sprayer in the machine yard", "Spray the far field: switch the sprayer on (N) and drive over it", "Well done"], type_="L1_Script1"))
# 12: wheat harvest with a header on the tractor
level("Hitch the wheat header at the shed just north of the start (press M) and harvest the ripe wheat east of the lane. Tutorial_Script: the level is won at 71 percent.",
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
level("Hitch the trolley, pick up the wheat at the farm silo and sell it at the city market. L10_Script with two zones.",
      *l10(TRACTOR, [-6, 0, -4], MARKET, ["Hitch the trolley in the machine yard", "Load the wheat at the silo", "Sell the wheat at the city market"]))
# 14: corn with harvester 1
level("Harvest the corn field north of the farm with the corn harvester to 71 percent. Default_Script.",
      *default([field("Field", "Corn", "Riped", "A", 10, 10)], ["Switch the harvester on (N) and harvest the corn field"], corn=True, arrow="FieldArrow"),
      field_arrow("FieldArrow", "A", 10, 10))
# 15: both crops with the big harvester
level("Harvest the corn field first, then change to the wheat header on the stand by the lane (press M) and harvest the wheat field north of it. Default_Script with both fields.",
      header("WheatHeader", "WheatHeader", [-70, 0, 52], 0),
      *default([field("Wheat", "Wheat", "Riped", "C", 8, 8), field("Corn", "Corn", "Riped", "A", 8, 8)],
               ["Then change to the wheat header (M) and harvest the wheat", "Switch the harvester on (N) and harvest the corn field first"], wheat=True, corn=True))
# 16: truck with animals to the city
level("Drive the truck with the animal crates through the checkpoints to the city market gate (tag finalpoint).",
      *checkpoints([[-100, 0, -40], [40, 0, -40], [150, 0, -40]], "MarketGate"),
      tagged("MarketGate", "finalpoint", MARKET, "zone", active=False))
# 17: corn with the big harvester where the wheat stood
level("Harvest the big corn field by the east road with the big harvester (the wheat there is hidden in this level). Default_Script.",
      *default([field("Field", "Corn", "Riped", "E", 12, 10)], ["Switch the harvester on (N) and harvest the corn field"], corn=True))
# 18: corn, trolley, animals
level("Hitch the corn header in the machine yard and harvest 70 percent of the corn; drop the header, hitch the trolley, load the animals at the pen and deliver them to the city market. L7_Script.",
      *l7("A", 10, 10))
# 19: corn by the east road with a header
level("Hitch the corn header waiting by the road and harvest the corn field where the wheat stood. Default_Script.",
      header("CornHeader", "CornHeader", [70, 0, 6]),
      *default([field("Field", "Corn", "Riped", "E", 12, 11)], ["Hitch the corn header (M), switch it on (N) and harvest the corn field"], corn=True))
# 20: level 18 again, with a bus accident on the road
level("Level 18's farm is shown too and its L7_Script runs the level: harvest corn, trolley, pen, market, on the same clock as level 18. A bus blocks the main road to the city; driving into it (tag AccidentBus) holds the tractor five seconds.",
      obj("BusOnRoad", pos=[104, 0, -40], comps=[comp("EngineSound", running="sounds/engines/bus.json", minDistance=5, maxDistance=70)], children=[mesh("Bus", [0, 1.6, 0], [2.6, 3.0, 10], "yellow", rot=[0, 75, 0]),
          mesh("Windows", [0, 2.3, 0], [2.65, 0.8, 9], "glass", rot=[0, 75, 0])]),
      obj("BusAside", active=False, pos=[104, 0, -54], children=[mesh("Bus", [0, 1.6, 0], [2.6, 3.0, 10], "yellow", rot=[0, 90, 0])]),
      obj("Ambulance", active=False, pos=[112, 0, -50], children=[mesh("Van", [0, 1.3, 0], [2.2, 2.4, 5], "white"),
          mesh("Stripe", [0, 1.3, 0], [2.25, 0.4, 5.05], "red")]),
      tagged("Accident", "AccidentBus", [96, 0, -40], "zone", size=(8, 4, 4)))
# 21: animals only
level("The animals wait at the pen: hitch the trolley, load them and deliver them to the city market. L10_Script.",
      *l10(TRACTOR, PEN, MARKET, ["Hitch the trolley in the machine yard", "Load the animals at the pen", "Deliver the animals to the city market"]))
# 22
level("A bigger corn field east of the lane: corn header, harvest 70 percent, trolley, pen, market. L7_Script.", *l7("B", 12, 10))
# 23
level("Plough the big far field (east). L1_Script.",
      *l1("plough", "Plowing_Machine", "Plained", "D", 14, 10, ["Hitch the plough in the machine yard", "Plough the big field: switch the plough on (N)", "Well done"]))
# 24
level("Sow the big far field (west). L1_Script1.",
      *l1("seeder", "Seeding_Machine", "Plowed", "C", 14, 12, ["Hitch the seeder in the machine yard", "Sow the big field: switch the seeder on (N)", "Well done"], type_="L1_Script1"))
# 25: animals loaded by a tagged event
level("Hitch the trolley and drive into the animal pen: the animals are loaded there (tag cube8_animal, inside the pen zone, moves the tractor to the loading place); then deliver them to the city market. L10_Script.",
      *l10(TRACTOR, PEN, MARKET, ["Hitch the trolley in the machine yard", "Drive into the animal pen", "Deliver the animals to the city market"],
           inside_zone1=tagged("Loading", "cube8_animal", [0, 0, 0], "zone", size=(6, 4, 6))))
# 26
level("Water the big field north of the farm. L1_Script.",
      *l1("waterer", "Watering_Machine", "SowedSeeds", "A", 14, 12, ["Hitch the watering tank in the machine yard", "Water the big field: switch the tank on (N)", "Well done"]))
# 27
level("The biggest corn harvest, on the far east field, then trolley, pen and market. L7_Script.", *l7("D", 12, 12))
# 28
level("Spray the wide field east of the lane. L1_Script.",
      *l1("sprayer", "Spraying_Machine", "Waterd", "B", 16, 12, ["Hitch the sprayer in the machine yard", "Spray the wide field: switch the sprayer on (N)", "Well done"]))
# 29
level("The last harvest: a wide corn field far east, then trolley, pen and market on a long road. L7_Script.", *l7("D", 14, 12))


def write_all(assets):
    assert len(LEVELS) == 30
    for i, (about, children) in enumerate(LEVELS):
        path = os.path.join(assets, "levels", "Level%02d.json" % i)
        if os.path.exists(path):
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        root = {"about": "Level %d. %s Its time limit is levelTime of env_Objects[%d] in scenes/GamePlay.json." % (i, about, i),
                "name": "Level%02d" % i, "active": False, "children": children}
        with open(path, "w") as f:
            f.write(dumps(root, 3) + "\n")
