#!/usr/bin/python3
"""Reads a running program's windows over the AT-SPI bus, as a screen reader does.

  atspi-client.py tree PID TITLE X Y prints the tree of the program's window TITLE (the one nearest X, Y
                                     when several have that title) as JSON; hidden elements are left out
  atspi-client.py focus PID          prints "ready", then one JSON line per element of the program
                                     that gains the focus, until standard input closes; it follows
                                     name changes, as a screen reader does
  atspi-client.py element PID [NAME] prints the element of the program's active window named NAME, or without
                                     NAME the one that has the focus, with "extents", its place on screen as
                                     [x, y, width, height]
  atspi-client.py tab-to PID NAME N [KEY]
                                     presses Tab (or KEY, as xdotool names it: shift+Tab), and again each
                                     time the program tells of a new focus, until the element it focuses is
                                     named NAME (up to N presses); prints each element reached as a JSON line
                                     and fails when NAME is not

Each element is {"role", "name", "description", "states", "actions", "children"}; "description" is the hint a
screen reader speaks after a control's name, "states" holds the few the checks read, "actions" names what a
control offers to do (its first one is what a screen reader's "activate" does).
"""
import json
import subprocess
import sys

import pyatspi
from gi.repository import GLib

STATES = {
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_CHECKED: "checked",
}


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(accessible):
    states = accessible.getState()
    # A control's hint and actions; asked of controls only, as every question is a round trip to the program.
    control = states.contains(pyatspi.STATE_FOCUSABLE)
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": (accessible.description or "") if control else "",
        "states": [text for state, text in STATES.items() if states.contains(state)],
        "actions": actions(accessible) if control else [],
    }


def tree(accessible):
    node = describe(accessible)
    # A screen reader skips what is not on screen.
    node["children"] = [tree(child) for child in accessible
                        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING)]
    return node


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def print_tree(pid, title, x, y):
    app = application(pid)
    if app is None:
        sys.exit("no application with process %d on the accessibility bus" % pid)
    windows = [window for window in app if window is not None]
    shown = [window for window in windows
             if window.name == title and window.getState().contains(pyatspi.STATE_SHOWING)]
    if not shown:
        sys.exit("no window %r among %r" % (title, [window.name for window in windows]))

    def distance(window):
        extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return abs(extents.x - x) + abs(extents.y - y)

    print(json.dumps(tree(min(shown, key=distance))))


def find(accessible, wanted):
    """The first element at or under `accessible`, among those shown, for which `wanted` holds."""
    if wanted(accessible):
        return accessible
    for child in accessible:
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            found = find(child, wanted)
            if found is not None:
                return found
    return None


def print_element(pid, name):
    app = application(pid)
    if app is None:
        sys.exit("no application with process %d on the accessibility bus" % pid)
    if name is None:
        wanted = lambda accessible: accessible.getState().contains(pyatspi.STATE_FOCUSED)
    else:
        wanted = lambda accessible: accessible.name == name
    # The window that has the keyboard.
    for window in app:
        if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
            continue
        element = find(window, wanted)
        if element is not None:
            node = describe(element)
            extents = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            node["extents"] = [extents.x, extents.y, extents.width, extents.height]
            print(json.dumps(node))
            return
    sys.exit("no element %s in the active window of process %d" % ("focused" if name is None else repr(name), pid))


def gained_focus(event, pid):
    """The element of the program `pid` that a focus event tells has gained the focus; None for any other event."""
    if event.detail1 != 1 or event.source is None:
        return None
    try:
        if event.source.get_process_id() != pid:
            return None
        return describe(event.source)
    except GLib.Error:
        return None  # the element went while the event travelled


def print_focus(pid):
    def on_focus(event):
        node = gained_focus(event, pid)
        if node is not None:
            print(json.dumps(node), flush=True)

    def on_input(*_):
        if not sys.stdin.readline():
            # Once the events already come in are told: the idle source runs after them.
            GLib.idle_add(lambda: pyatspi.Registry.stop() and False)
            return False
        return True

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # As a screen reader does, it follows name changes: the program then sends them, and the names it keeps of
    # elements it has heard before stay current.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


def tab_to(pid, name, limit, key="Tab"):
    """Tab from the focus the program has now to the control named `name`, one press per focus it tells of."""
    presses = [0]
    result = [1]

    def press():
        presses[0] += 1
        subprocess.run(["xdotool", "key", key], check=True)
        return False

    def on_focus(event):
        node = gained_focus(event, pid)
        if node is None or "focused" not in node["states"]:
            return  # another program's, or the focus has moved on since
        print(json.dumps(node), flush=True)
        if node["name"] == name:
            result[0] = 0
            pyatspi.Registry.stop()
        elif presses[0] >= limit:
            pyatspi.Registry.stop()
        else:
            press()

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.idle_add(press)
    # A key that moves no focus tells of none: past this bound the walk has failed.
    GLib.timeout_add_seconds(120, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    if result[0] != 0:
        sys.exit("Tab did not reach %r in %d presses" % (name, presses[0]))


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "tree":
        print_tree(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    elif len(sys.argv) in (3, 4) and sys.argv[1] == "element":
        print_element(int(sys.argv[2]), sys.argv[3] if len(sys.argv) == 4 else None)
    elif len(sys.argv) == 3 and sys.argv[1] == "focus":
        print_focus(int(sys.argv[2]))
    elif len(sys.argv) in (5, 6) and sys.argv[1] == "tab-to":
        tab_to(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), *sys.argv[5:])
    else:
        sys.exit(__doc__)


main()
