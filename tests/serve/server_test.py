#!/usr/bin/python3
"""`vantle-sim serve` from the outside, as a client would see it: who may drive
it, the answers it gives when something is wrong, its limits, and how it ends.

    server_test.py VANTLE_SIM [TEST_NAME...]
"""
import base64
import http.client
import os
import re
import resource
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None
WAIT = 60


class Server:
    """A `vantle-sim serve --port 0` of its own, in its own process group and
    with its own temporary folder."""

    def __init__(self, *arguments, limit_descriptors=None, disk_size=None):
        self.tmp = tempfile.TemporaryDirectory(prefix="vantle-serve-test-")
        # A small file system of its own, for a test that fills it up.
        self.mounted = disk_size is not None and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=%s" % disk_size, "tmpfs", self.tmp.name],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        if disk_size is not None and not self.mounted:
            self.tmp.cleanup()
            raise unittest.SkipTest("cannot mount a tmpfs here")
        env = dict(os.environ, TMPDIR=self.tmp.name)

        def limit():
            if limit_descriptors:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit_descriptors, limit_descriptors))

        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([PROGRAM, "serve", "--port", "0", *arguments], stdout=subprocess.PIPE,
                                        stderr=self.errors, text=True, env=env, start_new_session=True,
                                        preexec_fn=limit)
        line = self.process.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not match:
            self.process.kill()
            self.errors.seek(0)
            raise AssertionError("serve printed no address: %r %r" % (line, self.errors.read()))
        self.port = int(match.group(1))

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.process.stdout.close()
        self.errors.close()
        if self.mounted:
            subprocess.run(["umount", self.tmp.name], check=True)
        self.tmp.cleanup()

    def request(self, method, path, body="", headers=None, host=None):
        """(status, text) of one request; `host` replaces the Host field."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=WAIT)
        try:
            connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
            connection.putheader("Host", host if host is not None else "127.0.0.1:%d" % self.port)
            for name, value in (headers or {}).items():
                connection.putheader(name, value)
            data = body.encode()
            if method == "POST":
                connection.putheader("Content-Type", "application/x-www-form-urlencoded")
                connection.putheader("Content-Length", str(len(data)))
            connection.endheaders(data if method == "POST" else None)
            reply = connection.getresponse()
            return reply.status, reply.read().decode("utf-8", "replace"), reply
        finally:
            connection.close()

    def raw(self, data, read=4096):
        with socket.create_connection(("127.0.0.1", self.port), timeout=WAIT) as raw:
            raw.sendall(data)
            return raw.recv(read)

    def state(self):
        return self.request("GET", "/state")[1]

    def devices(self):
        """The device processes now running under the server."""
        found = []
        for task in os.listdir("/proc/%d/task" % self.process.pid):
            with open("/proc/%d/task/%s/children" % (self.process.pid, task)) as children:
                found += [int(pid) for pid in children.read().split()]
        return found

    def folders(self):
        return sorted(os.listdir(self.tmp.name))


def websocket_handshake(host, origin):
    key = base64.b64encode(os.urandom(16)).decode()
    lines = ["GET /ws HTTP/1.1", "Host: " + host, "Upgrade: websocket", "Connection: Upgrade",
             "Sec-WebSocket-Key: " + key, "Sec-WebSocket-Version: 13"]
    if origin is not None:
        lines.append("Origin: " + origin)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_exactly(connection, size):
    data = b""
    while len(data) < size:
        more = connection.recv(size - len(data))
        if not more:
            raise EOFError("the server closed the WebSocket")
        data += more
    return data


def websocket_messages(connection):
    """The server's WebSocket messages one by one: ("text", str) or ("binary", size)."""
    binary = 0
    while True:
        head = read_exactly(connection, 2)
        opcode, length = head[0] & 0x0F, head[1] & 0x7F
        if length == 126:
            length = int.from_bytes(read_exactly(connection, 2), "big")
        elif length == 127:
            length = int.from_bytes(read_exactly(connection, 8), "big")
        payload = read_exactly(connection, length)
        if opcode == 1:
            yield "text", payload.decode()
        elif opcode in (0, 2):
            binary += length
            if head[0] & 0x80:
                yield "binary", binary
                binary = 0


def status_of(reply):
    match = re.match(rb"HTTP/1\.1 (\d+)", reply)
    return int(match.group(1)) if match else None


