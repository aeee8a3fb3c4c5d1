#!/usr/bin/env python3
"""The stand-in of a wave file the page makes itself (web/web.cmake, platform/made_files.h).

Usage: stand_in.py WAVE NAME OUT

Writes OUT: WAVE's bytes up to its samples, then samples of the same length that begin with the
tag "GORVENDAL STAND-IN FOR " and NAME ("waves/win.wav") and a zero byte, the rest zeros. The game
reads the stand-in at start as it would the file (the same format, the same size), and the
platform knows from the tag that the sound buffer is owed the file's own samples. Zeros cost
nothing once compressed.
"""
import struct
import sys

TAG = b"GORVENDAL STAND-IN FOR "


def main():
    wave_path, name, out_path = sys.argv[1:4]
    with open(wave_path, "rb") as wave:
        data = wave.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{wave_path} is not a wave file")
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if chunk == b"data":
            tag = TAG + name.encode("ascii") + b"\0"
            if size < len(tag):
                sys.exit(f"{wave_path}: too few samples for a stand-in")
            samples = tag + bytes(size - len(tag))
            with open(out_path, "wb") as out:
                out.write(data[:at + 8] + samples + data[at + 8 + size:])
            return
        at += 8 + size + (size & 1)
    sys.exit(f"{wave_path} has no samples")


main()
