#!/usr/bin/python3
"""The package source with Debian's own apt and dpkg, as a phone's package
manager uses them: in a fake device root whose architecture is iphoneos-arm64,
then iphoneos-arm, beside a small source standing in for what a phone already
has (firmware, mobilesubstrate, preferenceloader).

    apt_test.py REPO_DIR

apt reads the indexes and checks them against the release file's hashes (a
changed index is refused); installing com.tessavin.vantle brings the kit of
the same architecture; dpkg puts every file where docs/installing.md says;
with firmware 14.3 the install is refused.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where docs/installing.md says each file goes; <jb> is /var/jb on rootless.
INSTALLED = [
    "<jb>/Library/MobileSubstrate/DynamicLibraries/Vantle.dylib",
    "<jb>/Library/MobileSubstrate/DynamicLibraries/Vantle.plist",
    "<jb>/Library/PreferenceLoader/Preferences/Vantle.plist",
    "/var/RAZ/Application Support/Vantle.bundle/Assets/enable.png",
    "/var/RAZ/Application Support/Vantle.bundle/Assets/disable.png",
    "/var/RAZ/Frameworks/TessavinKit.framework/TessavinKit",
    "/var/RAZ/Frameworks/TessavinKit.framework/Info.plist",
]
JB = {"iphoneos-arm64": "/var/jb", "iphoneos-arm": ""}


def run(command, env=None, check=True):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)}: status {result.returncode}\n{result.stdout}")
    return result


def deb(folder, package, version, architecture):
    """A control-only package, as the phone's own packages look to apt."""
    stage = os.path.join(folder, f"stage-{package}")
    os.makedirs(os.path.join(stage, "DEBIAN"))
    with open(os.path.join(stage, "DEBIAN", "control"), "w") as f:
        f.write(f"Package: {package}\nVersion: {version}\nArchitecture: {architecture}\n"
                f"Maintainer: stand-in <stand-in@example.invalid>\nDescription: stand-in for the phone's {package}\n")
    run(["dpkg-deb", "--root-owner-group", "--build", stage, os.path.join(folder, f"{package}.deb")])
    shutil.rmtree(stage)


def stand_in_source(folder, architecture, firmware):
    os.makedirs(folder)
    for package, version in (("firmware", firmware), ("mobilesubstrate", "0.9.7113"), ("preferenceloader", "2.2.6")):
        deb(folder, package, version, architecture)
    with open(os.path.join(folder, "Packages"), "w") as f:
        subprocess.run(["dpkg-scanpackages", "--multiversion", "."], cwd=folder, stdout=f,
                       stderr=subprocess.DEVNULL, check=True)
    with open(os.path.join(folder, "Release"), "w") as f:
        subprocess.run(["apt-ftparchive", "release", "."], cwd=folder, stdout=f, check=True)


