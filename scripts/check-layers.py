#!/usr/bin/env python3
"""Holds the engine's includes to its CMake link graph, and docs/architecture.md's picture to both.

Each engine module is a library `cargorun_<module>` built from src/engine/<module>/ (`render_gl` from
src/engine/render/gl/). The links CMake reports (`cmake --graphviz`) are the layer graph; this script fails when
- a file of module X includes a header of module Y and cargorun_X does not link cargorun_Y,
- X links Y PRIVATE although a header of X includes Y (whoever includes that header needs Y too),
- X links Y PUBLIC although only its sources include Y, or links Y and never includes it,
- the modules' links form a cycle, or a module links the umbrella `cargorun_engine`,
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
INCLUDE = re.compile(r'^\s*#\s*include\s*"engine/([^"]+)"')
NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"\\]+)')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?')
SCOPE = {None: "PUBLIC", "dotted": "PRIVATE", "dashed": "INTERFACE"}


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


def module_folders(engine):
    """Module name -> its folder below src/engine, for every folder that has a CMakeLists.txt."""
    folders = {}
    for dirpath, _, files in os.walk(engine):
        rel = os.path.relpath(dirpath, engine)
        if rel != "." and "CMakeLists.txt" in files:
            folders[rel.replace(os.sep, "_")] = rel
    return folders


def link_graph(dot, modules):
    """{module: {linked module: scope}} among engine modules and the umbrella."""
    names, links = {}, {}
    for line in dot.splitlines():
        m = NODE.match(line)
        if m and m.group(2).startswith("cargorun_"):
            name = m.group(2)[len("cargorun_"):]
            if name in modules or name == UMBRELLA:
                names[m.group(1)] = name
                links.setdefault(name, {})
            continue
        m = EDGE.match(line)
        if m and m.group(1) in names and m.group(2) in names:
            links[names[m.group(1)]][names[m.group(2)]] = SCOPE.get(m.group(3), m.group(3))
    return links


def owner(rel_path, folders):
    """The module whose folder holds `rel_path` (relative to src/engine): the deepest one."""
    best = UMBRELLA if os.sep not in rel_path else None
    depth = -1
    for name, folder in folders.items():
        if rel_path.startswith(folder + os.sep) and folder.count(os.sep) > depth:
            best, depth = name, folder.count(os.sep)
    return best


def scan_includes(engine, folders):
    """{module: {included module: [(file, line, header, from a header?)]}}"""
    uses = {}
    root = os.path.dirname(os.path.dirname(engine))
    for dirpath, _, files in os.walk(engine):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, file)
            mod = owner(os.path.relpath(path, engine), folders)
            with open(path, errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = owner(m.group(1).replace("/", os.sep), folders)
                    if target is None or target == mod:
                        continue
                    where = os.path.relpath(path, root)
                    uses.setdefault(mod, {}).setdefault(target, []).append(
                        (where, number, m.group(1), file.endswith(".h")))
    return uses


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


def check(links, uses, folders):
    errors = []
    for mod in sorted(set(folders) | {UMBRELLA}):
        if mod not in links:
            errors.append(f"cargorun_{mod}: no such library (src/engine/{folders.get(mod, '')} has a CMakeLists.txt)")
    for mod, linked in sorted(links.items()):
        if UMBRELLA in linked:
            errors.append(f"cargorun_{mod} links cargorun_{UMBRELLA}: modules link the modules they use, "
                          "the umbrella is for the game and tools")
        used = uses.get(mod, {})
        for dep, sites in sorted(used.items()):
            header_sites = [s for s in sites if s[3]]
            first = header_sites[0] if header_sites else sites[0]
            site = f"{first[0]}:{first[1]}: includes engine/{first[2]}"
            scope = linked.get(dep)
            if scope is None:
                errors.append(f"{site}, but cargorun_{mod} does not link cargorun_{dep} "
                              f"(it links: {', '.join(sorted(linked)) or 'nothing'})")
            elif header_sites and scope == "PRIVATE":
                errors.append(f"{site} in a header, so cargorun_{mod} must link cargorun_{dep} PUBLIC, not PRIVATE")
            elif not header_sites and scope != "PRIVATE" and mod != UMBRELLA:
                errors.append(f"{site} only in sources, so cargorun_{mod} must link cargorun_{dep} PRIVATE, "
                              f"not {scope}")
        if mod == UMBRELLA:
            missing = sorted(set(folders) - set(linked))
            if missing:
                errors.append(f"cargorun_{UMBRELLA} must link every module; it misses "
                              + ", ".join(f"cargorun_{m}" for m in missing))
            continue
        for dep in sorted(set(linked) - set(used)):
            errors.append(f"cargorun_{mod} links cargorun_{dep}, which none of src/engine/{folders[mod]}/ includes")
    modules_only = {m: {d: s for d, s in l.items() if d != UMBRELLA} for m, l in links.items() if m != UMBRELLA}
    cycle = find_cycle(modules_only)
    if cycle:
        errors.append("the module links form a cycle: " + " -> ".join(f"cargorun_{m}" for m in cycle))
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


def picture(links):
    """A Mermaid drawing of the layers, lowest at the bottom. An arrow is left out where a longer path implies it."""
    mods = {m: set(l) - {UMBRELLA} for m, l in links.items() if m != UMBRELLA}
    reach = {}

    def reachable(m):
        if m not in reach:
            reach[m] = set()
            for d in mods[m]:
                reach[m] |= {d} | reachable(d)
        return reach[m]

    rank = layers(mods)
    lines = ["```mermaid", "flowchart BT"]
    for level in range(max(rank.values()) + 1):
        row = sorted(m for m in mods if rank[m] == level)
        lines.append(f'    subgraph layer{level}["layer {level}"]')
        lines.append("        direction LR")
        lines += [f"        {m}" for m in row]
        lines.append("    end")
    for m in sorted(mods):
        for d in sorted(mods[m]):
            if not any(d in reachable(o) for o in mods[m] if o != d):
                lines.append(f"    {m} --> {d}")
    lines.append("```")
    return "\n".join(lines)


def doc_block(links):
    return (DOC_BEGIN + "\n" + picture(links) + "\n" + DOC_END)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--graphviz", help="a dot file written by cmake --graphviz (default: configure one)")
    parser.add_argument("--write-doc", action="store_true", help="write the picture into docs/architecture.md")
    parser.add_argument("--source-dir", default=ROOT, help="the project to check (default: this one)")
    args = parser.parse_args()

    engine = os.path.join(args.source_dir, "src", "engine")
    doc_path = os.path.join(args.source_dir, "docs", "architecture.md")
    folders = module_folders(engine)
    links = link_graph(graphviz_text(args.graphviz, args.source_dir), folders)
    errors = check(links, scan_includes(engine, folders), folders)

    with open(doc_path) as f:
        doc = f.read()
    block = re.compile(re.escape(DOC_BEGIN) + r".*?" + re.escape(DOC_END), re.S)
    if not block.search(doc):
        errors.append(f"docs/architecture.md: no picture of the layers between '{DOC_BEGIN}' and '{DOC_END}'")
    elif args.write_doc:
        with open(doc_path, "w") as f:
            f.write(block.sub(lambda _: doc_block(links), doc))
    elif block.search(doc).group(0) != doc_block(links):
        errors.append("docs/architecture.md: the picture of the layers is stale; run scripts/check-layers.py "
                      "--write-doc")

    for e in errors:
        print("check-layers: " + e, file=sys.stderr)
    if errors:
        return 1
    print(f"check-layers: {len(folders)} engine modules, includes within their links, no cycle, picture current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
