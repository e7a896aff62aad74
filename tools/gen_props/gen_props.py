#!/usr/bin/env python3
"""Places the props that stand inside each level: Resources/Levels/Places/<Place>Props.json.

Each level's place has its own kinds (gravestones and stone lanterns under the moonrise, fallen
logs and stumps in the misty wood, ...). Props stand against the walls, facing into the level,
and keep clear of everything the game needs room around: the totems, the team's target points,
where the player, the chasers and the team start, levers, gates and their openings, the shrine
and the ring around it, the other props, the ends of walls (doorways) and the corners. A prop
never narrows a way between two walls below CLEAR_WAY metres, so the routes stay as wide for
the player and the chasers as they were. Every kind is a template with a static collider, so
it stops the player and is cut out of the navigation surface. Every random choice is seeded:
running it again gives the same bytes, and a test holds the committed files to it.

    python3 tools/gen_props/gen_props.py [--content DIR] [--out DIR]
"""
import argparse
import json
import math
import os
import random

# kind: (template, half width (x), half depth (z), height of the origin above the ground)
KINDS = {
    "Gravestone": ("Gameplay/Props/Gravestone", 0.4, 0.21, 0.0),
    "StoneLantern": ("Gameplay/Props/StoneLantern", 0.36, 0.36, 0.0),
    "FallenLog": ("Gameplay/Props/FallenLog", 1.3, 0.31, 0.0),
    "Stump": ("Gameplay/Props/Stump", 0.4, 0.4, 0.0),
    "Barrel": ("Gameplay/Props/Barrel", 0.4, 0.4, 0.0),
    "Crate": ("Gameplay/Props/Crate", 0.5, 0.5, 0.5),
    "Menhir": ("Gameplay/Props/Menhir", 0.55, 0.36, 0.0),
    "Boulder": ("Gameplay/Props/Boulder", 0.6, 0.6, 0.0),
    "IceCrystals": ("Gameplay/Props/IceCrystals", 0.6, 0.6, 0.0),
    "Reeds": ("Gameplay/Props/Reeds", 0.36, 0.36, 0.0),
    "Brazier": ("Gameplay/Props/Brazier", 0.42, 0.42, 0.0),
}

# place: (kinds with their weights, how many, material override per kind)
PLACES = {
    "Moonrise": ([("Gravestone", 3), ("StoneLantern", 1)], 16, {}),
    "Mist": ([("FallenLog", 2), ("Stump", 2)], 14, {"FallenLog": "Materials/Props/MossBark", "Stump": "Materials/Props/MossBark"}),
    "Rain": ([("Barrel", 2), ("Crate", 2)], 16, {}),
    "BloodMoon": ([("Gravestone", 2), ("Stump", 1)], 16, {"Gravestone": "Materials/Props/BloodStone"}),
    "Storm": ([("Menhir", 2), ("Boulder", 2)], 14, {}),
    "Frost": ([("IceCrystals", 2), ("Boulder", 1)], 14, {"Boulder": "Materials/Props/FrostStone"}),
    "Marsh": ([("Reeds", 3), ("FallenLog", 1), ("Stump", 1)], 18, {"FallenLog": "Materials/Props/MossBark", "Stump": "Materials/Props/MossBark"}),
    "Embers": ([("Brazier", 1), ("Barrel", 1), ("FallenLog", 1)], 14, {"FallenLog": "Materials/Props/CharredWood", "Barrel": "Materials/Props/CharredWood"}),
}

# a place's own seed tag, where the first placement changed how hard the level is
# (./dev bench difficulty): the embers' props kept the player-like pilot's level 8 under 50 wins
# in 100
SEED_TAGS = {"Embers": "-3"}

CLEAR_WAY = 3.4        # metres left free between a prop and any wall but its own
WALL_END = 3.0         # metres kept free at either end of a wall face (doorways, corners)
SPACING = 3.0          # metres between two props' footprints
KEEP_CLEAR = {         # metres from a prop's footprint to each thing the game needs
    "totem": 4.0, "point": 3.0, "player": 5.0, "chaser": 3.0, "team": 3.0, "lever": 4.0, "prop": 2.5,
}
START_VIEW = (6.0, 18.0)  # metres from the player's start of the walls it sees first
START_PROPS = 5        # props placed there first (in view: ahead of the player)
GATE_CLEAR = 4.0       # metres from a gate box
OBSTACLE_CLEAR = 2.5   # metres from an obstacle box


