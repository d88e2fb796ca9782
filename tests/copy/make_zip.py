#!/usr/bin/env python3
"""Writes the ZIP archives of the copy tests, as archives.txt describes them.

usage: make_zip.py ARCHIVES.TXT OUTDIR
Each line of ARCHIVES.TXT is an archive name followed by its entries, separated by blanks; an
entry is NAME=SIZE with optional flags after commas: stored (else Deflate), badcrc (one data
byte changed after writing, so the CRC check fails), encrypted (flag bit 0 set: the unit skips
the entry without a password), method6 (the local header names an unsupported method),
claims=N (the central directory claims N bytes uncompressed: what the target dialog adds up),
password=P (Deflate data encrypted with the traditional ZIP encryption under P, its encryption
header drawn from the name, so the fixtures are the same in every build).
A NAME ending with '/' is a folder entry. The content is deterministic text.
"""
import os
import struct
import sys
import zipfile
import zlib


def content(name, size):
    words = [b"vexa", b"dysk", b"program", b"kopia", b"archiwum", b"plik", b"katalog"]
    out = bytearray()
    i = sum(name.encode())
    while len(out) < size:
        i = (i * 1103515245 + 12345) & 0x7FFFFFFF
        out += words[i % len(words)] + (b"%d " % (i % 997))
    return bytes(out[:size])


def crc_step(crc, byte):
    """One step of the CRC-32 register without zlib's pre- and post-inversion."""
    return zlib.crc32(bytes([byte]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF


def encrypt(plain, password, crc, seed):
    """The traditional ZIP encryption: a 12-byte header ending in the CRC's high byte, then the
    data (APPNOTE 6.1)."""
    keys = [0x12345678, 0x23456789, 0x34567890]

    def update(byte):
        keys[0] = crc_step(keys[0], byte)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc_step(keys[2], keys[1] >> 24)

    for c in password.encode("cp1250"):
        update(c)
    header = bytes((seed * (i + 7) * 2654435761 >> 13) & 0xFF for i in range(11))
    out = bytearray()
    for b in header + bytes([crc >> 24]) + plain:
        t = (keys[2] | 2) & 0xFFFF
        out.append(b ^ ((t * (t ^ 1)) >> 8 & 0xFF))
        update(b)
    return bytes(out)


def write_archive(out, entries):
    specs = []
    for arg in entries:
        name, _, rest = arg.partition("=")
        parts = rest.split(",") if rest else ["0"]
        specs.append((name, int(parts[0]), set(parts[1:])))
    passwords = {name: flag[9:] for name, _, fl in specs for flag in fl
                 if flag.startswith("password=")}
    plain_crcs = {}
    with zipfile.ZipFile(out, "w") as archive:
        for name, size, flags in specs:
            info = zipfile.ZipInfo(name, date_time=(2001, 5, 17, 12, 30, 0))
            info.compress_type = zipfile.ZIP_STORED if "stored" in flags else zipfile.ZIP_DEFLATED
            data = b"" if name.endswith("/") else content(name, size)
            if name in passwords:
                # Stored as given: the encrypted Deflate data; method, CRC and size come after.
                plain_crcs[name] = zlib.crc32(data)
                packer = zlib.compressobj(9, zlib.DEFLATED, -15)
                deflated = packer.compress(data) + packer.flush()
                info.compress_type = zipfile.ZIP_STORED
                data = encrypt(deflated, passwords[name], plain_crcs[name], sum(name.encode()))
            archive.writestr(info, data)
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
        if name in passwords:
            for header, ofs in ((local, 0), (centrals[name], 2)):
                data[header + 6 + ofs] |= 1
                struct.pack_into("<H", data, header + 8 + ofs, 8)
                struct.pack_into("<I", data, header + 14 + ofs, plain_crcs[name])
                struct.pack_into("<I", data, header + 22 + ofs, size)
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
