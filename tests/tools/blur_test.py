#!/usr/bin/env python3
"""The texture authoring aid (tools/blur.py) on small pictures worked out by hand."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import blur  # noqa: E402
from make_menu_art import write_png  # noqa: E402


def grey(values, alpha=1.0):
    return [[(v, v, v, alpha) for v in row] for row in values]


class BlurTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, rows):
        path = os.path.join(self.dir.name, name)
        write_png(path, len(rows[0]), len(rows), rows)
        return path

    def test_a_written_picture_reads_back(self):
        rows = [[(1, 0, 0, 1), (0, 1, 0, 0.5)], [(0, 0, 1, 0), (1, 1, 1, 1)]]
        w, h, back = blur.read_png(self.write("p.png", rows))
        self.assertEqual((w, h), (2, 2))
        for got, want in zip(sum(back, []), sum(rows, [])):
            for g, x in zip(got, want):
                self.assertAlmostEqual(g, x, delta=1 / 255)

    def test_shade_blurs_along_the_row_where_the_mask_is_and_clamps_at_the_edges(self):
        shade = (3, 1, grey([[0.0, 1.0, 0.0]]))
        # c = whole part of a x 12: 1/12 gives one neighbour each side, 0 none.
        mask = (3, 1, [[(0, 0, 0, 1 / 12 + 1e-6), (0, 0, 0, 0), (0, 0, 0, 1 / 12 + 1e-6)]])
        out = blur.generate(shade, mask, 0.5)[0]
        # Pixel 0: values 1 - r = [1, 0, 1]; window k = -1, 0, 1 clamped → [1, 1, 0], mean 2/3.
        self.assertEqual(out[0][:3], (1, 1, 1))
        self.assertAlmostEqual(out[0][3], 1 + (2 / 3 - 1) * 0.5)
        self.assertEqual(out[1], (0, 0, 0, 0.0))
        self.assertAlmostEqual(out[2][3], 1 + (2 / 3 - 1) * 0.5)

    def test_shade_and_mask_of_different_sizes_are_refused(self):
        with self.assertRaises(ValueError):
            blur.generate((2, 1, grey([[0, 0]])), (1, 1, grey([[0]])), 1)

    def test_flame_divides_by_the_brightest_channel_and_black_stays_clear(self):
        out = blur.generate_flame((3, 1, [[(0.5, 0.25, 0, 1), (0, 0, 0, 1), (1, 1, 1, 0)]]))[0]
        self.assertEqual(out[0], (1.0, 0.5, 0.0, 0.5))
        self.assertEqual(out[1], (0, 0, 0, 0))
        self.assertEqual(out[2], (0, 0, 0, 0))

    def test_the_command_writes_under_the_data_folder_and_refuses_paths_and_broken_files(self):
        src = self.write("in.png", [[(0.5, 0.25, 0, 1)]])
        data = os.path.join(self.dir.name, "data")
        self.assertEqual(blur.main(["--data", data, "flame", src, "Flame Hot"]), 0)
        self.assertTrue(os.path.exists(os.path.join(data, "Textures", "Flame Hot.png")))
        self.assertEqual(blur.main(["--data", data, "flame", src, "../escape"]), 1)
        broken = os.path.join(self.dir.name, "broken.png")
        with open(broken, "wb") as f:
            f.write(b"not a picture")
        self.assertEqual(blur.main(["--data", data, "shade", broken, broken, "1"]), 1)
        self.assertEqual(blur.main(["--data", data, "shade", src, src, "1"]), 0)
        self.assertTrue(os.path.exists(os.path.join(data, "Textures", "Combined.png")))


if __name__ == "__main__":
    unittest.main()
