"""A package's native depiction, in the JSON format Sileo documents
(github.com/Sileo/DeveloperDocumentation, _docs/native-depictions.md): a
DepictionTabView root with minVersion and tabs, each tab a DepictionStackView
with tabname and views. Addresses are absolute: the client fetches them."""

import json

from versions import describe


def _markdown(text):
    return {"class": "DepictionMarkdownView", "markdown": text, "useSpacing": True}


def _header(title):
    return {"class": "DepictionHeaderView", "title": title, "useBoldText": True, "useBottomMargin": True}


def _subheader(title):
    return {"class": "DepictionSubheaderView", "title": title, "useBoldText": True}


def _row(title, text):
    return {"class": "DepictionTableTextView", "title": title, "text": text}


def _screenshots(shots, base):
    # Shown at half the pictures' width, at their own proportions.
    width = shots[0].width // 2
    height = max(s.height for s in shots) // 2
    return {
        "class": "DepictionScreenshotsView",
        "itemCornerRadius": 8,
        "itemSize": f"{{{width},{height}}}",
        "screenshots": [{"url": base + "screenshots/" + s.file, "accessibilityText": s.caption} for s in shots],
    }


def _details(page, base):
    views = []
    for device, shots in page.screenshots:
        views += [_subheader(device), _screenshots(shots, base)]
    views.append(_markdown("\n\n".join([page.summary + "."] + page.description)))
    if page.does:
        views += [_header("What it does")] + [_markdown(text) for text in page.does]
    if page.versions:
        header, rows = page.versions
        lines = ["- **%s**: %s" % describe(header, row) for row in rows]
        views += [_header("Supported iOS versions"), _markdown("\n".join(lines))]
    if page.jailbreaks:
        views.append(_header("Jailbreaks"))
        views += [_row(f"{kind} ({arch})", what) for kind, arch, what in page.jailbreaks]
    for group in page.settings:
        if group is page.settings[0]:
            views.append(_header("Settings"))
        if group.label:
            views.append(_subheader(group.label))
        views += [_row(row.label, row.value) for row in group.rows]
        if group.footer:
            views.append(_markdown(group.footer))
    views += [{"class": "DepictionSeparatorView"}, _row("Version", page.version)]
    views += [_row("Requires", ", ".join(page.requires))]
    return views


def _changes(page):
    views = []
    for version, changes in page.changes:
        views += [_subheader(f"Version {version}"), _markdown("\n".join(f"- {c}" for c in changes))]
    return views


def depiction(page, base):
    """The depiction of `page`; `base` is the address of its folder, ending in '/'."""
    tabs = [{"class": "DepictionStackView", "tabname": "Details", "views": _details(page, base)}]
    if page.changes:
        tabs.append({"class": "DepictionStackView", "tabname": "Changelog", "views": _changes(page)})
    return {"class": "DepictionTabView", "minVersion": "0.1", "tintColor": page.tint, "tabs": tabs}


def write_depiction(page, base, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(depiction(page, base), f, indent=1, ensure_ascii=False)
        f.write("\n")
