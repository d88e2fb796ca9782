#!/usr/bin/env python3
"""Writes the ZIP archives of the copy tests, as archives.txt describes them.

usage: make_zip.py ARCHIVES.TXT OUTDIR
Each line of ARCHIVES.TXT is an archive name followed by its entries, separated by blanks; an
entry is NAME=SIZE with optional flags after commas: stored (else Deflate), badcrc (one data
byte changed after writing, so the CRC check fails), encrypted (flag bit 0 set: the unit skips
the entry without a password), method6 (the local header names an unsupported method),
claims=N (the central directory claims N bytes uncompressed: what the target dialog adds up).
A NAME ending with '/' is a folder entry. The content is deterministic text.
"""
import os
import struct
import sys
import zipfile


def content(name, size):
    words = [b"vexa", b"dysk", b"program", b"kopia", b"archiwum", b"plik", b"katalog"]
    out = bytearray()
    i = sum(name.encode())
    while len(out) < size:
        i = (i * 1103515245 + 12345) & 0x7FFFFFFF
        out += words[i % len(words)] + (b"%d " % (i % 997))
    return bytes(out[:size])


def write_archive(out, entries):
    specs = []
    for arg in entries:
        name, _, rest = arg.partition("=")
        parts = rest.split(",") if rest else ["0"]
        specs.append((name, int(parts[0]), set(parts[1:])))
    with zipfile.ZipFile(out, "w") as archive:
        for name, size, flags in specs:
            info = zipfile.ZipInfo(name, date_time=(2001, 5, 17, 12, 30, 0))
            info.compress_type = zipfile.ZIP_STORED if "stored" in flags else zipfile.ZIP_DEFLATED
            archive.writestr(info, b"" if name.endswith("/") else content(name, size))
    data = bytearray(open(out, "rb").read())
    with zipfile.ZipFile(out) as archive:
        infos = {info.filename: info for info in archive.infolist()}
    central = data.find(b"PK\x01\x02")
    centrals = {}
    while central >= 0:
        name_len, = struct.unpack_from("<H", data, central + 28)
        centrals[data[central + 46:central + 46 + name_len].decode()] = central
        central = data.find(b"PK\x01\x02", central + 46)
    for name, size, flags in specs:
        local = infos[name].header_offset
        name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
        start = local + 30 + name_len + extra_len
        if "badcrc" in flags:
            data[start] ^= 0x01
        if "encrypted" in flags:
            data[local + 6] |= 1
            data[centrals[name] + 8] |= 1
        if "method6" in flags:
            data[local + 8] = 6
        for flag in flags:
            if flag.startswith("claims="):
                struct.pack_into("<I", data, centrals[name] + 24, int(flag[7:]))
    open(out, "wb").write(data)


def main():
    manifest, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    for line in open(manifest, encoding="utf-8"):
        words = line.split()
        if words and not words[0].startswith("#"):
            write_archive(os.path.join(outdir, words[0]), words[1:])


main()