def pos(o):
    return o.get("transform", {}).get("position", [0, 0, 0])


def scale(o):
    return o.get("transform", {}).get("scale", [1, 1, 1])


def box_of(o):
    """(min x, min z, max x, max z) of a unit box object scaled by its transform."""
    p, s = pos(o), scale(o)
    return (p[0] - s[0] / 2, p[2] - s[2] / 2, p[0] + s[0] / 2, p[2] + s[2] / 2)


def box_distance(b, x, z):
    dx = max(b[0] - x, 0.0, x - b[2])
    dz = max(b[1] - z, 0.0, z - b[3])
    return math.hypot(dx, dz)


def boxes_distance(a, b):
    dx = max(a[0] - b[2], 0.0, b[0] - a[2])
    dz = max(a[1] - b[3], 0.0, b[1] - a[3])
    return math.hypot(dx, dz)


def read_level(path):
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    level = scene["objects"][0]
    parts = {c["name"]: c for c in level["children"]}
    out = {"walls": [], "gates": [], "obstacles": [], "points": {k: [] for k in KEEP_CLEAR}, "ring": None}
    place = parts["Environment"]["template"].rsplit("/", 1)[1]
    for w in parts["Walls"]["children"]:
        out["walls"].append((w["name"], box_of(w)))
    for o in parts.get("Obstacles", {}).get("children", []):
        out["obstacles"].append(box_of(o))
    for s in parts.get("Switches", {}).get("children", []):
        if "Gate" in s["name"] and "Lever" not in s["name"]:
            out["gates"].append(box_of(s))
        else:
            out["points"]["lever"].append(pos(s))
    for t in parts["Totems"]["children"]:
        out["points"]["totem"].append(pos(t))
    for t in parts["TargetPoints"]["children"]:
        p = pos(t)
        base = pos(parts["TargetPoints"])
        out["points"]["point"].append([p[0] + base[0], 0, p[2] + base[2]])
    for p in parts.get("Props", {}).get("children", []):
        out["points"]["prop"].append(pos(p))
    for o in scene["objects"][1:]:
        if o["name"] == "Player":
            out["points"]["player"].append(pos(o))
            out["facing"] = o.get("transform", {}).get("rotation", [0, 0, 0])[1]
        elif o["name"] == "Chasers":
            out["points"]["chaser"] += [pos(c) for c in o["children"]]
        elif o["name"] == "Team":
            out["points"]["team"] += [pos(c) for c in o["children"]]
    # the shrine stands at the centre: its ring of walls (or, without one, the inner walls
    # nearest the centre) and a margin around them stay free
    ring = [b for n, b in out["walls"] if n.startswith("Ring")]
    half = max(max(abs(v) for v in b) for b in ring) if ring else 9.0
    out["ring"] = half + 2.0
    outer = max(max(abs(v) for v in b) for _, b in out["walls"])
    out["outer"] = outer - 0.5
    return place, out


