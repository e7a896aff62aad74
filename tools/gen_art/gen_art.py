#!/usr/bin/env python3
"""Builds the game's models, textures and icons into content/Resources/ from code.

Models are binary glTF (.glb) files: one flat-shaded primitive each (position, normal, uv,
vertex colour), so every renderer of a model batches into one instanced draw; the two
chasers are skinned to 13 joints (JOINTS_0 / WEIGHTS_0) and carry their clips (Idle, Walk,
Run, Stunned, Struck). Textures are
small tiling RGB PNGs made from seeded value noise; icons are white anti-aliased shapes on
transparency (the UI tints them). Only the standard library is used and every random choice
is seeded, so running it again gives the same bytes and the committed files can always be
checked against this script.

    python3 tools/gen_art/gen_art.py [--out DIR]      (DIR defaults to content/Resources)
"""
import argparse
import json
import math
import os
import random
import struct
import zlib

# ---------------------------------------------------------------------------------------------
# small vector helpers (tuples of floats)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) or 1.0
    return (a[0] / length, a[1] / length, a[2] / length)


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


# ---------------------------------------------------------------------------------------------
# meshes: triangles in the game's axes (+Z forward, +X right, +Y up), outward faces have
# cross(b - a, c - a) pointing out


class Mesh:
    def __init__(self):
        self.tris = []  # (p0, p1, p2, uv0, uv1, uv2, colour)
        self.bones = []  # per triangle: the joint it belongs to (skinned models)
        self.bone = 0  # the joint of triangles added from now on

    def tri(self, a, b, c, color, uvs=((0, 0), (1, 0), (1, 1))):
        self.tris.append((a, b, c, uvs[0], uvs[1], uvs[2], color))
        self.bones.append(self.bone)

    def quad(self, a, b, c, d, color, uv_scale=(1.0, 1.0)):
        u, v = uv_scale
        self.tri(a, b, c, color, ((0, 0), (u, 0), (u, v)))
        self.tri(a, c, d, color, ((0, 0), (u, v), (0, v)))

    def box(self, centre, size, color, xf=None):
        """An axis box of `size` around `centre`, then `xf` (a point function) applied to it."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        corners = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]

        def p(i):
            q = corners[i]
            q = xf(q) if xf else q
            return add(q, centre)

        # corner index = 4*ix + 2*iy + iz
        faces = [(4, 6, 7, 5), (0, 1, 3, 2), (2, 3, 7, 6), (0, 4, 5, 1), (1, 5, 7, 3), (0, 2, 6, 4)]
        for f in faces:
            self.quad(p(f[0]), p(f[1]), p(f[2]), p(f[3]), color)

    def prism(self, y0, y1, r0, r1, sides, color, offset=(0, 0, 0), twist=0.0, cap_top=True, cap_bottom=True):
        """A `sides`-sided frustum around Y from radius r0 at y0 to r1 at y1."""
        ring0, ring1 = [], []
        for s in range(sides):
            a = 2 * math.pi * (s + 0.5) / sides + math.radians(twist)
            ring0.append(add(offset, (math.sin(a) * r0, y0, math.cos(a) * r0)))
            ring1.append(add(offset, (math.sin(a) * r1, y1, math.cos(a) * r1)))
        for s in range(sides):
            t = (s + 1) % sides
            self.quad(ring0[s], ring0[t], ring1[t], ring1[s], color, (1.0 / sides * 4, 1.0))
        top = add(offset, (0, y1, 0))
        bottom = add(offset, (0, y0, 0))
        for s in range(sides):
            t = (s + 1) % sides
            if cap_top and r1 > 0:
                self.tri(top, ring1[s], ring1[t], color)
            if cap_bottom and r0 > 0:
                self.tri(bottom, ring0[t], ring0[s], color)

    def ball(self, centre, radius, color, rings=4, sides=6, squash=(1, 1, 1)):
        """A low-poly sphere."""
        def point(i, s):
            lat = math.pi * i / rings - math.pi / 2
            lon = 2 * math.pi * s / sides
            return add(centre, (math.cos(lat) * math.sin(lon) * radius * squash[0], math.sin(lat) * radius * squash[1],
                                math.cos(lat) * math.cos(lon) * radius * squash[2]))
        for i in range(rings):
            for s in range(sides):
                a, b = point(i, s), point(i, s + 1)
                c, d = point(i + 1, s + 1), point(i + 1, s)
                if i == 0:
                    self.tri(a, c, d, color)
                elif i == rings - 1:
                    self.tri(a, b, c, color)
                else:
                    self.quad(a, b, c, d, color)

    def segment(self, a, b, width, depth, color):
        """A box from point a to point b, `width` across (towards +X when it hangs down) and
        `depth` through."""
        u = sub(b, a)
        length = math.sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2])
        u = norm(u)
        side = norm(cross(u, (0.0, 0.0, 1.0))) if abs(u[2]) < 0.95 else norm(cross(u, (1.0, 0.0, 0.0)))
        through = cross(side, u)  # (side, u, through) is right-handed like (x, y, z)
        self.box((0, 0, 0), (width, length, depth), color,
                 lambda p: add(a, add(mul(side, p[0]), add(mul(u, p[1] + length / 2), mul(through, p[2])))))

    def transformed(self, fn):
        out = Mesh()
        for a, b, c, u0, u1, u2, col in self.tris:
            out.tris.append((fn(a), fn(b), fn(c), u0, u1, u2, col))
        out.bones = list(self.bones)
        return out

    def extend(self, other):
        self.tris.extend(other.tris)
        self.bones.extend(other.bones)


def write_glb(path, mesh, name, rig=None):
    """One primitive; X is mirrored (and the winding with it) into glTF's axes. With `rig` (a
    Rig) the primitive is skinned to its joints and the file carries its clips."""
    positions, normals, uvs, colors, skin = [], [], [], [], []
    for t, (a, b, c, u0, u1, u2, col) in enumerate(mesh.tris):
        n = norm(cross(sub(b, a), sub(c, a)))
        # mirrored X flips the handedness, so the second and third corners swap
        for p, uv in ((a, u0), (c, u2), (b, u1)):
            positions.append((-p[0], p[1], p[2]))
            normals.append((-n[0], n[1], n[2]))
            uvs.append(uv)
            colors.append(col)
            if rig:
                skin.append(rig.weights(p, mesh.bones[t]))
    count = len(positions)
    lo = [min(p[i] for p in positions) for i in range(3)]
    hi = [max(p[i] for p in positions) for i in range(3)]
    blob = bytearray()
    views = []

    def view(data):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        blob.extend(data)
        return len(views) - 1

    def floats(rows):
        return b"".join(struct.pack("<%df" % len(r), *[round(x, 5) for x in r]) for r in rows)

    pv = view(floats(positions))
    nv = view(floats(normals))
    tv = view(floats(uvs))
    cv = view(b"".join(struct.pack("<4B", *[max(0, min(255, int(round(x * 255)))) for x in c]) for c in colors))
    iv = view(struct.pack("<%dH" % count, *range(count)))
    attributes = {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3}
    accessors = [
        {"bufferView": pv, "componentType": 5126, "count": count, "type": "VEC3",
         "min": [round(x, 5) for x in lo], "max": [round(x, 5) for x in hi]},
        {"bufferView": nv, "componentType": 5126, "count": count, "type": "VEC3"},
        {"bufferView": tv, "componentType": 5126, "count": count, "type": "VEC2"},
        {"bufferView": cv, "componentType": 5121, "normalized": True, "count": count, "type": "VEC4"},
        {"bufferView": iv, "componentType": 5123, "count": count, "type": "SCALAR"},
    ]
    nodes = [{"name": name, "mesh": 0}]
    scene_nodes = [0]
    animations = []
    skins = []
    if rig:
        jv = view(b"".join(struct.pack("<4B", *[j for j, _ in w]) for w in skin))
        wv = view(floats([[x for _, x in w] for w in skin]))
        attributes["JOINTS_0"], attributes["WEIGHTS_0"] = len(accessors), len(accessors) + 1
        accessors.append({"bufferView": jv, "componentType": 5121, "count": count, "type": "VEC4"})
        accessors.append({"bufferView": wv, "componentType": 5126, "count": count, "type": "VEC4"})
        # joint j is node 1 + j; the bind pose has no rotations, so each inverse bind matrix
        # only moves the joint's position back to the origin
        first = len(nodes)
        for j, (jname, parent, at) in enumerate(rig.joints):
            local = at if parent < 0 else sub(at, rig.joints[parent][2])
            node = {"name": jname, "translation": [round(x, 5) for x in (-local[0], local[1], local[2])]}
            children = [first + k for k, (_, p, _) in enumerate(rig.joints) if p == j]
            if children:
                node["children"] = children
            nodes.append(node)
            if parent < 0:
                scene_nodes.append(first + j)
        ibm = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0], -at[1], -at[2], 1) for _, _, at in rig.joints]
        accessors.append({"bufferView": view(floats(ibm)), "componentType": 5126, "count": len(ibm), "type": "MAT4"})
        skins.append({"joints": [first + j for j in range(len(rig.joints))], "inverseBindMatrices": len(accessors) - 1})
        nodes[0]["skin"] = 0
        for clip_name, clip in rig.clips:
            samplers, channels = [], []
            for joint, target, times, values, interpolation in clip:
                accessors.append({"bufferView": view(floats([[t] for t in times])), "componentType": 5126,
                                  "count": len(times), "type": "SCALAR",
                                  "min": [round(times[0], 5)], "max": [round(times[-1], 5)]})
                if target == "rotation":  # mirrored X: (x, y, z, w) -> (x, -y, -z, w)
                    rows = [(q[0], -q[1], -q[2], q[3]) for q in values]
                else:
                    rows = [(-v[0], v[1], v[2]) for v in values]
                accessors.append({"bufferView": view(floats(rows)), "componentType": 5126, "count": len(rows),
                                  "type": "VEC4" if target == "rotation" else "VEC3"})
                samplers.append({"input": len(accessors) - 2, "output": len(accessors) - 1,
                                 "interpolation": interpolation})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": first + joint, "path": target}})
            animations.append({"name": clip_name, "samplers": samplers, "channels": channels})
    doc = {
        "asset": {"version": "2.0", "generator": "tools/gen_art"},
        "scene": 0,
        "scenes": [{"nodes": scene_nodes}],
        "nodes": nodes,
        "meshes": [{"name": name, "primitives": [{"attributes": attributes, "indices": 4, "mode": 4}]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    if rig:
        doc["skins"] = skins
        doc["animations"] = animations
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    while len(blob) % 4:
        blob.append(0)
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))


# ---------------------------------------------------------------------------------------------
# the models

W = (1.0, 1.0, 1.0, 1.0)


def grey(v, a=1.0):
    return (v, v, v, a)


# ---------------------------------------------------------------------------------------------
# the chasers: skinned figures with knees and elbows, and their clips


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    return (axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h), math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def q_euler(x=0.0, y=0.0, z=0.0):
    """Turn about Y, then X, then Z (degrees). About +X a positive turn lifts +Y towards +Z:
    a hanging limb swings backwards, a lower leg bends at the knee; negative swings forward."""
    return q_mul(q_mul(q_axis((0, 1, 0), y), q_axis((1, 0, 0), x)), q_axis((0, 0, 1), z))


JOINTS = ["Hips", "Spine", "Head", "UpperArmL", "LowerArmL", "UpperArmR", "LowerArmR",
          "UpperLegL", "LowerLegL", "FootL", "UpperLegR", "LowerLegR", "FootR"]
J = {name: i for i, name in enumerate(JOINTS)}
PARENTS = {"Hips": None, "Spine": "Hips", "Head": "Spine", "UpperArmL": "Spine", "LowerArmL": "UpperArmL",
           "UpperArmR": "Spine", "LowerArmR": "UpperArmR", "UpperLegL": "Hips", "LowerLegL": "UpperLegL",
           "FootL": "LowerLegL", "UpperLegR": "Hips", "LowerLegR": "UpperLegR", "FootR": "LowerLegR"}
# Joints whose vertices near the joint share a little of their weight with the parent (and
# the parent's near it with them), so a knee or an elbow bends instead of two boxes crossing.
SOFT_JOINTS = {"UpperLegL", "LowerLegL", "FootL", "UpperLegR", "LowerLegR", "FootR", "LowerArmL", "LowerArmR",
               "UpperArmL", "UpperArmR"}
SOFT_RADIUS = 0.2


class Rig:
    """Joints (name, parent index, position in the model) and clips:
    (name, [(joint, path, times, values, interpolation)])."""

    def __init__(self, positions):
        self.joints = [(n, -1 if PARENTS[n] is None else J[PARENTS[n]], positions[n]) for n in JOINTS]
        self.clips = []

    def at(self, name):
        return self.joints[J[name]][2]

    def weights(self, p, bone):
        w = {bone: 1.0}

        def dist(q):
            d = sub(p, q)
            return math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
        name, parent, at = self.joints[bone]
        if name in SOFT_JOINTS and parent >= 0:
            w[parent] = w.get(parent, 0.0) + 0.5 * max(0.0, 1.0 - dist(at) / SOFT_RADIUS)
        for k, (child, p_index, child_at) in enumerate(self.joints):
            if p_index == bone and child in SOFT_JOINTS:
                w[k] = w.get(k, 0.0) + 0.5 * max(0.0, 1.0 - dist(child_at) / SOFT_RADIUS)
        pairs = sorted(w.items(), key=lambda kv: (-kv[1], kv[0]))[:4]
        total = sum(x for _, x in pairs)
        pairs = [(j, x / total) for j, x in pairs]
        while len(pairs) < 4:
            pairs.append((0, 0.0))
        return pairs

    def cycle(self, name, seconds, keys, pose):
        """A looping clip: `pose(phase)` (phase 0..1) gives {joint: (x, y, z) degrees} and
        optionally "lift" (metres the hips rise); the last key repeats the first."""
        self.keyed(name, [(seconds * k / keys, pose((k % keys) / keys)) for k in range(keys + 1)])

    def keyed(self, name, keys, step=()):
        """A clip from (time, pose) keys; joints in `step` jump from key to key."""
        channels = []
        times = [t for t, _ in keys]
        used = sorted({j for _, pose in keys for j in pose if j != "lift"}, key=lambda n: J[n])
        for jname in used:
            values = [q_euler(*pose.get(jname, (0, 0, 0))) for _, pose in keys]
            channels.append((J[jname], "rotation", times, values, "STEP" if jname in step else "LINEAR"))
        hips = self.at("Hips")
        lifts = [(hips[0], hips[1] + pose.get("lift", 0.0), hips[2]) for _, pose in keys]
        channels.append((J["Hips"], "translation", times, lifts, "LINEAR"))
        self.clips.append((name, channels))


def chaser_clips(rig, reach, lean):
    """Idle, Walk, Run, Stunned and Struck. `reach`: how far forward the arms hang (degrees);
    `lean`: how far the spine bends forward."""
    def arms(pose, swing, elbow, base=0.0):
        pose["UpperArmL"] = (base + swing, 0, -4)
        pose["UpperArmR"] = (base - swing, 0, 4)
        pose["LowerArmL"] = pose["LowerArmR"] = (elbow, 0, 0)

    def idle(ph):
        a = 2 * math.pi * ph
        pose = {"Spine": (lean + 3 * math.sin(a), 0, 0), "Head": (-lean * 0.6, 14 * math.sin(a), 0),
                "UpperLegL": (-8, 0, 0), "UpperLegR": (-8, 0, 0), "LowerLegL": (14, 0, 0), "LowerLegR": (14, 0, 0),
                "FootL": (-6, 0, 0), "FootR": (-6, 0, 0), "lift": -0.03 + 0.01 * math.sin(a)}
        arms(pose, 3 * math.sin(a), -24 - 4 * math.sin(a), -reach)
        return pose

    def stride(ph, legs, knee, arm, elbow, bend, lift, roll):
        a = 2 * math.pi * ph
        s, c = math.sin(a), math.cos(a)
        # a leg bends most at the knee while it swings forward (cos > 0 for the left one)
        pose = {"UpperLegL": (-legs * s - bend, 0, 0), "UpperLegR": (legs * s - bend, 0, 0),
                "LowerLegL": (10 + knee * max(0.0, c) + bend, 0, 0), "LowerLegR": (10 + knee * max(0.0, -c) + bend, 0, 0),
                "FootL": (-8 - 0.3 * knee * max(0.0, c), 0, 0), "FootR": (-8 - 0.3 * knee * max(0.0, -c), 0, 0),
                "Hips": (0, -6 * s, roll * s), "Spine": (lean + bend * 0.8, 9 * s, -roll * s),
                "Head": (-lean * 0.6 - bend * 0.5, -5 * s, 0), "lift": lift * (abs(math.cos(a)) - 1.0) - bend * 0.004}
        arms(pose, arm * s, -elbow, -reach)
        return pose

    rig.cycle("Idle", 2.4, 8, idle)
    rig.cycle("Walk", 1.1, 12, lambda ph: stride(ph, 26, 42, 18, 26, 4, 0.05, 4))
    rig.cycle("Run", 0.66, 12, lambda ph: stride(ph, 42, 78, 34, 72, 14, 0.08, 6))

    def stunned(ph):
        a = 2 * math.pi * ph
        pose = {"Spine": (lean + 18, 0, 7 * math.sin(a)), "Head": (32, 0, 16 * math.sin(a + 0.6)),
                "UpperLegL": (-22, 0, 0), "UpperLegR": (-22, 0, 0), "LowerLegL": (36, 0, 0), "LowerLegR": (36, 0, 0),
                "FootL": (-12, 0, 0), "FootR": (-12, 0, 0), "Hips": (0, 0, 5 * math.sin(a)),
                "lift": -0.1 + 0.015 * math.sin(2 * a)}
        arms(pose, 0, -6, 4)
        pose["UpperArmL"] = (4, 0, -8 * math.sin(a) - 6)
        pose["UpperArmR"] = (4, 0, -8 * math.sin(a) + 6)
        return pose
    rig.cycle("Stunned", 1.8, 8, stunned)

    # Struck: the bolt throws the arms up and the back straight, the head snaps back, then
    # the knees give and it sinks to the ground, hunched (held there)
    calm = idle(0.0)
    jolt = {"Spine": (-28, 0, 0), "Head": (-40, 0, 0), "UpperArmL": (-160, 0, -25), "UpperArmR": (-150, 0, 30),
            "LowerArmL": (-20, 0, 0), "LowerArmR": (-30, 0, 0), "UpperLegL": (4, 0, 0), "UpperLegR": (-6, 0, 0),
            "LowerLegL": (6, 0, 0), "LowerLegR": (10, 0, 0), "FootL": (0, 0, 0), "FootR": (0, 0, 0), "lift": 0.06}
    shake = dict(jolt, Spine=(-18, 0, 10), Head=(-25, 20, 0), UpperArmL=(-140, 0, -40), UpperArmR=(-165, 0, 15))
    sink = {"Spine": (45, 0, 6), "Head": (40, 0, 10), "UpperArmL": (-30, 0, -10), "UpperArmR": (-20, 0, 12),
            "LowerArmL": (-40, 0, 0), "LowerArmR": (-35, 0, 0), "UpperLegL": (-95, 0, -6), "UpperLegR": (-80, 0, 6),
            "LowerLegL": (120, 0, 0), "LowerLegR": (110, 0, 0), "FootL": (-25, 0, 0), "FootR": (-30, 0, 0),
            "lift": -0.5}
    rig.keyed("Struck", [(0.0, calm), (0.08, jolt), (0.25, shake), (0.42, jolt), (0.8, sink), (1.2, sink)],
              step=("Head",))


def chaser_rig(hip_y, hip_x, knee, ankle_y, spine, head, shoulder, elbow, wrist):
    """Joint positions from the figure's proportions (knee, shoulder, elbow, wrist: the left
    side's (x, y, z); the right side mirrors it)."""
    lr = {"L": -1, "R": 1}
    pos = {"Hips": (0, hip_y, 0), "Spine": spine, "Head": head}
    for side, k in lr.items():
        pos["UpperLeg" + side] = (k * hip_x, hip_y, 0.0)
        pos["LowerLeg" + side] = (k * knee[0], knee[1], knee[2])
        pos["Foot" + side] = (k * knee[0], ankle_y, -0.02)
        pos["UpperArm" + side] = (k * shoulder[0], shoulder[1], shoulder[2])
        pos["LowerArm" + side] = (k * elbow[0], elbow[1], elbow[2])
        pos["Wrist" + side] = (k * wrist[0], wrist[1], wrist[2])
    return pos


