#!/usr/bin/python3
# Reads the start-up window and its OK button through AT-SPI, as a screen
# reader or magnifier does, and holds them against where X shows them: the
# window's extents must be its X geometry, OK must lie inside it, and a
# click at the middle of OK's extents, as an assistive tool clicks, must
# press it. Run by accessibleplaces.sh under a window manager.
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TITLE = "Tallyvane 1.0"
# Each wait ends at the first sign that what it waits for holds; the
# deadlines are for a slow machine under load (a sanitizer build with every
# core busy), and within the test's own time limit.
DEADLINE = 15


def wait_for(condition):
    """The first true value of condition() before the deadline, or None."""
    end = time.monotonic() + DEADLINE
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value or None
        time.sleep(0.1)


def find(accessible, role, name):
    if accessible is None:
        return None
    if accessible.get_role_name() == role and accessible.get_name() == name:
        return accessible
    for i in range(accessible.get_child_count()):
        found = find(accessible.get_child_at_index(i), role, name)
        if found is not None:
            return found
    return None


def startup_window():
    """The showing window with OK in it: the calculator has the same title."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is None or application.get_name() != "tallyvane":
            continue
        for j in range(application.get_child_count()):
            window = application.get_child_at_index(j)
            if (window is not None and window.get_name() == TITLE
                    and window.get_state_set().contains(Atspi.StateType.SHOWING)):
                ok = find(window, "push button", "OK")
                if ok is not None:
                    return window, ok
    return None, None


def x_geometry():
    """Where X shows the window: its top left on the screen and its size."""
    end = time.monotonic() + DEADLINE
    while True:
        shown = []
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if f'"{TITLE}"' not in line:
                continue
            info = subprocess.run(["xwininfo", "-id", line.split()[0]], capture_output=True,
                                  text=True).stdout
            fields = {}
            for field in info.splitlines():
                key, _, value = field.strip().partition(":")
                fields[key] = value.strip()
            if fields.get("Map State") == "IsViewable":
                shown.append(tuple(int(fields[key]) for key in (
                    "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")))
        if len(shown) == 1:
            return shown[0]
        if time.monotonic() > end:
            break
        time.sleep(0.1)
    print(tree)
    raise SystemExit(f"accessibleplaces: {len(shown)} windows titled {TITLE} on the X screen")


def extents(accessible):
    box = accessible.get_extents(Atspi.CoordType.SCREEN)
    return (box.x, box.y, box.width, box.height)


def inside(button, shown):
    x, y, width, height = button
    return (shown[0] <= x and x + width <= shown[0] + shown[2] and shown[1] <= y
            and y + height <= shown[1] + shown[3] and width > 0 and height > 0)


def main():
    found = wait_for(lambda: (lambda window, ok: window is not None and (window, ok))(
        *startup_window()))
    if found is None:
        print(f"accessibleplaces: no showing start-up window with OK on the accessibility bus "
              f"within {DEADLINE} s")
        return 1
    window, ok = found
    shown = x_geometry()
    # The program tells where the window is once the window manager has
    # placed it and it shows: read until it does, or the deadline passes.
    wait_for(lambda: extents(window) == shown and inside(extents(ok), shown))
    accessible = extents(window)
    button = extents(ok)
    print(f"start-up window: X shows {shown}, AT-SPI says {accessible}; OK at {button}")
    failed = False
    if accessible != shown:
        print("FAILED: the window's AT-SPI extents are not where X shows it")
        failed = True
    if not inside(button, shown):
        print("FAILED: OK's AT-SPI extents are not inside the window X shows")
        failed = True
    # As a tool clicks what it has read: at the middle of the extents.
    x, y, width, height = button
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"],
                   check=True)
    if wait_for(lambda: startup_window()[0] is None) is None:
        print("FAILED: a click at the middle of OK's extents did not press it")
        failed = True
    return 1 if failed else 0


sys.exit(main())
