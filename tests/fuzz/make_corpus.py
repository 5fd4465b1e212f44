#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: short sessions that reach each part of the
window, in fuzz_form.cpp's input encoding. Run from anywhere:

    tests/fuzz/make_corpus.py        (rewrites tests/fuzz/corpus/)
"""
import pathlib

# Opcodes, in fuzz_form.cpp's order.
(CLICK, MOUSE_MOVE, DOWN, MOVE, UP, DOUBLE, WHEEL, LEAVE, KEY_DOWN, KEY_UP, CLOSE, LIST_PICK, CHECK_SET,
 TOOLBAR, TICK, ADVANCE, EXIT_ANSWER, SERVICE, FAULT, CLEAR_FAULT, CLOCK_JUMP) = range(21)

# Index of each control: the window, then its tree depth first.
CONTROLS = ("Form1 Picture6 Image6 Image5 Picture7 Cmnd2 Timer11 Timer10 Cmnd1 Timer9 Image8 Image7 R1 "
            "Check1 List1 Timer8 Timer7 Timer6 Timer5 Timer4 Picture2 Picture5 Picture4 Image2 Timer3 "
            "Picture1 Label5 Timer2 ImageList1 Toolbar1 Picture3 Label6 Image3 StatusBar1 Timer1 Label7 "
            "Label4 Image4 Label2 Label1 Label3 Image1").split()
TIMERS = [c for c in CONTROLS if c.startswith("Timer")]
PROPS = ("Left Top Width Height Visible Caption ToolTipText BorderStyle MousePointer Picture BackColor "
         "ForeColor WindowState ListIndex List Value Enabled Interval Text Key Handle").split()
KEYS = "Tab Space Enter Escape Up Down Left Right Home End PageUp PageDown Other".split()
EXIT, ABOUT, HELP, SITE, AUDIO, LOADING = range(6)
LEFT, RIGHT, MIDDLE = range(3)
SHIFT, CTRL = 1, 2
BUTTON_WIDTH, TOOLBAR_AREA = 1530, 9240  # the toolbar's buttons stand leftwards from the minimise area
WIDTH, HEIGHT = 10680, 8355  # the window's designed size


def c(name):
    return CONTROLS.index(name)


def header(flags=0, start=0x80):
    return bytes([flags, start])


def on(name, dx=0, dy=0):
    """A point of a control, (dx, dy) twips from its centre (at most 1016 either way)."""
    assert abs(dx) <= 1016 and abs(dy) <= 1016
    return bytes([c(name), (dx // 8) & 0xFF, (dy // 8) & 0xFF])


def point(x, y):
    """A point of the window at its designed size, in twips."""
    v = (x + 300) * 32768 // (WIDTH + 600)
    return bytes([0x80 | v >> 8, v & 0xFF, (y + 300) * 256 // (HEIGHT + 600)])


def button_at(i):
    """The centre of toolbar button i, 0 for exit."""
    return point(TOOLBAR_AREA - (i * 2 + 1) * BUTTON_WIDTH // 2, 400)


def row(r):
    """The centre of list row r, as the fuzzer lays the rows out (240 twips each)."""
    return point(6600 + 2000, 1080 + r * 240 + 120)


def press(where, button=LEFT, mods=0):
    return bytes([DOWN]) + where + bytes([button | mods << 2])


def release(where, button=LEFT, mods=0):
    return bytes([UP]) + where + bytes([button | mods << 2])


def move(where):
    return bytes([MOVE]) + where


def tap(where, button=LEFT, mods=0):
    return move(where) + press(where, button, mods) + release(where, button, mods)


def double(where):
    return tap(where) + bytes([DOUBLE]) + where + bytes([LEFT]) + release(where)


def key(name, mods=0, repeat=False):
    return bytes([KEY_DOWN, KEYS.index(name), mods | (8 if repeat else 0), KEY_UP, KEYS.index(name)])


def keys(*names):
    return b"".join(key(n) for n in names)


def handler_click(name):
    return bytes([CLICK, c(name)])


def handler_move(name):
    return bytes([MOUSE_MOVE, c(name)])


def pick(r):
    return bytes([LIST_PICK, (r >> 8) & 0xFF, r & 0xFF])


def check(value):
    return bytes([CHECK_SET, value])


def toolbar(button):
    return bytes([TOOLBAR, button])


def toolbar_key(text):
    raw = text.encode()[:7]
    # A length byte of 8 + n, which is not a button index, then the bytes.
    return bytes([TOOLBAR, 8 + len(raw)]) + raw


def tick(timer, n):
    return bytes([TICK, TIMERS.index(timer), n])


def advance(ms, coalesce=False):
    return bytes([ADVANCE, (ms >> 8) & 0xFF, ms & 0xFF, int(coalesce)])


def run_for(ms):
    """Real time: every tick fires."""
    out = b""
    while ms > 0:
        step = min(ms, 500)
        out += advance(step)
        ms -= step
    return out


def jump(ms):
    """A stall: each due timer fires once."""
    out = b""
    while ms > 0:
        step = min(ms, 65000)
        out += advance(step, True)
        ms -= step
    return out


def answer(yes, fails=False, during=b"", count=0):
    """The exit question's answer, and what the user does while it is open."""
    return bytes([EXIT_ANSWER, (1 if yes else 0) | (6 if fails else 0) | count << 3]), during


