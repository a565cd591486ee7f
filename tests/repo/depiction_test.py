#!/usr/bin/python3
"""The package source's depictions, read as a package manager reads them.

    depiction_test.py REPO_DIR

Each package's Depiction, SileoDepiction and Icon fields in the index name
files in the source; each native depiction holds only the classes and keys
of the documented format (github.com/Sileo/DeveloperDocumentation,
_docs/native-depictions.md), with the required ones and the documented types,
and every picture it names is in the source; Vantle's says what the Settings
pane says and shows the changelog's newest version.
"""
import json
import os
import plistlib
import re
import sys
import unittest

REPO = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

STRING, NUMBER, BOOL, LIST, URL, SIZE, ALIGN = "string", "number", "bool", "list", "url", "size", "align"

# class -> (required keys, optional keys), each key with its type, from the
# format's documentation. Every view may also carry tintColor.
FORMAT = {
    "DepictionTabView": ({"minVersion": STRING, "tabs": LIST},
                         {"headerImage": URL, "backgroundColor": STRING}),
    "DepictionStackView": ({"tabname": STRING, "views": LIST}, {"orientation": STRING, "xPadding": NUMBER}),
    "DepictionAutoStackView": ({"views": LIST, "horizontalSpacing": NUMBER}, {}),
    "DepictionHeaderView": ({"title": STRING}, {"useMargins": BOOL, "useBottomMargin": BOOL,
                                                "useBoldText": BOOL, "alignment": ALIGN}),
    "DepictionSubheaderView": ({"title": STRING}, {"useMargins": BOOL, "useBottomMargin": BOOL,
                                                   "useBoldText": BOOL}),
    "DepictionLabelView": ({"text": STRING}, {"margins": STRING, "useMargins": BOOL, "usePadding": BOOL,
                                              "fontWeight": STRING, "fontSize": NUMBER, "textColor": STRING,
                                              "alignment": ALIGN}),
    "DepictionMarkdownView": ({"markdown": STRING}, {"useSpacing": BOOL, "useMargins": BOOL,
                                                     "useRawFormat": BOOL}),
    "DepictionImageView": ({"URL": URL, "width": NUMBER, "height": NUMBER, "cornerRadius": NUMBER},
                           {"alignment": ALIGN, "horizontalPadding": NUMBER}),
    "DepictionScreenshotsView": ({"screenshots": LIST, "itemCornerRadius": NUMBER, "itemSize": SIZE}, {}),
    "DepictionTableTextView": ({"title": STRING, "text": STRING}, {}),
    "DepictionTableButtonView": ({"title": STRING, "action": URL}, {"backupAction": URL, "openExternal": NUMBER,
                                                                    "yPadding": NUMBER}),
    "DepictionSeparatorView": ({}, {}),
    "DepictionSpacerView": ({"spacing": NUMBER}, {}),
}
SCREENSHOT = ({"url": URL, "accessibilityText": STRING}, {"video": BOOL})


def fits(value, kind):
    if kind in (STRING, URL):
        return isinstance(value, str) and value != ""
    if kind == NUMBER:
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    if kind == BOOL:
        return isinstance(value, bool)
    if kind == LIST:
        return isinstance(value, list)
    if kind == SIZE:
        return isinstance(value, str) and re.fullmatch(r"\{\d+(\.\d+)?,\d+(\.\d+)?\}", value) is not None
    if kind == ALIGN:
        return value in (0, 1, 2) and not isinstance(value, bool)
    return False


