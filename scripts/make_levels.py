#!/usr/bin/env python3
"""Writes the main game's levels 4 and up (assets/resources/levels/Level<N>.json), the classic mode's levels
(assets/resources/classic/Level<N>.json) and the prop templates they share (assets/resources/props/*.json).

Levels 1 to 3 are kept by hand. Every level here is a small table of what lies where; the helpers below turn it into
nodes built from the engine's primitives, so that a layout can be changed and written again. Placement jitter comes
from a random source seeded per level: the files come out the same on every run. Run from anywhere:
./scripts/make_levels.py
"""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources")

# The second rule set parks the truck at the finish in fixed world coordinates, so every level's finish lies here.
FINISH = (4.66, 0, -12.34)
TRUCK_START = (1.0, 0.247, -8.5)


# Output: JSON that reads like the hand-written files, short containers on one line.

def dumps(value, indent=0, width=118, key=0):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent + key <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width, len(k) + 4) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(rel, nodes):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps({"format": "cargorun-scene", "version": 1, "nodes": nodes}) + "\n"
    with open(path, "w") as f:
        f.write(text)


def r3(v):
    return [round(float(c), 3) for c in v]


# Nodes from primitives.

def shape(name, mesh, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, lit=True, material=None):
    node = {"name": name, "position": r3(position)}
    if rotation:
        node["rotation"] = r3(rotation)
    node["scale"] = r3(scale)
    mat = {"name": material or name.lower(), "color": [round(c, 3) for c in color]}
    if not lit:
        mat["lit"] = False
    node["components"] = [{"type": "MeshFilter", "mesh": "builtin:" + mesh},
                          {"type": "MeshRenderer", "materials": [mat]}]
    return node


def group(name, children, position=(0, 0, 0), rotation=None, scale=None, tag=None, components=None):
    node = {"name": name}
    if tag:
        node["tag"] = tag
    node["position"] = r3(position)
    if rotation:
        node["rotation"] = r3(rotation)
    if scale:
        node["scale"] = r3(scale)
    if components:
        node["components"] = components
    node["children"] = children
    return node


def use(template, name=None, position=(0, 0, 0), rotation=None, scale=None, **extra):
    node = {"template": template}
    if name:
        node["name"] = name
    node["position"] = r3(position)
    if rotation:
        node["rotation"] = r3(rotation)
    if scale:
        node["scale"] = r3(scale)
    node.update(extra)
    return node


def trigger_box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": r3(size), "center": r3(center)}


def blob_shadow(size, center=None, opacity=None):
    """A soft contact shadow on the ground: `size` is (width, length) in the node's own units. Its dark middle
    reaches halfway to its rim, so a shadow about twice as wide as a box shows dark right at the box's foot."""
    component = {"type": "BlobShadow", "size": r3(size)}
    if center and any(center):
        component["center"] = r3(center)
    if opacity is not None:
        component["opacity"] = opacity
    return component


def with_shadow(node, size, center=None, opacity=None):
    node.setdefault("components", []).append(blob_shadow(size, center, opacity))
    if "children" in node:
        node["children"] = node.pop("children")
    return node


# Prop templates. Items of the main game are tagged N_Cargo, the classic mode's Cargo; their names choose how they
# are carried (Collector rules): "polySurface" keeps a main-game item at its size, any other name halves it.

def item(name, tag, size, parts):
    return {"name": name, "tag": tag, "components": [{"type": "BoxCollider", "size": r3(size)},
                                                     blob_shadow((size[0] * 2, size[2] * 2))], "children": parts}


MAIN_ITEMS = {
    "HayBale": item("HayBale", "N_Cargo", (0.4, 0.3, 0.3), [
        shape("Roll", "cylinder", (0.93, 0.8, 0.38), scale=(0.3, 0.2, 0.3), rotation=(0, 0, 90), material="hay"),
        shape("Twine", "cylinder", (0.7, 0.45, 0.2), scale=(0.31, 0.03, 0.31), rotation=(0, 0, 90),
              material="twine")]),
    "Pumpkin": item("Pumpkin", "N_Cargo", (0.34, 0.28, 0.34), [
        shape("Flesh", "sphere", (0.98, 0.52, 0.1), scale=(0.34, 0.26, 0.34), material="pumpkin"),
        shape("Stalk", "cylinder", (0.35, 0.5, 0.18), position=(0, 0.15, 0), scale=(0.05, 0.05, 0.05),
              material="stalk")]),
    "Apple": item("Apple polySurface", "N_Cargo", (0.2, 0.2, 0.2), [
        shape("Skin", "sphere", (0.9, 0.12, 0.15), scale=(0.18, 0.17, 0.18), material="apple"),
        shape("Leaf", "cube", (0.3, 0.7, 0.25), position=(0.03, 0.1, 0), rotation=(0, 0, 30),
              scale=(0.06, 0.02, 0.04), material="leaf")]),
    "Ore": item("Ore polySurface", "N_Cargo", (0.22, 0.2, 0.22), [
        shape("Lump", "sphere", (0.45, 0.42, 0.44), scale=(0.22, 0.17, 0.2), material="ore"),
        shape("Vein", "cube", (1.0, 0.78, 0.2), position=(0, 0.04, 0), rotation=(20, 35, 10),
              scale=(0.16, 0.05, 0.08), material="gold vein")]),
    "Brick": item("Brick", "N_Cargo", (0.36, 0.18, 0.2), [
        shape("Block", "cube", (0.78, 0.3, 0.22), scale=(0.36, 0.16, 0.18), material="brick"),
        shape("Mortar", "cube", (0.86, 0.84, 0.78), position=(0, 0.085, 0), scale=(0.34, 0.02, 0.16),
              material="mortar")]),
    "Tyre": item("Tyre", "N_Cargo", (0.36, 0.16, 0.36), [
        shape("Rubber", "cylinder", (0.13, 0.13, 0.15), scale=(0.36, 0.07, 0.36), material="rubber"),
        shape("Rim", "cylinder", (0.8, 0.82, 0.86), scale=(0.18, 0.075, 0.18), material="rim")]),
    "Gear": item("Gear polySurface", "N_Cargo", (0.22, 0.1, 0.22), [
        shape("Wheel", "cylinder", (0.95, 0.7, 0.15), scale=(0.2, 0.04, 0.2), material="brass"),
        shape("Teeth", "cube", (0.95, 0.7, 0.15), rotation=(0, 45, 0), scale=(0.22, 0.07, 0.06), material="brass"),
        shape("Teeth2", "cube", (0.95, 0.7, 0.15), rotation=(0, -45, 0), scale=(0.22, 0.07, 0.06),
              material="brass")]),
    "Present": item("Present", "N_Cargo", (0.32, 0.32, 0.32), [
        shape("Box", "cube", (0.3, 0.55, 0.95), scale=(0.3, 0.3, 0.3), material="gift"),
        shape("Ribbon", "cube", (1.0, 0.85, 0.2), scale=(0.31, 0.31, 0.07), material="ribbon"),
        shape("Ribbon2", "cube", (1.0, 0.85, 0.2), scale=(0.07, 0.31, 0.31), material="ribbon")]),
    "Fish": item("FishBox", "N_Cargo", (0.38, 0.2, 0.28), [
        shape("Tray", "cube", (0.92, 0.95, 0.98), scale=(0.38, 0.14, 0.28), material="tray"),
        shape("Catch", "sphere", (0.45, 0.62, 0.78), position=(0, 0.07, 0), scale=(0.3, 0.08, 0.12),
              material="fish")]),
    "Snowball": item("Snowball polySurface", "N_Cargo", (0.2, 0.2, 0.2), [
        shape("Snow", "sphere", (0.95, 0.97, 1.0), scale=(0.2, 0.2, 0.2), material="snow")]),
}

# Scenery that stands in the truck's way carries this tag and a solid collider on its root: the truck slides along it
# and cannot pass. Everything else (items, piles, delivery points, the finish) lets the truck through.
OBSTACLE = "Obstacle"