def wait_until(condition, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return False


def serves(server):
    """Whether the server answers /state; a connection it reset while it caught up is a no."""
    try:
        return server.request("GET", "/state")[0] == 200
    except OSError:
        return False


def gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().split(") ")[1].startswith("Z")
    except FileNotFoundError:
        return True


class SharedServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()


class OnlyItsOwnPage(SharedServer):
    def test_host_and_origin(self):
        port = self.server.port
        own = "127.0.0.1:%d" % port
        allowed = [(own, None), ("localhost:%d" % port, None), ("[::1]:%d" % port, None),
                   ("LOCALHOST:%d" % port, None), (own, "http://" + own),
                   ("localhost:%d" % port, "http://localhost:%d" % port)]
        refused = [(own, "https://evil.example"), (own, "null"), (own, "http://localhost:%d" % port),
                   (own, "https://" + own), ("rebind.attacker.example:%d" % port, None),
                   ("rebind.attacker.example:%d" % port, "http://rebind.attacker.example:%d" % port),
                   ("127.0.0.1:%d" % (port + 1 if port < 65535 else 1), None), ("127.0.0.1", None), ("", None)]
        requests = [("POST", "/set", "level=50", 200), ("POST", "/touch", "phase=up&x=1&y=1", 200),
                    ("POST", "/restart", "", 200), ("WS", "/ws", "", 101)]
        for (host, origin), expected_ok in [(case, True) for case in allowed] + [(case, False) for case in refused]:
            for method, path, body, ok in requests:
                with self.subTest(method=method, path=path, host=host, origin=origin):
                    if method == "WS":
                        status = status_of(self.server.raw(websocket_handshake(host, origin)))
                    else:
                        headers = {"Origin": origin} if origin is not None else {}
                        status, text, _ = self.server.request(method, path, body, headers, host=host)
                        if not expected_ok:
                            self.assertIn("refused", text)
                            self.assertEqual(text.count("\n"), 1, text)
                    self.assertEqual(status, ok if expected_ok else 403)

    def test_a_refused_change_changes_nothing(self):
        status, text, _ = self.server.request("POST", "/set", "level=33&toggleVantle=YES",
                                              {"Origin": "https://evil.example"})
        self.assertEqual((status, "refused" in text), (403, True))
        status, _, _ = self.server.request("POST", "/set", "level=34", host="rebind.attacker.example:%d" % self.server.port)
        self.assertEqual(status, 403)
        state = self.server.state()
        self.assertNotIn('"level":33', state)
        self.assertNotIn('"level":34', state)
        self.assertIn('"toggleVantle":"NO"', state)

    def test_reading_stays_open_to_a_plain_get(self):
        for path in ("/", "/state", "/timeline"):
            with self.subTest(path=path):
                self.assertEqual(self.server.request("GET", path, headers={"Origin": "https://evil.example"})[0], 200)


class SmallThings(SharedServer):
    def test_error_bodies_are_cut_and_escaped(self):
        status, text, _ = self.server.request("POST", "/set", "unknown%00Key" + "x" * 5000 + "=1")
        self.assertEqual(status, 400)
        self.assertNotIn("\0", text)
        self.assertIn("\\x00", text)
        self.assertLess(len(text), 300)
        status, text, _ = self.server.request("GET", "/" + "y" * 5000)
        self.assertEqual(status, 404)
        self.assertLess(len(text), 300)

    def test_touch_takes_plain_decimals(self):
        for x in ("1e2", "0x10", "+5", " 5", "5 ", "-0", "inf", "nan", "1.", ".5"):
            with self.subTest(x=x):
                status, text, _ = self.server.request("POST", "/touch", "phase=up&x=%s&y=5" % x.replace(" ", "+"))
                self.assertEqual(status, 400, text)
                self.assertIn("x takes a number of points", text)
        self.assertEqual(self.server.request("POST", "/touch", "phase=up&x=10.25&y=5")[0], 200)

    def test_only_plain_or_chunked_bodies(self):
        for coding in ("chunked, gzip", "gzip", "gzip, chunked", "identity"):
            with self.subTest(coding=coding):
                request = ("POST /set HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nTransfer-Encoding: %s\r\n\r\n"
                           "9\r\nlevel=41\r\n0\r\n\r\n" % (self.server.port, coding)).encode()
                self.assertEqual(status_of(self.server.raw(request)), 400)
        self.assertNotIn('"level":41', self.server.state())
        request = ("POST /set HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "8\r\nlevel=42\r\n0\r\n\r\n" % self.server.port).encode()
        self.assertEqual(status_of(self.server.raw(request)), 200)
        self.assertIn('"level":42', self.server.state())

    def test_two_hosts_are_refused_naming_both(self):
        own = "127.0.0.1:%d" % self.server.port
        for hosts in ((own, "evil.example"), ("evil.example", own)):
            with self.subTest(hosts=hosts):
                request = ("GET /state HTTP/1.1\r\nHost: %s\r\nHost: %s\r\n\r\n" % hosts).encode()
                reply = self.server.raw(request).decode("utf-8", "replace")
                self.assertEqual(status_of(reply.encode()), 403)
                self.assertIn("evil.example", reply)
                self.assertIn("more than one Host", reply)

    def test_a_chunked_body_with_bare_line_feeds_is_refused_at_once(self):
        request = ("POST /set HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "8\nlevel=43\n0\n\n" % self.server.port).encode()
        started = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=WAIT) as raw:
            raw.sendall(request)
            reply = raw.recv(4096)
        self.assertEqual(status_of(reply), 400)
        self.assertLess(time.monotonic() - started, 5)
        self.assertNotIn('"level":43', self.server.state())

    def test_a_cross_site_fetch_without_origin_is_refused(self):
        for site, expected in (("cross-site", 403), ("same-site", 403), ("same-origin", 200), ("none", 200)):
            with self.subTest(site=site):
                status, text, _ = self.server.request("POST", "/set", "level=44", {"Sec-Fetch-Site": site})
                self.assertEqual(status, expected, text)
                if expected == 403:
                    self.assertIn("refused", text)
        self.assertEqual(self.server.request("GET", "/state", headers={"Sec-Fetch-Site": "cross-site"})[0], 200)

    def test_the_websocket_path_explains_itself(self):
        for method, status in (("POST", 405), ("GET", 426)):
            with self.subTest(method=method):
                code, text, _ = self.server.request(method, "/ws")
                self.assertEqual(code, status)
                self.assertIn("WebSocket", text)


class CommandLine(unittest.TestCase):
    def run_serve(self, *arguments):
        with tempfile.TemporaryDirectory() as tmp:
            done = subprocess.run([PROGRAM, "serve", *arguments], capture_output=True, text=True, timeout=WAIT,
                                  env=dict(os.environ, TMPDIR=tmp))
            return done, os.listdir(tmp)

    def test_bad_ports_and_libraries(self):
        with tempfile.NamedTemporaryFile(suffix=".so") as not_a_library:
            not_a_library.write(b"not a library at all")
            not_a_library.flush()
            cases = [(["--port", "0x50"], "--port takes a decimal number"),
                     (["--port", "65536"], "--port takes a decimal number"),
                     (["--port", "-1"], "--port takes a decimal number"),
                     (["--port", "0", "--library", "/nonexistent/Vantle.so"], "no such file"),
                     (["--port", "0", "--library", "/tmp"], "it is a folder"),
                     (["--port", "0", "--library", not_a_library.name], "cannot load library")]
            for arguments, reason in cases:
                with self.subTest(arguments=arguments):
                    done, left = self.run_serve(*arguments)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertIn(reason, done.stderr)
                    self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
                    self.assertNotIn("serving", done.stdout)
                    self.assertEqual(left, [])


class HonestAnswers(unittest.TestCase):
    def setUp(self):
        self.server = Server()

    def tearDown(self):
        self.server.close()

    def test_a_dead_device_is_reported_until_a_restart(self):
        (device,) = self.server.devices()
        os.kill(device, signal.SIGKILL)
        self.assertTrue(wait_until(lambda: '"device_state":"stopped"' in self.server.state()))
        for path, body in (("/set", "level=30"), ("/touch", "phase=down&x=5&y=5")):
            with self.subTest(path=path):
                status, text, _ = self.server.request("POST", path, body)
                self.assertEqual(status, 503)
                self.assertIn("the device is not running", text)
        self.assertNotIn('"level":30', self.server.state())
        self.assertEqual(self.server.request("POST", "/restart")[0], 200)
        self.assertEqual(self.server.request("POST", "/set", "level=30")[0], 200)
        # The killed device's folder is removed; the new one's stays.
        self.assertTrue(wait_until(lambda: len([f for f in self.server.folders() if f.startswith("vantle-device-")]) == 1))

class FullDisk(unittest.TestCase):
    def test_a_failed_preferences_write_keeps_the_previous_file(self):
        server = Server(disk_size="32m")
        try:
            (folder,) = [f for f in server.folders() if f.startswith("vantle-serve-")]
            folder = os.path.join(server.tmp.name, folder)
            with open(os.path.join(folder, "preferences.plist"), "rb") as before:
                previous = before.read()
            # The disk is filled to its last byte.
            with open(os.path.join(server.tmp.name, "filler"), "wb") as filler:
                try:
                    while True:
                        filler.write(b"\0" * 65536)
                        filler.flush()
                except OSError:
                    pass
                status, text, _ = server.request("POST", "/set", "toggleVantle=YES&level=37")
                self.assertEqual(status, 500)
                self.assertIn("No space left on device", text)
                with open(os.path.join(folder, "preferences.plist"), "rb") as after:
                    self.assertEqual(after.read(), previous)
                self.assertEqual([f for f in os.listdir(folder) if f.startswith("preferences.plist.")], [])
                state = server.state()
                self.assertIn('"toggleVantle":"NO"', state)
                self.assertNotIn('"level":37', state)
            os.unlink(os.path.join(server.tmp.name, "filler"))
            self.assertEqual(server.request("POST", "/set", "toggleVantle=YES")[0], 200)
            with open(os.path.join(folder, "preferences.plist"), "rb") as after:
                self.assertIn(b"toggleVantle", after.read())
        finally:
            server.close()


class Ending(unittest.TestCase):
    def test_a_signal_removes_every_folder_and_ends_every_child(self):
        for name, to_group in (("SIGINT", False), ("SIGINT", True), ("SIGTERM", False), ("SIGTERM", True)):
            with self.subTest(signal=name, to_group=to_group):
                server = Server()
                try:
                    self.assertEqual(server.request("POST", "/restart")[0], 200)
                    devices = server.devices()
                    self.assertTrue(devices)
                    self.assertTrue(any(f.startswith("vantle-device-") for f in server.folders()))
                    number = getattr(signal, name)
                    if to_group:
                        os.killpg(server.process.pid, number)
                    else:
                        server.process.send_signal(number)
                    self.assertEqual(server.process.wait(timeout=WAIT), -number)
                    self.assertTrue(wait_until(lambda: all(gone(pid) for pid in devices), 10))
                    self.assertEqual(server.folders(), [])
                finally:
                    server.close()

    def test_a_device_that_will_not_end_is_killed_without_holding_up_requests(self):
        server = Server()
        try:
            (stuck,) = server.devices()
            os.kill(stuck, signal.SIGSTOP)
            folders = [f for f in server.folders() if f.startswith("vantle-device-")]
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=WAIT)
            connection.request("POST", "/restart", body="", headers={"Content-Length": "0"})
            self.assertTrue(wait_until(lambda: "respring" in server.request("GET", "/timeline")[1]))
            # Answered, the restart under way, while the stuck device is still there:
            # nothing waited for it to end.
            self.assertFalse(gone(stuck), "the state waited until the stuck device was killed")
            self.assertEqual(connection.getresponse().status, 200)
            connection.close()
            self.assertTrue(wait_until(lambda: gone(stuck), 15), "the stuck device was never ended")
            self.assertTrue(wait_until(lambda: not set(folders) & set(server.folders()), 15),
                            "the stuck device's folder was left")
        finally:
            server.close()


class ConcurrentRestarts(unittest.TestCase):
    def test_a_hundred_restarts_keep_few_devices_and_leave_nothing(self):
        server = Server()
        try:
            self.assertTrue(wait_until(lambda: '"device_state":"running"' in server.state()))
            most = [0, 0]  # device processes, device folders
            watching = [True]

            def watch():
                while watching[0]:
                    try:
                        most[0] = max(most[0], len(server.devices()))
                    except OSError:
                        pass
                    most[1] = max(most[1], len([f for f in server.folders() if f.startswith("vantle-device-")]))
                    time.sleep(0.02)

            watcher = threading.Thread(target=watch)
            watcher.start()
            statuses = []

            def restart():
                statuses.append(server.request("POST", "/restart")[0])

            clients = [threading.Thread(target=restart) for _ in range(100)]
            for client in clients:
                client.start()
            for client in clients:
                client.join()
            watching[0] = False
            watcher.join()
            self.assertEqual(statuses.count(200), 100, statuses)
            self.assertLessEqual(most[0], 4, "device processes at once")
            self.assertLessEqual(most[1], 4, "device folders at once")
            devices = server.devices()
            server.process.send_signal(signal.SIGTERM)
            self.assertEqual(server.process.wait(timeout=WAIT), -signal.SIGTERM)
            self.assertTrue(wait_until(lambda: all(gone(pid) for pid in devices), 10))
            self.assertEqual(server.folders(), [])
        finally:
            server.close()


class Bounds(unittest.TestCase):
    def test_the_timeline_keeps_its_last_lines(self):
        server = Server()
        try:
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=WAIT)
            for _ in range(1050):
                connection.request("POST", "/touch", body="phase=down&x=10&y=10",
                                   headers={"Content-Type": "application/x-www-form-urlencoded"})
                self.assertEqual(connection.getresponse().read(), b"ok\n")
                connection.request("POST", "/touch", body="phase=up&x=10&y=10",
                                   headers={"Content-Type": "application/x-www-form-urlencoded"})
                connection.getresponse().read()
            connection.close()
            # Each finger down is a line of its own; the touches' effects add more.
            def left_out():
                status, text, reply = server.request("GET", "/timeline")
                return int(reply.getheader("X-Vantle-Lines-Left-Out")), text.count("\n")
            self.assertTrue(wait_until(lambda: left_out()[0] > 0, 30), left_out())
            self.assertEqual(left_out()[1], 1000)
        finally:
            server.close()

    def test_a_page_that_falls_behind_gets_the_timeline_not_a_queue(self):
        server = Server()
        try:
            time.sleep(1)  # the device's first picture reaches the server
            page = socket.create_connection(("127.0.0.1", server.port), timeout=WAIT)
            page.sendall(websocket_handshake("127.0.0.1:%d" % server.port, None))
            handshake = b""
            while b"\r\n\r\n" not in handshake:
                handshake += page.recv(1)
            self.assertEqual(status_of(handshake), 101)
            # The page reads nothing while 600 touches add their lines: the whole
            # screen it was sent first is still on its way.
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=WAIT)
            for _ in range(600):
                connection.request("POST", "/touch", body="phase=down&x=10&y=10",
                                   headers={"Content-Type": "application/x-www-form-urlencoded"})
                connection.getresponse().read()
                connection.request("POST", "/touch", body="phase=up&x=10&y=10",
                                   headers={"Content-Type": "application/x-www-form-urlencoded"})
                connection.getresponse().read()
            connection.close()
            timelines, lines = 0, 0
            for kind, message in websocket_messages(page):
                if kind == "text" and '"type":"lines"' in message:
                    timelines += 1
                    if timelines == 2:
                        self.assertGreater(message.count("touch {"), 500)
                        break
                if kind == "text" and '"type":"line"' in message:
                    lines += 1
            self.assertLess(lines, 600, "every line was queued for the page")
            page.close()
        finally:
            server.close()

    def test_connections_are_limited_and_slow_headers_time_out(self):
        server = Server()
        try:
            idle = [socket.create_connection(("127.0.0.1", server.port), timeout=WAIT) for _ in range(128)]
            time.sleep(0.5)
            self.assertEqual(status_of(server.raw(b"GET /state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % server.port)),
                             503)
            for connection in idle:
                connection.close()
            self.assertTrue(wait_until(lambda: server.request("GET", "/state")[0] == 200, 10))
            slow = socket.create_connection(("127.0.0.1", server.port), timeout=WAIT)
            started = time.monotonic()
            closed = False
            try:
                for byte in b"GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n" * 10:
                    slow.send(bytes([byte]))
                    time.sleep(1)
                    if time.monotonic() - started > 30:
                        break
            except (BrokenPipeError, ConnectionResetError):
                closed = True
            if not closed:
                slow.settimeout(10)
                closed = slow.recv(100) == b""
            slow.close()
            self.assertTrue(closed)
            self.assertLess(time.monotonic() - started, 30)
        finally:
            server.close()

    # The sanitizers' runtime needs descriptors of its own to check memory, and
    # reports false faults without them.
    @unittest.skipIf(os.environ.get("VANTLE_SANITIZED") == "1", "needs descriptors the sanitizers take")
    def test_accept_waits_when_out_of_descriptors(self):
        server = Server(limit_descriptors=48)
        try:
            held = []
            for _ in range(80):
                held.append(socket.create_connection(("127.0.0.1", server.port), timeout=WAIT))
            time.sleep(1)

            def cpu_seconds():
                with open("/proc/%d/stat" % server.process.pid) as stat:
                    fields = stat.read().split(") ")[1].split()
                return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

            before = cpu_seconds()
            time.sleep(3)
            self.assertLess(cpu_seconds() - before, 1.0, "accept spins while out of descriptors")
            for connection in held:
                connection.close()
            self.assertTrue(wait_until(lambda: serves(server), 20))
        finally:
            server.close()


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
