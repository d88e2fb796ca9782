#!/usr/bin/env python3
"""Makes the demo disc's slide-show pictures (the ones demo/slajdy/slajdy.ini lists) with
ImageMagick's convert and tests/fixtures/make_metafile.py.

    make_slide_pictures.py OUTDIR MAKE_METAFILE

The names on the disc are upper case, as a disc mastered on Windows has them; slajdy.ini names
them in lower case, which the slide show matches in any letter case."""
import os
import subprocess
import sys

FONT = "DejaVu-Sans-Bold"
SMALL_FONT = "DejaVu-Sans"


def slide(out, name, top, bottom, title, subtitle, extra=()):
    subprocess.run(
        ["convert", "-size", "800x600", f"gradient:{top}-{bottom}",
         "-font", FONT, "-pointsize", "54", "-fill", "white", "-gravity", "center",
         "-annotate", "+0-60", title,
         "-font", SMALL_FONT, "-pointsize", "26", "-fill", "#f0f0f0",
         "-annotate", "+0+30", subtitle, *extra, os.path.join(out, name)],
        check=True)


def main():
    out, make_metafile = sys.argv[1], sys.argv[2]
    pictures = os.path.join(out, "SLAJDY")
    os.makedirs(pictures, exist_ok=True)
    slide(pictures, "WITAJ.JPG", "#1d3d7a", "#4a8fd8", "Vexa CD 12/2026",
          "Pokaz slajdów: kliknij, aby przejść dalej", ["-quality", "90"])
    slide(pictures, "GRY.PNG", "#2f6b2a", "#9ed36a", "Gry i dema",
          "Pełne wersje, dema i dodatki na płycie")
    slide(pictures, "NARZEDZIA.BMP", "#6b2a5e", "#d46ab8", "Narzędzia",
          "Programy użytkowe dla Windows i Linuksa", ["-type", "TrueColor"])
    # A small animation: three frames of a pulsing label.
    frames = []
    for colour in ("#ffcc00", "#ff8800", "#ff4400"):
        frames += ["(", "-size", "320x120", f"xc:{colour}", "-font", FONT, "-pointsize", "40",
                   "-fill", "black", "-gravity", "center", "-annotate", "+0+0", "Nowości!", ")"]
    subprocess.run(["convert", "-delay", "40", *frames, "-loop", "0",
                    os.path.join(pictures, "NOWOSCI.GIF")], check=True)
    subprocess.run(["python3", make_metafile, "wmf", "640", "480",
                    os.path.join(pictures, "RYSUNEK.WMF")], check=True)
    subprocess.run(["python3", make_metafile, "emf", "480", "360",
                    os.path.join(pictures, "PLAN.EMF")], check=True)


if __name__ == "__main__":
    main()