def candidates(level, rng):
    """(x, z, yaw of the face's normal, wall name) every metre along every long wall face."""
    out = []
    for name, b in level["walls"]:
        sx, sz = b[2] - b[0], b[3] - b[1]
        along_x = sx >= sz
        length = sx if along_x else sz
        if length < 2 * WALL_END + 1:
            continue
        steps = int((length - 2 * WALL_END) // 1.0) + 1
        for side in (-1, 1):
            for k in range(steps):
                t = (b[0] if along_x else b[1]) + WALL_END + k * 1.0
                if along_x:
                    face = b[3] if side > 0 else b[1]
                    out.append((t, face, side, name, (0.0, float(side))))
                else:
                    face = b[2] if side > 0 else b[0]
                    out.append((face, t, side, name, (float(side), 0.0)))
    rng.shuffle(out)
    return out


def place_props(place, level, seed):
    rng = random.Random(seed)
    kinds, count, materials = PLACES[place]
    bag = [k for k, w in kinds for _ in range(w)]
    placed = []
    # A few first along the walls the player sees at the start, so each place shows its props
    # from the first moment; the rest anywhere.
    start = level["points"]["player"][0]
    facing = math.radians(level.get("facing", 0.0))
    ahead = (math.sin(facing), math.cos(facing))

    def near(c):
        dx, dz = c[0] - start[0], c[1] - start[2]
        d = math.hypot(dx, dz)
        return START_VIEW[0] <= d <= START_VIEW[1] and (dx * ahead[0] + dz * ahead[1]) > d * math.cos(math.radians(40))
    every = candidates(level, rng)
    ordered = [c for c in every if near(c)][:START_PROPS * 3] + [c for c in every if not near(c)]
    shown_at_start = 0
    for fx, fz, side, wall, normal in ordered:
        if near((fx, fz)) and shown_at_start >= START_PROPS:
            continue
        if len(placed) >= count:
            break
        kind = bag[len(placed) % len(bag)]
        template, hx, hz, lift = KINDS[kind]
        s = round(1.1 + rng.random() * 0.3, 2)
        gap = 0.12 + rng.random() * 0.4
        x = fx + normal[0] * (hz * s + gap)
        z = fz + normal[1] * (hz * s + gap)
        # the footprint as a box on the axes: its depth across the wall, its width along it,
        # grown for the turn of up to 15 degrees the prop is given
        across, along = hz * s, hx * s
        ex, ez = (across, along) if normal[0] else (along, across)
        ex, ez = ex * 1.05 + 0.25 * ez, ez * 1.05 + 0.25 * ex
        foot = (x - ex, z - ez, x + ex, z + ez)
        if abs(x) + ex > level["outer"] or abs(z) + ez > level["outer"]:
            continue
        if max(abs(x) - ex, abs(z) - ez) < level["ring"]:
            continue
        if any(boxes_distance(b, foot) < CLEAR_WAY for n, b in level["walls"] if n != wall):
            continue
        if any(boxes_distance(b, foot) < GATE_CLEAR for b in level["gates"]):
            continue
        if any(boxes_distance(b, foot) < OBSTACLE_CLEAR for b in level["obstacles"]):
            continue
        if any(box_distance(foot, p[0], p[2]) < KEEP_CLEAR[k] for k, ps in level["points"].items() for p in ps):
            continue
        if any(boxes_distance(q["foot"], foot) < SPACING for q in placed):
            continue
        yaw = math.degrees(math.atan2(normal[0], normal[1])) + (rng.random() - 0.5) * 30
        shown_at_start += near((fx, fz))
        placed.append({"kind": kind, "x": round(x, 2), "z": round(z, 2), "y": lift * s, "yaw": round(yaw % 360, 1),
                       "s": s, "foot": foot})
    objects = []
    for i, p in enumerate(placed):
        o = {
            "name": "%s%d" % (p["kind"], i),
            "template": KINDS[p["kind"]][0],
            "transform": {"position": [p["x"], round(p["y"], 3), p["z"]], "rotation": [0, p["yaw"], 0],
                          "scale": [p["s"], p["s"], p["s"]]},
        }
        if p["kind"] in materials:
            o["components"] = [{"type": "MeshRenderer", "material": materials[p["kind"]]}]
        objects.append(o)
    return {"objects": [{"name": "PlaceProps", "children": objects}]}, len(placed), count


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(root, "content"), help="content folder (default: %(default)s)")
    parser.add_argument("--out", default=None, help="folder of the props files (default: CONTENT/Resources/Levels/Places)")
    args = parser.parse_args()
    out = args.out or os.path.join(args.content, "Resources", "Levels", "Places")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(args.content, "Scenes", "BuildList.json"), encoding="utf-8") as f:
        build = json.load(f)
    names = build["scenes"] if isinstance(build, dict) else build
    for name in names:
        if "Level" not in name:
            continue
        place, level = read_level(os.path.join(args.content, "Scenes", name + ".json"))
        doc, n, wanted = place_props(place, level, "props-" + place + SEED_TAGS.get(place, ""))
        path = os.path.join(out, place + "Props.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(doc, indent=1) + "\n")
        print("%s: %d of %d props%s" % (path, n, wanted, "" if n == wanted else " (no more room)"))


if __name__ == "__main__":
    main()
