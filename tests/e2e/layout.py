"""Where things lie in the program's window, and waiting for them to show
or settle."""

import os

from pictures import differing
from processes import wait_until

WIDTH, HEIGHT = 712, 557

TOOLBAR_KEYS = ("exit", "about", "help", "site", "audio", "loading")  # right to left


def toolbar_button(key):
    """(x0, y0, x1, y1) of a toolbar button."""
    i = TOOLBAR_KEYS.index(key) + 1
    return (616 - 102 * i, 1, 616 - 102 * (i - 1), 53)


def centre(rect):
    x0, y0, x1, y1 = rect
    return ((x0 + x1) // 2, (y0 + y1) // 2)


CLICK_PICTURE = (496, 8, 694, 194)
LIST = (440, 72, 440 + 233, 72 + 277)
REPEAT_BOX = (408, 336, 408 + 17, 336 + 17)
PLAYER = (304, 368, 304 + 393, 368 + 97)
BACKGROUND_SPOT = (100, 300)


def region(shot, rect):
    x0, y0, x1, y1 = rect
    return shot.crop(x0, y0, x1 - x0, y1 - y0)


def still(desktop, wid, timeout, what):
    """The window once three shots in a row are equal."""
    seen = []

    def settled():
        seen.append(desktop.window_shot(wid))
        return len(seen) >= 3 and seen[-1].data == seen[-2].data == seen[-3].data and seen[-1]

    return wait_until(settled, timeout, what, poll=0.1)


MIDDLE = (330, 60, 376, 520)  # where the two halves meet


class Loading:
    """Watches the loading screen from its first picture: the closed halves,
    the panel they uncover, the click picture at rest on it."""

    def __init__(self, desktop, wid):
        d = desktop
        self.closed = d.wait_painted(wid, "loading-closed")
        wait_until(lambda: differing(region(d.window_shot(wid), MIDDLE), region(self.closed, MIDDLE)) > 0.05,
                   40, "the loading screen's halves to part")
        self.panel = still(d, wid, 40, "the halves to leave the panel")
        self.panel.save_png(os.path.join(d.artifacts, "loading-panel.png"))
        wait_until(lambda: differing(region(d.window_shot(wid), CLICK_PICTURE),
                                     region(self.panel, CLICK_PICTURE)) > 0.02,
                   40, "the click picture to come in")
        self.rest = still(d, wid, 40, "the click picture to come to rest")
        self.rest.save_png(os.path.join(d.artifacts, "loading-rest.png"))


def wait_changed(desktop, wid, rect, reference, what, at_least=0.01):
    """The region once it differs from reference."""
    def now():
        r = region(desktop.window_shot(wid), rect)
        return r if differing(r, reference) >= at_least else None

    return wait_until(now, 30, what)


def open_lesson_view(desktop, wid):
    """Clicks the resting click picture; returns once the lesson list shows."""
    before = region(desktop.window_shot(wid), LIST)
    desktop.click_at(wid, *centre(CLICK_PICTURE))
    wait_until(lambda: differing(region(desktop.window_shot(wid), LIST), before) > 0.3,
               60, "the lesson list to show")
    return desktop.window_shot(wid, "lesson-view")