def limbs(m, rig, pos, thigh, shin, upper_arm, fore_arm, skin, dark, claw=0.14):
    for side in ("L", "R"):
        m.bone = J["UpperLeg" + side]
        m.segment(rig.at("UpperLeg" + side), rig.at("LowerLeg" + side), thigh, thigh * 1.1, dark)
        m.bone = J["LowerLeg" + side]
        m.segment(rig.at("LowerLeg" + side), rig.at("Foot" + side), shin, shin * 1.1, skin)
        m.bone = J["Foot" + side]
        ax, ay, az = rig.at("Foot" + side)
        m.box((ax, ay / 2, az + 0.08), (shin * 1.05, ay, 0.36), dark)
        m.bone = J["UpperArm" + side]
        m.segment(rig.at("UpperArm" + side), rig.at("LowerArm" + side), upper_arm, upper_arm, skin)
        m.bone = J["LowerArm" + side]
        wrist = pos["Wrist" + side]
        m.segment(rig.at("LowerArm" + side), wrist, fore_arm, fore_arm, dark)
        for k in (-1, 0, 1):  # three claws past the wrist
            m.segment(add(wrist, (0.04 * k, 0.0, 0.0)), add(wrist, (0.05 * k, -claw, 0.05)), 0.03, 0.03, grey(0.3))


