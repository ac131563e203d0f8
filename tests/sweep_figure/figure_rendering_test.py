#!/usr/bin/env python3
"""The render check (tools/check-figure-rendering) on the fixture figure that
figure-fixture writes, and on broken copies of it: a series drawn in the wrong place or
in another series' colour, data that disagree with the picture, an empty picture. Each
broken copy must fail, naming what is wrong and nothing else. Run by ctest, which sets
FIGURE_FIXTURE_DIR (the fixture's files) and FIGURE_CHECK (the check)."""

import os
import subprocess
import sys
import tempfile
import unittest

FIXTURE_DIR = os.environ["FIGURE_FIXTURE_DIR"]
CHECK = os.environ["FIGURE_CHECK"]
SERIES = ["relerr_f32_textbook", "relerr_f32_rearranged", "relerr_f64_textbook", "relerr_f64_rearranged"]


def fixture(name):
    with open(os.path.join(FIXTURE_DIR, name), encoding="utf-8") as f:
        return f.read()


def replaced_once(text, old, new):
    if text.count(old) != 1:
        raise AssertionError(f"the fixture holds {text.count(old)} copies of {old!r}")
    return text.replace(old, new)


class FigureRendering(unittest.TestCase):
    def check(self, svg=None, tsv=None):
        """The check's status and its standard error, on the fixture with the given
        replacements."""
        with tempfile.TemporaryDirectory() as scratch:
            paths = []
            for name, text in (("fixture.svg", svg), ("fixture.tsv", tsv)):
                path = os.path.join(scratch, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(fixture(name) if text is None else text)
                paths.append(path)
            result = subprocess.run(
                [sys.executable, CHECK, *paths], capture_output=True, text=True, timeout=300
            )
        return result.returncode, result.stderr

    def assertFailsNaming(self, status, errors, named):
        self.assertEqual(status, 1, errors)
        for column in SERIES:
            if column in named:
                self.assertIn(f"series {column}:", errors)
            else:
                self.assertNotIn(f"series {column}:", errors)

    def test_fixture_shows_every_series_where_the_data_says(self):
        status, errors = self.check()
        self.assertEqual(status, 0, errors)

    def test_series_drawn_in_the_wrong_place_fails(self):
        cases = [
            # (series, how its group is moved)
            ("relerr_f64_textbook", "translate(0,20)"),  # about a decade too low
            ("relerr_f32_rearranged", "translate(0,-24)"),
            ("relerr_f64_rearranged", "translate(40,0)"),  # its exact results too
        ]
        for column, move in cases:
            with self.subTest(column=column, move=move):
                svg = replaced_once(
                    fixture("fixture.svg"), f'<g id="series-{column}"', f'<g transform="{move}" id="series-{column}"'
                )
                self.assertFailsNaming(*self.check(svg=svg), named=[column])

    def test_series_in_another_series_colour_fails(self):
        # The binary32 rearranged curve drawn in the binary64 rearranged one's green.
        svg = fixture("fixture.svg")
        start = svg.index('<g id="series-relerr_f32_rearranged"')
        end = svg.index("</g>", start)
        group = svg[start:end].replace('stroke="#0072b2"', 'stroke="#009e73"')
        status, errors = self.check(svg=svg[:start] + group + svg[end:])
        self.assertFailsNaming(status, errors, named=["relerr_f32_rearranged"])

    def test_data_that_disagree_with_the_picture_fail(self):
        # The column's errors a thousand times larger than the ones drawn.
        lines = fixture("fixture.tsv").splitlines()
        column = lines[0].split("\t").index("relerr_f32_rearranged")
        rows = [lines[0]]
        for line in lines[1:]:
            fields = line.split("\t")
            fields[column] = repr(float(fields[column]) * 1000)
            rows.append("\t".join(fields))
        status, errors = self.check(tsv="\n".join(rows) + "\n")
        self.assertFailsNaming(status, errors, named=["relerr_f32_rearranged"])

    def test_empty_picture_fails(self):
        svg = replaced_once(fixture("fixture.svg"), "<svg xmlns=", '<svg opacity="0" xmlns=')
        status, errors = self.check(svg=svg)
        self.assertEqual(status, 1, errors)
        self.assertIn("the picture is blank", errors)


if __name__ == "__main__":
    unittest.main()