def problems_in(depiction, exists):
    """What in a native depiction breaks the documented format; `exists`
    says whether an address names a file in the source."""
    found = []

    def keys(where, thing, shape):
        required, optional = shape
        for key, kind in required.items():
            if key not in thing:
                found.append(f"{where}: no {key}")
            elif not fits(thing[key], kind):
                found.append(f"{where}: {key} is not a {kind}")
        for key, value in thing.items():
            kind = required.get(key) or optional.get(key) or ("string" if key == "tintColor" else None)
            if key == "class":
                continue
            if kind is None:
                found.append(f"{where}: {key} is not in the format")
            elif key not in required and not fits(value, kind):
                found.append(f"{where}: {key} is not a {kind}")
            if kind == URL and isinstance(value, str) and not exists(value):
                found.append(f"{where}: {value} is not in the source")

    def view(where, thing):
        if not isinstance(thing, dict) or thing.get("class") not in FORMAT:
            found.append(f"{where}: unknown class {thing.get('class') if isinstance(thing, dict) else thing!r}")
            return
        cls = thing["class"]
        keys(f"{where} {cls}", thing, FORMAT[cls])
        for index, child in enumerate(thing.get("tabs", []) + thing.get("views", [])):
            view(f"{where}/{index}", child)
        for index, shot in enumerate(thing.get("screenshots", []) if cls == "DepictionScreenshotsView" else []):
            keys(f"{where} screenshot {index}", shot, SCREENSHOT)

    if not isinstance(depiction, dict) or depiction.get("class") != "DepictionTabView":
        return ["the root is not a DepictionTabView"]
    view("root", depiction)
    return found


def packages(repo):
    """The index's stanzas as dictionaries, one per package and architecture."""
    with open(os.path.join(repo, "Packages")) as f:
        stanzas = f.read().strip().split("\n\n")
    return [dict(line.split(": ", 1) for line in s.splitlines() if not line.startswith(" ")) for s in stanzas]


def texts(thing):
    if isinstance(thing, dict):
        return [t for v in thing.values() for t in texts(v)]
    if isinstance(thing, list):
        return [t for v in thing for t in texts(v)]
    return [thing] if isinstance(thing, str) else []


