#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: short sessions that reach each part of the
window, in fuzz_form.cpp's input encoding. Run from anywhere:

    tests/fuzz/make_corpus.py        (rewrites tests/fuzz/corpus/)
"""
import pathlib

# Opcodes, in fuzz_form.cpp's order.
(CLICK, MOUSE_MOVE, POINT_PRESS, POINT_MOVE, POINT_RELEASE, LIST_PICK, CHECK_SET, TOOLBAR,
 TICK, ADVANCE, EXIT_ANSWER, SERVICE, FAULT, CLEAR_FAULT, CLOCK_JUMP) = range(15)

# Index of each control: the window, then its tree depth first.
CONTROLS = ("Form1 Picture6 Image6 Image5 Picture7 Cmnd2 Timer11 Timer10 Cmnd1 Timer9 Image8 Image7 R1 "
            "Check1 List1 Timer8 Timer7 Timer6 Timer5 Timer4 Picture2 Picture5 Picture4 Image2 Timer3 "
            "Picture1 Label5 Timer2 ImageList1 Toolbar1 Picture3 Label6 Image3 StatusBar1 Timer1 Label7 "
            "Label4 Image4 Label2 Label1 Label3 Image1").split()
TIMERS = [c for c in CONTROLS if c.startswith("Timer")]
PROPS = ("Left Top Width Height Visible Caption ToolTipText BorderStyle MousePointer Picture BackColor "
         "ForeColor WindowState ListIndex List Value Enabled Interval Text Key Handle").split()
EXIT, ABOUT, HELP, SITE, AUDIO, LOADING = range(6)
WIDTH, HEIGHT = 10680, 8355  # the window's designed size, in twips


def c(name):
    return CONTROLS.index(name)


def header(flags=0, start=0x80):
    return bytes([flags, start])


def click(name):
    return bytes([CLICK, c(name)])


def move(name):
    return bytes([MOUSE_MOVE, c(name)])


def point(op, x, y):
    return bytes([op, x * 256 // WIDTH, y * 256 // HEIGHT])


def tap(x, y):
    return point(POINT_PRESS, x, y) + point(POINT_MOVE, x, y) + point(POINT_RELEASE, x, y)


def pick(row):
    return bytes([LIST_PICK, (row >> 8) & 0xFF, row & 0xFF])


def check(value):
    return bytes([CHECK_SET, value])


def toolbar(button):
    return bytes([TOOLBAR, button])


def key(text):
    raw = text.encode()[:7]
    # A length byte of 8 + n, which is not a button index, then the bytes.
    return bytes([TOOLBAR, 8 + len(raw)]) + raw


def tick(timer, n):
    return bytes([TICK, TIMERS.index(timer), n])


def advance(ms, coalesce=False):
    return bytes([ADVANCE, (ms >> 8) & 0xFF, ms & 0xFF, int(coalesce)])


def answer(yes, fails=False):
    return bytes([EXIT_ANSWER, (1 if yes else 0) | (6 if fails else 0)])


def service(which):
    return bytes([SERVICE, which])


def fault(name, prop, write=False):
    return bytes([FAULT, c(name), PROPS.index(prop) | (0x80 if write else 0)])


def clear(name=None):
    return bytes([CLEAR_FAULT, 255 if name is None else c(name)])


def jump(b):
    return bytes([CLOCK_JUMP, b])


def seconds(n, coalesce=False):
    out = b""
    while n > 0:
        step = min(n, 60)
        out += advance(step * 1000, coalesce)
        n -= step
    return out


LEAVE_LOADING = seconds(20) + tap(8500, 1000)

SEEDS = {
    "loading-screen": header() + seconds(7) + tick("Timer4", 20) + seconds(14) + move("Picture2")
    + toolbar(LOADING) + seconds(10) + LEAVE_LOADING,
    "lessons": header() + LEAVE_LOADING + b"".join(pick(r) for r in (0, 5, 22, 23, -1, 10))
    + check(1) + check(0) + check(2) + service(0) + pick(3) + service(1) + pick(4) + service(2) + check(1),
    "help": header() + LEAVE_LOADING + toolbar(HELP) + advance(1000) + click("Cmnd1") + advance(500)
    + click("Cmnd1") + click("Cmnd2") + advance(400) + toolbar(HELP) + seconds(2) + tick("Timer9", 255)
    + click("Cmnd2") + seconds(2),
    "credits": header(start=200) + seconds(130) + tick("Timer2", 90) + tick("Timer3", 0) + seconds(70, True),
    "exit": header() + answer(False) + toolbar(EXIT) + answer(False, fails=True) + toolbar(EXIT),
    "exit-yes": header() + answer(True) + toolbar(EXIT),
    "about-and-site": header() + toolbar(ABOUT) + move("Image5") + click("Image5") + service(4) + click("Image5")
    + service(3) + toolbar(SITE) + service(5) + click("Image6") + toolbar(ABOUT) + toolbar(AUDIO)
    + move("Picture6") + move("Image3") + click("Image3"),
    "keys": header() + key("") + key("x") + key("الشريط") + key("خرو") + toolbar(LOADING) + seconds(8),
    "faults": header() + LEAVE_LOADING + fault("Form1", "Width") + toolbar(HELP) + seconds(2) + clear()
    + fault("Picture1", "Width") + fault("Label5", "Width") + seconds(61) + clear("Picture1")
    + seconds(2) + clear() + fault("Toolbar1", "Key") + toolbar(ABOUT) + clear() + fault("Picture7", "Visible", True)
    + toolbar(HELP) + fault("Image7", "Height") + tick("Timer9", 200) + clear() + tick("Timer9", 200)
    + fault("Form1", "Handle") + move("Image1") + clear(),
    "start-failures": header(flags=15, start=254) + seconds(30) + service(6) + seconds(3) + service(7)
    + service(6) + jump(0) + seconds(2) + jump(255) + seconds(1),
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
