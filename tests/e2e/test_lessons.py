"""The loading screen, the lesson view, and lessons played from drive C:
recorded from the null sink, each lesson a tone of its own."""

import os

from layout import CLICK_PICTURE, LIST, PLAYER, REPEAT_BOX, Loading, centre, open_lesson_view, region
from pictures import diff_bbox, differing
from processes import wait_until
from program import install_lesson, make_fixture_set, make_lesson
from scenario import ProgramScenario, main, needed

TONES = (300, 400, 500, 1000)
NOW_PLAYING = (0, 396, 300, 422)  # the labels left of the player
TOOLBAR = (0, 0, 712, 54)
STATUS_BAR = (0, 532, 712, 557)

# Row: (fixture, its tone, the file's path below drive C:). The folders and
# names are spelt unlike the program's paths, one spelling per folder.
ROWS = {
    0: ("long.DLL", 400, ("windows", "SYSTEM", "Security", "SDR.dll")),
    1: ("other.DLL", 1000, ("windows", "SYSTEM", "Security", "dfte.DLL")),
    2: ("short.DLL", 300, ("windows", "SYSTEM", "Security", "Rty.Dll")),  # 1.5 s
    11: ("clip.DLL", 500, ("windows", "FGHTY", "FgTyTh.DLL")),
}
MISSING_ROW = 3


class Lessons(ProgramScenario):
    @classmethod
    def prepare(cls):
        d = cls.desktop
        fixtures = os.path.join(d.root, "fixtures")
        make_fixture_set(fixtures)
        make_lesson(1.5, os.path.join(fixtures, "short.DLL"))
        for row, (name, _, spelling) in ROWS.items():
            install_lesson(d.drive_c, row, os.path.join(fixtures, name), spelling)
        cls.rec = d.record()

    # ---- helpers ----

    def runs_of(self, hz, start, end=None):
        return self.rec.tone_runs(hz, TONES, start, end)

    def wait_tone(self, hz, after, timeout=20):
        """Start of the first run of hz after the given recording time."""
        runs = wait_until(lambda: self.runs_of(hz, after), timeout, f"the {hz} Hz tone", poll=0.25)
        return runs[0][0]

    def wait_recorded(self, until):
        wait_until(lambda: self.rec.seconds() >= until, 30, f"{until:.1f} s of recording")

    def row_centre(self, row):
        x0, y0, x1, y1 = type(self).row_band
        h = y1 - y0
        return ((LIST[0] + LIST[2]) // 2, y0 + h * row + h // 2)

    def choose(self, row):
        mark = self.rec.seconds()
        self.desktop.click_at(self.wid, *self.row_centre(row))
        return mark

    # ---- steps ----

    @needed
    def test_1_loading_screen_and_introduction(self):
        loading = type(self).loading = Loading(self.desktop, self.wid)
        # The picture's dark margin is close to the panel beneath: any change counts.
        box = diff_bbox(loading.panel, loading.rest, threshold=1)
        self.assertIsNotNone(box, "no click picture came")
        for got, want in zip(box, CLICK_PICTURE):
            self.assertAlmostEqual(got, want, delta=2, msg=f"click picture at {box}, not {CLICK_PICTURE}")
        # The spoken introduction plays while the loading screen shows.
        self.assertGreater(len(self.rec.loud_times()), 20, "no introduction was heard")

    @needed
    def test_2_click_picture_opens_lesson_view(self):
        view = type(self).view = open_lesson_view(self.desktop, self.wid)
        closed = type(self).loading.closed
        # The loading screen had covered the toolbar and the status bar.
        for name, rect in (("toolbar", TOOLBAR), ("status bar", STATUS_BAR)):
            self.assertGreater(differing(region(view, rect), region(closed, rect)), 0.2,
                               f"the {name} looks the same under the loading screen")
        for name, rect in (("list", LIST), ("repeat box", REPEAT_BOX), ("player", PLAYER)):
            self.assertGreater(differing(region(view, rect), region(type(self).loading.rest, rect)), 0.2,
                               f"the {name} does not show")

    @needed
    def test_3_first_row_highlights(self):
        # The first row's highlight gives the rows' height.
        list_before = region(self.shot(), LIST)
        self.desktop.click_at(self.wid, (LIST[0] + LIST[2]) // 2, LIST[1] + 8)
        band = wait_until(lambda: diff_bbox(region(self.shot(), LIST), list_before), 10,
                          "the first row to be highlighted")
        self.assertGreaterEqual(band[3] - band[1], 10, f"row band {band}")
        type(self).row_band = (band[0] + LIST[0], band[1] + LIST[1], band[2] + LIST[0], band[3] + LIST[1])

    def test_4_rows_play_their_lessons(self):
        previous_caption = region(type(self).view, NOW_PLAYING)
        previous_tone = None
        for row in (1, 11, 0):
            name, hz, _ = ROWS[row]
            with self.subTest(row=row, file=name):
                onset = self.wait_tone(hz, self.choose(row))
                previous_caption = self.changed(NOW_PLAYING, previous_caption, "the now-playing caption")
                self.shot(f"row{row}")
                if previous_tone:
                    self.wait_recorded(onset + 1.5)
                    self.assertEqual(self.runs_of(previous_tone, onset + 0.3), [],
                                     f"the {previous_tone} Hz lesson went on playing")
                previous_tone = hz

    def test_5_missing_file_then_a_good_one(self):
        before = region(self.shot(), NOW_PLAYING)
        self.choose(MISSING_ROW)
        self.changed(NOW_PLAYING, before, "the missing lesson's caption")
        self.shot("missing")
        self.assertTrue(self.program.alive(), self.program.output())
        self.wait_tone(400, self.choose(0))

    def test_6_repeat_box_restarts_a_short_lesson(self):
        d = self.desktop
        # Without the box the lesson ends after its 1.5 s.
        onset = self.wait_tone(300, self.choose(2))
        self.wait_recorded(onset + 5)
        heard = sum(e - s for s, e in self.runs_of(300, onset, onset + 5))
        self.assertLess(heard, 2.2, f"the short lesson sounded {heard:.1f} s")
        self.assertEqual(self.runs_of(300, onset + 2.5, onset + 5), [], "the short lesson came back unasked")

        unticked = region(self.shot(), REPEAT_BOX)
        d.click_at(self.wid, *centre(REPEAT_BOX))
        self.changed(REPEAT_BOX, unticked, "the repeat box to show its tick")
        self.shot("repeat-ticked")
        self.wait_tone(400, self.choose(0))
        onset = self.wait_tone(300, self.choose(2))
        self.wait_recorded(onset + 6.5)
        heard = sum(e - s for s, e in self.runs_of(300, onset, onset + 6.5))
        self.assertGreater(heard, 4.0, f"the repeated lesson sounded only {heard:.1f} s of 6.5")
        self.assertNotEqual(self.runs_of(300, onset + 4.6, onset + 6.5), [],
                            "the short lesson did not start a third time")

        # Unticked, the lesson ends after the round that is playing.
        d.click_at(self.wid, *centre(REPEAT_BOX))
        mark = self.rec.seconds()

        def fell_silent():
            runs = self.runs_of(300, mark - 2)
            return self.rec.seconds() - (runs[-1][1] if runs else mark) > 2.5

        wait_until(fell_silent, 15, "the lesson to stop repeating")
        self.assertTrue(self.program.alive(), self.program.output())


if __name__ == "__main__":
    main()
