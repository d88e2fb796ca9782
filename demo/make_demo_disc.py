#!/usr/bin/env python3
"""Builds the demo disc from the readable sources in demo/src.

usage: make_demo_disc.py SRCDIR VEXA_DISC WORKDIR OUTDIR

Writes the catalogue sources for `vexa-disc build` into WORKDIR (programs.tsv is split into the
two layouts; archive.tsv is generated), makes every file the catalogue names on OUTDIR (program
directories, ZIP archives, screenshots, information files, the other interfaces' start files,
help files), then runs `vexa-disc build WORKDIR OUTDIR`. Pictures come from ImageMagick's
`convert`, archives from `zip`. The slide show is put onto the disc afterwards by its own rule
(demo/CMakeLists.txt), since this script starts from an empty OUTDIR.
"""
import os
import random
import shutil
import stat
import subprocess
import sys

ZIP_PASSWORD = "vexa"  # said in the program's description, as a real disc would


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n").rstrip("\r") for l in f if l.strip("\r\n")]
    header = lines[0].split("\t")
    return header, [dict(zip(header, l.split("\t"))) for l in lines[1:]]


def write_tsv(path, header, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\t".join(header) + "\n")
        for r in rows:
            f.write("\t".join(r[h] for h in header) + "\n")


def disc_path(root, rel):
    """A catalogue path (backslashes, relative to the disc root) on the host."""
    return os.path.join(root, *[p for p in rel.split("\\") if p])


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


def placeholder(path, what):
    write_text(path, f"{what}\nPlik zastępczy płyty demonstracyjnej VEXA CD.\n")


def picture(path, width, height, caption):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    ext = os.path.splitext(path)[1].lower()
    target = {".bmp": "BMP3:" + path, ".gif": "GIF:" + path}.get(ext, path)
    extra = ["-colors", "64"] if ext == ".gif" else []
    subprocess.run(
        ["convert", "-size", f"{width}x{height}", "gradient:#123a6b-#7fb2e5",
         "-fill", "white", "-gravity", "center", "-pointsize", str(max(12, height // 12)),
         "-annotate", "+0+0", caption, *extra, target],
        check=True)


def program_files(d, name, description):
    """The files of a program: what its directory or archive holds."""
    os.makedirs(os.path.join(d, "DANE"), exist_ok=True)
    write_text(os.path.join(d, "CZYTAJ.TXT"), f"{name}\n\n{description}\n")
    words = description.split() or [name]
    rng = random.Random(name)
    text = "\n".join(" ".join(rng.choice(words) for _ in range(12)) for _ in range(400))
    write_text(os.path.join(d, "DANE", "POMOC.TXT"), text + "\n")


def make_zip(zip_path, name, description, kind, scratch):
    content = os.path.join(scratch, os.path.basename(zip_path) + ".d")
    shutil.rmtree(content, ignore_errors=True)
    os.makedirs(content)
    program_files(content, name, description)
    placeholder(os.path.join(content, "PROGRAM.EXE"), name)
    if kind == "zip-tree":
        placeholder(os.path.join(content, "BIN", "NARZEDZIA", "POMOCNIK.EXE"), name)
        os.makedirs(os.path.join(content, "PUSTY"))
    options = {"zip-stored": ["-0"], "zip-deflated": ["-9"], "zip-tree": ["-6"],
               "zip-encrypted": ["-9", "-P", ZIP_PASSWORD]}[kind]
    os.makedirs(os.path.dirname(zip_path), exist_ok=True)
    subprocess.run(["zip", "-q", "-r", "-X", *options, os.path.abspath(zip_path), "."],
                   cwd=content, check=True)


ZIP_KINDS = {"SAPER.ZIP": "zip-stored", "WARCABY.ZIP": "zip-stored", "ARKUSZ.ZIP": "zip-stored",
             "TABLICZ.ZIP": "zip-stored", "KOMANDOR.ZIP": "zip-tree", "PASCAL.ZIP": "zip-tree",
             "PAKOWACZ.ZIP": "zip-encrypted"}

# Screenshot sizes: one larger than 1024 x 768, the others smaller.
SHOT_SIZES = {"LOWCA.JPG": (1280, 960), "RAJD.JPG": (200, 150)}


def make_program(out, p, scratch):
    name, description = p["Name"], p["Description"]
    copy = p["CopyPath"]
    archive = p["ArchiveName"].upper()
    if copy:
        d = disc_path(out, copy)
        os.makedirs(d, exist_ok=True)
        if ".ZIP" in archive and not archive.startswith("1"):
            make_zip(os.path.join(d, p["ArchiveName"]), name, description,
                     ZIP_KINDS.get(archive, "zip-deflated"), scratch)
        else:
            program_files(d, name, description)
    for field in ("ExecPath", "InstallPath"):
        if p[field]:
            placeholder(disc_path(out, p[field]), f"{name}: {field}")
    if p["InfoPath"]:
        path = disc_path(out, p["InfoPath"])
        if path.upper().endswith(".HTM"):
            write_text(path, "<html><head><meta charset=\"utf-8\"><title>" + name +
                       "</title></head><body><h1>" + name + "</h1><p>" + description +
                       "</p><p>Wersja: " + p["Version"] + "</p></body></html>\n")
        else:
            write_text(path, f"{name}\n{'=' * len(name)}\n\n{description}\n\n"
                             f"Wymagania: {p['Requirements']}\n")
    if p["ScreenshotPath"]:
        base = p["ScreenshotPath"].split("\\")[-1]
        w, h = SHOT_SIZES.get(base, (640, 480))
        picture(disc_path(out, p["ScreenshotPath"]), w, h, name)


def make_special_files(out):
    """A hidden file, an empty sub-directory and a read-only file in one program's directory."""
    d = os.path.join(out, "PROGRAMY", "EDYTOR")
    write_text(os.path.join(d, ".ustawienia"), "[Edytor]\nCzcionka=Arial\n")
    os.makedirs(os.path.join(d, "SZABLONY", "PUSTY"), exist_ok=True)
    licence = os.path.join(d, "LICENCJA.TXT")
    write_text(licence, "Program można rozpowszechniać bezpłatnie.\n")
    os.chmod(licence, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)


def make_interfaces(out, title):
    write_text(os.path.join(out, "index.htm"),
               "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>"
               "<h1>" + title + "</h1><p>Strona startowa płyty. Programy znajdziesz w katalogu "
               "PROGRAMY.</p></body></html>\n")
    placeholder(os.path.join(out, "browser", "vexa-cd.exe"), "Interfejs multimedialny")
    placeholder(os.path.join(out, "VEXAS.HLP"), "Pomoc przeglądarki")
    placeholder(os.path.join(out, "VEXA.HLP"), "Pomoc kopiowania")


# ---------------------------------------------------------------------------------------------
# The archive index of earlier discs: a few hand-written entries and a few thousand generated.

NAME_FIRST = ["Edytor", "Menedżer", "Kalkulator", "Przeglądarka", "Odtwarzacz", "Konwerter",
              "Kompresor", "Monitor", "Organizer", "Słownik", "Atlas", "Kurs", "Gra", "Łamigłówka",
              "Symulator", "Kreator", "Notatnik", "Planer", "Skaner", "Tłumacz"]
NAME_SECOND = ["Tekstu", "Plików", "Zdjęć", "Dźwięku", "Wideo", "Czcionek", "Ikon", "Pamięci",
               "Dysku", "Sieci", "Poczty", "Kodu", "Map", "Nut", "Przepisów", "Kolorów",
               "Rachunków", "Gwiazd", "Ptaków", "Literek"]
SUFFIX = ["", " Pro", " Plus", " Lite", " 2000", " 98", " Gold", " Junior", " XP", " 3D"]
DESC_WORDS = ["szybki", "prosty", "rozbudowany", "darmowy", "polski", "program", "do", "obsługi",
              "plików", "grafiki", "tekstu", "muzyki", "z", "wieloma", "funkcjami", "dla",
              "początkujących", "i", "zaawansowanych", "użytkowników", "wersja", "pełna",
              "demonstracyjna", "shareware", "obsługa", "myszy", "klawiatury", "polskich", "znaków"]
DIRS = ["PROGRAMY", "GRY", "NARZEDZ", "GRAFIKA", "INTERNET", "BIURO", "EDUKACJA", "DEMO"]

HAND_WRITTEN = [
    ("VEXA CD 1/1999", "PROGRAMY\\EDYTOR\\", "Edytor Tekstu", "Pierwsza wersja edytora z tej płyty."),
    ("VEXA CD 6/1999", "PROGRAMY\\EDYTOR\\", "Edytor Tekstu", "Wersja 2.0: sprawdzanie pisowni."),
    ("VEXA CD 2/2000", "BIURO\\EDYTOR\\", "Edytor Tekstu", "Wersja 3.0: tabele i eksport do HTML."),
    ("VEXA CD 11/2000", "GRY\\SZACHY\\", "Szachista 2000", "Poprzednia wersja programu szachowego."),
    ("VEXA CD 12/2000", "GRY\\ZABA\\", "Żabi Skok", "Gra zręcznościowa dla najmłodszych."),
    ("", "BEZNAZWY\\", "Program bez płyty", "Wpis bez nazwy płyty: nigdy nie jest pokazywany."),
    ("VEXA CD 3/2000", "GRY\\", "", "Wpis bez nazwy programu: nigdy nie jest pokazywany."),
]


def archive_rows(count):
    rng = random.Random(2001)
    rows = [dict(zip(("DiscName", "Directory", "ProgramName", "Description"), e))
            for e in HAND_WRITTEN]
    discs = [f"VEXA CD {m}/{y}" for y in range(1996, 2001) for m in range(1, 13)]
    for _ in range(count - len(rows)):
        name = rng.choice(NAME_FIRST) + " " + rng.choice(NAME_SECOND) + rng.choice(SUFFIX)
        desc = " ".join(rng.choice(DESC_WORDS) for _ in range(rng.randint(4, 18)))
        folder = rng.choice(DIRS) + "\\" + name.split()[0].upper()[:8] + "\\"
        rows.append({"DiscName": rng.choice(discs), "Directory": folder, "ProgramName": name,
                     "Description": desc[0].upper() + desc[1:] + "."})
    return rows


def main():
    src, vexa_disc, work, out = sys.argv[1:5]
    for d in (work, out):
        if os.path.exists(d):
            subprocess.run(["chmod", "-R", "u+w", d], check=True)
            shutil.rmtree(d)
        os.makedirs(d)

    header, programs = read_tsv(os.path.join(src, "programs.tsv"))
    layout_header = [h for h in header if h != "CategoryKey2"]
    write_tsv(os.path.join(work, "programs1.tsv"), layout_header, programs)
    second = [dict(p, CategoryKey=p["CategoryKey2"]) for p in programs]
    write_tsv(os.path.join(work, "programs2.tsv"), layout_header, second)
    for name in ("categories1.tsv", "categories2.tsv", "disc.tsv"):
        shutil.copy(os.path.join(src, name), os.path.join(work, name))
    write_tsv(os.path.join(work, "archive.tsv"),
              ["DiscName", "Directory", "ProgramName", "Description"], archive_rows(3000))

    scratch = os.path.join(work, "zip")
    for p in programs:
        make_program(out, p, scratch)
    make_special_files(out)
    _, disc = read_tsv(os.path.join(src, "disc.tsv"))
    make_interfaces(out, disc[0]["TitleFirst"] + " " + disc[0]["TitleSecond"])

    subprocess.run([vexa_disc, "build", work, out], check=True)


if __name__ == "__main__":
    main()