def blocking(node, size, center, shadow=None):
    """Makes a scenery node an obstacle: a box (in the node's space) that keeps the truck out, with a shadow a
    little wider than the box (or `shadow`, width and length) at its foot. Shadows are sized in the same space."""
    node["tag"] = OBSTACLE
    components = node.setdefault("components", [])
    components.insert(0, {"type": "BoxCollider", "size": r3(size), "center": r3(center)})
    components.append(blob_shadow(shadow or (size[0] + 0.6, size[2] + 0.6), (center[0], 0, center[2])))
    # The loader reads keys in any order, but the files read better with the children last.
    if "children" in node:
        node["children"] = node.pop("children")
    return node


# Obstacles and scenery. Rocks, fences, buildings, machines and tree trunks block the truck; the box of each is the
# part a truck would hit (a trunk, not the crown; a crane's footing, not its jib).
DECOR = {
    "Rock": blocking(group("Rock", [
        shape("Boulder", "sphere", (0.55, 0.53, 0.5), position=(0, 0.3, 0), scale=(1.2, 0.75, 1.0),
              material="rock"),
        shape("Chip", "sphere", (0.62, 0.6, 0.57), position=(0.5, 0.15, 0.3), scale=(0.5, 0.35, 0.45),
              material="rock light")]), (1.15, 0.7, 0.95), (0.05, 0.3, 0)),
    "Fence": blocking(group("Fence", [
        shape("Rail", "cube", (0.72, 0.52, 0.32), position=(0, 0.38, 0), scale=(2.0, 0.07, 0.05), material="wood"),
        shape("RailLow", "cube", (0.72, 0.52, 0.32), position=(0, 0.2, 0), scale=(2.0, 0.07, 0.05), material="wood"),
        shape("PostLeft", "cube", (0.6, 0.42, 0.26), position=(-0.95, 0.25, 0), scale=(0.09, 0.5, 0.09),
              material="post"),
        shape("PostRight", "cube", (0.6, 0.42, 0.26), position=(0.95, 0.25, 0), scale=(0.09, 0.5, 0.09),
              material="post")]), (2.0, 0.5, 0.2), (0, 0.25, 0)),
    "Container": blocking(group("Container", [
        shape("Box", "cube", (0.85, 0.3, 0.25), position=(0, 0.65, 0), scale=(1.3, 1.3, 3.0), material="box"),
        shape("Ribs", "cube", (0.72, 0.25, 0.2), position=(0, 0.65, 0), scale=(1.34, 1.1, 2.6), material="ribs"),
        shape("Doors", "cube", (0.68, 0.24, 0.2), position=(0, 0.65, -1.51), scale=(1.2, 1.15, 0.02),
              material="doors")]), (1.34, 1.3, 3.04), (0, 0.65, 0)),
    "Barn": blocking(group("Barn", [
        shape("Walls", "cube", (0.75, 0.2, 0.18), position=(0, 0.9, 0), scale=(3.0, 1.8, 4.0), material="barn"),
        shape("Roof", "cube", (0.35, 0.3, 0.3), position=(0, 1.95, 0), rotation=(0, 0, 45), scale=(2.2, 2.2, 4.2),
              material="roof"),
        shape("Door", "cube", (0.96, 0.94, 0.9), position=(0, 0.7, -2.01), scale=(1.4, 1.4, 0.02),
              material="door"),
        shape("Cross", "cube", (0.75, 0.2, 0.18), position=(0, 0.7, -2.03), rotation=(0, 0, 45),
              scale=(1.6, 0.12, 0.02), material="barn trim")]),
        (3.0, 1.8, 4.06), (0, 0.9, 0)),
    "Pine": blocking(group("Pine", [
        shape("Trunk", "cylinder", (0.45, 0.3, 0.2), position=(0, 0.3, 0), scale=(0.18, 0.3, 0.18), material="bark"),
        shape("Lower", "sphere", (0.16, 0.42, 0.3), position=(0, 0.9, 0), scale=(1.1, 0.8, 1.1),
              material="needles"),
        shape("Upper", "sphere", (0.18, 0.48, 0.33), position=(0, 1.5, 0), scale=(0.7, 0.8, 0.7),
              material="needles light"),
        shape("Cap", "sphere", (0.96, 0.97, 1.0), position=(0, 1.85, 0), scale=(0.36, 0.3, 0.36),
              material="snow cap")]), (0.6, 1.0, 0.6), (0, 0.5, 0), shadow=(1.6, 1.6)),
    "Cactus": blocking(group("Cactus", [
        shape("Stem", "cylinder", (0.3, 0.6, 0.32), position=(0, 0.6, 0), scale=(0.28, 0.6, 0.28),
              material="cactus"),
        shape("ArmLeft", "cylinder", (0.3, 0.6, 0.32), position=(-0.25, 0.75, 0), scale=(0.16, 0.25, 0.16),
              material="cactus"),
        shape("ArmRight", "cylinder", (0.3, 0.6, 0.32), position=(0.25, 0.95, 0), scale=(0.16, 0.2, 0.16),
              material="cactus"),
        shape("Flower", "sphere", (1.0, 0.45, 0.6), position=(0, 1.22, 0), scale=(0.12, 0.08, 0.12),
              material="flower")]), (0.66, 1.2, 0.3), (0, 0.6, 0)),
    "Cone": blocking(group("Cone", [
        shape("Body", "cylinder", (1.0, 0.45, 0.1), position=(0, 0.2, 0), scale=(0.2, 0.2, 0.2), material="cone"),
        shape("Band", "cylinder", (1.0, 1.0, 1.0), position=(0, 0.24, 0), scale=(0.21, 0.04, 0.21),
              material="cone band"),
        shape("Foot", "cube", (0.15, 0.15, 0.16), position=(0, 0.02, 0), scale=(0.32, 0.04, 0.32),
              material="cone foot")]), (0.32, 0.4, 0.32), (0, 0.2, 0)),
    "Machine": blocking(group("Machine", [
        shape("Housing", "cube", (0.42, 0.5, 0.6), position=(0, 0.7, 0), scale=(2.2, 1.4, 1.6), material="machine"),
        shape("Stack", "cylinder", (0.55, 0.55, 0.58), position=(0.6, 1.9, 0.3), scale=(0.4, 0.6, 0.4),
              material="chimney"),
        shape("Lamp", "sphere", (1.0, 0.3, 0.15), position=(-0.7, 1.45, -0.5), scale=(0.2, 0.2, 0.2), lit=False,
              material="lamp"),
        shape("Panel", "cube", (0.95, 0.78, 0.2), position=(-0.2, 0.8, -0.81), scale=(1.2, 0.5, 0.02),
              material="panel")]), (2.2, 1.4, 1.64), (0, 0.7, 0)),
    "Crane": blocking(group("Crane", [
        shape("Tower", "cube", (1.0, 0.75, 0.1), position=(0, 2.0, 0), scale=(0.4, 4.0, 0.4), material="crane"),
        shape("Jib", "cube", (1.0, 0.75, 0.1), position=(-1.6, 3.9, 0), scale=(4.4, 0.25, 0.3), material="crane"),
        shape("Weight", "cube", (0.3, 0.32, 0.36), position=(0.9, 3.7, 0), scale=(0.7, 0.5, 0.5),
              material="weight"),
        shape("Hook", "cube", (0.3, 0.32, 0.36), position=(-3.3, 3.0, 0), scale=(0.05, 1.6, 0.05),
              material="cable"),
        shape("Base", "cube", (0.5, 0.5, 0.52), position=(0, 0.1, 0), scale=(1.2, 0.2, 1.2), material="footing")]),
        (1.2, 1.0, 1.2), (0, 0.5, 0), shadow=(1.8, 1.8)),
    "Shelf": blocking(group("Shelf", [
        shape("FrameLeft", "cube", (0.2, 0.4, 0.8), position=(-1.45, 0.8, 0), scale=(0.08, 1.6, 0.7),
              material="rack"),
        shape("FrameRight", "cube", (0.2, 0.4, 0.8), position=(1.45, 0.8, 0), scale=(0.08, 1.6, 0.7),
              material="rack"),
        shape("Board", "cube", (0.95, 0.55, 0.15), position=(0, 0.6, 0), scale=(2.9, 0.06, 0.7), material="beam"),
        shape("Board2", "cube", (0.95, 0.55, 0.15), position=(0, 1.3, 0), scale=(2.9, 0.06, 0.7), material="beam"),
        shape("Goods", "cube", (0.8, 0.6, 0.38), position=(-0.6, 0.85, 0), scale=(0.9, 0.45, 0.55),
              material="goods"),
        shape("Goods2", "cube", (0.55, 0.66, 0.8), position=(0.7, 1.55, 0), scale=(1.1, 0.45, 0.55),
              material="goods blue")]), (3.0, 1.6, 0.7), (0, 0.8, 0)),
}


