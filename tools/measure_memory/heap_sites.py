#!/usr/bin/env python3
"""The live heap by what asked for it. Reads a heaptrack file of a run that was killed at the
sample moment, so whatever was "leaked" is exactly what was live then; heaptrack_print lists
every backtrace unmerged, and each one's bytes are summed into a kind (the GL driver's texture
storage, the audio mixer, our glyph pages, content JSON...). --peak sums the heap at its
highest instead (the loading moments).

  heap_sites.py FILE.zst [--peak] [--top N]
"""
import re
import subprocess
import sys

# (kind, test of one frame "function | module"), tried leaf first; the first frame that matches
# any rule names the kind. Driver frames name the driver's part by the first of our frames
# above them, below.
LIB_RULES = [
    ("audio mixer (OpenAL Soft)", re.compile(r"libopenal")),
    ("GL shader compiler (LLVM)", re.compile(r"libLLVM")),
    ("font rasteriser (FreeType)", re.compile(r"libfreetype")),
    ("Xlib / xcb", re.compile(r"libX11|libxcb")),
    ("sound file decoder (libsndfile)", re.compile(r"libsndfile")),
]
DRIVER = re.compile(r"_dri\.so|libgallium|libGLX_mesa|libEGL_mesa|libglapi")
OURS = [
    ("texture pixels on the CPU", re.compile(r"engine::Texture::|BuiltinSprite")),
    ("glyph atlas", re.compile(r"engine::GlyphAtlas")),
    ("meshes on the CPU", re.compile(r"engine::Mesh|engine::MeshData|Gltf|tinygltf")),
    ("content JSON (templates, scenes)", re.compile(r"nlohmann|engine::Resources|engine::ObjectLoader|ParseJson|ReadJson|ReadAndParse|Prefab")),
    ("physics (Bullet)", re.compile(r"\bbt[A-Z]|engine::Physics|engine::.*Collider|CharacterController")),
    ("navigation (Recast / Detour)", re.compile(r"\bdt[A-Z]|\brc[A-Z]|engine::Nav")),
    ("audio clips and voices", re.compile(r"engine::Audio")),
    ("text layout", re.compile(r"engine::LayoutText|engine::Text")),
    ("settings store (SQLite)", re.compile(r"sqlite3|engine::Settings")),
    ("log", re.compile(r"spdlog|engine::Log")),
    ("scenario script", re.compile(r"engine::Scenario")),
    ("UI", re.compile(r"engine::UI|engine::Canvas|engine::Image|engine::RectTransform")),
    ("game objects and components", re.compile(r"engine::World|engine::GameObject|engine::Component|engine::Transform|engine::Instantiate|TypeRegistry")),
    ("SDL", re.compile(r"\bSDL_|libSDL2")),
]
DRIVER_PARTS = [
    ("GL driver: texture storage (GPU memory on a phone)", re.compile(r"engine::Texture::GLHandle")),
    ("GL driver: vertex buffers (GPU memory on a phone)", re.compile(r"engine::Mesh::Bind|glBufferData")),
    ("GL driver: framebuffers and shadow map (GPU memory on a phone)", re.compile(r"engine::Renderer::(Create|Resize|EnsureTargets)|engine::Shadow|Framebuffer")),
    ("GL driver: shader programs", re.compile(r"Link|Compile|Program")),
]


def entries(path, peak):
    what = ["-p", "1", "-l", "0"] if peak else ["-p", "0", "-l", "1"]
    out = subprocess.run(["heaptrack_print", "-f", path, *what, "-a", "0", "-T", "0", "-n", "1000000", "-s",
                          "1000000", "-m", "0", "--disable-builtin-suppressions",
                          "--disable-embedded-suppressions"], capture_output=True, text=True, check=True).stdout
    title = "PEAK MEMORY CONSUMERS" if peak else "MEMORY LEAKS"
    body = out.split(title, 1)[1]
    body = re.split(r"\n(?:PEAK|MOST TEMPORARY|MOST CALLS|MEMORY LEAKS|total runtime)", body, maxsplit=1)[0]
    head = re.compile(r"^([0-9.]+)([KMG]?)B? (?:peak memory consumed|leaked) over \d+ calls from$")
    scale = {"": 1, "K": 1e3, "M": 1e6, "G": 1e9}
    size, frames = None, []
    for line in body.splitlines():
        m = head.match(line)
        if m:
            if size is not None:
                yield size, frames
            size, frames = float(m.group(1)) * scale[m.group(2)], []
        elif line.startswith("  ") and not line.startswith("    "):
            frames.append(line.strip())
        elif line.startswith("    in ") and frames:
            frames[-1] += " | " + line.strip()[3:]
    if size is not None:
        yield size, frames


def kind_of(frames):
    for frame in frames:
        for kind, rule in LIB_RULES:
            if rule.search(frame):
                return kind
        if DRIVER.search(frame):
            for f in frames:
                for kind, rule in DRIVER_PARTS:
                    if "nightchase" in f and rule.search(f):
                        return kind
            ours = next((f.split(" | ")[0] for f in frames if "nightchase" in f), "?")
            return "GL driver: other, from " + re.sub(r"\(.*", "", ours)[:40]
        if "nightchase" in frame:
            for kind, rule in OURS:
                if rule.search(frame):
                    return kind
    for frame in frames:
        if "nightchase" in frame:
            return "other of ours: " + frame.split(" | ")[0][:60]
    return "other: " + (frames[0].split(" | ")[0][:60] if frames else "?")


def main():
    path = sys.argv[1]
    peak = "--peak" in sys.argv
    top = int(sys.argv[sys.argv.index("--top") + 1]) if "--top" in sys.argv else 25
    kinds = {}
    for size, frames in entries(path, peak):
        k = kind_of(frames)
        kinds[k] = kinds.get(k, 0) + size
    total = sum(kinds.values())
    print(f"heap {'at its peak' if peak else 'live at the sample'}: {total / 1e6:.1f} MB (heaptrack)")
    print(f"{'what asked for it':66} {'MB':>7}")
    for k, v in sorted(kinds.items(), key=lambda kv: -kv[1])[:top]:
        print(f"{k:66} {v / 1e6:7.2f}")


if __name__ == "__main__":
    main()