class FakeDevice:
    """A device root with its own apt configuration and dpkg database."""

    def __init__(self, folder, architecture, sources):
        self.root = os.path.join(folder, "device")
        self.architecture = architecture
        for sub in ("etc/apt/sources.list.d", "etc/apt/preferences.d", "etc/apt/apt.conf.d",
                    "etc/apt/trusted.gpg.d", "var/lib/apt/lists/partial", "var/cache/apt/archives/partial",
                    "var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        for name in ("status", "available"):
            open(os.path.join(self.root, "var/lib/dpkg", name), "w").close()
        if architecture == "iphoneos-arm64":
            # As on the phone, the jailbreak root is a link to its real place.
            os.makedirs(os.path.join(self.root, "private/preboot/jb"))
            os.symlink("../private/preboot/jb", os.path.join(self.root, "var/jb"))
        with open(os.path.join(self.root, "etc/apt/sources.list"), "w") as f:
            for source in sources:
                f.write(f"deb [trusted=yes] file:{source} ./\n")
        self.admindir = os.path.join(self.root, "var/lib/dpkg")
        self.config = os.path.join(folder, "apt.conf")
        options = [f'--root={self.root}', f'--admindir={self.admindir}']
        if os.getuid() != 0:
            options.append("--force-not-root")
        with open(self.config, "w") as f:
            f.write(f'Dir "{self.root}/";\n'
                    f'Dir::State::status "{self.admindir}/status";\n'
                    f'Dir::Bin::dpkg "/usr/bin/dpkg";\n'
                    f'APT::Architecture "{architecture}";\n'
                    f'APT::Architectures {{ "{architecture}"; }};\n'
                    'APT::Sandbox::User "root";\n'
                    'Acquire::Languages "none";\n'
                    'Debug::NoLocking "true";\n'
                    'DPkg::Use-Pty "false";\n'
                    'DPkg::Options { ' + " ".join(f'"{o}";' for o in options) + ' };\n')
        # The phone's dpkg is of its own architecture; here it is told of it.
        self.dpkg(["--add-architecture", architecture])

    def env(self):
        env = dict(os.environ, APT_CONFIG=self.config, DEBIAN_FRONTEND="noninteractive")
        env.pop("DPKG_ADMINDIR", None)
        return env

    def apt(self, arguments, check=True):
        return run(["apt-get", "-q", "-y"] + arguments, env=self.env(), check=check)

    def dpkg(self, arguments):
        return run(["dpkg", f"--root={self.root}", f"--admindir={self.admindir}"] + arguments)

    def installed(self):
        """package:architecture -> version, for every installed package."""
        out = run(["dpkg-query", f"--admindir={self.admindir}", "-W",
                   "-f=${Package}:${Architecture} ${Version} ${db:Status-Status}\n"]).stdout
        found = {}
        for line in out.splitlines():
            name, version, status = line.split(" ")
            if status == "installed":
                found[name] = version
        return found

    def resolve(self, path):
        """`path` inside the device root, following links as the phone would:
        an absolute link starts again at the device's root, never the host's."""
        parts = [p for p in path.split("/") if p]
        current, hops = "/", 0
        while parts:
            part = parts.pop(0)
            candidate = os.path.normpath(os.path.join(current, part))
            on_host = self.root + candidate
            if os.path.islink(on_host):
                hops += 1
                if hops > 40:
                    raise AssertionError(f"{path}: too many links")
                target = os.readlink(on_host)
                base = "/" if target.startswith("/") else current
                parts = [p for p in os.path.normpath(os.path.join(base, target)).split("/") if p] + parts
                current = "/"
            else:
                current = candidate
        return self.root + current


class Source(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vantle-apt-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def device(self, architecture, firmware="14.4", repo=None):
        stand_in = os.path.join(self.folder, "stand-in")
        stand_in_source(stand_in, architecture, firmware)
        return FakeDevice(self.folder, architecture, [repo or REPO, stand_in])

    def check_install(self, architecture):
        device = self.device(architecture)
        update = device.apt(["update"])
        self.assertNotIn("Err:", update.stdout)
        self.assertNotIn("W:", update.stdout)
        policy = run(["apt-cache", "policy", "com.tessavin.vantle"], env=device.env()).stdout
        self.assertIn("Candidate:", policy)

        device.apt(["install", "com.tessavin.vantle"])
        installed = device.installed()
        with open(os.path.join(SOURCE, "VERSION")) as f:
            version = f.read().strip()
        self.assertEqual(installed.get(f"com.tessavin.vantle:{architecture}"), version, installed)
        self.assertEqual(installed.get(f"com.tessavin.tessavinkit:{architecture}"), version, installed)
        self.assertEqual(len([p for p in installed if p.startswith("com.tessavin.")]), 2, installed)

        with open(os.path.join(SOURCE, "docs", "installing.md")) as f:
            documented = f.read()
        for path in INSTALLED:
            self.assertIn(os.path.dirname(path), documented, "docs/installing.md names " + path)
            place = device.resolve(path.replace("<jb>", JB[architecture]))
            self.assertTrue(os.path.isfile(place), f"{path} on {architecture}: {place}")
        # Every path the two packages carry is there.
        for package in ("com.tessavin.vantle", "com.tessavin.tessavinkit"):
            listed = run(["dpkg-query", f"--admindir={device.admindir}", "-L", package]).stdout
            for path in listed.splitlines():
                if path.strip() and path != "/.":
                    parent = device.resolve(os.path.dirname(path))
                    self.assertTrue(os.path.lexists(os.path.join(parent, os.path.basename(path))), path)

    def test_rootless_device_installs_vantle_with_the_rootless_kit(self):
        self.check_install("iphoneos-arm64")

    def test_rootful_device_installs_vantle_with_the_rootful_kit(self):
        self.check_install("iphoneos-arm")

    def test_release_describes_the_source_and_hashes_every_index(self):
        with open(os.path.join(REPO, "Release")) as f:
            release = f.read()
        fields = dict(line.split(": ", 1) for line in release.splitlines() if ": " in line and line[0] != " ")
        self.assertEqual(fields.get("Architectures"), "iphoneos-arm iphoneos-arm64")
        for field in ("Origin", "Label", "Suite", "Version", "Codename", "Components", "Description"):
            self.assertTrue(fields.get(field), field)
        indexes = ["Packages", "Packages.gz", "Packages.bz2", "Packages.xz", "Packages.zst"]
        for name, algorithm in (("MD5Sum", "md5"), ("SHA256", "sha256"), ("SHA512", "sha512")):
            listed = release.split(name + ":\n", 1)[1].split("\n")
            entries = {}
            for line in listed:
                if not line.startswith(" "):
                    break
                digest, size, file = line.split()
                entries[file] = (digest, int(size))
            self.assertEqual(sorted(entries), sorted(indexes), name)
            for file, (digest, size) in entries.items():
                with open(os.path.join(REPO, file), "rb") as f:
                    data = f.read()
                self.assertEqual((hashlib.new(algorithm, data).hexdigest(), len(data)), (digest, size), file)

    def test_a_phone_below_ios_14_4_is_refused(self):
        device = self.device("iphoneos-arm64", firmware="14.3")
        device.apt(["update"])
        result = device.apt(["install", "com.tessavin.vantle"], check=False)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("firmware", result.stdout)
        self.assertFalse([p for p in device.installed() if p.startswith("com.tessavin.")])

    def test_an_index_that_does_not_match_the_release_hashes_is_refused(self):
        copy = os.path.join(self.folder, "changed")
        shutil.copytree(REPO, copy)
        # One package's description changed in every form of the index.
        for name in os.listdir(copy):
            if name.startswith("Packages"):
                os.remove(os.path.join(copy, name))
        with open(os.path.join(REPO, "Packages")) as f:
            changed = f.read().replace("Low Power Mode prompt", "Low Power Mode promPt", 1)
        with open(os.path.join(copy, "Packages"), "w") as f:
            f.write(changed)
        device = self.device("iphoneos-arm64", repo=copy)
        result = device.apt(["update"], check=False)
        self.assertTrue("Hash Sum mismatch" in result.stdout or "File has unexpected size" in result.stdout,
                        result.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: apt_test.py REPO_DIR")
    REPO = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