def pile_template(name, piece, layers, pallet_color):
    """A pile of the main game: kinematic pieces under one parent, the pallet carrying the release."""
    children = [{"name": "Pallet", "tag": "N_Heap", "position": [0, 0.08, 0],
                 "components": [{"type": "RigidBody", "isKinematic": True, "mass": 4},
                                {"type": "BoxCollider", "size": [1.3, 0.16, 1.3]}, {"type": "N_CoreController"},
                                blob_shadow((1.9, 1.9))],
                 "children": [shape("Boards", "cube", pallet_color, scale=(1.3, 0.16, 1.3), material="pallet")]}]
    rng = random.Random(name)
    k = 0
    for layer, (count, step, height) in enumerate(layers):
        side = int(math.ceil(math.sqrt(count)))
        for n in range(count):
            gx, gz = n % side, n // side
            x = (gx - (side - 1) / 2) * step
            z = (gz - (side - 1) / 2) * step
            k += 1
            children.append(use("props/" + piece, "%s %d" % (piece, k), (x, height, z),
                                rotation=(0, rng.randint(-20, 20), 0),
                                components=[{"type": "RigidBody", "isKinematic": True}]))
    return group(name, children)


PILES = {
    "HayPile": pile_template("HayPile", "HayBale", [(9, 0.4, 0.31), (4, 0.4, 0.62), (1, 0.4, 0.93)],
                             (0.62, 0.45, 0.28)),
    "OrePile": pile_template("OrePile", "Ore", [(16, 0.27, 0.26), (9, 0.27, 0.46), (4, 0.27, 0.66)],
                             (0.4, 0.36, 0.34)),
    "BrickPile": pile_template("BrickPile", "Brick", [(9, 0.4, 0.25), (9, 0.4, 0.43), (4, 0.4, 0.61)],
                               (0.66, 0.5, 0.32)),
    "PresentPile": pile_template("PresentPile", "Present", [(9, 0.38, 0.32), (4, 0.38, 0.64), (1, 0.38, 0.96)],
                                 (0.85, 0.85, 0.9)),
    "TyrePile": pile_template("TyrePile", "Tyre", [(4, 0.5, 0.24), (4, 0.5, 0.4), (4, 0.5, 0.56), (1, 0.5, 0.72)],
                              (0.5, 0.4, 0.3)),
}


# Level building blocks.

class Level:
    def __init__(self, number, seed):
        self.name = "Level%d" % number
        self.rng = random.Random(seed)
        self.children = []
        self.items = 0
        self.counter = {}

    def add(self, node):
        self.children.append(node)

    def next_name(self, kind):
        self.counter[kind] = self.counter.get(kind, 0) + 1
        return "%s %d" % (kind, self.counter[kind])

    def cluster(self, kinds, center, count, spacing=0.5, turn=0):
        """A patch of loose items on a loose grid around `center`; `kinds` cycle (a list of prop names)."""
        side = int(math.ceil(math.sqrt(count)))
        nodes = []
        c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
        for n in range(count):
            gx = (n % side - (side - 1) / 2) * spacing + self.rng.uniform(-0.1, 0.1)
            gz = (n // side - (side - 1) / 2) * spacing + self.rng.uniform(-0.1, 0.1)
            x, z = center[0] + gx * c + gz * s, center[1] - gx * s + gz * c
            kind = kinds[n % len(kinds)]
            height = ITEM_HEIGHT[kind]
            label = MAIN_ITEMS[kind]["name"] if kind in MAIN_ITEMS else kind
            nodes.append(use("props/" + kind, self.next_name(label), (x, height, z),
                             rotation=(0, self.rng.randint(0, 89), 0)))
        self.items += count
        return nodes

    def pile(self, template, position, turn=0):
        self.items += PILE_ITEMS[template]
        return use("props/" + template, self.next_name("Pile"), (position[0], 0, position[1]), rotation=(0, turn, 0))

    def scrap(self, center, count, spread=1.6):
        nodes = []
        for _ in range(count):
            x = center[0] + self.rng.uniform(-spread, spread)
            z = center[1] + self.rng.uniform(-spread, spread)
            nodes.append(use("props/Scrap", self.next_name("Scrap"), (x, 0.04, z),
                             rotation=(0, self.rng.randint(0, 60), 0)))
        return group("Scrap", nodes)

    def spawner(self, template, rows, columns, spacing_x, spacing_z):
        """A `creatnode` grid: copies at (spacingX × i, 0, spacingZ × j) from the world origin."""
        self.items += rows * columns
        return {"name": self.next_name("Spawner"), "components": [
            {"type": "creatnode", "nodeTemplate": "props/" + template, "rows": rows, "columns": columns,
             "spacingX": spacing_x, "spacingZ": spacing_z}]}

    def view_zone(self, center, size):
        """The camera comes closer inside the zone; the frame of default-view strips around it sends it back."""
        w, d = size
        edge = 0.4
        return group(self.next_name("CloseView"), [
            {"name": "Close", "tag": "N_ViewClose", "position": [0, 0.5, 0],
             "components": [trigger_box((w, 1.0, d))]},
            {"name": "EdgeNorth", "tag": "N_ViewDefault", "position": r3((0, 0.5, d / 2 + 1.0)),
             "components": [trigger_box((w + 2.4, 1.0, edge))]},
            {"name": "EdgeSouth", "tag": "N_ViewDefault", "position": r3((0, 0.5, -d / 2 - 1.0)),
             "components": [trigger_box((w + 2.4, 1.0, edge))]},
            {"name": "EdgeWest", "tag": "N_ViewDefault", "position": r3((-w / 2 - 1.0, 0.5, 0)),
             "components": [trigger_box((edge, 1.0, d + 2.4))]},
            {"name": "EdgeEast", "tag": "N_ViewDefault", "position": r3((w / 2 + 1.0, 0.5, 0)),
             "components": [trigger_box((edge, 1.0, d + 2.4))]}], position=(center[0], 0, center[1]))

    def decor(self, kind, spots, scale_range=(0.9, 1.15), turn_range=(0, 359)):
        nodes = []
        for spot in spots:
            x, z = spot[0], spot[1]
            turn = spot[2] if len(spot) > 2 else self.rng.randint(*turn_range)
            s = self.rng.uniform(*scale_range)
            nodes.append(use("props/" + kind, self.next_name(kind), (x, 0, z), rotation=(0, turn, 0),
                             scale=(s, s, s)))
        return nodes


ITEM_HEIGHT = {"Crate": 0.18, "Barrel": 0.2, "Ball": 0.17, "Crystal": 0.17, "HayBale": 0.15, "Pumpkin": 0.13,
               "Apple": 0.09, "Ore": 0.09, "Brick": 0.08, "Tyre": 0.07, "Gear": 0.04, "Present": 0.15, "Fish": 0.08,
               "Snowball": 0.1}
PILE_ITEMS = {"CratePile": 12, "HayPile": 14, "OrePile": 29, "BrickPile": 22, "PresentPile": 14, "TyrePile": 13}


# Under the whole truck, the bigger body included: the collector's node carries both bodies and the load, so one
# shadow stands for all of them (the load's items cast none of their own while they ride).
TRUCK_SHADOW = blob_shadow((2.0, 3.9), (0, 0, -0.28), 0.5)


def truck(level, capacity, target):
    base = level.name + "/Truck"
    return {
        "name": "Truck", "position": list(TRUCK_START), "components": [{"type": "RigidBody", "useGravity": False}],
        "children": [
            {"name": "Stack", "position": [0, 0.3, -1.21]},
            {"name": "Collector", "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 0.8], "center": [0, 0.25, 1.05]},
                {"type": "N_PlayrCollisionEvent", "stackRoot": base + "/Stack",
                 "upgradedModel": base + "/Collector/BigBody", "capacity": capacity,
                 "cargoBox": base + "/Collector/CargoBox", "deliveriesToWin": target},
                {"type": "N_MovePlayer", "speed": 0.04},
                {"type": "N_CameraFollow"},
                TRUCK_SHADOW],
             "children": [{"template": "props/TruckBody"}, {"template": "props/CargoBox"},
                          {"template": "props/TruckBigBody", "active": False}, {"template": "props/UpgradeSparks"}]}]}