def chaser():
    """The pack's chaser: a hunched, long-armed figure about 1.9 m tall, leaning forward, feet
    at the origin, a low head pushed forward with a heavy brow and two short horns. Skinned to
    13 joints (hips, spine, head, upper and lower arms and legs, feet). The material colour
    tints it per kind (vertex colours are shades of white)."""
    pos = chaser_rig(1.0, 0.2, (0.21, 0.55, 0.07), 0.1, (0, 1.2, 0.04), (0, 1.56, 0.34), (0.46, 1.46, 0.2),
                     (0.52, 1.1, 0.34), (0.52, 0.74, 0.48))
    rig = Rig(pos)
    m = Mesh()
    skin, dark = grey(0.95), grey(0.55)
    m.bone = J["Hips"]
    m.box((0, 1.02, 0.0), (0.56, 0.26, 0.3), dark)
    m.bone = J["Spine"]
    m.prism(1.12, 1.6, 0.32, 0.4, 6, skin, offset=(0, 0, 0.1))
    torso = Mesh()
    torso.bone = J["Spine"]
    torso.ball((0, 1.55, 0.05), 0.36, skin, rings=4, sides=7, squash=(1.2, 0.8, 1.0))
    m.extend(torso.transformed(lambda p: add(rot_x(sub(p, (0, 1.1, 0)), 24), (0, 1.1, 0))))
    m.bone = J["Head"]
    m.ball((0, 1.62, 0.5), 0.22, skin, rings=4, sides=6, squash=(1.0, 0.9, 1.15))
    m.box((0, 1.7, 0.66), (0.36, 0.06, 0.1), dark)
    m.box((0, 1.52, 0.68), (0.22, 0.08, 0.1), grey(0.4))
    for side in (-1, 1):
        m.prism(0.0, 0.22, 0.05, 0.0, 4, grey(0.3), offset=(0.13 * side, 1.76, 0.42))
    limbs(m, rig, pos, 0.22, 0.2, 0.17, 0.14, skin, dark)
    chaser_clips(rig, reach=22, lean=8)
    return m, rig


