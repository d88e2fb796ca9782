#!/usr/bin/env python3
"""Generates the shelf benchmark's corpus: a shelf of discs, half of them ISO 9660 images.

usage: make_shelf_corpus.py OUTDIR [DISCS [PROGRAMS]]

OUTDIR/discs/NNNN/vexa.dat for the folder copies, OUTDIR/discs/NNNN.iso (xorriso) for the
images, and OUTDIR/text/NNNN.txt, each catalogue's programs as UTF-8 text (name TAB description
TAB category), for grep to search the same texts. Defaults: 500 discs of 300 programs.
"""
import os
import random
import shutil
import struct
import subprocess
import sys

WORDS = ["program", "gra", "edytor", "źródło", "łamigłówka", "kalkulator", "szachy", "muzyka",
         "grafika", "internet", "poczta", "słownik", "atlas", "kurs", "żaba", "zegar", "pogoda",
         "dźwięk", "obraz", "wideo", "plik", "dysk", "sieć", "biuro", "nauka", "historia",
         "matematyka", "fizyka", "chemia", "geografia", "język", "angielski", "niemiecki",
         "szybki", "prosty", "darmowy", "polski", "nowy", "pełna", "wersja", "demo", "dla",
         "dzieci", "dorosłych", "z", "i", "do", "na", "w", "bez", "ćwiczenia", "zadania"]
CATEGORIES = [("GRY", "Gry"), ("NARZ", "Narzędzia"), ("EDU", "Edukacja"), ("GRAF", "Grafika"),
              ("NET", "Internet"), ("BIURO", "Biuro"), ("MUZ", "Muzyka"), ("SYS", "System")]


def cp(text):
    return text.encode("cp1250")


def catalogue(number, rng, programs):
    cats = b"".join(cp(f"{i + 1}\troot\t{k}\t{c}\tOpis kategorii {c}.\r\n")
                    for i, (k, c) in enumerate(CATEGORIES)) + b"\x1a"
    lines, text = [], []
    for j in range(programs):
        name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3))).title()
        desc = " ".join(rng.choice(WORDS) for _ in range(rng.randint(8, 30))).capitalize() + "."
        key, caption = rng.choice(CATEGORIES)
        folder = f"PROGRAMY\\P{j:04d}\\"
        lines.append(cp(f"{j + 1}\t{name}\t{desc}\t{key}\tWindows 95\t1.0\t\t1 MB\t\t{name}\t"
                        f"{folder}\t{folder}SETUP.EXE\t\t\t\t\t0\r\n"))
        text.append(f"{name}\t{desc}\t{caption}\n")
    progs = b"".join(lines) + b"\x1a"
    info = cp(f"CD-VEXA\tVEXA CD\tnr {number}\tPłyta\r\n") + b"\x1a"
    sections = [cats, progs, b"", b"", info]
    header, body, offset = [0], b"", 44
    for s in sections:
        header += [offset, len(s)]
        body += s
        offset += len(s)
    return struct.pack("<11I", *header) + body, "".join(text)


def main():
    out = sys.argv[1]
    discs = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    programs = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "discs"))
    os.makedirs(os.path.join(out, "text"))
    rng = random.Random(500)
    for n in range(discs):
        data, text = catalogue(n + 1, rng, programs)
        folder = os.path.join(out, "discs", f"{n:04d}")
        os.makedirs(folder)
        with open(os.path.join(folder, "vexa.dat"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, "text", f"{n:04d}.txt"), "w", encoding="utf-8") as f:
            f.write(text)
        if n % 2 == 1:  # every other disc as an image
            subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-J", "-R", "-V", f"VEXA_{n:04d}",
                            "-o", folder + ".iso", folder], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