def ground(level, theme, x_range, z_range):
    """The playing field (a collider, so that released piles land on it) on a wide plane of the surroundings."""
    (x0, x1), (z0, z1) = x_range, z_range
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    level.add(shape("Outskirts", "plane", theme["outskirts"], position=(cx, -0.03, cz),
                    scale=((x1 - x0) / 10 + 5, 1, (z1 - z0) / 10 + 4)))
    node = shape("Ground", "cube", theme["ground"], position=(cx, -0.1, cz), scale=(x1 - x0, 0.2, z1 - z0))
    node["components"].append({"type": "BoxCollider"})
    level.add(node)


def flat(name, color, center, size, height=0.005, turn=0):
    """A painted area on the ground: roads, yards, fields. A plane (10 units square) with its face at `height` + 0.005
    and no sides, which a slab 1 cm thick would show as a broken line of dark pixels along its edges."""
    return shape(name, "plane", color, position=(center[0], height + 0.005, center[1]),
                 scale=(size[0] / 10.0, 1, size[1] / 10.0), rotation=(0, turn, 0) if turn else None)


def finish_yard(level, color):
    level.add(flat("FinishYard", color, (FINISH[0] - 0.3, FINISH[2] + 0.2), (5.0, 5.0)))
    level.add(use("props/FinishPoint", position=FINISH))


def main_level(number, seed, capacity, target, theme, x_range, z_range, build):
    level = Level(number, seed)
    level.add(use("props/CameraRig", position=(1.0, 10.747, -16.7), rotation=(52, 0, 0)))
    level.add(truck(level, capacity, target))
    ground(level, theme, x_range, z_range)
    finish_yard(level, theme["road"])
    build(level, theme)
    # A player who misses a few items, or loses some off the edge from a pile, can still win.
    assert level.items >= target * 1.15, "%s: %d items for a target of %d" % (level.name, level.items, target)
    root = {"name": level.name, "components": [
        {"type": "LevelData", "playerNode": level.name + "/Truck/Collector"},
        {"type": "N_LevelData", "playerNode": level.name + "/Truck/Collector"}], "children": level.children}
    write("levels/" + level.name, [root])
    return level


def fence_line(level, start, end, name):
    """Fence segments of 2 units from `start` to `end` (x, z)."""
    dx, dz = end[0] - start[0], end[1] - start[1]
    length = math.hypot(dx, dz)
    n = max(1, int(round(length / 2.0)))
    turn = -math.degrees(math.atan2(dz, dx))
    nodes = []
    for k in range(n):
        t = (k + 0.5) / n
        nodes.append(use("props/Fence", "%s %d" % (name, k + 1),
                         (start[0] + dx * t, 0, start[1] + dz * t), rotation=(0, turn, 0),
                         scale=(length / n / 2.0, 1, 1)))
    return group(name, nodes)


# The main game's levels 4 and up.

def farm(level, t):
    level.add(flat("Track", t["road"], (1.0, 1.0), (2.2, 30)))
    level.add(flat("CrossTrack", t["road"], (0.0, 6.0), (12, 1.8)))
    level.add(flat("FieldWest", t["field"], (-4.0, -1.0), (4.4, 8)))
    level.add(flat("FieldEast", t["field"], (4.6, 12.0), (4.4, 7)))
    level.add(group("Cargo", level.cluster(["HayBale"], (-4.0, -2.0), 16, 0.55)
                    + level.cluster(["Pumpkin"], (4.2, 1.0), 12, 0.5)
                    + level.cluster(["HayBale", "Pumpkin"], (4.6, 12.0), 16, 0.55)
                    + level.cluster(["Crate"], (-3.4, 14.0), 9)
                    + level.cluster(["Pumpkin", "HayBale"], (4.0, -5.0), 12)))
    level.add(level.pile("HayPile", (-3.6, 8.0), 10))
    level.add(level.pile("HayPile", (3.8, 7.0), -15))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 17.0)))
    level.add(use("props/Barn", "Barn", (-4.2, 0, 21.5)))
    level.add(fence_line(level, (-6.6, -16), (-6.6, 22), "FenceWest"))
    level.add(fence_line(level, (6.6, -9), (6.6, 22), "FenceEast"))
    level.add(fence_line(level, (-1.6, 3.6), (-6.4, 3.6), "Paddock"))
    level.add(group("Trees", level.decor("Tree", [(-5.6, -12), (-5.8, -7), (5.8, 3.5), (5.6, 18), (4.0, 21.5)])))
    level.add(group("Bales", level.decor("Rock", [(-1.8, 11.0), (2.6, -3.2)], (0.5, 0.6))))


def harbour(level, t):
    level.add(shape("Water", "plane", (0.18, 0.45, 0.78), position=(-14, -0.02, 6), scale=(1.4, 1, 4.6)))
    level.add(flat("QuayEdge", (1.0, 0.8, 0.15), (-6.9, 6.0), (0.3, 46)))
    level.add(flat("Lane", t["road"], (1.0, 4.0), (2.4, 34)))
    level.add(flat("Berth", t["field"], (-3.8, 14.0), (5.0, 9.0)))
    level.add(group("Cargo", level.cluster(["Fish"], (-4.6, -3.5), 16, 0.5)
                    + level.cluster(["Barrel"], (4.0, -1.0), 12)
                    + level.cluster(["Crate", "Barrel"], (-4.0, 11.0), 16)
                    + level.cluster(["Fish", "Crate"], (4.6, 21.0), 16)
                    + level.cluster(["Tyre"], (-3.6, 24.0), 9)))
    level.add(level.pile("CratePile", (-2.4, 4.2), 15))
    level.add(level.pile("CratePile", (-4.6, 17.5), -10))
    level.add(level.pile("TyrePile", (4.8, 11.6), 0))
    level.add(level.scrap((1.2, 14.0), 12))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 27.5)))
    containers = []
    for k, (x, z, turn, color) in enumerate([(6.6, -4.5, 0, (0.85, 0.3, 0.25)), (6.6, 3.5, 0, (0.2, 0.5, 0.8)),
                                             (6.8, 14.5, 0, (0.3, 0.65, 0.35)), (2.8, 9.0, 90, (0.95, 0.7, 0.2)),
                                             (-1.2, 20.5, 90, (0.85, 0.3, 0.25)), (6.6, 26.5, 0, (0.2, 0.5, 0.8))]):
            containers.append(use("props/Container", "Container %d" % (k + 1), (x, 0, z), rotation=(0, turn, 0)))
    level.add(group("Containers", containers))
    level.add(use("props/Crane", "Crane", (-6.2, 0, 3.0), rotation=(0, 0, 0)))
    bollards = [blocking(shape("Bollard %d" % k, "cylinder", (0.2, 0.22, 0.26), position=(-6.4, 0.2, z),
                               scale=(0.25, 0.2, 0.25), material="bollard"), (1, 3, 1), (0, 0, 0))
                for k, z in enumerate(range(-14, 30, 5))]
    level.add(group("Bollards", bollards))


