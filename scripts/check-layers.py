#!/usr/bin/env python3
"""Holds the includes of src/ to the CMake link graph, and docs/architecture.md's picture of the layers to it.

Each engine module is a library `cargorun_<module>` built from src/engine/<module>/ (`render_gl` from
src/engine/render/gl/); the files directly in src/engine belong to the umbrella `cargorun_engine`. Every other
folder of src/ belongs to the one library its CMakeLists.txt adds sources to. The links CMake reports
(`cmake --graphviz`) are the layer graph; this script fails when
- a file of library X includes a header of library Y and cargorun_X does not link cargorun_Y (a library that
  links the umbrella may include whatever the umbrella reaches),
- X links Y PRIVATE although a header of X includes Y (whoever includes that header needs Y too),
- X links Y PUBLIC although only its sources include Y, or links a module and never includes it,
- a module links the umbrella or anything outside the engine, the umbrella misses a module, or the links form a
  cycle,
- a file includes a header of SQLite, SDL, GL, Bullet or stb and its library does not link that library's target,
- the picture in docs/architecture.md no longer matches the graph (--write-doc writes it anew).

Usage: scripts/check-layers.py [--graphviz FILE] [--write-doc] [--source-dir DIR]
Without --graphviz it configures a scratch build (no tests, no benchmarks) to ask CMake for the graph.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UMBRELLA = "engine"
DOC_BEGIN = "<!-- layers: written by scripts/check-layers.py --write-doc -->"
DOC_END = "<!-- layers: end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+/[^"]+)"')
SOURCES_OF = re.compile(r"target_sources\(\s*cargorun_(\w+)")
NODE = re.compile(r'^\s*"(node\d+)" \[ label = "cargorun_([^"\\]+)')
THIRD_PARTY_NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"\\]+)')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?')
SCOPE = {None: "PUBLIC", "dotted": "PRIVATE", "dashed": "INTERFACE"}
# Third-party headers by the target that brings them; only a library linking that target may include them.
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
THIRD_PARTY = [(re.compile(p), target) for p, target in [
    (r"^sqlite3\.h$", "SQLite::SQLite3"),
    (r"^SDL[\w]*\.h$|^SDL2/", "SDL2::SDL2"),
    (r"^(GL|GLES\d?|EGL)/", "OpenGL::GL"),
    (r"^(btBullet|BulletCollision/|BulletDynamics/|LinearMath/|bullet/)", "cargorun_bullet"),
    (r"^stb_\w+\.h$", "cargorun_stb"),
]]
THIRD_PARTY_TARGETS = {target for _, target in THIRD_PARTY}


def graphviz_text(path, root):
    if path:
        with open(path) as f:
            return f.read()
    with tempfile.TemporaryDirectory(prefix="cargorun-layers-") as scratch:
        dot = os.path.join(scratch, "layers.dot")
        subprocess.run(["cmake", "-S", root, "-B", os.path.join(scratch, "build"), "-DCARGORUN_BUILD_TESTS=OFF",
                        "-DCARGORUN_BUILD_BENCH=OFF", "--graphviz=" + dot], check=True, stdout=subprocess.DEVNULL)
        with open(dot) as f:
            return f.read()


def library_folders(src):
    """({folder below src: library}, the engine's modules). Folders naming no single library are left out."""
    folders, modules = {}, set()
    for dirpath, _, files in os.walk(os.path.join(src, "engine")):
        rel = os.path.relpath(dirpath, src)
        if rel != "engine" and "CMakeLists.txt" in files:
            name = os.path.relpath(rel, "engine").replace(os.sep, "_")
            folders[rel] = name
            modules.add(name)
    for entry in sorted(os.listdir(src)):
        cmake = os.path.join(src, entry, "CMakeLists.txt")
        if entry == "engine" or not os.path.isfile(cmake):
            continue
        with open(cmake) as f:
            named = set(SOURCES_OF.findall(f.read()))
        if len(named) == 1:
            folders[entry] = named.pop()
    return folders, modules


def link_graph(dot):
    """{library: {linked library: scope}} among the project's cargorun_* targets and the third-party ones."""
    names, links = {}, {}
    for line in dot.splitlines():
        m = THIRD_PARTY_NODE.match(line)
        if m and m.group(2) in THIRD_PARTY_TARGETS:
            names[m.group(1)] = m.group(2)
            continue
        m = NODE.match(line)
        if m:
            names[m.group(1)] = m.group(2)
            links.setdefault(m.group(2), {})
            continue
        m = EDGE.match(line)
        if m and m.group(1) in names and m.group(2) in names:
            links.setdefault(names[m.group(1)], {})[names[m.group(2)]] = SCOPE.get(m.group(3), m.group(3))
    return links


def owner(rel_path, folders):
    """The library whose folder holds `rel_path` (relative to src): the deepest one."""
    if os.path.dirname(rel_path) == "engine":
        return UMBRELLA
    best, depth = None, -1
    for folder, name in folders.items():
        if rel_path.startswith(folder + os.sep) and folder.count(os.sep) > depth:
            best, depth = name, folder.count(os.sep)
    return best


def scan_includes(src, folders):
    """({library: {included library: [(file, line, header, from a header?)]}},
    {library: {third-party target: [(file, line, header)]}})"""
    uses, third_party = {}, {}
    root = os.path.dirname(src)
    for dirpath, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, file)
            lib = owner(os.path.relpath(path, src), folders)
            if lib is None:
                continue
            with open(path, errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = SYSTEM_INCLUDE.match(text)
                    if m:
                        for pattern, target in THIRD_PARTY:
                            if pattern.search(m.group(1)):
                                where = (os.path.relpath(path, root), number, m.group(1))
                                third_party.setdefault(lib, {}).setdefault(target, []).append(where)
                        continue
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = owner(m.group(1).replace("/", os.sep), folders)
                    if target is None or target == lib:
                        continue
                    uses.setdefault(lib, {}).setdefault(target, []).append(
                        (os.path.relpath(path, root), number, m.group(1), file.endswith(".h")))
    return uses, third_party


def reached(links, lib):
    """What `lib`'s code may use: its direct links, and what those pass on PUBLIC or INTERFACE."""
    out, todo = set(), list(links.get(lib, {}))
    while todo:
        dep = todo.pop()
        if dep not in out:
            out.add(dep)
            todo += [d for d, scope in links.get(dep, {}).items() if scope != "PRIVATE"]
    return out


def find_cycle(links):
    state, stack = {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(links.get(node, {})):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(links):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(links, uses, third_party, folders, modules):
    errors = []
    for lib, targets in sorted(third_party.items()):
        linked = links.get(lib, {})
        for target, sites in sorted(targets.items()):
            if target not in linked:
                where, number, header = sites[0]
                errors.append(f"{where}:{number}: includes <{header}>, but cargorun_{lib} does not link {target}")
    for folder, lib in sorted(folders.items()):
        if lib not in links:
            errors.append(f"cargorun_{lib}: no such library (src/{folder}/CMakeLists.txt names it)")
    if UMBRELLA not in links:
        errors.append(f"cargorun_{UMBRELLA}: no such library")
    for lib in sorted(set(folders.values()) | {UMBRELLA}):
        linked = links.get(lib, {})
        exact = lib in modules or (lib != UMBRELLA and UMBRELLA not in linked)
        for dep, sites in sorted(uses.get(lib, {}).items()):
            header_sites = [s for s in sites if s[3]]
            first = header_sites[0] if header_sites else sites[0]
            site = f"{first[0]}:{first[1]}: includes {first[2]}"
            scope = linked.get(dep)
            if not exact:
                if dep not in reached(links, lib):
                    errors.append(f"{site}, but cargorun_{lib} does not reach cargorun_{dep}")
            elif scope is None:
                errors.append(f"{site}, but cargorun_{lib} does not link cargorun_{dep} "
                              f"(it links: {', '.join(sorted(d for d in linked if d in modules)) or 'no module'})")
            elif header_sites and scope == "PRIVATE":
                errors.append(f"{site} in a header, so cargorun_{lib} must link cargorun_{dep} PUBLIC, not PRIVATE")
            elif not header_sites and scope != "PRIVATE":
                errors.append(f"{site} only in sources, so cargorun_{lib} must link cargorun_{dep} PRIVATE, "
                              f"not {scope}")
        if lib == UMBRELLA:
            missing = sorted(modules - set(linked))
            if missing:
                errors.append(f"cargorun_{UMBRELLA} must link every module; it misses "
                              + ", ".join(f"cargorun_{m}" for m in missing))
            continue
        if lib in modules:
            for dep in sorted(d for d in linked if d in folders.values() and d not in modules or d == UMBRELLA):
                errors.append(f"cargorun_{lib} links cargorun_{dep}: an engine module links engine modules only "
                              "(the umbrella is for the game, the tools and the tests)")
        if exact:
            folder = [f for f, n in folders.items() if n == lib]
            for dep in sorted(d for d in linked if d in modules and d not in uses.get(lib, {})):
                errors.append(f"cargorun_{lib} links cargorun_{dep}, which none of src/{folder[0]}/ includes")
    ours = set(folders.values()) | {UMBRELLA}
    cycle = find_cycle({lib: {d: s for d, s in links.get(lib, {}).items() if d in ours} for lib in ours})
    if cycle:
        errors.append("the links form a cycle: " + " -> ".join(f"cargorun_{m}" for m in cycle))
    return errors


def layers(links):
    """Each module's layer: 0 for a module that links none, else one above the highest module it links."""
    memo = {}

    def rank(m):
        if m not in memo:
            memo[m] = 0
            memo[m] = max((rank(d) + 1 for d in links[m]), default=0)
        return memo[m]

    return {m: rank(m) for m in links}


def picture(links, modules):
    """A Mermaid drawing of the layers, lowest at the bottom. An arrow is left out where a longer path implies it."""
    mods = {m: set(links.get(m, {})) & modules for m in modules}
    reach = {}

    def reachable(m):
        if m not in reach:
            reach[m] = set()
            for d in mods[m]:
                reach[m] |= {d} | reachable(d)
        return reach[m]

    rank = layers(mods)
    lines = ["```mermaid", "flowchart BT"]
    for level in range(max(rank.values(), default=-1) + 1):
        lines.append(f'    subgraph layer{level}["layer {level}"]')
        lines.append("        direction LR")
        lines += [f"        {m}" for m in sorted(m for m in mods if rank[m] == level)]
        lines.append("    end")
    for m in sorted(mods):
        for d in sorted(mods[m]):
            if not any(d in reachable(o) for o in mods[m] if o != d):
                lines.append(f"    {m} --> {d}")
    lines.append("```")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--graphviz", help="a dot file written by cmake --graphviz (default: configure one)")
    parser.add_argument("--write-doc", action="store_true", help="write the picture into docs/architecture.md")
    parser.add_argument("--source-dir", default=ROOT, help="the project to check (default: this one)")
    args = parser.parse_args()

    src = os.path.join(args.source_dir, "src")
    doc_path = os.path.join(args.source_dir, "docs", "architecture.md")
    folders, modules = library_folders(src)
    links = link_graph(graphviz_text(args.graphviz, args.source_dir))
    errors = check(links, *scan_includes(src, folders), folders, modules)

    with open(doc_path) as f:
        doc = f.read()
    block = re.compile(re.escape(DOC_BEGIN) + r".*?" + re.escape(DOC_END), re.S)
    wanted = DOC_BEGIN + "\n" + picture(links, modules) + "\n" + DOC_END
    found = block.search(doc)
    if not found:
        errors.append(f"docs/architecture.md: no picture of the layers between '{DOC_BEGIN}' and '{DOC_END}'")
    elif args.write_doc:
        with open(doc_path, "w") as f:
            f.write(block.sub(lambda _: wanted, doc))
    elif found.group(0) != wanted:
        errors.append("docs/architecture.md: the picture of the layers is stale; run scripts/check-layers.py "
                      "--write-doc")

    for e in errors:
        print("check-layers: " + e, file=sys.stderr)
    if errors:
        return 1
    print(f"check-layers: {len(modules)} engine modules and {len(set(folders.values()) - modules)} other libraries "
          "include only what they link, no cycle, picture current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
