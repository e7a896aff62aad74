#!/usr/bin/env python3
"""Where a running process's resident memory goes: /proc/PID/status, smaps_rollup, and the
resident kilobytes of /proc/PID/smaps summed by kind of mapping.

  breakdown.py PID [--json OUT]
"""
import json
import re
import sys

# Kinds of mapping, first match wins. The desktop software GL driver (Mesa's llvmpipe) brings
# its own shader compiler (LLVM), which a phone's GL driver does not have.
KINDS = [
    ("GL compiler (libLLVM)", re.compile(r"/libLLVM[^/]*\.so")),
    ("GL driver (Mesa)", re.compile(r"/(libgallium|[a-z0-9_]+_dri\.so|libglapi|libGLX_mesa|libEGL_mesa|"
                                     r"libGLX|libGL\.so|libEGL|libGLdispatch|libgbm|libdrm|libxshmfence|"
                                     r"libvulkan|libexpat|libz3|libsensors|libelf|libedit)")),
    ("X11 / SDL libs", re.compile(r"/(libX|libxcb|libSDL2|libwayland|libdecor|libxkb|libdbus)")),
    ("audio libs", re.compile(r"/(libopenal|libsndfile|libpulse|libasound|libFLAC|libogg|libvorbis|libopus|"
                              r"libmp3lame|libmpg123|libpipewire|libjack)")),
    ("game binary", re.compile(r"/nightchase$")),
    ("C/C++ runtime", re.compile(r"/(libc\.so|libstdc\+\+|libm\.so|libgcc_s|ld-linux|libcrypto|libssl)")),
    ("other libs", re.compile(r"\.so")),
    ("heap (brk)", re.compile(r"^\[heap\]$")),
    ("stacks", re.compile(r"^\[stack")),
    ("shared memory", re.compile(r"^(/dev/shm|/memfd:|/SYSV|/drm)")),
    ("other files", re.compile(r"^/")),
    ("kernel", re.compile(r"^\[(vdso|vvar|vsyscall)\]$")),
]


def read_status(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem", "Threads"):
                out[key] = int(value.split()[0])
    return out


def read_rollup(pid):
    out = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            m = re.match(r"(\w+):\s+(\d+) kB", line)
            if m:
                out[m.group(1)] = int(m.group(2))
    return out


def read_maps(pid):
    """Resident and anonymous kB per kind; anonymous mappings without a name are malloc's
    arenas and large blocks (and the driver's textures and JIT code on llvmpipe)."""
    kinds = {}
    header = re.compile(r"^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$")
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            m = header.match(line)
            if m:
                perms, name = m.group(1), m.group(2).strip()
                if not name:
                    current = "anonymous (malloc arenas, large blocks, driver buffers)"
                    if "x" in perms:
                        current = "anonymous executable (shader JIT code)"
                else:
                    current = next((k for k, rx in KINDS if rx.search(name)), "other")
                kinds.setdefault(current, {"Rss": 0, "Anonymous": 0, "mappings": 0})
                kinds[current]["mappings"] += 1
                continue
            m = re.match(r"(Rss|Anonymous):\s+(\d+) kB", line)
            if m and current:
                kinds[current][m.group(1)] += int(m.group(2))
    return kinds


def main():
    pid = int(sys.argv[1])
    report = {"status": read_status(pid), "rollup": read_rollup(pid), "kinds": read_maps(pid)}
    if "--json" in sys.argv:
        with open(sys.argv[sys.argv.index("--json") + 1], "w") as f:
            json.dump(report, f, indent=1)
    mb = lambda kb: f"{kb / 1024:7.1f}"
    s, r = report["status"], report["rollup"]
    print(f"VmRSS {mb(s['VmRSS'])} MB   VmHWM {mb(s['VmHWM'])} MB   threads {s.get('Threads', 0)}")
    print(f"RssAnon {mb(s['RssAnon'])}  RssFile {mb(s['RssFile'])}  RssShmem {mb(s['RssShmem'])}  "
          f"Pss {mb(r.get('Pss', 0))}  Private_Dirty {mb(r.get('Private_Dirty', 0))} (MB)")
    print(f"{'kind of mapping':58} {'RSS MB':>8} {'anon MB':>8} {'maps':>5}")
    for kind, v in sorted(report["kinds"].items(), key=lambda kv: -kv[1]["Rss"]):
        if v["Rss"] == 0:
            continue
        print(f"{kind:58} {mb(v['Rss']):>8} {mb(v['Anonymous']):>8} {v['mappings']:5}")
    compiler = report["kinds"].get("GL compiler (libLLVM)", {}).get("Rss", 0)
    print(f"without the GL compiler's library pages: {mb(s['VmRSS'] - compiler)} MB")


if __name__ == "__main__":
    main()