def quarry(level, t):
    level.add(flat("Haul", t["road"], (1.0, 3.0), (2.4, 30), turn=0))
    level.add(flat("Pit", t["field"], (2.0, 2.0), (6.0, 6.0), height=0.008))
    level.add(level.spawner("Crystal", 6, 6, 0.8, 0.8))
    level.add(level.view_zone((2.0, 2.0), (5.2, 5.2)))
    level.add(group("Cargo", level.cluster(["Ore"], (-4.0, -4.0), 25, 0.4)
                    + level.cluster(["Ore", "Crystal"], (-4.4, 12.0), 16, 0.45)
                    + level.cluster(["Barrel"], (4.8, 16.0), 9)))
    level.add(level.pile("OrePile", (-3.8, 5.0), 0))
    level.add(level.pile("OrePile", (4.4, 10.0), 20))
    level.add(level.scrap((-1.0, 8.5), 14))
    level.add(use("props/DeliveryPoint", position=(-1.0, 0, 19.0)))
    level.add(group("Rocks", level.decor("Rock", [(-6.2, -12), (-6.0, -4), (-6.4, 6), (6.5, -6), (6.4, 1.0),
                                                  (6.6, 9.0), (-6.0, 16), (6.2, 21), (-2.5, 22.5), (2.8, 23.0),
                                                  (-1.2, -1.8), (5.4, 5.8)], (0.9, 1.5))))
    level.add(use("props/Crane", "Crane", (-6.0, 0, 21.0), rotation=(0, 200, 0)))


def orchard(level, t):
    level.add(flat("Track", t["road"], (1.0, 6.0), (2.2, 38)))
    level.add(flat("Grove", t["field"], (-3.8, 10.0), (5.0, 22)))
    level.add(level.spawner("Apple", 5, 8, 0.5, 1.6))
    trees = [(-5.8, z) for z in range(-14, 28, 4)] + [(-2.2, z) for z in range(-2, 24, 4)] + \
            [(5.9, z) for z in range(-6, 28, 5)]
    level.add(group("Trees", level.decor("Tree", trees, (0.85, 1.1))))
    level.add(group("Cargo", level.cluster(["Apple"], (-4.0, 1.0), 20, 0.4)
                    + level.cluster(["Apple"], (-4.0, 8.0), 20, 0.4)
                    + level.cluster(["Crate", "Pumpkin"], (4.0, 19.0), 16)
                    + level.cluster(["Apple"], (-4.0, 19.0), 20, 0.4)))
    level.add(level.pile("CratePile", (4.0, 12.0), 5))
    level.add(level.pile("HayPile", (-0.2, 24.5), 0))
    level.add(use("props/DeliveryPoint", position=(3.6, 0, 27.0), rotation=(0, -30, 0)))
    level.add(fence_line(level, (-6.8, -16), (-6.8, 30), "FenceWest"))
    level.add(fence_line(level, (6.8, -9), (6.8, 30), "FenceEast"))


def building_site(level, t):
    level.add(flat("Slab", t["field"], (-3.0, 6.0), (6.0, 10.0)))
    level.add(flat("Track", t["road"], (1.2, 6.0), (2.4, 40)))
    level.add(flat("Apron", t["road"], (-1.0, 21.0), (12.0, 3.0)))
    level.add(group("Cargo", level.cluster(["Brick"], (-4.4, -4.0), 16, 0.45)
                    + level.cluster(["Tyre", "Barrel"], (4.6, 1.0), 16)
                    + level.cluster(["Brick", "Crate"], (-4.0, 14.0), 16)
                    + level.cluster(["Gear"], (4.4, 15.0), 16, 0.35)
                    + level.cluster(["Barrel"], (-3.0, 27.0), 9)
                    + level.cluster(["Crate", "Tyre"], (4.2, 26.0), 16)))
    level.add(level.pile("BrickPile", (-2.0, 3.4), 10))
    level.add(level.pile("BrickPile", (-4.6, 8.4), -10))
    level.add(level.pile("TyrePile", (4.6, 8.0), 0))
    level.add(level.scrap((3.0, 22.0), 14))
    level.add(use("props/DeliveryPoint", position=(-3.2, 0, 21.0)))
    cones = [(x, 5.0) for x in (-0.4, 2.8)] + [(x, 12.0) for x in (-0.4, 2.8)] + [(x, -2.0) for x in (-0.4, 2.8)]
    level.add(group("Cones", level.decor("Cone", cones, (1.0, 1.0))))
    level.add(use("props/Crane", "Crane", (-6.0, 0, 11.0), rotation=(0, 160, 0)))
    level.add(group("Containers", [use("props/Container", "Site Office", (6.4, 0, 22.0), rotation=(0, 0, 0)),
                                   use("props/Container", "Store", (6.4, 0, -4.0), rotation=(0, 0, 0))]))
    level.add(group("Rocks", level.decor("Rock", [(-6.2, -10), (6.4, 28), (-6.3, 28)], (0.8, 1.2))))


def warehouse(level, t):
    level.add(flat("Aisle", t["road"], (1.0, 7.0), (2.4, 42)))
    level.add(flat("CrossAisle", t["road"], (0.0, 8.0), (13.6, 2.2)))
    level.add(flat("CrossAisle2", t["road"], (0.0, 22.0), (13.6, 2.2)))
    shelves = [(-4.2, z, 90) for z in (-6, -1, 4, 12, 17, 27)] + [(5.2, z, 90) for z in (-1, 4, 13, 18, 27)]
    level.add(group("Shelves", [use("props/Shelf", "Shelf %d" % (k + 1), (x, 0, z), rotation=(0, turn, 0))
                                for k, (x, z, turn) in enumerate(shelves)]))
    level.add(group("Cargo", level.cluster(["Crate"], (-2.0, 1.5), 16)
                    + level.cluster(["Present", "Ball"], (3.4, 1.5), 16)
                    + level.cluster(["Barrel", "Crate"], (-2.0, 15.0), 16)
                    + level.cluster(["Gear"], (3.4, 15.0), 20, 0.35)
                    + level.cluster(["Tyre", "Ball"], (-2.0, 29.0), 12)
                    + level.cluster(["Crate", "Barrel"], (3.4, 29.0), 16)
                    + level.cluster(["Gear"], (-1.0, 22.0), 16, 0.35)))
    level.add(level.pile("CratePile", (-4.8, 8.0), 0))
    level.add(level.pile("PresentPile", (5.2, 8.0), 0))
    level.add(level.pile("CratePile", (4.6, 22.5), 15))
    level.add(level.pile("TyrePile", (-4.8, 22.0), 0))
    level.add(level.view_zone((1.0, 8.0), (3.0, 3.0)))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 31.0)))


def snowfield(level, t):
    level.add(flat("Trail", t["road"], (1.0, 7.0), (2.2, 42)))
    level.add(flat("Pond", (0.7, 0.86, 0.95), (-3.6, 5.0), (4.0, 6.0)))
    level.add(level.spawner("Snowball", 6, 8, 0.6, 0.9))
    pines = [(-6.0, z) for z in range(-14, 34, 4)] + [(6.0, z) for z in range(-6, 34, 4)] + \
            [(-1.6, 12.0), (3.4, 18.0), (-3.4, 22.5), (-0.8, 27.5)]
    level.add(group("Pines", level.decor("Pine", pines, (0.9, 1.3))))
    level.add(group("Cargo", level.cluster(["Present"], (-4.0, -4.0), 16)
                    + level.cluster(["Snowball"], (-3.6, 12.0), 25, 0.4)
                    + level.cluster(["Present", "Crate"], (4.0, 14.0), 16)
                    + level.cluster(["Snowball", "Present"], (-3.6, 19.0), 16)
                    + level.cluster(["Present"], (4.2, 26.0), 16)))
    level.add(level.pile("PresentPile", (4.2, 8.0), 10))
    level.add(level.pile("PresentPile", (-4.0, 27.0), -10))
    level.add(level.pile("PresentPile", (1.0, 22.0), 0))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 33.0)))


def canyon(level, t):
    level.add(flat("Wash", t["road"], (0.0, 8.0), (3.0, 48)))
    rocks = [(-6.2, z) for z in range(-14, 38, 3)] + [(6.4, z) for z in range(-6, 38, 3)] + \
            [(-2.4, 6.0), (2.6, 11.0), (-2.0, 19.0), (2.8, 26.0), (-2.6, 31.0)]
    level.add(group("Rocks", level.decor("Rock", rocks, (1.0, 1.8))))
    level.add(group("Cacti", level.decor("Cactus", [(-4.6, -9), (4.8, -3), (-4.4, 9.5), (5.0, 21.0),
                                                    (-4.8, 24.5), (4.6, 33.0)], (0.9, 1.3))))
    level.add(level.spawner("Crystal", 5, 5, 0.7, 0.7))
    level.add(level.view_zone((1.4, 1.4), (4.0, 4.0)))
    level.add(group("Cargo", level.cluster(["Ore"], (-4.0, -3.0), 25, 0.4)
                    + level.cluster(["Crystal", "Ore"], (4.0, 6.0), 20, 0.42)
                    + level.cluster(["Barrel"], (-4.0, 14.0), 16)
                    + level.cluster(["Ore", "Crystal"], (4.2, 17.0), 20, 0.42)
                    + level.cluster(["Crystal"], (-4.0, 29.0), 16)))
    level.add(level.pile("OrePile", (-4.0, 20.0), 0))
    level.add(level.pile("OrePile", (4.0, 30.0), 30))
    level.add(level.pile("CratePile", (-4.4, 3.6), -20))
    level.add(level.scrap((0.4, 15.0), 14, 2.0))
    level.add(use("props/DeliveryPoint", position=(0.0, 0, 36.0)))