def late_chaser():
    """The late kind: taller (about 2.15 m) and gaunt, upright, with thin limbs, arms that hang
    to its knees, a row of spikes down its back and a long narrow head with two long horns
    swept back: a different outline from the pack's hunched chaser, not only a colour."""
    pos = chaser_rig(1.14, 0.15, (0.16, 0.62, 0.05), 0.1, (0, 1.38, 0.0), (0, 1.8, 0.16), (0.38, 1.7, 0.06),
                     (0.44, 1.2, 0.12), (0.46, 0.66, 0.22))
    rig = Rig(pos)
    m = Mesh()
    skin, dark = grey(0.95), grey(0.5)
    m.bone = J["Hips"]
    m.box((0, 1.14, 0.0), (0.4, 0.22, 0.24), dark)
    m.bone = J["Spine"]
    m.prism(1.24, 1.78, 0.2, 0.3, 5, skin, offset=(0, 0, 0.0))
    m.box((0, 1.74, 0.02), (0.74, 0.12, 0.22), dark)  # a bony yoke of shoulders
    for k in range(4):  # the spikes down its back
        y = 1.74 - 0.13 * k
        m.prism(0.0, 0.24 - 0.03 * k, 0.05, 0.0, 4, grey(0.3), offset=(0, y, -0.2 + 0.01 * k))
    m.bone = J["Head"]
    m.prism(1.82, 2.02, 0.1, 0.13, 5, skin, offset=(0, 0, 0.22))
    m.ball((0, 1.94, 0.3), 0.15, skin, rings=4, sides=6, squash=(0.8, 1.0, 1.5))
    m.box((0, 1.86, 0.47), (0.14, 0.06, 0.08), grey(0.4))
    for side in (-1, 1):
        horn = Mesh()
        horn.bone = J["Head"]
        horn.prism(0.0, 0.42, 0.045, 0.0, 4, grey(0.3))
        m.extend(horn.transformed(lambda p, s=side: add(rot_z(rot_x(p, -55), -20 * s), (0.08 * s, 2.02, 0.28))))
    limbs(m, rig, pos, 0.15, 0.13, 0.12, 0.1, skin, dark, claw=0.2)
    chaser_clips(rig, reach=10, lean=4)
    return m, rig


def chaser_eyes():
    """The two slanted eyes of the chaser's head (drawn unlit and glowing; they follow its head
    joint)."""
    m = Mesh()
    for side in (-1, 1):
        m.box((0.085 * side, 1.64, 0.72), (0.09, 0.035, 0.04), W, lambda p, s=side: rot_z(p, -14 * s))
    return m


def late_chaser_eyes():
    """The late kind's eyes: two narrow slits low on its long head."""
    m = Mesh()
    for side in (-1, 1):
        m.box((0.06 * side, 1.9, 0.52), (0.07, 0.025, 0.04), W, lambda p, s=side: rot_z(p, 20 * s))
    return m


