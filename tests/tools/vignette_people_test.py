#!/usr/bin/env python3
"""Vuru and Dovidi look in every vignette as they do on the site: the shirt
and hat colours of their site pictures, their own look on every page, and
their ponytails hanging behind their heads whichever way they face, never
under the chin.

Usage: vignette_people_test.py PROJECT_ROOT
"""
import os
import sys
import unittest

try:
    from PIL import Image
except ImportError:
    print("no PIL: skipped")
    sys.exit(77)

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd()
sys.path.insert(0, os.path.join(ROOT, "tools", "data"))
import vignettes  # noqa: E402

SITE_NAMES = {"vuru": "vuru", "dovidi": "dovidi"}


def site_colours(name):
    """The shirt and hat colours of the figure's standing picture on the site."""
    img = Image.open(os.path.join(ROOT, "data", "images", "site", "%s_default.png" % name)).convert("RGB")
    # The site figures stand in a 40 x 64 frame: the hat's crown at the top
    # middle, the shirt across the middle of the body.
    return img.getpixel((20, 38)), img.getpixel((20, 9))


class CrewLooks(unittest.TestCase):
    def test_shirts_and_hats_are_the_sites(self):
        for name in SITE_NAMES:
            shirt, hat = site_colours(name)
            look = vignettes.CREW[name]
            self.assertEqual(tuple(look["shirt"]), shirt, name)
            self.assertEqual(tuple(look["hat"][1]), hat, name)
            self.assertEqual(look["hat"][0], "pith", name)
        self.assertNotEqual(vignettes.CREW["vuru"]["shirt"], vignettes.CREW["dovidi"]["shirt"])

    def test_every_page_draws_them_in_their_own_look(self):
        """A page may pose them (arms, facing, mouth), not dress them."""
        calls = []
        crew = vignettes.crew

        def recording(c, name, x, feet, height=100, **pose):
            calls.append((name, pose))
            return crew(c, name, x, feet, height, **pose)

        vignettes.crew = recording
        try:
            for story, pages in vignettes.SCENES.items():
                for page, draw in enumerate(pages, 1):
                    del calls[:]
                    draw(vignettes.Canvas(1))
                    for name, pose in calls:
                        if name in SITE_NAMES:
                            self.assertLessEqual(set(pose), {"arms", "facing", "mouth"},
                                                 "%s page %d dresses %s: %s" % (story, page, name, pose))
        finally:
            vignettes.crew = crew


class Ponytails(unittest.TestCase):
    def hair_pixels(self, name, facing):
        """Where the figure's hair colour shows, relative to the head's
        centre, in units of the head's radius; the figure drawn alone."""
        c = vignettes.Canvas(1)
        x, feet, height = 200, 220, 150
        vignettes.crew(c, name, x, feet, height, facing=facing)
        u = height / 100.0
        head_r = 12 * u
        hx, hy = x, feet - 74 * u - head_r + 2 * u
        hair = tuple(vignettes.CREW[name]["hair"])
        img = c.img.convert("RGB")
        s = vignettes.S
        found = []
        for py in range(int((hy - 3 * head_r) * s), int((hy + 3 * head_r) * s)):
            for px in range(int((hx - 3 * head_r) * s), int((hx + 3 * head_r) * s)):
                if img.getpixel((px, py)) == hair:
                    found.append(((px / s - hx) / head_r, (py / s - hy) / head_r))
        return found

    def test_the_ponytail_shows_behind_the_head_and_never_under_the_chin(self):
        for name in SITE_NAMES:
            for facing in (-1, 0, 1):
                where = "%s facing %d" % (name, facing)
                hair = self.hair_pixels(name, facing)
                self.assertGreater(len(hair), 40, where + ": no ponytail shows")
                beard = [(x, y) for x, y in hair if y > 1.0 and abs(x) < 1.0 / 3]
                self.assertEqual(beard, [], where + ": hair under the chin")
                back = -facing if facing else -1
                self.assertTrue(all(x * back > 0 for x, _ in hair), where + ": hair on the face's side")


if __name__ == "__main__":
    unittest.main()