def service(which):
    return bytes([SERVICE, which])


def fault(name, prop, write=False):
    return bytes([FAULT, c(name), PROPS.index(prop) | (0x80 if write else 0)])


def clear(name=None):
    return bytes([CLEAR_FAULT, 255 if name is None else c(name)])


def clock_jump(b):
    return bytes([CLOCK_JUMP, b])


# The halves part and park, the click picture comes to rest, and a click on it.
TO_REST = jump(6000) + run_for(13000)
# The lesson view at once, by the click picture's handler: most seeds start there.
LEAVE_LOADING = handler_click("Image2")
OPEN_HELP = tap(button_at(HELP)) + run_for(1000)


def asked(during, count):
    """The exit button, with what is done while its question is open."""
    a, _ = answer(False, count=count)
    return a + tap(button_at(EXIT)) + during


SEEDS = {
    "loading-keys": header() + keys("Space", "Space", "Tab", "Space", "Enter") + tap(button_at(EXIT))
    + TO_REST + keys("Tab", "Space") + double(on("Picture2", 100, 100)) + tap(on("Image2")) + keys("Tab", "Tab"),
    "loading-drag": header() + move(on("Picture4")) + press(on("Picture5")) + move(on("Picture5", 80))
    + release(on("Picture5", 80)) + jump(17000) + tick("Timer7", 20) + move(on("Image2")),
    "tab-walk": header() + LEAVE_LOADING + keys(*["Tab"] * 12) + key("Tab", SHIFT) * 4 + keys("Space", "Enter"),
    "lessons": header() + LEAVE_LOADING + tap(row(2)) + tap(row(2)) + tap(row(4), RIGHT) + tap(row(2), LEFT, CTRL)
    + double(row(3)) + keys(*["Tab"] * 7, "Down", "Down", "End", "PageUp", "Home") + tap(on("Check1"))
    + double(on("Check1")) + key("Space") + bytes([WHEEL]) + row(5) + service(0) + tap(row(6)) + service(1)
    + tap(row(7)) + service(2) + tap(on("Check1")),
    "help": header() + LEAVE_LOADING + keys("Tab", "Tab", "Tab", "Space") + run_for(1000) + keys("Space", "Tab")
    + key("Space") + keys("Tab", "Enter") + tap(on("Cmnd1")) + run_for(1000) + OPEN_HELP + tick("Timer9", 31)
    + tap(on("Cmnd2")) + run_for(2000),
    "about": header() + LEAVE_LOADING + tap(button_at(ABOUT)) + keys("Tab", "Space") + double(on("Image5"))
    + press(on("Image5")) + move(on("Image6")) + release(on("Image6")) + service(4) + tap(on("Image5"))
    + move(on("Picture6")) + tap(on("Image6")) + move(on("Image3")) + tap(on("Image3")),
    "exit-asked": header() + LEAVE_LOADING
    + asked(keys("Tab", "Space") + tap(row(2)) + bytes([CLOSE]) + advance(500), 9)
    + tap(row(3)) + answer(False, fails=True)[0] + tap(button_at(EXIT)),
    "exit-yes": header() + LEAVE_LOADING + answer(True)[0] + keys("Tab", "Space"),
    "handlers": header() + handler_click("Image2") + toolbar(ABOUT) + handler_move("Image5") + handler_click("Image5")
    + service(3) + toolbar(SITE) + service(5) + handler_click("Image6") + toolbar(AUDIO)
    + handler_move("Picture6") + toolbar_key("") + toolbar_key("x") + toolbar_key("الشريط") + toolbar(LOADING)
    + jump(8000) + pick(5) + pick(-1) + pick(23) + check(2),
    "credits": header(start=200) + jump(130000) + tick("Timer2", 31) + tick("Timer3", 0) + run_for(3000),
    "faults": header() + LEAVE_LOADING + fault("Form1", "Width") + OPEN_HELP + clear()
    + fault("Picture1", "Width") + fault("Label5", "Width") + jump(61000) + run_for(2000) + clear()
    + fault("Toolbar1", "Key") + tap(button_at(ABOUT)) + clear() + fault("Picture7", "Visible", True)
    + handler_click("Toolbar1") + toolbar(HELP) + fault("Image7", "Height") + tick("Timer9", 31) + clear()
    + fault("List1", "ListIndex", True) + tap(row(1)) + fault("Form1", "Handle") + press(on("Image1"))
    + move(on("Image1", 80)) + clear(),
    "start-failures": header(flags=15, start=254) + jump(30000) + service(6) + run_for(3000) + service(7)
    + service(6) + clock_jump(0) + run_for(2000) + clock_jump(255) + bytes([CLOSE]),
}


def main():
    out = pathlib.Path(__file__).resolve().parent / "corpus"
    out.mkdir(exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for name, data in SEEDS.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
