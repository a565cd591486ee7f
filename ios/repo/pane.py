"""The Settings pane (ios/preferences/Vantle.plist) as groups of rows, in the
pane's own words, for the depictions."""

import plistlib
from dataclasses import dataclass, field


@dataclass
class Row:
    label: str
    value: str  # what the row offers, its default first where it has one


@dataclass
class Group:
    label: str
    footer: str
    rows: list = field(default_factory=list)


def _value_of(item):
    cell = item.get("cell")
    default = item.get("default")
    if cell == "PSSwitchCell":
        return "On unless switched off" if default else "Off unless switched on"
    if cell == "PSSegmentCell":
        titles = item.get("validTitles", [])
        values = item.get("validValues", [])
        chosen = titles[values.index(default)] if default in values else None
        listed = " · ".join(titles)
        return f"{listed} ({chosen} unless changed)" if chosen else listed
    if cell == "PSSliderCell":
        low, high = int(item.get("min", 0)), int(item.get("max", 100))
        return f"{low} to {high}, {int(default)} unless changed"
    if cell == "PSEditTextCell":
        return f"{default} unless changed"
    return ""


def read_pane(path):
    """The pane's title and its groups; rows before any group cell go in an
    unnamed first group."""
    with open(path, "rb") as f:
        pane = plistlib.load(f)
    groups = []
    for item in pane.get("items", []):
        if item.get("cell") == "PSGroupCell":
            groups.append(Group(item.get("label", ""), item.get("footerText", "")))
            continue
        if "label" not in item:
            continue
        if not groups:
            groups.append(Group("", ""))
        groups[-1].rows.append(Row(item["label"], _value_of(item)))
    return pane.get("title", ""), groups


def what_it_does(groups):
    """The pane's footers that say what Vantle does, in order."""
    return [g.footer for g in groups if g.footer and g.label in ("Prompt", "Battery icon")]
