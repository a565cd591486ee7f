"""The supported iOS versions for the depictions: the first table of
docs/ios-versions.md under a heading that speaks of support ("Supported
versions", "What is supported on each"), else a short statement. Other tables
there (the simulated loaders, say) are not for a person choosing a package."""

import os
import re

STATEMENT_HEADER = ["iOS", "What works"]
STATEMENT = [["14.4 and later", "everything: the prompt, the battery icon's sheet and the settings, "
              "on the jailbreaks below"]]


def _cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def read_versions(path):
    """(header, rows) of the support table in `path`, or the statement."""
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        heading = ""
        for i, line in enumerate(lines[:-1]):
            if line.startswith("#"):
                heading = line.lower()
                continue
            divider = lines[i + 1].replace(" ", "")
            is_table = line.lstrip().startswith("|") and set(divider) <= set("|-:") and "-" in divider
            if is_table and "support" in heading:
                rows = []
                for row in lines[i + 2:]:
                    if not row.lstrip().startswith("|"):
                        break
                    rows.append(_cells(row))
                if rows:
                    return _cells(line), rows
    return STATEMENT_HEADER, STATEMENT


def plain(cell):
    """A Markdown cell as plain text: links as their words, code marks and
    emphasis dropped."""
    cell = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", cell)
    return cell.replace("`", "").replace("**", "")


def describe(header, row):
    """One row as text: its first cell, then the others, each named by its
    column unless there is only one."""
    cells = [(plain(h), plain(c)) for h, c in zip(header[1:], row[1:]) if c]
    if len(cells) == 1:
        return plain(row[0]), cells[0][1]
    return plain(row[0]), " · ".join(f"{h}: {c}" for h, c in cells)