def team_member():
    """A friendly round figure about 1.6 m tall: an upright rounded body, a big head, a scarf."""
    m = Mesh()
    body, trim = W, grey(0.6)
    m.prism(0.1, 0.75, 0.3, 0.36, 8, body)
    m.prism(0.75, 1.05, 0.36, 0.3, 8, body)
    m.prism(0.0, 0.1, 0.24, 0.3, 8, trim)
    # scarf (stays pale: the vertex colour keeps it apart from the tinted body)
    m.prism(1.02, 1.12, 0.31, 0.31, 8, grey(0.35))
    m.box((0.14, 0.92, 0.3), (0.1, 0.26, 0.05), grey(0.35), lambda p: rot_z(p, 10))
    m.ball((0, 1.34, 0), 0.27, body, rings=5, sides=8)
    # round ears and little arms held out
    for side in (-1, 1):
        m.ball((0.24 * side, 1.5, 0), 0.08, trim, rings=3, sides=6)
        m.box((0.42 * side, 0.78, 0.05), (0.12, 0.36, 0.12), body, lambda p, s=side: rot_z(p, 28 * s))
        # friendly eyes: dark round dots
        m.ball((0.09 * side, 1.38, 0.24), 0.045, grey(0.08), rings=3, sides=6)
    return m


# The totem template is a unit box scaled (0.8, 2.5, 0.8); its models are made in metres and
# divided by that scale, so they come out at their real size on the template.
TOTEM_SCALE = (0.8, 2.5, 0.8)


def unscale(p):
    return (p[0] / TOTEM_SCALE[0], (p[1] - 1.25) / TOTEM_SCALE[1], p[2] / TOTEM_SCALE[2])


TOTEM_SEGMENTS = [  # (bottom, top, radius) of the carved blocks
    (0.0, 0.55, 0.42), (0.62, 1.12, 0.36), (1.19, 1.74, 0.39), (1.81, 2.3, 0.33)]


def totem_body():
    """Four carved octagonal blocks stacked with narrow collars, a capped head."""
    m = Mesh()
    shades = [grey(0.8), grey(0.95), grey(0.85), grey(1.0)]
    for i, (y0, y1, r) in enumerate(TOTEM_SEGMENTS):
        m.prism(y0, y0 + 0.06, r - 0.04, r, 8, shades[i], cap_bottom=(i == 0))
        m.prism(y0 + 0.06, y1 - 0.06, r, r * 0.96, 8, shades[i], cap_top=False, cap_bottom=False)
        m.prism(y1 - 0.06, y1, r * 0.96, r - 0.05, 8, shades[i])
        if i + 1 < len(TOTEM_SEGMENTS):
            m.prism(y1, TOTEM_SEGMENTS[i + 1][0], r * 0.7, r * 0.7, 8, grey(0.5), cap_top=False, cap_bottom=False)
    # the head: a pointed cap with two ear fins
    m.prism(2.3, 2.5, 0.3, 0.08, 8, grey(0.7))
    for side in (-1, 1):
        m.box((0.36 * side, 2.05, 0), (0.1, 0.34, 0.16), grey(0.75), lambda p, s=side: rot_z(p, -18 * s))
    return m.transformed(unscale)


def totem_runes():
    """The runes cut into every block, on all four faces: strokes standing a little proud of
    the stone, drawn with the totem's own (glowing when active) material."""
    rng = random.Random("runes")
    m = Mesh()
    for i, (y0, y1, r) in enumerate(TOTEM_SEGMENTS):
        mid = (y0 + y1) / 2
        for face in range(4):
            angle = 90 * face
            strokes = []
            kind = rng.randrange(4)
            strokes.append(((0, 0), 0.05, 0.3, 0))  # the stem
            if kind == 0:
                strokes += [((-0.06, 0.06), 0.04, 0.14, 40), ((0.06, 0.06), 0.04, 0.14, -40)]
            elif kind == 1:
                strokes += [((0.07, 0.08), 0.04, 0.14, -45), ((0.07, -0.06), 0.04, 0.14, 45)]
            elif kind == 2:
                strokes += [((0, 0.1), 0.18, 0.04, 0), ((0, -0.1), 0.18, 0.04, 0)]
            else:
                strokes += [((-0.07, -0.02), 0.04, 0.18, 25), ((0.07, -0.02), 0.04, 0.18, -25)]
            face_r = r * 0.92 * math.cos(math.pi / 8) + 0.012
            for (ox, oy), w, h, tilt in strokes:
                centre = rot_y((ox, mid + oy, face_r), angle)
                m.box(centre, (w, h, 0.03), W, lambda p, t=tilt, a=angle: rot_y(rot_z(p, t), a))
    # the eyes of the head glow with the runes
    for side in (-1, 1):
        m.box((0.1 * side, 2.12, 0.3), (0.1, 0.05, 0.04), W, lambda p, s=side: rot_z(p, 12 * s))
    return m.transformed(unscale)


def bolt():
    """A zigzag bolt of light 12 m long along Y, centred, narrowing to a point at the bottom."""
    rng = random.Random("bolt")
    m = Mesh()
    points = [(0.0, 6.0, 0.0)]
    y = 6.0
    x = 0.0
    while y > -6.0:
        y -= 1.1 + rng.random() * 0.8
        x = max(-0.6, min(0.6, -x * 0.6 + (rng.random() - 0.5) * 1.2))
        points.append((x, max(y, -6.0), (rng.random() - 0.5) * 0.4))
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        w0 = 0.22 * (1 - i / len(points)) + 0.04
        w1 = 0.22 * (1 - (i + 1) / len(points)) + 0.04
        d = norm(sub(b, a))
        side = norm(cross(d, (0, 0, 1)))
        depth = (0, 0, 1)
        for s, t in ((side, depth), (depth, mul(side, -1)), (mul(side, -1), mul(depth, -1)), (mul(depth, -1), side)):
            m.quad(add(a, mul(s, w0)), add(a, mul(t, w0)), add(b, mul(t, w1)), add(b, mul(s, w1)), W)
    return m


def crate():
    """A 1 m wooden crate: planks, a frame and a cross brace on every side."""
    m = Mesh()
    m.box((0, 0, 0), (0.92, 0.92, 0.92), grey(0.85))
    for axis in range(3):
        for a in (-1, 1):
            for b in (-1, 1):
                c = [0.0, 0.0, 0.0]
                size = [0.1, 0.1, 0.1]
                size[axis] = 1.0
                c[(axis + 1) % 3] = 0.45 * a
                c[(axis + 2) % 3] = 0.45 * b
                m.box(tuple(c), tuple(size), grey(1.0))
    for face in range(4):
        m.box(rot_y((0, 0, 0.465), 90 * face), (1.1, 0.08, 0.03), grey(0.7), lambda p, f=face: rot_y(rot_z(p, 45), 90 * f))
    return m


def fence():
    """A 2 m fence piece: two posts and two rails, feet at the origin, along X."""
    m = Mesh()
    for x in (-0.95, 0.95):
        m.box((x, 0.55, 0), (0.12, 1.1, 0.12), grey(0.8))
        m.prism(1.1, 1.2, 0.085, 0.0, 4, grey(0.8), offset=(x, 0, 0))
    for y, tilt in ((0.4, 2), (0.85, -2)):
        m.box((0, y, 0.07), (2.1, 0.1, 0.05), grey(1.0), lambda p, t=tilt: rot_z(p, t))
    return m


