"""A package's HTML depiction: one page, no scripts, sized for a phone, light
or dark as the phone is. Pictures by relative address, so the page reads the
same from any host and from the folder itself."""

from html import escape

from versions import describe

STYLE = """
:root { color-scheme: light dark; --tint: TINT; --back: #f2f2f7; --card: #fff; --text: #000;
  --soft: #6c6c70; --line: #c6c6c8; }
@media (prefers-color-scheme: dark) {
  :root { --back: #000; --card: #1c1c1e; --text: #fff; --soft: #98989f; --line: #38383a; } }
* { box-sizing: border-box; }
body { margin: 0; background: var(--back); color: var(--text);
  font: 16px/1.4 -apple-system, system-ui, "Helvetica Neue", sans-serif; }
header { display: flex; gap: 14px; align-items: center; padding: 20px 16px 8px; }
header img { width: 64px; height: 64px; border-radius: 14px; }
header h1 { margin: 0; font-size: 24px; }
header p { margin: 2px 0 0; color: var(--soft); }
h2 { margin: 24px 16px 6px; font-size: 20px; }
h3 { margin: 14px 32px 6px; font-size: 13px; font-weight: 400; text-transform: uppercase; color: var(--soft); }
.shots { display: flex; gap: 10px; overflow-x: auto; padding: 4px 16px 8px; scroll-snap-type: x mandatory;
  scroll-padding: 0 16px; }
.shots figure { margin: 0; flex: 0 0 auto; width: 160px; scroll-snap-align: start; }
.shots img { width: 160px; height: auto; border-radius: 10px; display: block; }
.shots figcaption { font-size: 12px; color: var(--soft); margin-top: 4px; }
.card { background: var(--card); margin: 0 16px; border-radius: 10px; padding: 2px 16px; }
.card p { margin: 10px 0; }
.card ul { margin: 10px 0; padding-left: 20px; }
.row { display: flex; justify-content: space-between; gap: 12px; padding: 11px 0;
  border-bottom: 0.5px solid var(--line); }
.row:last-child { border-bottom: 0; }
.row span:last-child { color: var(--soft); text-align: right; }
.foot { margin: 6px 32px 0; font-size: 13px; color: var(--soft); }
footer { height: 32px; }
"""


def _rows(rows):
    return "".join(f'<div class="row"><span>{escape(a)}</span><span>{escape(b)}</span></div>' for a, b in rows)


def _shots(page):
    out = []
    for device, shots in page.screenshots:
        figures = "".join(
            f'<figure><img src="screenshots/{escape(s.file)}" width="{s.width}" height="{s.height}" '
            f'alt="{escape(s.caption)}"><figcaption>{escape(s.scene)}</figcaption></figure>'
            for s in shots)
        out.append(f"<h3>{escape(device)}</h3><div class=\"shots\">{figures}</div>")
    return "".join(out)


def _versions(page):
    if not page.versions:
        return ""
    header, rows = page.versions
    items = []
    for row in rows:
        first, rest = describe(header, row)
        items.append(f"<li><b>{escape(first)}</b>: {escape(rest)}</li>")
    return f'<h2>Supported iOS versions</h2><div class="card"><ul>{"".join(items)}</ul></div>'


def _settings(page):
    if not page.settings:
        return ""
    out = ["<h2>Settings</h2>"]
    for group in page.settings:
        if group.label:
            out.append(f"<h3>{escape(group.label)}</h3>")
        out.append(f'<div class="card">{_rows((r.label, r.value) for r in group.rows)}</div>')
        if group.footer:
            out.append(f'<p class="foot">{escape(group.footer)}</p>')
    return "".join(out)


def _changes(page):
    if not page.changes:
        return ""
    out = ["<h2>Changes</h2>"]
    for version, changes in page.changes:
        items = "".join(f"<li>{escape(c.replace('`', ''))}</li>" for c in changes)
        out.append(f'<h3>Version {escape(version)}</h3><div class="card"><ul>{items}</ul></div>')
    return "".join(out)


def html_page(page):
    about = "".join(f"<p>{escape(p)}</p>" for p in page.description)
    does = "".join(f"<p>{escape(d)}</p>" for d in page.does)
    jailbreaks = _rows((f"{kind} ({arch})", what) for kind, arch, what in page.jailbreaks)
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{escape(page.name)}</title>
<style>{STYLE.replace("TINT", page.tint)}</style>
</head>
<body>
<header><img src="icon.png" alt=""><div><h1>{escape(page.name)}</h1><p>{escape(page.summary)}</p></div></header>
{_shots(page)}
<h2>What it does</h2><div class="card">{about}{does}</div>
{_versions(page)}
<h2>Jailbreaks</h2><div class="card">{jailbreaks}</div>
{_settings(page)}
{_changes(page)}
<h2>Package</h2><div class="card">{_rows([("Version", page.version), ("Requires", ", ".join(page.requires)),
                                        ("Identifier", page.package)])}</div>
<footer></footer>
</body>
</html>
"""


def write_page(page, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(html_page(page))
