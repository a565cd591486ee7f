"""What each package's depictions say, gathered once from the project's own
files, so that the native depiction and the HTML page say the same."""

import os
from dataclasses import dataclass, field

from changelog import read_changelog
from pane import read_pane, what_it_does
from versions import read_versions

JAILBREAKS = [
    ("Rootful", "iphoneos-arm", "every iOS 14 jailbreak, and iOS 15 and later ones that remount the system"),
    ("Rootless", "iphoneos-arm64", "iOS 15 and later, everything under /var/jb"),
]


@dataclass
class Page:
    package: str
    name: str
    version: str
    summary: str
    description: list
    tint: str
    screenshots: list = field(default_factory=list)  # (device name, [Screenshot])
    does: list = field(default_factory=list)
    versions: tuple = None
    jailbreaks: list = field(default_factory=list)
    settings: list = field(default_factory=list)
    changes: list = field(default_factory=list)
    requires: list = field(default_factory=list)


def read_control(path):
    """Fields of a control template; Description as (summary, [paragraph])."""
    fields, last = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith(" ") and last:
                fields[last] += "\n" + line[1:]
            elif ":" in line:
                last, value = line.split(":", 1)
                fields[last] = value.strip()
    summary, _, body = fields.get("Description", "").partition("\n")
    fields["Description"] = (summary, [" ".join(body.split())] if body.strip() else [])
    return fields


def vantle_page(root, version, screenshots):
    control = read_control(os.path.join(root, "ios", "control"))
    _, groups = read_pane(os.path.join(root, "ios", "preferences", "Vantle.plist"))
    summary, description = control["Description"]
    return Page(
        package=control["Package"], name=control["Name"], version=version, summary=summary,
        description=description, tint="#1F9D5C", screenshots=screenshots,
        does=what_it_does(groups),
        versions=read_versions(os.path.join(root, "docs", "ios-versions.md")),
        jailbreaks=JAILBREAKS, settings=groups,
        changes=read_changelog(os.path.join(root, "CHANGELOG.md")),
        requires=["iOS 14.4 or later", "mobilesubstrate", "preferenceloader", "TessavinKit (installed with it)"])


def kit_page(root, version):
    control = read_control(os.path.join(root, "ios", "kit-control"))
    summary, description = control["Description"]
    return Page(
        package=control["Package"], name=control["Name"], version=version, summary=summary,
        description=description + ["Installed with Vantle; it has no settings of its own."],
        tint="#4F5BD5", jailbreaks=JAILBREAKS, requires=["iOS 14.4 or later"])