def tree():
    """A dead night tree about 4.5 m tall: a leaning trunk, crooked branches, a few leaf clumps."""
    rng = random.Random("tree")
    m = Mesh()
    bark, leaves = grey(0.9), (0.45, 0.6, 0.45, 1.0)
    m.prism(0.0, 1.6, 0.26, 0.18, 6, bark)
    m.prism(1.6, 3.2, 0.18, 0.1, 6, bark, offset=(0.05, 0, 0))
    for i in range(5):
        y = 1.7 + i * 0.45
        ang = i * 137.0
        length = 1.4 - i * 0.15
        br = Mesh()
        br.prism(0.0, length, 0.07, 0.02, 4, bark)
        m.extend(br.transformed(lambda p, a=ang, y=y: add(rot_y(rot_z(p, -55), a), (0, y, 0))))
        tip = add(rot_y(rot_z((0, length, 0), -55), ang), (0, y, 0))
        m.ball(tip, 0.45 + rng.random() * 0.2, leaves, rings=3, sides=5, squash=(1.2, 0.8, 1.2))
    m.ball((0.05, 3.4, 0), 0.7, leaves, rings=3, sides=6, squash=(1.1, 0.8, 1.1))
    return m


def rock():
    """A lumpy boulder about 1.2 m across, sitting on the ground."""
    rng = random.Random("rock")
    m = Mesh()
    rings, sides = 4, 7
    jitter = {}

    def point(i, s):
        s %= sides
        if (i, s) not in jitter:
            jitter[(i, s)] = 0.8 + rng.random() * 0.4
        lat = math.pi * i / rings - math.pi / 2
        lon = 2 * math.pi * s / sides
        k = 0.6 * (1.0 if i not in (0, rings) else 1.0) * jitter[(i, s)]
        return (math.cos(lat) * math.sin(lon) * k, max(0.0, 0.35 + math.sin(lat) * 0.45 * jitter[(i, s)]),
                math.cos(lat) * math.cos(lon) * k)

    for i in range(rings):
        for s in range(sides):
            a, b = point(i, s), point(i, s + 1)
            c, d = point(i + 1, s + 1), point(i + 1, s)
            if i == 0:
                m.tri(a, c, d, grey(0.9))
            elif i == rings - 1:
                m.tri(a, b, c, grey(1.0))
            else:
                m.quad(a, b, c, d, grey(0.95))
    return m


def lamp():
    """A 2.6 m lamp post: a stone foot, an iron pole, a hood over the glowing globe's place."""
    m = Mesh()
    m.prism(0.0, 0.3, 0.22, 0.16, 6, grey(0.7))
    m.prism(0.3, 2.3, 0.05, 0.04, 6, grey(0.35))
    m.prism(2.3, 2.35, 0.14, 0.14, 6, grey(0.35))
    m.prism(2.62, 2.75, 0.2, 0.02, 6, grey(0.35))
    for k in range(3):
        m.box(rot_y((0, 2.48, 0.13), 120 * k), (0.025, 0.3, 0.025), grey(0.35))
    return m


def lever():
    """A lever on a stone block: the block 0.6 m wide, the handle leaning from its top."""
    m = Mesh()
    m.box((0, 0.3, 0), (0.6, 0.6, 0.6), grey(0.7))
    m.box((0, 0.62, 0), (0.5, 0.06, 0.5), grey(0.55))
    handle = Mesh()
    handle.prism(0.0, 0.62, 0.035, 0.03, 5, grey(1.0))
    handle.ball((0, 0.66, 0), 0.07, grey(1.0), rings=3, sides=5)
    m.extend(handle.transformed(lambda p: add(rot_x(p, 30), (0, 0.62, 0))))
    return m


def gate():
    """A 1 m gate panel (scaled by its object): vertical bars between two rails."""
    m = Mesh()
    for y in (-0.38, 0.38):
        m.box((0, y, 0), (1.0, 0.1, 0.8), grey(0.9))
    for i in range(7):
        x = -0.45 + i * 0.15
        m.box((x, 0, 0), (0.06, 1.0, 0.6), grey(1.0))
    return m


MODELS = {
    "Chaser": chaser,
    "LateChaser": late_chaser,
    "ChaserEyes": chaser_eyes,
    "LateChaserEyes": late_chaser_eyes,
    "TeamMember": team_member,
    "TotemBody": totem_body,
    "TotemRunes": totem_runes,
    "Bolt": bolt,
    "Crate": crate,
    "Fence": fence,
    "Tree": tree,
    "Rock": rock,
    "Lamp": lamp,
    "Lever": lever,
    "Gate": gate,
}

# ---------------------------------------------------------------------------------------------
# PNG writing and tiling noise


def write_png(path, width, height, rows, channels):
    """`rows`: a list of bytearrays (width * channels bytes each)."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    color_type = 6 if channels == 4 else 2
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Noise:
    """Tiling value noise: a lattice of `period` seeded values, smoothly interpolated."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values

        def g(i, j):
            return v[(j % p) * p + (i % p)]
        a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx
        b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx
        return a + (b - a) * fy


def fbm(seed, size, base_period, octaves):
    """size x size values in 0..1 that tile, `octaves` layers from `base_period` cells up."""
    layers = [Noise(seed + str(o), base_period << o) for o in range(octaves)]
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            total, amp, weight = 0.0, 1.0, 0.0
            for o, n in enumerate(layers):
                scale = n.period / size
                total += n.at(x * scale, y * scale) * amp
                weight += amp
                amp *= 0.5
            row.append(total / weight)
        out.append(row)
    return out


def clamp8(v):
    return max(0, min(255, int(round(v))))


def texture(path, size, shade):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r, g, b = shade(x, y)
            row += bytes((clamp8(r), clamp8(g), clamp8(b)))
        rows.append(row)
    write_png(path, size, size, rows, 3)


def ground_texture(path):
    size = 128
    n = fbm("ground", size, 4, 4)
    spots = fbm("ground-spots", size, 16, 2)

    def shade(x, y):
        v = n[y][x]
        grass = spots[y][x] > 0.55
        if grass:
            return (60 + 50 * v, 85 + 60 * v, 55 + 35 * v)
        return (85 + 70 * v, 78 + 55 * v, 62 + 40 * v)
    texture(path, size, shade)


