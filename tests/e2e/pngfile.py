"""Reads the PNG files the programs write (8-bit RGB or RGBA, not interlaced) into rows of
pixels, enough for tests to compare screenshots without an imaging library."""
import itertools
import struct
import zlib


def read(path):
    """Answers (width, height, rows) with each row a bytes object of RGBA pixels."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG layout")
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytes(stride)
    for y in range(height):
        at = y * (stride + 1)
        line = _unfilter(raw[at], raw[at + 1:at + 1 + stride], previous, channels)
        previous = line
        if channels == 3:
            rgba = bytearray(width * 4)
            for c in range(3):
                rgba[c::4] = line[c::3]
            rgba[3::4] = b"\xff" * width
            line = bytes(rgba)
        rows.append(line)
    return width, height, rows


def _add(a, b):
    """Bytewise a + b modulo 256, all bytes at once (no carry crosses a byte)."""
    n = len(a)
    low = int.from_bytes(b"\x7f" * n, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & ~low)).to_bytes(n, "big")


def _unfilter(kind, line, previous, channels):
    """One row's bytes from its filtered form and the row above (PNG filters 0 to 4)."""
    if kind == 0:
        return bytes(line)
    if kind == 2:
        return _add(line, previous)
    out = bytearray(line)
    stride = len(out)
    if kind == 1:
        for c in range(channels):
            out[c::channels] = bytes(itertools.accumulate(out[c::channels],
                                                          lambda a, b: (a + b) & 0xFF))
        return bytes(out)
    if kind == 3:
        for x in range(stride):
            left = out[x - channels] if x >= channels else 0
            out[x] = (out[x] + (left + previous[x]) // 2) & 0xFF
        return bytes(out)
    if kind != 4:
        raise ValueError(f"unknown PNG filter {kind}")
    for x in range(channels):
        out[x] = (out[x] + previous[x]) & 0xFF  # no left: the row above predicts
    for x in range(channels, stride):
        a, b, c = out[x - channels], previous[x], previous[x - channels]
        pa, pb = b - c, a - c
        pc = abs(pa + pb)
        pa, pb = abs(pa), abs(pb)
        pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
        out[x] = (out[x] + pred) & 0xFF
    return bytes(out)
