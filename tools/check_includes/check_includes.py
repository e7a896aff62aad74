#!/usr/bin/env python3
"""Holds every #include under src/ to the "May include:" line of its folder's README.

A source file belongs to the nearest folder above it that has a README.md (its room). It may
include, without asking:
  - anything of its own subsystem (src/<folder> for the game, src/engine/<folder> for the
    engine), and the C++ standard library;
and besides only what its room's README lists on its "May include:" line, in backticks:
  `engine/*`   every engine folder        `engine/ui`   one engine folder
  `ui/`        a game folder and below    `ads/AdMgr.h` one header
  `*`          anything (the entry point)
Library headers are the engine's business: a game file may include none but glm's. A folder
of the engine never includes the game (its README cannot allow it).

Exit 0 when every include is allowed; otherwise each offending line is printed and exit 1.
"""
import pathlib
import re
import sys

# Libraries only the engine may include (the game talks to engine::).
ENGINE_ONLY_LIBRARIES = re.compile(
    r"^(SDL|GL/|GLES|EGL|emscripten|bullet|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|"
    r"Detour|Recast|DetourCrowd|sqlite3|AL/|sndfile|curl/|nlohmann/|spdlog/|tiny_gltf|stb_|"
    r"CLI/|httplib|jni\.h|openssl/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
MAY_INCLUDE = re.compile(r"^[\s#*-]*May include\s*:?(.*)$", re.IGNORECASE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def subsystem(rel):
    """The subsystem of a path relative to src/: 'engine/render', 'ui', 'app'."""
    parts = rel.parts
    if parts[0] == "engine" and len(parts) > 1:
        return "engine/" + parts[1]
    return parts[0]


def read_allowed(readme):
    """The backticked entries of a README's "May include:" line, or None when it has none.
    The line may go on over the lines that follow it, up to a blank line."""
    lines = readme.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        m = MAY_INCLUDE.match(line)
        if not m:
            continue
        text = m.group(1)
        for more in lines[i + 1:]:
            if not more.strip() or more.lstrip().startswith(("#", "- ")):
                break
            text += " " + more
        return re.findall(r"`([^`]+)`", text)
    return None


def allowed(target, own, entries):
    target_sub = subsystem(pathlib.PurePosixPath(target))
    if target_sub == own:
        return True
    for e in entries:
        e = e.strip()
        if e == "*":
            return True
        if e == "engine/*" and target.startswith("engine/"):
            return True
        if e.endswith("/") and target.startswith(e):
            return True
        if not e.endswith("/") and (target == e or target.startswith(e + "/")):
            return True
    return False


def main(src):
    src = pathlib.Path(src)
    rooms = {}
    problems = []
    for readme in sorted(src.rglob("README.md")):
        entries = read_allowed(readme)
        if entries is None:
            problems.append(f"{readme}: no \"May include:\" line")
            entries = []
        rooms[readme.parent] = entries
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES):
        rel = path.relative_to(src)
        room = next((d for d in [path.parent, *path.parent.parents] if d in rooms), None)
        if room is None:
            problems.append(f"{path}: no README.md above it says what it may include")
            continue
        own = subsystem(rel)
        entries = rooms[room]
        in_engine = own.startswith("engine/")
        for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == '"':
                if in_engine and not target.startswith("engine/") and (src / target).exists():
                    problems.append(f"{path}:{n}: the engine includes the game's \"{target}\"")
                elif (src / target).exists() and not allowed(target, own, entries):
                    problems.append(f"{path}:{n}: \"{target}\" is not on {room / 'README.md'}'s May include line")
            elif not in_engine and own != "app" and ENGINE_ONLY_LIBRARIES.match(target):
                problems.append(f"{path}:{n}: <{target}> is a library only the engine may include")
    for p in problems:
        print(p)
    if problems:
        print(f"include rules: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