class Depictions(unittest.TestCase):
    def setUp(self):
        self.stanzas = packages(REPO)
        vantle = next(s for s in self.stanzas if s["Package"] == "com.tessavin.vantle")
        self.base = vantle["SileoDepiction"].rsplit("depictions/", 1)[0]
        self.assertRegex(self.base, r"^https?://.+/$")

    def exists(self, address):
        return address.startswith(self.base) and os.path.isfile(os.path.join(REPO, address[len(self.base):]))

    def depiction(self, package):
        with open(os.path.join(REPO, "depictions", package, "depiction.json")) as f:
            return json.load(f)

    def test_every_package_names_its_pages_and_icon_in_the_source(self):
        self.assertEqual(len(self.stanzas), 4)
        for stanza in self.stanzas:
            for field in ("Depiction", "SileoDepiction", "Icon"):
                with self.subTest(package=stanza["Package"], architecture=stanza["Architecture"], field=field):
                    self.assertIn(field, stanza)
                    self.assertTrue(self.exists(stanza[field]), stanza[field])
                    self.assertIn(f"/depictions/{stanza['Package']}/", stanza[field])
        self.assertTrue(os.path.isfile(os.path.join(REPO, "CydiaIcon.png")))

    def test_native_depictions_follow_the_documented_format(self):
        for package in ("com.tessavin.vantle", "com.tessavin.tessavinkit"):
            with self.subTest(package=package):
                self.assertEqual(problems_in(self.depiction(package), self.exists), [])

    def test_vantle_shows_the_settings_pane_screenshots_and_changes(self):
        depiction = self.depiction("com.tessavin.vantle")
        words = "\n".join(texts(depiction))
        with open(os.path.join(SOURCE, "ios", "preferences", "Vantle.plist"), "rb") as f:
            pane = plistlib.load(f)
        for item in pane["items"]:
            for key in ("label", "footerText"):
                if key in item:
                    self.assertIn(item[key], words)
            for title in item.get("validTitles", []):
                self.assertIn(title, words)
        with open(os.path.join(SOURCE, "CHANGELOG.md")) as f:
            newest = re.search(r"^## (\S+)", f.read(), re.M).group(1)
        tabs = {tab["tabname"]: tab for tab in depiction["tabs"]}
        self.assertIn(f"Version {newest}", texts(tabs["Changelog"]))
        self.assertIn("iOS 14.4", words)
        self.assertIn("iphoneos-arm64", words)
        shots = [s for t in depiction["tabs"] for v in t["views"] if v["class"] == "DepictionScreenshotsView"
                 for s in v["screenshots"]]
        captions = " ".join(s["accessibilityText"] for s in shots)
        for scene in ("banner, light", "banner, dark", "capsule", "battery icon"):
            self.assertEqual(captions.count(scene), 2, f"{scene} on a small and a large phone")

    def test_vantle_shows_the_supported_versions(self):
        """The table under docs/ios-versions.md's heading on support, row by
        row, when there is one; else the short statement."""
        words = "\n".join(texts(self.depiction("com.tessavin.vantle")))
        versions = os.path.join(SOURCE, "docs", "ios-versions.md")
        rows = []
        if os.path.isfile(versions):
            with open(versions) as f:
                text = f.read()
            for section in re.split(r"^#+ ", text, flags=re.M)[1:]:
                title = section.split("\n", 1)[0]
                table = re.search(r"^\|.*\n\|[-:| ]+\|\s*\n((?:\|.*\n?)+)", section, re.M)
                if "support" in title.lower() and table:
                    rows = [line.strip().strip("|").split("|")[0].strip() for line in table.group(1).splitlines()]
                    break
        for first in rows or ["14.4 and later"]:
            first = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", first).replace("`", "").replace("**", "")
            self.assertIn(first, words)

    def test_the_kit_has_a_short_depiction_of_its_own(self):
        depiction = self.depiction("com.tessavin.tessavinkit")
        words = "\n".join(texts(depiction))
        with open(os.path.join(REPO, "depictions/com.tessavin.tessavinkit/index.html")) as f:
            self.assertIn("TessavinKit", f.read())
        self.assertIn("haptic", words)
        self.assertLess(len(words), 2000)


class Checker(unittest.TestCase):
    """The format check itself catches what a package manager would trip on."""

    GOOD = {"class": "DepictionTabView", "minVersion": "0.1", "tabs": [
        {"class": "DepictionStackView", "tabname": "Details", "views": [
            {"class": "DepictionScreenshotsView", "itemCornerRadius": 8, "itemSize": "{160,320}",
             "screenshots": [{"url": "http://h/a.png", "accessibilityText": "a"}]}]}]}

    def broken(self, change):
        depiction = json.loads(json.dumps(self.GOOD))
        change(depiction)
        return problems_in(depiction, lambda address: address == "http://h/a.png")

    def test_cases(self):
        view = lambda d: d["tabs"][0]["views"][0]  # noqa: E731
        cases = [
            ("good", lambda d: None, 0),
            ("no minVersion", lambda d: d.pop("minVersion"), 1),
            ("unknown class", lambda d: view(d).update({"class": "DepictionCarouselView"}), 1),
            ("unknown key", lambda d: view(d).update({"itemsize": "{1,2}"}), 1),
            ("size not {x,y}", lambda d: view(d).update({"itemSize": "160x320"}), 1),
            ("radius as text", lambda d: view(d).update({"itemCornerRadius": "8"}), 1),
            ("missing picture", lambda d: view(d)["screenshots"][0].update({"url": "http://h/b.png"}), 1),
            ("no accessibility text", lambda d: view(d)["screenshots"][0].pop("accessibilityText"), 1),
            ("tab without name", lambda d: d["tabs"][0].pop("tabname"), 1),
        ]
        for name, change, count in cases:
            with self.subTest(name):
                self.assertEqual(len(self.broken(change)), count, self.broken(change))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: depiction_test.py REPO_DIR")
    REPO = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