def factory(level, t):
    level.add(flat("Floor", t["field"], (0.0, 10.0), (13.0, 20.0), height=0.003))
    level.add(flat("Lane", t["road"], (1.0, 9.0), (2.4, 48)))
    level.add(flat("CrossLane", t["road"], (0.0, 16.0), (13.6, 2.2)))
    stripes = [flat("Stripe %d" % k, (1.0, 0.8, 0.1), (1.0, z), (0.18, 1.2), height=0.012)
               for k, z in enumerate(range(-6, 38, 3))]
    level.add(group("Stripes", stripes))
    machines = [(-4.6, -4.0, 90), (-4.6, 6.0, 90), (5.2, 2.0, 90), (-4.8, 24.0, 90), (5.4, 24.0, 90),
                (5.4, 34.0, 90)]
    level.add(group("Machines", [use("props/Machine", "Machine %d" % (k + 1), (x, 0, z), rotation=(0, turn, 0))
                                 for k, (x, z, turn) in enumerate(machines)]))
    level.add(group("Shelves", [use("props/Shelf", "Rack %d" % (k + 1), (x, 0, z), rotation=(0, 90, 0))
                                for k, (x, z) in enumerate([(-5.0, 12.0), (5.6, 11.0), (-5.0, 33.0)])]))
    level.add(level.spawner("Gear", 4, 10, 0.5, 1.0))
    level.add(group("Cargo", level.cluster(["Gear"], (-2.4, -8.0), 25, 0.35)
                    + level.cluster(["Tyre", "Barrel"], (4.4, -4.0), 16)
                    + level.cluster(["Gear", "Crate"], (-3.0, 19.0), 20, 0.42)
                    + level.cluster(["Barrel", "Brick"], (4.0, 19.5), 16)
                    + level.cluster(["Gear"], (-2.4, 29.0), 25, 0.35)
                    + level.cluster(["Crate", "Tyre"], (3.6, 29.0), 16)))
    level.add(level.pile("TyrePile", (-2.6, 9.0), 0))
    level.add(level.pile("BrickPile", (4.6, 7.0), 0))
    level.add(level.pile("CratePile", (-2.2, 24.5), 10))
    level.add(level.pile("CratePile", (1.0, 34.5), -10))
    level.add(level.scrap((1.0, 24.0), 16, 1.8))
    level.add(use("props/DeliveryPoint", position=(-2.4, 0, 38.0)))


# Difficulty: capacity grows slower than the target, so later levels take more trips over longer fields.
THEMES = {
    "farm": {"ground": (0.5, 0.76, 0.36), "outskirts": (0.38, 0.62, 0.3), "road": (0.8, 0.66, 0.45),
             "field": (0.62, 0.52, 0.3)},
    "harbour": {"ground": (0.66, 0.68, 0.72), "outskirts": (0.2, 0.48, 0.8), "road": (0.52, 0.54, 0.6),
                "field": (0.6, 0.58, 0.5)},
    "quarry": {"ground": (0.78, 0.7, 0.56), "outskirts": (0.62, 0.56, 0.46), "road": (0.64, 0.58, 0.5),
               "field": (0.55, 0.5, 0.52)},
    "orchard": {"ground": (0.56, 0.8, 0.4), "outskirts": (0.4, 0.66, 0.32), "road": (0.86, 0.76, 0.55),
                "field": (0.46, 0.7, 0.34)},
    "site": {"ground": (0.74, 0.62, 0.46), "outskirts": (0.56, 0.6, 0.42), "road": (0.45, 0.45, 0.48),
             "field": (0.7, 0.7, 0.7)},
    "warehouse": {"ground": (0.62, 0.64, 0.68), "outskirts": (0.4, 0.42, 0.48), "road": (0.76, 0.72, 0.6),
                  "field": (0.6, 0.62, 0.66)},
    "snow": {"ground": (0.7, 0.78, 0.88), "outskirts": (0.66, 0.74, 0.86), "road": (0.62, 0.68, 0.8),
             "field": (0.7, 0.78, 0.9)},
    "canyon": {"ground": (0.88, 0.66, 0.44), "outskirts": (0.76, 0.5, 0.34), "road": (0.95, 0.8, 0.58),
               "field": (0.8, 0.6, 0.4)},
    "factory": {"ground": (0.5, 0.52, 0.56), "outskirts": (0.34, 0.38, 0.42), "road": (0.36, 0.38, 0.42),
                "field": (0.58, 0.6, 0.64)},
}

MAIN_LEVELS = [
    # number, capacity, target, theme, x range, z range, layout
    (4, 40, 75, "farm", (-7, 7), (-17, 23), farm),
    (5, 40, 90, "harbour", (-7, 7.5), (-17, 30), harbour),
    (6, 45, 100, "quarry", (-7, 7.2), (-17, 25), quarry),
    (7, 45, 115, "orchard", (-7.2, 7.2), (-17, 31), orchard),
    (8, 50, 125, "site", (-7, 7.5), (-17, 31), building_site),
    (9, 50, 135, "warehouse", (-7, 7.2), (-17, 33), warehouse),
    (10, 55, 150, "snow", (-7, 7), (-17, 35), snowfield),
    (11, 55, 165, "canyon", (-7.2, 7.4), (-17, 39), canyon),
    (12, 60, 180, "factory", (-7, 7.4), (-17, 41), factory),
]


# The classic mode: the first rule set. Its stack is a grid of 8 × 10 slots 0.02 apart in the stack node's space and
# it sets a carried item's scale by name: "fangkuai" 0.02, "muou" 0.363, anything else 1.7. The stack node is scaled
# by CLASSIC_STACK, so that slots lie 0.1 apart on the truck's bed, and each kind of item is sized so that it is
# 0.1 across once carried: the mesh is made 0.1 / (carried scale × CLASSIC_STACK) across, and the item's own scale
# brings it to its size on the ground.

CLASSIC_STACK = 5.0
CARRIED_SIZE = 0.1
# The first rule set parks the truck at its own fixed showcase spot, so the finish lies there; the truck starts to
# its left, clear of it, and the camera rig keeps the main game's offset from the truck.
CLASSIC_FINISH = (0.58, 0, -1.182)
CLASSIC_START = (-2.5, 0.247, -8.5)
CLASSIC_CAMERA = (CLASSIC_START[0], CLASSIC_START[1] + 10.5, CLASSIC_START[2] - 8.2)


def classic_item(name, carried_scale, ground_size, parts, mesh_on_root=None):
    """A loose item of the first rule set, tagged Cargo. `parts` are (name, mesh, colour, position, scale) in units
    of the carried size; `mesh_on_root` puts one mesh on the item's own node instead (blocks that `hoho` drops)."""
    unit = CARRIED_SIZE / (carried_scale * CLASSIC_STACK)
    scale = ground_size / unit
    node = {"name": name, "tag": "Cargo", "scale": r3((scale, scale, scale))}
    if mesh_on_root:
        mesh, color = mesh_on_root
        node["components"] = [{"type": "MeshFilter", "mesh": "builtin:" + mesh},
                              {"type": "MeshRenderer", "materials": [{"name": name.lower(), "color": list(color)}]},
                              {"type": "BoxCollider", "size": r3((unit, unit, unit))},
                              blob_shadow((unit * 2, unit * 2))]
        node["scale"] = r3((ground_size, ground_size, ground_size))
        return node
    node["components"] = [{"type": "BoxCollider", "size": r3((unit, unit, unit))},
                          blob_shadow((unit * 2, unit * 2))]
    node["children"] = [shape(n, mesh, color, position=[c * unit for c in pos], scale=[c * unit for c in size],
                              material=n.lower()) for n, mesh, color, pos, size in parts]
    return node


