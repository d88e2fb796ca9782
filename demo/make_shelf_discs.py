#!/usr/bin/env python3
"""Builds the shelf's demo discs: two more small discs as ISO 9660 images.

usage: make_shelf_discs.py SHELFDIR VEXA_DISC WORKDIR OUTDIR

Each folder of SHELFDIR (categories1.tsv, programs1.tsv, disc.tsv, and archive.tsv: the index
of earlier discs that every disc carries, without which the browser does not open it) becomes a
disc in WORKDIR (`vexa-disc build`, and a small file for each program it runs), and that disc
an image in OUTDIR named vexa-FOLDER.iso, made with xorriso. Their titles are the disc names
that the demo disc's archive index uses, so its rows open them from the shelf.
"""
import os
import shutil
import subprocess
import sys


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\r\n") for l in f if l.strip("\r\n")]
    header = lines[0].split("\t")
    return [dict(zip(header, l.split("\t"))) for l in lines[1:]]


def disc_path(root, rel):
    return os.path.join(root, *[p for p in rel.split("\\") if p])


def main():
    shelf, vexa_disc, work, out = sys.argv[1:5]
    for d in (work, out):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    for name in sorted(os.listdir(shelf)):
        src = os.path.join(shelf, name)
        if not os.path.isdir(src):
            continue
        disc = os.path.join(work, name)
        os.makedirs(disc)
        for p in read_rows(os.path.join(src, "programs1.tsv")):
            if p["ExecPath"]:
                path = disc_path(disc, p["ExecPath"])
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(b"MZ demo program: " + p["Name"].encode("utf-8") + b"\r\n")
        subprocess.run([vexa_disc, "build", src, disc], check=True)
        label = "VEXA_" + name.upper().replace("-", "_")
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-J", "-R", "-V", label,
                        "-o", os.path.join(out, "vexa-" + name + ".iso"), disc], check=True)


if __name__ == "__main__":
    main()
