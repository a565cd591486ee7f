"""CHANGELOG.md as (version, [change, ...]) pairs, newest first: a version is
a '## VERSION' heading, each change a '- ' item (continued on indented lines)."""


def read_changelog(path):
    versions = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("## "):
                versions.append((line[3:].strip(), []))
            elif versions and line.startswith("- "):
                versions[-1][1].append(line[2:].strip())
            elif versions and versions[-1][1] and line.startswith("  ") and line.strip():
                versions[-1][1][-1] += " " + line.strip()
    return versions