BLOCK_COLOURS = {"Red": (0.93, 0.3, 0.28), "Blue": (0.25, 0.5, 0.95), "Yellow": (1.0, 0.8, 0.2),
                 "Green": (0.35, 0.78, 0.4)}

CLASSIC_ITEMS = {}
for colour, rgb in BLOCK_COLOURS.items():
    CLASSIC_ITEMS["Block" + colour] = classic_item("fangkuai " + colour.lower(), 0.02, 0.26, None,
                                                   mesh_on_root=("cube", rgb + (1,)))
CLASSIC_ITEMS["Doll"] = classic_item("muou", 0.363, 0.32, [
    ("Body", "cylinder", (0.95, 0.55, 0.3, 1), (0, -0.15, 0), (0.55, 0.35, 0.55)),
    ("Head", "sphere", (1.0, 0.85, 0.7, 1), (0, 0.32, 0), (0.42, 0.42, 0.42)),
    ("Hat", "cylinder", (0.3, 0.35, 0.85, 1), (0, 0.55, 0), (0.3, 0.08, 0.3))])
CLASSIC_ITEMS["Drum"] = classic_item("Drum", 1.7, 0.3, [
    ("Shell", "cylinder", (0.85, 0.2, 0.35, 1), (0, 0, 0), (0.9, 0.45, 0.9)),
    ("Skin", "cylinder", (0.97, 0.95, 0.9, 1), (0, 0.45, 0), (0.85, 0.02, 0.85))])
CLASSIC_ITEMS["Ball"] = classic_item("Ball", 1.7, 0.28, [
    ("Shell", "sphere", (0.25, 0.75, 0.9, 1), (0, 0, 0), (1, 1, 1)),
    ("Stripe", "sphere", (1, 1, 1, 1), (0, 0, 0), (1.02, 0.25, 1.02))])
# The first rule set's follow camera moves the node tagged GameCamera, and its showcase glides the node tagged
# Showcase into a pose made for a vehicle a fifth of our truck's size. So the drawing camera sits under the showcase
# node, set back along its view and a little down (the panel covers the lower half of the screen), and the
# followed node as far the other way: while following, the view is the main game's; in the showroom it frames the
# whole truck from about as far as the main game's showroom does.
CLASSIC_CAMERA_RIG = {"name": "CameraRig", "tag": "MainCamera",
                      "components": [{"type": "Camera", "viewport": [0, 0, 0, 0]}],
                      "children": [{
                          "name": "Follow", "tag": "GameCamera", "position": [0, 1.2, 4.5],
                          "components": [{"type": "Camera", "fieldOfView": 60, "viewport": [0, 0, 0, 0]}],
                          "children": [{
                              "name": "Showcase", "tag": "Showcase",
                              "children": [{"name": "View", "position": [0, -1.2, -4.5], "components": [
                                  {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 120,
                                   "backgroundColor": [0.58, 0.8, 0.96, 1]}]}]}]}]}
CLASSIC_ITEMS["PickupPuff"] = {"name": "PickupPuff", "components": [
    {"type": "ParticleSystem", "burstCount": 10, "startLifetime": 0.35, "startSpeed": 1.6, "speedVariation": 0.6,
     "startSize": 0.07, "startColor": [1, 1, 1, 0.9], "endColor": [1, 0.95, 0.7, 0], "gravityModifier": 0.2,
     "coneAngle": 60, "playOnAwake": False}]}


def classic_truck(level, capacity, target):
    """The first rule set's truck. A bought upgrade carries over from the main game: the bigger body then shows and
    the stack moves under it at the scale of its new parent, so the body sits in a mount scaled like the stack."""
    base = level.name + "/Truck"
    k = 1.0 / CLASSIC_STACK
    return {
        "name": "Truck", "position": list(CLASSIC_START), "components": [{"type": "RigidBody", "useGravity": False}],
        "children": [
            {"name": "Stack", "position": [0, 0.3, 1.5], "scale": [CLASSIC_STACK] * 3},
            {"name": "Collector", "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 0.8], "center": [0, 0.25, 1.05]},
                {"type": "PlayrCollisionEvent", "stackRoot": base + "/Stack",
                 "pickupBurst": base + "/Collector/PickupPuff", "upgradedModel": base + "/Collector/BigBodyMount",
                 "capacity": capacity, "cargoBox": base + "/Collector/CargoBox", "deliveriesToWin": target},
                {"type": "MovePlayer", "speed": 0.04},
                {"type": "CameraFollow"},
                TRUCK_SHADOW],
             # Child 0 is the base model and the last one the upgrade's sparks, as the upgrade expects.
             "children": [{"template": "props/TruckBody"}, {"template": "props/CargoBox"},
                          {"template": "props/classic/PickupPuff", "position": [0, 0.3, 1.2]},
                          {"name": "BigBodyMount", "active": False, "scale": [CLASSIC_STACK] * 3,
                           "children": [{"template": "props/TruckBigBody", "scale": [k, k, k]}]},
                          {"template": "props/UpgradeSparks"}]}]}