def stone_texture(path):
    size = 128
    n = fbm("stone", size, 8, 3)
    tint = Noise("stone-blocks", 4)  # four blocks a row, four rows: wraps with the image

    def shade(x, y):
        row = y // 32
        bx = (x + (16 if row % 2 else 0)) % size
        mortar = (y % 32) < 2 or (bx % 32) < 2
        v = n[y][x]
        if mortar:
            return (50 + 20 * v, 50 + 20 * v, 55 + 20 * v)
        k = 0.85 + 0.3 * tint.at(bx // 32 + 0.5, row + 0.5)
        return ((110 + 70 * v) * k, (112 + 68 * v) * k, (120 + 70 * v) * k)
    texture(path, size, shade)


def rock_texture(path):
    """Weathered stone without joints: totems, rocks and levers are cut from one piece."""
    size = 128
    n = fbm("rock", size, 4, 5)
    cracks = fbm("rock-cracks", size, 8, 2)

    def shade(x, y):
        v = n[y][x]
        c = cracks[y][x]
        k = 0.55 if abs(c - 0.5) < 0.015 else 1.0
        return ((95 + 90 * v) * k, (97 + 88 * v) * k, (105 + 90 * v) * k)
    texture(path, size, shade)


def wood_texture(path):
    size = 128
    n = fbm("wood", size, 4, 3)
    grain = Noise("wood-grain", 16)

    def shade(x, y):
        plank = x // 32
        edge = (x % 32) < 2
        v = n[y][x]
        g = grain.at(x / 8.0 + v * 2.0, y / 8.0 + plank * 3.1)  # 16 lattice cells across: wraps
        stripe = 0.5 + 0.5 * math.sin((x + v * 10) * 0.9 + g * 6.0)
        k = 0.8 + 0.2 * ((plank * 7) % 3) / 2
        if edge:
            return (55, 38, 25)
        return ((120 + 50 * stripe + 30 * v) * k, (80 + 35 * stripe + 20 * v) * k, (50 + 20 * stripe + 10 * v) * k)
    texture(path, size, shade)


def bark_texture(path):
    size = 128
    n = fbm("bark", size, 4, 4)

    def shade(x, y):
        v = n[y][x]
        ridge = 0.5 + 0.5 * math.sin(x * 2 * math.pi / 16 + v * 6.0)
        k = 0.55 + 0.45 * ridge
        return ((70 + 50 * v) * k, (55 + 35 * v) * k, (42 + 25 * v) * k)
    texture(path, size, shade)


TEXTURES = {
    "Ground": ground_texture,
    "Stone": stone_texture,
    "Rock": rock_texture,
    "Wood": wood_texture,
    "Bark": bark_texture,
}

# ---------------------------------------------------------------------------------------------
# icons: signed distances (negative inside), 4 x 4 supersampled into white with alpha


def d_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def d_box(px, py, cx, cy, hw, hh, round_r=0.0):
    qx, qy = abs(px - cx) - hw + round_r, abs(py - cy) - hh + round_r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_r


def d_segment(px, py, ax, ay, bx, by, r):
    pax, pay, bax, bay = px - ax, py - ay, bx - ax, by - ay
    h = max(0.0, min(1.0, (pax * bax + pay * bay) / (bax * bax + bay * bay)))
    return math.hypot(pax - bax * h, pay - bay * h) - r


def d_polygon(px, py, pts):
    d = min((px - x) ** 2 + (py - y) ** 2 for x, y in pts)
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = px - ax, py - ay
        h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, (wx - ex * h) ** 2 + (wy - ey * h) ** 2)
        if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
            inside = not inside
    return -math.sqrt(d) if inside else math.sqrt(d)


def icon_jump(x, y):
    # two stacked chevrons pointing up over a ground bar
    d = d_box(x, y, 0.5, 0.84, 0.3, 0.04, 0.04)
    for top in (0.18, 0.42):
        d = min(d, d_segment(x, y, 0.24, top + 0.22, 0.5, top, 0.065), d_segment(x, y, 0.76, top + 0.22, 0.5, top, 0.065))
    return d


def icon_interact(x, y):
    # a hand's pointing finger pressing onto a ring
    ring = abs(d_circle(x, y, 0.42, 0.42, 0.24)) - 0.05
    finger = d_segment(x, y, 0.62, 0.62, 0.86, 0.86, 0.075)
    tip = d_circle(x, y, 0.42, 0.42, 0.08)
    return min(ring, finger, tip)


def icon_scream(x, y):
    # an open mouth with three sound waves to the right
    d = d_box(x, y, 0.3, 0.5, 0.13, 0.2, 0.12)
    for i, r in enumerate((0.2, 0.32, 0.44)):
        arc = abs(d_circle(x, y, 0.36, 0.5, r)) - 0.035
        # keep only the right-hand part of each ring
        cut = max(arc, -(x - 0.36 - r * 0.45))
        d = min(d, cut)
    return d


def icon_pause(x, y):
    return min(d_box(x, y, 0.35, 0.5, 0.09, 0.3, 0.04), d_box(x, y, 0.65, 0.5, 0.09, 0.3, 0.04))


def icon_coin(x, y):
    # a round coin with a square hole and a raised rim
    outer = d_circle(x, y, 0.5, 0.5, 0.42)
    rim = abs(d_circle(x, y, 0.5, 0.5, 0.34)) - 0.025
    hole = d_box(x, y, 0.5, 0.5, 0.1, 0.1)
    body = max(outer, -hole)
    return max(body, -rim)


def icon_stamina(x, y):
    # a lightning bolt
    return d_polygon(x, y, [(0.58, 0.06), (0.22, 0.56), (0.46, 0.56), (0.36, 0.94), (0.78, 0.4), (0.54, 0.4), (0.66, 0.06)])


def icon_diamond(x, y):
    # a cut gem seen from the side: a flat table, a girdle and facet lines cut into it
    gem = d_polygon(x, y, [(0.16, 0.38), (0.32, 0.16), (0.68, 0.16), (0.84, 0.38), (0.5, 0.88)])
    cuts = min(
        d_segment(x, y, 0.16, 0.38, 0.84, 0.38, 0.022),
        d_segment(x, y, 0.38, 0.38, 0.5, 0.88, 0.018),
        d_segment(x, y, 0.62, 0.38, 0.5, 0.88, 0.018),
        d_segment(x, y, 0.42, 0.16, 0.38, 0.38, 0.018),
        d_segment(x, y, 0.58, 0.16, 0.62, 0.38, 0.018),
    )
    return max(gem, -cuts)


ICONS = {
    "Jump": icon_jump,
    "Interact": icon_interact,
    "Scream": icon_scream,
    "Pause": icon_pause,
    "Coin": icon_coin,
    "Stamina": icon_stamina,
    "Diamond": icon_diamond,
}


def write_icon(path, shape, size=96):
    rows = []
    ss = 4
    for y in range(size):
        row = bytearray()
        for x in range(size):
            cover = 0
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / size
                    v = (y + (sy + 0.5) / ss) / size
                    if shape(u, v) <= 0:
                        cover += 1
            row += bytes((255, 255, 255, clamp8(255 * cover / (ss * ss))))
        rows.append(row)
    write_png(path, size, size, rows, 4)


# ---------------------------------------------------------------------------------------------
# the places' props: what stands inside each level, a model of its own per kind (feet at the
# origin, a footprint the template's collider covers). Kept apart from the models above.


