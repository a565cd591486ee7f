"""Screenshots for the depictions, made by vantle-sim as the build runs: the
prompt and the battery icon's sheet on a small and a large phone."""

import os
import subprocess
import tempfile

from PIL import Image

# The width the pictures are kept at: twice the width a package manager shows
# them at, so they stay sharp on a phone without weighing megabytes.
WIDTH = 360

DEVICES = [("small", "iphone-se", "iPhone SE"), ("large", "iphone-12-pro-max", "iPhone 12 Pro Max")]

# name, caption, extra arguments, the shot that shows it
SCENES = [
    ("banner-light", "The banner, light", ["--set", "vantleInterfaceAppearance=vantleLight"], "01-prompt-shown.png"),
    ("banner-dark", "The banner, dark", ["--set", "vantleInterfaceAppearance=vantleDark"], "01-prompt-shown.png"),
    ("capsule", "The capsule", ["--set", "vantleInterfaceStyle=1"], "01-prompt-shown.png"),
    ("sheet", "The battery icon's Low Power Mode switch",
     ["--tap", "dismiss", "--tap", "battery-icon"], "02-sheet-shown.png"),
]


class Screenshot:
    def __init__(self, file, scene, device, width, height):
        self.file, self.scene, self.device, self.width, self.height = file, scene, device, width, height
        self.caption = f"{scene}, {device}"


def make_screenshots(sim, out_dir):
    """Runs every scene on every device; returns the Screenshots written into
    out_dir (file names relative to it), in the order they are shown."""
    os.makedirs(out_dir, exist_ok=True)
    made = []
    for scene, caption, extra, shot in SCENES:
        for size, device, device_name in DEVICES:
            with tempfile.TemporaryDirectory(prefix="vantle-shots-") as shots:
                command = [sim, "run", "--set", "toggleVantle=YES", "--battery", "21:20",
                           "--device", device, "--shots", shots] + extra
                result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                if result.returncode != 0:
                    raise RuntimeError(f"{' '.join(command)}: status {result.returncode}: {result.stderr.strip()}")
                source = os.path.join(shots, shot)
                if not os.path.isfile(source):
                    raise RuntimeError(f"{' '.join(command)} took no {shot}")
                with Image.open(source) as picture:
                    height = round(picture.height * WIDTH / picture.width)
                    small = picture.convert("RGB").resize((WIDTH, height), Image.LANCZOS)
            name = f"{scene}-{size}.png"
            small.save(os.path.join(out_dir, name), optimize=True)
            made.append(Screenshot(name, caption, device_name, WIDTH, height))
    return made
