#!/usr/bin/env python3
"""Writes the fuzz corpora's seeds that are not copies of the demo's files: small images in
the formats and layouts the demo does not use, short Vorbis sounds and Theora movies (encoded
by tarvenoth-encode of a plain build), and the prefixed forms the image and font targets read.

    fuzz/make-seeds.py [PATH/TO/tarvenoth-encode]

Run from anywhere; it writes under fuzz/corpus/. The seeds are kept in the repository, so
this only needs running again when a seed is to change."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
DATA = os.path.join(ROOT, "Data")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def demo(path):
    with open(os.path.join(DATA, path), "rb") as f:
        return f.read()


# --- images: two frame-size bytes, then the file ---------------------------------------

def bmp(width, height, bits, pixels, palette=None, top_down=False):
    """An uncompressed Windows bitmap; pixels are rows of bytes as the file keeps them."""
    row = (width * bits + 31) // 32 * 4
    body = b"".join(r.ljust(row, b"\0") for r in pixels)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    offset = 14 + 40 + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                       len(body), 2835, 2835, len(palette or []), 0)
    return header + info + pal + body


def images():
    for name, frame in (("fonts/small.png", (7, 10)), ("graphics/particles/smoke-puff.png", (16, 16)),
                        ("graphics/ui/cursor-point.png", (0, 0)), ("graphics/ui/bar-health.png", (32, 6)),
                        ("graphics/units/cinderhand-shadow.png", (48, 48))):
        put("png", os.path.basename(name), bytes(frame) + demo(name))
    palette = [(0, 0, 0), (255, 0, 255), (200, 40, 20), (20, 200, 40)] + [(i, i, i) for i in range(4, 256)]
    rows8 = [bytes((x + y) % 4 for x in range(8)) for y in range(8)]
    put("bmp", "palette-8x8.bmp", bytes((4, 4)) + bmp(8, 8, 8, rows8, palette))
    rows24 = [b"".join(bytes((x * 30, y * 30, 90)) for x in range(5)) for y in range(3)]
    put("bmp", "rgb-5x3.bmp", bytes((0, 0)) + bmp(5, 3, 24, rows24, top_down=True))
    rows32 = [b"".join(bytes((x * 60, 10, y * 60, 255)) for x in range(4)) for y in range(4)]
    put("bmp", "rgbx-4x4.bmp", bytes((2, 2)) + bmp(4, 4, 32, rows32))
    put("font", "small.png", bytes((7, 10)) + demo("fonts/small.png"))
    put("font", "game.png", bytes((8, 11)) + demo("fonts/game.png"))


# --- sounds and movies ------------------------------------------------------------------

def encoded(encoder):
    work = tempfile.mkdtemp()
    try:
        def raw(name, channels, frames, pitch):
            values = [int(8000 * (((i * pitch) // 50) % 2 * 2 - 1)) for i in range(frames * channels)]
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(struct.pack("<%dh" % len(values), *values))
            return path

        for name, channels, rate, frames in (("mono.ogg", 1, 11025, 2000), ("stereo.ogg", 2, 22050, 1500)):
            out = os.path.join(work, name)
            subprocess.run([encoder, "vorbis", raw(name + ".raw", channels, frames, 3), str(channels), str(rate),
                            "0.1", out], check=True)
            put("vorbis", name, open(out, "rb").read())

        pictures = os.path.join(work, "frames.rgb")
        with open(pictures, "wb") as f:
            for n in range(3):
                f.write(bytes((n * 80 + x * 10) % 256 for x in range(16 * 16 * 3)))
        plain = os.path.join(work, "plain.ogv")
        subprocess.run([encoder, "movie", pictures, "16", "16", "10", plain], check=True)
        put("movie", "picture.ogv", open(plain, "rb").read())
        voiced = os.path.join(work, "voiced.ogv")
        subprocess.run([encoder, "movie", pictures, "16", "16", "10", voiced, raw("track.raw", 1, 3000, 5), "1",
                        "11025"], check=True)
        put("movie", "voiced.ogv", open(voiced, "rb").read())
    finally:
        shutil.rmtree(work)


def sounds():
    for name in ("click.wav", "placement-error.wav"):
        put("wav", name, demo("sounds/" + name))

    def wav(channels, bits, rate, data, extra=b""):
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
        chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra
        chunks += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
        return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks

    put("wav", "mono8-odd.wav", wav(1, 8, 8000, bytes(range(0, 255, 8)), b"LIST\x04\0\0\0abcd"))
    put("wav", "stereo16.wav", wav(2, 16, 22050, struct.pack("<8h", 1, -1, 300, -300, 9000, -9000, 0, 0)))


def translations():
    for name in ("engine-vel.po", "korrindel-vel.po"):
        put("po", name, demo("translations/" + name))
    put("po", "forms.po", (
        "\xef\xbb\xbf# comment\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"Victory!\"\nmsgstr \"Sieg \\\"\\t\\\\ \\n!\"\n\n"
        "msgid \"Save \"\n\"Game\"\nmsgstr \"\"\n\"Spiel \"\n\"sichern \xe2\x82\xac\"\n\n"
        "msgctxt \"menu\"\nmsgid \"Quit\"\nmsgstr \"~!Ende\"\n\n"
        "msgid \"%d\"\nmsgid_plural \"%d units\"\nmsgstr[0] \"%d\"\n\n"
        "msgid \"Defeat!\"\nmsgstr \"\"\n").encode("latin-1"))


# --- network: setup messages and game packets -------------------------------------------

VERSION = 20500
SUBTYPES = {"hello": 0, "config": 1, "welcome": 7, "waiting": 8, "map": 9, "state": 10, "resync": 11,
            "goodbye": 13, "seeyou": 14, "go": 15, "iamhere": 17}


def host(address, port, slot, name):
    """A host entry: address and port in network byte order, slot big-endian, the name."""
    return struct.pack(">IHH", address, port, slot) + name.encode().ljust(16, b"\0")[:15] + b"\0"


def setup(kind, subtype, hosts=(), map_path=None, state=None, map_uid=0, count=0):
    """A 283-byte setup message: kind 1 from a client, 2 from the server."""
    out = struct.pack(">BBIIIIII", kind, SUBTYPES[subtype], VERSION, VERSION, 0, map_uid, 10, 5) + bytes((count,))
    if map_path is not None:
        payload = map_path.encode().ljust(256, b"\0")
    elif state is not None:
        payload = state
    else:
        payload = b"".join(hosts)
    return (out + payload).ljust(283, b"\0")[:283]


def options(ready=(), comp=(0, 0, 0, 1, 1, 1, 1, 2, 2)):
    return bytes((1, 0, 1, 0, 0, 2, 1)) + bytes(comp) + bytes(1 if i in ready else 0 for i in range(9)) + \
        b"".join(struct.pack("<I", 5000) for _ in range(9))


def record(peer, frames, message):
    return bytes((peer | frames << 2,)) + message


def network():
    loop = 0x7F000001
    ash = 4127
    # A server: two clients join, fetch the map and the options, one gets ready, one leaves.
    put("setup_message", "server-two-clients.bin", bytes((0,)) + b"".join((
        record(1, 0, setup(1, "hello", [host(0, 0, 0, "Brannoch")])),
        record(2, 1, setup(1, "hello", [host(0, 0, 0, "Ysolde")])),
        record(1, 0, setup(1, "waiting")),
        record(1, 0, setup(1, "map", map_uid=ash)),
        record(1, 1, setup(1, "state", state=options(ready=(1,)))),
        record(2, 0, setup(1, "waiting")),
        record(2, 0, setup(1, "map", map_uid=99)),
        record(2, 2, setup(1, "goodbye")),
        record(1, 0, setup(1, "iamhere")),
        record(1, 0, setup(1, "go")),
    )))
    put("setup_message", "server-bad-versions.bin", bytes((0,)) + record(1, 0, setup(1, "hello")[:2] +
        struct.pack(">II", 1, 2) + setup(1, "hello")[10:]) + record(2, 0, setup(1, "map")))
    # A client: welcomed into slot 2, given the map, the options, the final host list, go.
    welcome = [host(0, 0, 2, "Hearthwarden"), host(0x0A000005, 6661, 1, "Ysolde")]
    hosts = [host(loop, 6670, 0, "Hearthwarden"), host(0x0A000005, 6661, 1, "Ysolde"), host(0, 0, 2, "Ilvane")]
    put("setup_message", "client-to-game.bin", bytes((1,)) + b"".join((
        record(0, 1, setup(2, "welcome", welcome)),
        record(0, 1, setup(2, "map", map_path="maps/ash-crossing.smp", map_uid=ash)),
        record(0, 1, setup(2, "state", state=options(ready=(2,)))),
        record(0, 1, setup(2, "resync", hosts, count=3)),
        record(0, 1, setup(2, "state", state=options(ready=(1, 2)))),
        record(0, 1, setup(2, "config", hosts, count=3)),
        record(0, 1, setup(2, "go", hosts, count=3)),
    )))
    put("setup_message", "client-refused-map.bin", bytes((1,)) + b"".join((
        record(0, 1, setup(2, "welcome", welcome)),
        record(0, 1, setup(2, "map", map_path="../scripts/evil.lua", map_uid=ash)),
        record(1, 0, setup(2, "welcome", welcome)),
        record(0, 1, setup(2, "map", map_path="maps/ember-basin.smp", map_uid=7)),
    )))


def packet(cycle, messages):
    """A game packet: the cycle byte, the message types, the 8-byte messages."""
    types = [t for t, _ in messages] + [0] * (9 - len(messages))
    return bytes([cycle & 0xFF] + types) + b"".join(body.ljust(8, b"\0")[:8] for _, body in messages)


def game_record(sender, passes, datagram):
    return bytes((sender | passes << 2, len(datagram))) + datagram


def games():
    sync = (4, b"\0" * 8)
    # Both peers in step for the first update cycles, each giving its units orders (the
    # units of player 1 and 2 come after player 0's five in the map's setup), chatting,
    # selecting, asking for a resend and quitting.
    records = []
    for n, cycle in enumerate(range(15, 60, 5)):
        one = [sync]
        two = [sync]
        if n == 1:
            one = [(14, struct.pack(">HHHH", 6, 16, 16, 0xFFFF)), (0x80 | 17, struct.pack(">HHHH", 8, 4, 4, 1))]
            two = [(9, bytes((2,)) + b"Hail!\0\0"), (10, bytes((2,)) + b"\0" * 7)]
        if n == 2:
            one = [(11, struct.pack(">H", 7)), (26, struct.pack(">HHHH", 5, 0, 0, 3)), (12, struct.pack(">H", 9))]
            two = [(28, bytes((0, 1)) + struct.pack(">HHH", 2, 1, 0))]
        if n == 4:
            one = [(8, b"")]
        if n == 6:
            two = [(6, bytes((2,)))]
        records.append(game_record(0, 5, packet(cycle, one)))
        records.append(game_record(1, 0, packet(cycle, two)))
    records.insert(3, game_record(0, 0, bytes((5, 5)) + bytes(8) + struct.pack(">HHHH", 6, 7, 0, 0)))
    records.insert(5, game_record(2, 0, packet(20, [(14, struct.pack(">HHHH", 0, 9, 9, 0xFFFF))])))
    put("game_packet", "two-peers.bin", b"".join(records))
    put("game_packet", "waiting.bin", game_record(0, 20, packet(15, [sync])) + game_record(0, 9, b"short"))


# --- maps and patch types ---------------------------------------------------------------

def maps():
    for name in ("ash-crossing", "cinder-duel", "ember-basin"):
        presentation = demo("maps/%s.smp" % name)
        put("map", name + ".bin", struct.pack(">H", len(presentation)) + presentation + demo("maps/%s.sms" % name))
    # A map of its own: the sides at their limits, one unit, a patch past the edge.
    presentation = b'DefinePlayerTypes("person", "computer")\nPresentMap("Edge", 2, 1, 256, 77)\n'
    setup = (b'Players[0]:SetStartView(0, 0)\nPlayers[1]:SetStartView(0, 255)\n'
             b'patch("vent-site", 0, 255)\nCreateUnit("unit-cinderhand", 1, {0, 250})\n')
    put("map", "edge.bin", struct.pack(">H", len(presentation)) + presentation + setup)


def patch_types():
    put("patch", "user-crossing.lua", (
        'patchType("user-crossing", "graphics/patches/ash-flats.png", 4, 4, {\n'
        ' 0x0000, 0x0002, 0x0002, 0x0000,\n 0x0002, 0x0082, 0x0082, 0x0002,\n'
        ' 0x0002, 0x0082, 0x0082, 0x0002,\n 0x0000, 0x0002, 0x0002, 0x0000,\n})\n').encode())
    put("patch", "user-two.lua", (
        'patchType("user-ridge", "graphics/patches/basalt-ridge.png", 4, 2, {\n'
        ' 0xffff, 0x0001, 0x0004, 0x0100,\n 0x0200, 0x0400, 0x8000, 0x0010,\n})\n'
        'patchType("user-vent", "graphics/patches/vent-site.png", 2, 2, { 0x1, 0x2, 0x3, 0x4 })\n').encode())


def main():
    encoder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tarvenoth-encode")
    images()
    sounds()
    translations()
    network()
    maps()
    patch_types()
    games()
    encoded(encoder)


if __name__ == "__main__":
    main()
