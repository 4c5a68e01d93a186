#!/usr/bin/env python3
"""tools/check-layers on small source trees: what it refuses and what it lets through."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

CMAKE = """
tablorix_layer(tablorix_platform platform)
tablorix_layer(tablorix_engine engine)
target_link_libraries(tablorix_engine PUBLIC tablorix_platform)
tablorix_layer(tablorix_core core)
target_link_libraries(tablorix_core PUBLIC tablorix_engine tablorix_platform)
tablorix_layer(tablorix_ui ui)
target_link_libraries(tablorix_ui PUBLIC tablorix_core)
tablorix_layer(tablorix_product product)
tablorix_subsystem(analytics)
tablorix_subsystem(wallet analytics)
tablorix_subsystem(lobby)
"""
APP_CMAKE = "target_link_libraries(tablorix-client PRIVATE tablorix_product)\n"


def run(files, cmake=CMAKE):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(cmake)
        os.makedirs(os.path.join(root, "app"))
        with open(os.path.join(root, "app", "CMakeLists.txt"), "w") as f:
            f.write(APP_CMAKE)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return r.returncode, r.stdout


def inc(*headers):
    return "".join(f'#include "{h}"\n' for h in headers)


# The tree every case starts from: each edge the rules allow, once.
GOOD = {
    "platform/Log.h": "",
    "platform/http/Beast.h": "",
    "platform/time/Calendar.h": "",
    "engine/Component.h": inc("platform/Log.h"),
    "core/Toast.cpp": inc("core/Toast.h", "engine/Component.h", "platform/Log.h", "platform/time/Calendar.h"),
    "core/Toast.h": "",
    "ui/Toast.cpp": inc("core/Toast.h"),
    "analytics/Sink.h": inc("ui/Toast.h", "core/Toast.h"),
    "wallet/Wallet.cpp": inc("analytics/Sink.h", "wallet/Wallet.h"),
    "wallet/Wallet.h": "",
    "lobby/Menu.cpp": inc("core/Toast.h"),
    "product/Components.cpp": inc("wallet/Wallet.h", "lobby/Menu.h"),
    "app/Main.cpp": inc("platform/http/Beast.h", "lobby/Menu.h", "product/Components.h"),
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        code, out = run(GOOD)
        self.assertEqual(code, 0, out)
        self.assertIn("every include points down the layers", out)

    def test_each_include_against_the_rules_is_named_with_its_line(self):
        cases = [
            ("core/Backend.cpp", inc("core/Toast.h", "ui/Toast.h"), "core/Backend.cpp:2: core/ includes ui/Toast.h, a layer above it"),
            ("engine/Stage.cpp", inc("core/Toast.h"), "engine/Stage.cpp:1: engine/ includes core/Toast.h, a layer above it"),
            ("platform/Log.cpp", inc("engine/Component.h"), "platform/Log.cpp:1: platform/ includes engine/Component.h, a layer above it"),
            ("ui/Screen.cpp", inc("wallet/Wallet.h"), "ui/Screen.cpp:1: ui/ includes wallet/Wallet.h, a layer above it"),
            ("wallet/Pay.cpp", inc("lobby/Menu.h"), "wallet/Pay.cpp:1: wallet/ includes lobby/Menu.h: no tablorix_subsystem(wallet ... lobby) edge in CMakeLists.txt"),
            ("lobby/Menu.cpp", inc("wallet/Wallet.h"), "lobby/Menu.cpp:1: lobby/ includes wallet/Wallet.h: no tablorix_subsystem(lobby ... wallet) edge in CMakeLists.txt"),
            ("core/Http.cpp", inc("platform/http/Beast.h"), "core/Http.cpp:1: core/ includes platform/http/Beast.h, an implementation (only app/ wires those)"),
            ("lobby/Bar.cpp", inc("product/Components.h"), "lobby/Bar.cpp:1: lobby/ includes product/Components.h, a layer above it"),
            ("product/More.cpp", inc("app/Main.h"), "product/More.cpp:1: product/ includes app/Main.h, a layer above it"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                code, out = run({**GOOD, path: text})
                self.assertEqual(code, 1, out)
                self.assertEqual(out.strip().splitlines(), [expected])

    def test_a_cycle_among_subsystems_fails_even_when_declared(self):
        cmake = CMAKE.replace("tablorix_subsystem(analytics)", "tablorix_subsystem(analytics wallet)")
        code, out = run({**GOOD, "analytics/Sink.cpp": inc("wallet/Wallet.h")}, cmake)
        self.assertEqual(code, 1, out)
        self.assertIn("the subsystems depend on one another in a cycle: analytics -> wallet -> analytics", out)

    def test_a_declared_edge_nothing_uses_fails(self):
        cmake = CMAKE.replace("tablorix_subsystem(lobby)", "tablorix_subsystem(lobby analytics)")
        code, out = run(GOOD, cmake)
        self.assertEqual(code, 1, out)
        self.assertEqual(out.strip().splitlines(), ["CMakeLists.txt: tablorix_subsystem(lobby) declares analytics, which lobby/ never includes"])

    def test_an_include_cmake_does_not_link_fails(self):
        cmake = CMAKE.replace("target_link_libraries(tablorix_engine PUBLIC tablorix_platform)\n", "")
        code, out = run(GOOD, cmake)
        self.assertEqual(code, 1, out)
        self.assertEqual(out.strip().splitlines(),
                         ["engine/Component.h:1: engine/ includes platform/Log.h, but tablorix_engine does not link tablorix_platform in CMake"])


if __name__ == "__main__":
    unittest.main()