def gravestone():
    """A 1.05 m headstone with a stepped round top on a low plinth, a cross cut in relief."""
    m = Mesh()
    stone, dark = grey(0.92), grey(0.7)
    m.box((0, 0.08, 0), (0.8, 0.16, 0.42), dark)
    m.box((0, 0.52, 0), (0.64, 0.72, 0.18), stone)
    m.box((0, 0.92, 0), (0.5, 0.08, 0.18), stone)
    m.box((0, 0.99, 0), (0.32, 0.06, 0.18), stone)
    m.box((0, 0.6, 0.1), (0.06, 0.36, 0.03), dark)
    m.box((0, 0.68, 0.1), (0.24, 0.06, 0.03), dark)
    return m


def stone_lantern():
    """A 1.6 m stone lantern: a wide foot, a post, the light box (its glow is the template's
    own child) and a pointed roof."""
    m = Mesh()
    stone = grey(0.9)
    m.prism(0.0, 0.18, 0.36, 0.3, 6, grey(0.75))
    m.prism(0.18, 0.8, 0.12, 0.1, 6, stone)
    m.prism(0.8, 0.9, 0.3, 0.3, 6, grey(0.8))
    for k in range(4):
        m.box(rot_y((0.19, 1.08, 0.19), 90 * k), (0.08, 0.36, 0.08), stone)
    m.prism(1.26, 1.52, 0.46, 0.05, 6, grey(0.8))
    m.prism(1.52, 1.62, 0.06, 0.0, 6, stone)
    return m


def fallen_log():
    """A 2.6 m fallen trunk lying along X, a broken branch stub and a cut end."""
    m = Mesh()
    bark = grey(0.9)
    trunk = Mesh()
    trunk.prism(-1.3, 1.3, 0.3, 0.26, 7, bark)
    m.extend(trunk.transformed(lambda p: add(rot_z(p, -90), (0, 0.28, 0))))
    stub = Mesh()
    stub.prism(0.0, 0.5, 0.08, 0.04, 5, grey(0.75))
    m.extend(stub.transformed(lambda p: add(rot_x(p, -35), (0.5, 0.45, 0.05))))
    return m


def stump():
    """A broken tree stump 0.7 m tall with four roots."""
    m = Mesh()
    bark = grey(0.9)
    m.prism(0.0, 0.55, 0.34, 0.28, 7, bark)
    m.prism(0.55, 0.72, 0.28, 0.12, 7, grey(0.7), twist=20)
    for k in range(4):
        root = Mesh()
        root.prism(0.0, 0.5, 0.1, 0.03, 4, bark)
        m.extend(root.transformed(lambda p, k=k: add(rot_y(rot_x(p, 70), 90 * k + 30), (0, 0.06, 0))))
    return m


def barrel():
    """A 1.1 m barrel: a bulging body of two frusta, three iron hoops."""
    m = Mesh()
    wood, hoop = grey(0.95), grey(0.35)
    m.prism(0.0, 0.55, 0.32, 0.38, 10, wood, cap_top=False)
    m.prism(0.55, 1.1, 0.38, 0.32, 10, wood, cap_bottom=False)
    for y, r in ((0.1, 0.335), (0.55, 0.385), (1.0, 0.335)):
        m.prism(y - 0.04, y + 0.04, r + 0.015, r + 0.015, 10, hoop, cap_top=False, cap_bottom=False)
    return m


def menhir():
    """A 2.3 m standing stone, leaning a little, narrowing to a blunt top."""
    m = Mesh()
    stone = Mesh()
    stone.prism(0.0, 1.7, 0.42, 0.3, 5, grey(0.92), twist=10)
    stone.prism(1.7, 2.3, 0.3, 0.1, 5, grey(1.0), twist=10)
    m.extend(stone.transformed(lambda p: (p[0] * 1.25 + p[1] * 0.05, p[1], p[2] * 0.8)))
    return m


def ice_crystals():
    """A cluster of five ice spikes up to 1.8 m tall, leaning out from one foot."""
    m = Mesh()
    for k, (h, r, tilt) in enumerate(((1.8, 0.2, 0), (1.2, 0.15, 24), (1.0, 0.13, 28), (1.35, 0.16, 20), (0.8, 0.12, 32))):
        spike = Mesh()
        spike.prism(0.0, h * 0.75, r, r * 0.8, 5, grey(0.9 + 0.02 * k), cap_bottom=False)
        spike.prism(h * 0.75, h, r * 0.8, 0.0, 5, grey(1.0))
        m.extend(spike.transformed(lambda p, t=tilt, a=72 * k: rot_y(rot_x(p, t), a)))
    return m


def reeds():
    """A clump of marsh reeds about 1.4 m tall: thin blades and a few seed heads."""
    rng = random.Random("reeds")
    m = Mesh()
    for k in range(9):
        a = rng.random() * 360
        d = 0.05 + rng.random() * 0.25
        h = 0.9 + rng.random() * 0.5
        lean = 6 + rng.random() * 14
        blade = Mesh()
        blade.prism(0.0, h, 0.025, 0.0, 3, grey(0.8 + 0.2 * rng.random()), cap_bottom=False)
        if k % 3 == 0:
            blade.prism(h * 0.7, h * 0.85, 0.045, 0.04, 4, grey(0.45))
        m.extend(blade.transformed(lambda p, a=a, d=d, lean=lean: add(rot_y(rot_x(p, lean), a), rot_y((0, 0, d), a))))
    return m


def brazier():
    """A 1.1 m iron brazier: three legs, a bowl; the coals are the template's glowing child."""
    m = Mesh()
    iron = grey(0.9)
    for k in range(3):
        leg = Mesh()
        leg.box((0, 0.4, 0), (0.06, 0.84, 0.06), iron)
        m.extend(leg.transformed(lambda p, k=k: add(rot_y(rot_z(p, 10), 120 * k), rot_y((0.22, 0, 0), 120 * k))))
    m.prism(0.75, 0.95, 0.2, 0.38, 8, iron)
    m.prism(0.95, 1.0, 0.4, 0.4, 8, grey(0.7), cap_bottom=False)
    return m


PLACE_PROPS = {
    "Gravestone": gravestone,
    "StoneLantern": stone_lantern,
    "FallenLog": fallen_log,
    "Stump": stump,
    "Barrel": barrel,
    "Menhir": menhir,
    "IceCrystals": ice_crystals,
    "Reeds": reeds,
    "Brazier": brazier,
}
MODELS.update(PLACE_PROPS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Resources"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="resources folder (default: %(default)s)")
    args = parser.parse_args()
    for folder in ("Models", "Textures", "UI/Icons"):
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
    for name, make in MODELS.items():
        path = os.path.join(args.out, "Models", name + ".glb")
        made = make()
        mesh, rig = made if isinstance(made, tuple) else (made, None)
        write_glb(path, mesh, name, rig)
        print(path)
    for name, make in TEXTURES.items():
        path = os.path.join(args.out, "Textures", name + ".png")
        make(path)
        print(path)
    for name, shape in ICONS.items():
        path = os.path.join(args.out, "UI/Icons", name + ".png")
        write_icon(path, shape)
        print(path)


if __name__ == "__main__":
    main()