class ClassicLevel(Level):
    def cluster(self, kinds, center, count, spacing=0.5, turn=0):
        side = int(math.ceil(math.sqrt(count)))
        nodes = []
        for n in range(count):
            x = center[0] + (n % side - (side - 1) / 2) * spacing + self.rng.uniform(-0.08, 0.08)
            z = center[1] + (n // side - (side - 1) / 2) * spacing + self.rng.uniform(-0.08, 0.08)
            kind = kinds[n % len(kinds)]
            nodes.append(use("props/classic/" + kind, self.next_name(CLASSIC_ITEMS[kind]["name"]),
                             (x, 0.15, z), rotation=(0, self.rng.randint(0, 89), 0)))
        self.items += count
        return nodes

    def pile(self, position, kinds, count, extra_count=0, turn=0):
        """A `jiekai` pile: a pallet whose first group falls loose at a touch; with an extra group (variant 2) a
        second load appears on top and falls too."""
        name = self.next_name("Pile")
        path = "%s/%s" % (self.name, name)

        def bodies(group_name, n, base_height, active=True):
            side = int(math.ceil(math.sqrt(min(n, 9))))
            nodes = []
            for k in range(n):
                layer, spot = divmod(k, side * side)
                x = (spot % side - (side - 1) / 2) * 0.3
                z = (spot // side - (side - 1) / 2) * 0.3
                kind = kinds[k % len(kinds)]
                nodes.append(use("props/classic/" + kind, "%s %d" % (CLASSIC_ITEMS[kind]["name"], k + 1),
                                 (x, base_height + layer * 0.3, z), rotation=(0, self.rng.randint(-15, 15), 0),
                                 components=[{"type": "RigidBody", "isKinematic": True}]))
            node = group(group_name, nodes)
            if not active:
                node["active"] = False
            return node

        self.items += count + extra_count
        children = [with_shadow(shape("Pallet", "cube", (0.7, 0.5, 0.3), position=(0, 0.08, 0), scale=(1.2, 0.16, 1.2)),
                                (1.5, 1.5)),
                    bodies("Bodies", count, 0.32)]
        if extra_count:
            children.append(bodies("Extra", extra_count, 0.32 + 0.3 * math.ceil(count / 9.0), active=False))
        return group(name, children, position=(position[0], 0, position[1]), rotation=(0, turn, 0), tag="Heap",
                     components=[{"type": "BoxCollider", "size": [1.2, 0.16, 1.2], "center": [0, 0.08, 0]},
                                 {"type": "jiekai", "variant": 2 if extra_count else 0,
                                  "bodiesRoot": path + "/Bodies",
                                  "extraBodiesRoot": path + "/Extra" if extra_count else None}])

    def tower(self, position, colours, layers):
        """A `hoho` tower of blocks: while the screen is held it hands one block a frame to physics, bottom first,
        so the tower stands until the blocks under the upper ones are picked up."""
        name = self.next_name("Tower")
        blocks = []
        for layer in range(layers):
            side = layers - layer
            for gx in range(side):
                for gz in range(side):
                    x = (gx - (side - 1) / 2) * 0.27
                    z = (gz - (side - 1) / 2) * 0.27
                    colour = colours[(gx + gz + layer) % len(colours)]
                    # No collider of its own: hoho gives it one when it hands the block to physics.
                    node = shape("fangkuai %d" % (len(blocks) + 1), "cube", BLOCK_COLOURS[colour] + (1,),
                                 position=(x, 0.13 + layer * 0.265, z), scale=(0.26, 0.26, 0.26),
                                 material="fangkuai " + colour.lower())
                    node["tag"] = "Cargo"
                    # Under a block of the tower's lowest layer it shows; under the upper ones the blocks below
                    # hide it until they are gone.
                    blocks.append(with_shadow(node, (2, 2)))
        self.items += len(blocks)
        fallen = self.next_name("Fallen")
        self.add(group(fallen, []))
        return group(name, blocks, position=(position[0], 0, position[1]),
                     components=[{"type": "hoho", "targetParent": "%s/%s" % (self.name, fallen)}])

    def spawner(self, template, rows, columns, spacing_x, spacing_z):
        node = Level.spawner(self, template, rows, columns, spacing_x, spacing_z)
        node["components"][0]["nodeTemplate"] = "props/classic/" + template
        return node


def classic_level(number, seed, capacity, target, seconds, theme, x_range, z_range, build):
    level = ClassicLevel(number, seed)
    level.add(use("props/classic/CameraRig", position=CLASSIC_CAMERA, rotation=(52, 0, 0)))
    level.add(classic_truck(level, capacity, target))
    ground(level, theme, x_range, z_range)
    level.add(use("props/FinishPoint", position=CLASSIC_FINISH, tag="Finish"))
    build(level, theme)
    assert level.items >= target * 1.15, "%s: %d items for a target of %d" % (level.name, level.items, target)
    root = {"name": level.name, "components": [{"type": "LevelData", "playerNode": level.name + "/Truck/Collector",
                                                "timeLimitSeconds": seconds}], "children": level.children}
    write("classic/" + level.name, [root])
    return level


def toy_yard(level, t):
    level.add(flat("Path", t["road"], (-2.5, 1.0), (2.2, 26)))
    level.add(flat("Spur", t["road"], (-0.8, 12.0), (6.0, 2.0)))
    level.add(group("Cargo", level.cluster(["BlockRed", "BlockBlue"], (-3.0, -3.0), 16, 0.4)
                    + level.cluster(["Doll"], (4.2, 5.0), 9, 0.45)
                    + level.cluster(["BlockYellow", "BlockGreen", "Ball"], (-3.4, 7.0), 16, 0.42)))
    level.add(level.pile((3.6, 8.0), ["BlockRed", "BlockYellow"], 9))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 13.0), tag="Dropoff"))
    level.add(group("Trees", level.decor("Tree", [(-5.8, -10), (5.8, -4), (-5.6, 3), (5.9, 12), (-5.0, 14)])))
    level.add(fence_line(level, (-6.6, -16), (-6.6, 16), "FenceWest"))
    level.add(fence_line(level, (6.6, -16), (6.6, 16), "FenceEast"))


def playroom(level, t):
    level.add(flat("Rug", t["field"], (0.5, 7.0), (9.0, 10.0)))
    level.add(flat("Path", t["road"], (-2.5, 2.0), (2.2, 30), height=0.009))
    level.add(level.tower((-4.6, -4.0), ["Red", "Blue", "Yellow"], 3))
    level.add(group("Cargo", level.cluster(["Doll", "Ball"], (4.0, -3.0), 16, 0.45)
                    + level.cluster(["BlockGreen"], (0.8, 4.0), 20, 0.42)
                    + level.cluster(["Drum", "BlockBlue"], (-3.6, 9.0), 16, 0.42)))
    level.add(level.pile((4.2, 8.5), ["BlockRed", "Doll"], 9, extra_count=9))
    level.add(level.scrap((1.0, 11.0), 10))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 17.0), tag="Dropoff"))
    level.add(group("Cones", level.decor("Cone", [(-0.4, 6.0), (2.4, 6.0), (-0.4, -2.0), (2.4, -2.0)], (1, 1))))
    level.add(group("Trees", level.decor("Pine", [(-6.0, -12), (6.0, -8), (-6.2, 2), (6.2, 14), (-5.8, 18)])))


def depot(level, t):
    level.add(flat("Lane", t["road"], (-2.5, 5.0), (2.4, 40)))
    level.add(flat("CrossLane", t["road"], (0.0, 9.0), (13.6, 2.2)))
    level.add(level.tower((-4.6, -5.0), ["Green", "Yellow"], 3))
    level.add(level.tower((4.4, 14.0), ["Red", "Blue"], 3))
    level.add(group("Cargo", level.cluster(["Drum", "Ball"], (4.2, -4.0), 16, 0.45)
                    + level.cluster(["BlockYellow"], (3.8, 2.0), 30, 0.4)
                    + level.cluster(["Doll"], (-4.0, 4.0), 16, 0.42)
                    + level.cluster(["BlockRed", "BlockBlue", "Drum"], (-3.8, 16.0), 25, 0.4)))
    level.add(level.pile((4.6, 6.0), ["BlockBlue", "Ball"], 9, extra_count=9))
    level.add(level.pile((-4.4, 11.0), ["Doll", "BlockGreen"], 9))
    level.add(level.scrap((1.0, 14.0), 12))
    level.add(use("props/DeliveryPoint", position=(1.0, 0, 22.0), tag="Dropoff"))
    level.add(group("Containers", [use("props/Container", "Container 1", (6.6, 0, 21.0)),
                                   use("props/Container", "Container 2", (-6.4, 0, -9.0))]))
    level.add(group("Rocks", level.decor("Rock", [(6.4, -11), (-6.2, 20), (6.5, 1.0)], (0.8, 1.2))))


CLASSIC_THEMES = {
    "yard": {"ground": (0.56, 0.8, 0.42), "outskirts": (0.42, 0.66, 0.34), "road": (0.9, 0.8, 0.6),
             "field": (0.7, 0.6, 0.4)},
    "playroom": {"ground": (0.86, 0.74, 0.56), "outskirts": (0.6, 0.5, 0.42), "road": (0.78, 0.6, 0.48),
                 "field": (0.55, 0.72, 0.9)},
    "depot": {"ground": (0.66, 0.68, 0.7), "outskirts": (0.46, 0.5, 0.54), "road": (0.5, 0.52, 0.56),
              "field": (0.7, 0.7, 0.7)},
}

# The classic mode is against the clock: the time limit leaves a person about twice what a steady run takes (the
# clock starts at the first touch and stands while unloading).
CLASSIC_LEVELS = [
    # number, capacity, target, seconds, theme, x range, z range, layout
    (1, 40, 40, 75, "yard", (-7, 7), (-17, 17), toy_yard),
    (2, 60, 70, 120, "playroom", (-7, 7), (-17, 21), playroom),
    (3, 80, 110, 180, "depot", (-7, 7.2), (-17, 26), depot),
]


def main():
    for name, node in list(MAIN_ITEMS.items()) + list(DECOR.items()) + list(PILES.items()):
        write("props/" + name, [node])
    for number, capacity, target, theme, xr, zr, build in MAIN_LEVELS:
        level = main_level(number, 1000 + number, capacity, target, THEMES[theme], xr, zr, build)
        print("%s: %s, capacity %d, target %d, %d items" % (level.name, theme, capacity, target, level.items))
    for name, node in CLASSIC_ITEMS.items():
        write("props/classic/" + name, [node])
    write("props/classic/CameraRig", [CLASSIC_CAMERA_RIG])
    for number, capacity, target, seconds, theme, xr, zr, build in CLASSIC_LEVELS:
        level = classic_level(number, 2000 + number, capacity, target, seconds, CLASSIC_THEMES[theme], xr, zr,
                              build)
        print("classic %s: %s, capacity %d, target %d, %d items" % (level.name, theme, capacity, target,
                                                                    level.items))


if __name__ == "__main__":
    main()
