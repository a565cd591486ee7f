#!/usr/bin/python3
"""The live page of `vantle-sim serve` in a real browser (headless Chromium).

Bad requests are refused with a reason and change nothing. Then it loads the
page, sees it light and dark as the browser is set, sees the settings in the
Settings pane's words and picks a choice by its segment, switches the library
on and restarts the home screen, drags the
battery level to the alert percentage and sees the prompt on the picture, then
clicks the prompt's enable button on the picture and sees Low Power Mode on, in
the page's state and in the timeline. Closing the page leaves the server up.

    page_test.py VANTLE_SIM [SCREENSHOT.png]

The screenshot, when asked for, is taken while the prompt shows.
"""
import re
import signal
import socket
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait
from urllib.error import HTTPError
from urllib.request import Request, urlopen

WAIT = 90  # seconds; a loaded two-core machine is slow to start a browser


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def start_server(program):
    server = subprocess.Popen([program, "serve", "--port", "0"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not match:
        server.kill()
        fail("serve printed no address: %r" % line)
    return server, match.group(0)


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1400,1000"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def lines(driver):
    return driver.execute_script("return window.vantle.lines")


def wait_for_line(driver, pattern, after=0):
    """The first timeline line from index `after` on that matches `pattern`."""
    found = {}

    def seen(d):
        for index, line in enumerate(lines(d)[after:], after):
            match = re.search(pattern, line)
            if match:
                found["match"], found["index"] = match, index
                return True
        return False

    try:
        WebDriverWait(driver, WAIT, poll_frequency=0.1).until(seen)
    except Exception:
        fail("no timeline line matching %r; timeline:\n%s" % (pattern, "\n".join(lines(driver))))
    return found["match"], found["index"]


def pixel(driver, x_points, y_points):
    """The picture's RGBA at a point of the screen."""
    return driver.execute_script("""
        const canvas = document.getElementById('screen'), state = window.vantle.state;
        const scale = canvas.width / state.width;
        return Array.from(canvas.getContext('2d').getImageData(
            Math.round(arguments[0] * scale), Math.round(arguments[1] * scale), 1, 1).data);""",
                                 x_points, y_points)


def click_on_picture(driver, x_points, y_points):
    canvas = driver.find_element(By.ID, "screen")
    size = driver.execute_script(
        "const b = arguments[0].getBoundingClientRect(); return [b.width, b.height];", canvas)
    state = driver.execute_script("return window.vantle.state")
    dx = x_points / state["width"] * size[0] - size[0] / 2
    dy = y_points / state["height"] * size[1] - size[1] / 2
    ActionChains(driver).move_to_element_with_offset(canvas, round(dx), round(dy)).click().perform()


def drag_level(driver, target):
    slider = driver.find_element(By.ID, "level")
    width = slider.size["width"]
    current = int(slider.get_attribute("value"))
    # The thumb travels the slider's width less its own (about 16 pixels).
    dx = (target - current) / 100 * (width - 16)
    ActionChains(driver).click_and_hold(slider).move_by_offset(round(dx), 0).release().perform()
    for _ in range(100):  # the last step or two by keyboard, as a person corrects a drag
        value = int(slider.get_attribute("value"))
        if value == target:
            return
        slider.send_keys(Keys.ARROW_RIGHT if value < target else Keys.ARROW_LEFT)
    fail("the level slider never reached %d" % target)


def check_colour_scheme(driver):
    """The page is light or dark as the browser is set, like the Settings pane."""
    expected = {"light": ("rgb(242, 242, 247)", "rgb(255, 255, 255)"), "dark": ("rgb(0, 0, 0)", "rgb(28, 28, 30)")}
    for scheme, (page, card) in expected.items():
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        seen = driver.execute_script("""
            const style = element => getComputedStyle(element).backgroundColor;
            return [style(document.body), style(document.querySelector('#settings .list'))];""")
        if seen != [page, card]:
            fail("in %s the page and its lists are %r, not %r" % (scheme, seen, [page, card]))
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def check_refusals(address):
    """Bad requests get a 4xx and a reason naming the fault; the session goes on."""
    cases = [("set", "unknownKey=1", 400, "unknown key 'unknownKey'"),
             ("set", "alertPercentage=101", 400, "alertPercentage takes a whole number from 0 to 100"),
             ("set", "level=20&battery=sideways", 400, "battery takes unplugged, charging or full"),
             ("set", "level", 400, "malformed form"),
             ("touch", "phase=down&x=-5&y=10", 400, "x takes a number of points"),
             ("nowhere", "", 404, "nothing at /nowhere")]
    for path, body, status, reason in cases:
        try:
            urlopen(Request(address + path, data=body.encode(), method="POST"), timeout=WAIT)
            fail("POST /%s %s was accepted" % (path, body))
        except HTTPError as error:
            text = error.read().decode()
            if error.code != status or reason not in text:
                fail("POST /%s %s: %d %r, expected %d with %r" % (path, body, error.code, text, status, reason))
    port = int(re.search(r":(\d+)/", address).group(1))
    with socket.create_connection(("127.0.0.1", port), timeout=WAIT) as raw:
        raw.sendall(b"NOT HTTP AT ALL\r\n\r\n")
        if not raw.recv(100).startswith(b"HTTP/1.1 400"):
            fail("a request that is not HTTP did not get 400")
    with urlopen(address + "state", timeout=WAIT) as reply:
        state = reply.read().decode()
    # Nothing of a refused request was applied.
    if '"level":50' not in state or '"alertPercentage":"20"' not in state:
        fail("a refused request changed the state: " + state)


def main():
    if len(sys.argv) < 2:
        fail("usage: page_test.py VANTLE_SIM [SCREENSHOT.png]")
    server, address = start_server(sys.argv[1])
    try:
        check_refusals(address)
        with tempfile.TemporaryDirectory(prefix="vantle-chromium-") as profile:
            driver = start_browser(profile)
            try:
                run(driver, address, sys.argv[2] if len(sys.argv) > 2 else None)
            finally:
                driver.quit()
        # The page is gone; the session is not.
        with urlopen(address + "state", timeout=WAIT) as reply:
            if b'"lpm":true' not in reply.read():
                fail("after the page closed the server no longer reports Low Power Mode on")
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            server.kill()
            fail("serve did not end on SIGTERM")
    print("page test passed")


def run(driver, address, screenshot):
    driver.get(address)
    WebDriverWait(driver, WAIT).until(
        lambda d: d.execute_script("return window.vantle.state !== null && window.vantle.frames > 0"))

    check_colour_scheme(driver)

    # The settings in the pane's words: its labels and titles, the percentage a slider.
    strength = driver.find_element(By.ID, "setting-vantleHapticStrength")
    shown = [choice.text for choice in strength.find_elements(By.CSS_SELECTOR, "[role=radio][aria-checked=true]")]
    if driver.find_element(By.ID, "label-vantleHapticStrength").text != "Strength" or shown != ["Light"]:
        fail("the haptic strength is not shown as the pane shows it: %r" % shown)
    # A choice is one tap on its segment, as in the pane.
    medium = strength.find_element(By.XPATH, ".//*[@role='radio'][normalize-space()='Medium']")
    medium.click()
    WebDriverWait(driver, WAIT).until(lambda d: d.execute_script(
        "return window.vantle.state.settings.vantleHapticStrength") == medium.get_attribute("data-value"))
    if [c.text for c in strength.find_elements(By.CSS_SELECTOR, "[aria-checked=true]")] != ["Medium"]:
        fail("the chosen segment does not show the choice made")
    percentage = driver.find_element(By.ID, "setting-alertPercentage")
    if percentage.get_attribute("type") != "range" or \
            driver.find_element(By.ID, "value-alertPercentage").text != "20%":
        fail("the alert percentage is not a slider showing 20%")

    # The library does nothing until it is switched on, and that takes a restart.
    driver.find_element(By.ID, "setting-toggleVantle").click()
    WebDriverWait(driver, WAIT).until(lambda d: "pending" in d.find_element(
        By.ID, "label-toggleVantle").get_attribute("class"))
    before_restart = len(lines(driver))
    driver.find_element(By.ID, "restart").click()
    _, respring = wait_for_line(driver, r"  respring$", before_restart)
    _, restarted = wait_for_line(driver, r"  launch SpringBoard$", respring)
    alert = int(driver.execute_script("return window.vantle.state.settings.alertPercentage"))

    # Where the banner will be, before it is there.
    before = pixel(driver, 195, 95)
    drag_level(driver, alert)
    wait_for_line(driver, r"  battery %d%% unplugged$" % alert, restarted)
    wait_for_line(driver, r"  post VantlePresented$", restarted)
    match, _ = wait_for_line(driver, r"  frame BannerView \{([\d.]+),([\d.]+),([\d.]+),([\d.]+)\}$", restarted)
    x, y, width, height = (float(v) for v in match.groups())
    WebDriverWait(driver, WAIT, poll_frequency=0.1).until(lambda d: pixel(d, x + width / 2, y + height / 2) != before)
    if screenshot:
        driver.save_screenshot(screenshot)

    # The enable button: 50 points wide, 10 points in from the banner's right edge, centred.
    click_on_picture(driver, x + width - 35, y + height / 2)
    wait_for_line(driver, r"  touch \{", restarted)
    wait_for_line(driver, r"  low-power-mode on$", restarted)
    WebDriverWait(driver, WAIT).until(lambda d: d.execute_script("return window.vantle.state.lpm === true"))
    if not driver.find_element(By.ID, "lpm").is_selected():
        fail("the page's Low Power Mode switch is off after the enable button was clicked")
    wait_for_line(driver, r"  window hidden$", restarted)


if __name__ == "__main__":
    main()
