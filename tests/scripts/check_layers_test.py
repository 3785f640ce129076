#!/usr/bin/env python3
"""scripts/check-layers.py on a small made-up engine: three modules, a link graph, one include per case."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# base links core, scene links base; the umbrella links both. As cmake --graphviz writes it: PUBLIC edges have no
# style, PRIVATE ones are dotted.
NODES = ["cargorun_base\\n(cargorun::base)", "cargorun_scene\\n(cargorun::scene)", "cargorun_core", "cargorun_engine",
         "cargorun_warnings"]
BASE_LINKS = [("cargorun_scene", "cargorun_base", None), ("cargorun_base", "cargorun_core", None),
              ("cargorun_engine", "cargorun_scene", None), ("cargorun_engine", "cargorun_base", None),
              ("cargorun_engine", "cargorun_core", None), ("cargorun_scene", "cargorun_warnings", "dotted")]
BASE_FILES = {
    "core/Core.h": "#pragma once\n",
    "base/Base.h": '#pragma once\n#include "engine/core/Core.h"\n',
    "scene/Scene.h": '#pragma once\n#include "engine/base/Base.h"\n',
    "scene/Scene.cpp": '#include "engine/scene/Scene.h"\n',
    "Umbrella.cpp": '#include "engine/scene/Scene.h"\n',
}


def dot(links):
    ids = {n.split("\\n")[0]: f"node{i}" for i, n in enumerate(NODES)}
    lines = ['digraph "t" {']
    lines += [f'    "{ids[n.split(chr(92))[0]]}" [ label = "{n}", shape = octagon ];' for n in NODES]
    for a, b, style in links:
        suffix = f" [ style = {style} ]" if style else ""
        lines.append(f'    "{ids[a]}" -> "{ids[b]}"{suffix} // {a} -> {b}')
    return "\n".join(lines + ["}"]) + "\n"


class CheckLayers(unittest.TestCase):
    def project(self, files, links):
        root = tempfile.mkdtemp(prefix="layers-test-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root], check=True))
        for rel, text in files.items():
            path = os.path.join(root, "src", "engine", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        for module in ("core", "base", "scene"):
            open(os.path.join(root, "src", "engine", module, "CMakeLists.txt"), "w").close()
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
            f.write("# A\n\n<!-- layers: written by scripts/check-layers.py --write-doc -->\n<!-- layers: end -->\n")
        with open(os.path.join(root, "graph.dot"), "w") as f:
            f.write(dot(links))
        return root

    def run_check(self, root, *extra):
        r = subprocess.run([sys.executable, SCRIPT, "--source-dir", root, "--graphviz", os.path.join(root, "graph.dot"),
                            *extra], capture_output=True, text=True)
        return r.returncode, r.stderr

    def test_a_project_within_its_links_passes_once_its_picture_is_written(self):
        root = self.project(BASE_FILES, BASE_LINKS)
        code, err = self.run_check(root)
        self.assertEqual(code, 1)
        self.assertIn("picture of the layers is stale", err)
        self.assertEqual(self.run_check(root, "--write-doc"), (0, ""))
        self.assertEqual(self.run_check(root), (0, ""))
        with open(os.path.join(root, "docs", "architecture.md")) as f:
            picture = f.read()
        self.assertIn("scene --> base", picture)
        self.assertNotIn("scene --> core", picture)

    def test_each_edge_the_graph_does_not_allow_fails_with_the_file_and_the_fix(self):
        cases = [
            ("an include upwards", {"core/Core.h": '#pragma once\n#include "engine/scene/Scene.h"\n'}, BASE_LINKS,
             "src/engine/core/Core.h:2: includes engine/scene/Scene.h, but cargorun_core does not link cargorun_scene"),
            ("a header's include linked PRIVATE", {},
             [l if l[:2] != ("cargorun_base", "cargorun_core") else (l[0], l[1], "dotted") for l in BASE_LINKS],
             "so cargorun_base must link cargorun_core PUBLIC, not PRIVATE"),
            ("a source's include linked PUBLIC",
             {"base/Base.h": "#pragma once\n", "base/Base.cpp": '#include "engine/core/Core.h"\n'}, BASE_LINKS,
             "only in sources, so cargorun_base must link cargorun_core PRIVATE, not PUBLIC"),
            ("a link nothing includes", {"scene/Scene.h": "#pragma once\n", "scene/Scene.cpp": ""}, BASE_LINKS,
             "cargorun_scene links cargorun_base, which none of src/engine/scene/ includes"),
            ("a cycle", {"core/Core.h": '#pragma once\n#include "engine/base/Base.h"\n'},
             BASE_LINKS + [("cargorun_core", "cargorun_base", None)],
             "the module links form a cycle: cargorun_base -> cargorun_core -> cargorun_base"),
            ("a module linking the umbrella", {}, BASE_LINKS + [("cargorun_core", "cargorun_engine", "dotted")],
             "cargorun_core links cargorun_engine"),
            ("an umbrella that misses a module", {},
             [l for l in BASE_LINKS if l[:2] != ("cargorun_engine", "cargorun_core")],
             "cargorun_engine must link every module; it misses cargorun_core"),
        ]
        for name, changed, links, message in cases:
            with self.subTest(name):
                root = self.project(BASE_FILES, BASE_LINKS)
                self.assertEqual(self.run_check(root, "--write-doc"), (0, ""))
                root_changed = self.project({**BASE_FILES, **changed}, links)
                os.replace(os.path.join(root, "docs", "architecture.md"),
                           os.path.join(root_changed, "docs", "architecture.md"))
                code, err = self.run_check(root_changed)
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
