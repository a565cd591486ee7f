#!/usr/bin/python3
"""The HTML depictions in headless Chromium at a phone's width (390 CSS
pixels, an iPhone 12), light and dark: every picture loads, nothing runs off
the side, and Vantle's says what the Settings pane says.

    page_test.py REPO_DIR [SCREENSHOT.png]

The screenshot, when asked for, is the light page's first screen, as a phone
shows it, two pixels per point (docs/depiction.png is one).
"""
import os
import plistlib
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

WIDTH, HEIGHT = 390, 844
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def start_browser(profile, scheme):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--hide-scrollbars",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, f"--window-size={WIDTH},{HEIGHT}",
                 f"--blink-settings=preferredColorScheme={0 if scheme == 'dark' else 1}"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A window is never narrower than the browser allows; a phone's screen is
    # emulated instead, as the browser's device mode does.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 2, "mobile": True})
    return driver


def check(driver, page, scheme):
    """Every picture loads, nothing runs off the side, the colours follow the
    browser's scheme; returns the page's text."""
    driver.get("file://" + page)
    if driver.execute_script("return window.innerWidth") != WIDTH:
        fail(f"{scheme}: the page is not shown at a phone's width")
    driver.execute_script("window.scrollTo(0, document.body.scrollHeight)")
    broken = driver.execute_script(
        "return [...document.images].filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src)")
    if broken:
        fail(f"{scheme}: pictures that do not load: {broken}")
    wide = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    if wide[0] > wide[1]:
        fail(f"{scheme}: {page} is {wide[0]} pixels wide in a {wide[1]}-pixel window")
    dark = driver.execute_script("return matchMedia('(prefers-color-scheme: dark)').matches")
    if dark != (scheme == "dark"):
        fail(f"{scheme}: the browser's colour scheme was not set")
    background = driver.execute_script("return getComputedStyle(document.body).backgroundColor")
    if (background == "rgb(0, 0, 0)") != (scheme == "dark"):
        fail(f"{scheme}: the page's background is {background}")
    return driver.find_element("tag name", "body").text


def check_vantle(driver, page, scheme):
    """Vantle's page besides: the Settings pane's words and eight screenshots."""
    text = check(driver, page, scheme)
    with open(os.path.join(SOURCE, "ios", "preferences", "Vantle.plist"), "rb") as f:
        pane = plistlib.load(f)
    for item in pane["items"]:
        if "label" in item and item["label"].lower() not in text.lower():  # group titles show in capitals
            fail(f"{scheme}: the page does not show the setting {item['label']!r}")
    shots = driver.execute_script("return document.querySelectorAll('.shots img').length")
    if shots != 8:
        fail(f"{scheme}: {shots} screenshots, not 8")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: page_test.py REPO_DIR [SCREENSHOT.png]")
    depictions = os.path.join(os.path.abspath(sys.argv[1]), "depictions")
    page = os.path.join(depictions, "com.tessavin.vantle", "index.html")
    kit_page = os.path.join(depictions, "com.tessavin.tessavinkit", "index.html")
    for file in (page, kit_page):
        if not os.path.isfile(file):
            fail(f"{file} does not exist")
    for scheme in ("dark", "light"):
        profile = tempfile.mkdtemp(prefix="vantle-depiction-")
        driver = start_browser(profile, scheme)
        try:
            check(driver, kit_page, scheme)
            check_vantle(driver, page, scheme)
            if scheme == "light" and len(sys.argv) == 3:
                driver.execute_script("window.scrollTo(0, 0)")
                if not driver.save_screenshot(sys.argv[2]):
                    fail("the screenshot could not be written")
        finally:
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)
    print("page_test: the depiction loads whole at a phone's width, light and dark")


if __name__ == "__main__":
    main()
