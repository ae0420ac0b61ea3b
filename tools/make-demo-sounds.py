#!/usr/bin/env python3
"""Synthesises the sounds, the music and the intro movie of the Korrindel demo game.

    python3 tools/make-demo-sounds.py [Data folder] [encoder]

The results are kept in Data/ (the build does not run this script); run it again after
changing a sound. Everything is made here from oscillators, noise and simple shapes:

- Data/sounds/*.wav: the sound effects, 8-bit mono WAV at 22050 Hz (scripts/sound.lua
  names them).
- Data/music/title.ogg and Data/music/game_01.ogg: two short pieces, Ogg Vorbis.
- Data/videos/intro.ogv: the first title screen, a few seconds of Ogg Theora at 160 x 120
  with a Vorbis sound track.

The Ogg files are encoded by our own small encoder, build/tarvenoth-encode (tools/media/,
built with the game: cmake --build build --target tarvenoth-encode).
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

RATE = 22050


# ---------------------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------------------


def write_wav8(path, samples, rate=RATE):
    """samples: floats from -1 to 1, one channel."""
    data = bytes(max(0, min(255, int(round(128 + 127 * s)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\0"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def raw16(channels):
    """Interleaves channels of floats into signed 16-bit little-endian bytes."""
    frames = len(channels[0])
    out = bytearray()
    for i in range(frames):
        for c in channels:
            out += struct.pack("<h", max(-32767, min(32767, int(c[i] * 32767))))
    return bytes(out)


def encode(encoder, args):
    subprocess.run([encoder] + args, check=True)


# ---------------------------------------------------------------------------------------
# Sound building blocks
# ---------------------------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(n, attack, release):
    """A linear attack and an exponential fall over n samples."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        rise = min(1.0, i / a)
        fall = math.exp(-release * i / RATE)
        out.append(rise * fall)
    return out


def tone(freq, seconds, shape="sine", attack=0.005, release=6.0, vibrato=0.0, glide=0.0):
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + glide * t / max(seconds, 1e-6)) * (1 + vibrato * math.sin(2 * math.pi * 6 * t))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            v = ((phase / math.pi) % 2.0) - 1.0
        else:  # a warm voice: a few harmonics
            v = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)
            v /= 1.75
        out.append(v * env[i])
    return out


def noise(seconds, seed, release=8.0, smooth=0.0, attack=0.001):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    last = 0.0
    for i in range(n):
        v = rnd.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)  # a one-pole low pass
        out.append(last * env[i] * (1.0 + 2.0 * smooth))
    return out


def bell(freq, seconds, release=5.0):
    """Inharmonic partials: struck metal."""
    parts = [(1.0, 1.0), (2.76, 0.5), (5.4, 0.25), (8.93, 0.12)]
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp in parts:
        for i, v in enumerate(tone(freq * ratio, seconds, release=release * (1 + ratio / 3))):
            out[i] += v * amp
    return [v / 1.9 for v in out]


def add(*parts, at=None):
    """Mixes the parts; at gives each part's start in seconds (default: all at 0)."""
    starts = at or [0.0] * len(parts)
    n = max(int(s * RATE) + len(p) for s, p in zip(starts, parts))
    out = [0.0] * n
    for s, p in zip(starts, parts):
        o = int(s * RATE)
        for i, v in enumerate(p):
            out[o + i] += v
    return out


def gain(samples, g):
    return [v * g for v in samples]


def normalise(samples, peak=0.8):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


# ---------------------------------------------------------------------------------------
# The effects
# ---------------------------------------------------------------------------------------


def effects():
    e = {}
    e["click"] = normalise(add(noise(0.03, 1, release=120), gain(tone(2200, 0.03, release=90), 0.6)), 0.6)
    e["placement-success"] = normalise(add(tone(660, 0.1, release=25), tone(990, 0.12, release=20), at=[0, 0.07]))
    e["placement-error"] = normalise(gain(tone(140, 0.25, "square", release=9, glide=-0.2), 0.5), 0.6)
    e["chat-message"] = normalise(add(tone(1320, 0.06, release=40), tone(1760, 0.08, release=35), at=[0, 0.05]), 0.5)
    # Cinderhand: a small warm voice.
    e["cinderhand-selected-1"] = normalise(tone(190, 0.18, "voice", release=10, vibrato=0.02))
    e["cinderhand-selected-2"] = normalise(tone(210, 0.18, "voice", release=10, vibrato=0.02, glide=0.15))
    e["cinderhand-annoyed-1"] = normalise(tone(260, 0.22, "voice", release=8, vibrato=0.08))
    e["cinderhand-annoyed-2"] = normalise(add(tone(300, 0.1, "voice", release=20), tone(240, 0.14, "voice", release=14), at=[0, 0.1]))
    e["cinderhand-acknowledge"] = normalise(add(tone(220, 0.1, "voice", release=18), tone(330, 0.13, "voice", release=14), at=[0, 0.09]))
    e["cinderhand-ready"] = normalise(add(tone(262, 0.1, "voice", release=16), tone(330, 0.1, "voice", release=16), tone(392, 0.18, "voice", release=9), at=[0, 0.09, 0.18]))
    # Ashguard: slag armour and a low horn.
    e["ashguard-selected"] = normalise(bell(310, 0.3, release=9))
    e["ashguard-acknowledge"] = normalise(tone(147, 0.26, "saw", release=9, vibrato=0.01), 0.6)
    e["ashguard-ready"] = normalise(add(tone(147, 0.16, "saw", release=12), tone(196, 0.26, "saw", release=8), at=[0, 0.15]), 0.6)
    # Emberlancer: a crackle of sparks, the whoosh of a thrown bolt and its burst.
    e["emberlancer-selected"] = normalise(add(tone(520, 0.2, "voice", release=10, vibrato=0.05), gain(noise(0.2, 30, release=12, smooth=0.2), 0.3)))
    e["emberlancer-acknowledge"] = normalise(add(tone(440, 0.1, "voice", release=18), tone(587, 0.14, "voice", release=12), at=[0, 0.08]))
    e["emberlancer-ready"] = normalise(add(tone(440, 0.1, "voice", release=16), tone(554, 0.1, "voice", release=16), tone(659, 0.2, "voice", release=8), at=[0, 0.09, 0.18]))
    e["emberlancer-throw"] = normalise(gain(noise(0.18, 31, release=10, smooth=0.85, attack=0.08), 1.0), 0.5)
    e["ember-impact"] = normalise(add(noise(0.25, 32, release=14, smooth=0.7), gain(tone(110, 0.2, release=18, glide=-0.5), 0.6)), 0.7)
    e["ashguard-strike"] = normalise(add(noise(0.12, 2, release=35, smooth=0.5), gain(tone(90, 0.12, release=30, glide=-0.5), 0.8)))
    e["cinderhand-strike"] = normalise(add(noise(0.08, 3, release=50, smooth=0.3), gain(tone(140, 0.08, release=40), 0.5)), 0.6)
    e["magma-harvest"] = normalise(add(*[noise(0.03, 10 + k, release=90, smooth=0.6) for k in range(4)], at=[0, 0.05, 0.11, 0.16]), 0.5)
    e["unit-help"] = normalise(add(*[tone(880 if k % 2 == 0 else 660, 0.12, "square", release=6) for k in range(4)], at=[0.12 * k for k in range(4)]), 0.45)
    e["unit-dead"] = normalise(add(tone(400, 0.45, "voice", release=5, glide=-0.7), gain(noise(0.45, 4, release=6, smooth=0.8), 0.4)))
    # Buildings.
    e["building-selected"] = normalise(add(tone(55, 0.3, "saw", release=7), gain(noise(0.3, 5, release=6, smooth=0.95), 0.5)), 0.6)
    e["building-construction"] = normalise(add(*[add(noise(0.06, 20 + k, release=60, smooth=0.4), gain(tone(180, 0.06, release=50), 0.7)) for k in range(3)], at=[0, 0.15, 0.3]))
    e["work-complete"] = normalise(add(bell(523, 0.3), bell(659, 0.3), bell(784, 0.4), at=[0, 0.1, 0.2]))
    e["building-dead"] = normalise(add(noise(0.7, 6, release=4, smooth=0.9), gain(tone(45, 0.7, release=4, glide=-0.4), 0.8)))
    return e


# ---------------------------------------------------------------------------------------
# The music
# ---------------------------------------------------------------------------------------


def note_freq(n):
    """n semitones from A 220."""
    return 220.0 * 2 ** (n / 12.0)


def place(track, part, start):
    o = int(start * RATE)
    for i, v in enumerate(part):
        if o + i < len(track):
            track[o + i] += v


def fade(track, seconds):
    n = int(seconds * RATE)
    for i in range(min(n, len(track))):
        track[i] *= i / n
        track[-1 - i] *= i / n


def title_music():
    """Slow and wide: a drone of D with bells over it in D dorian."""
    length = 12.0
    left = [0.0] * int(length * RATE)
    right = [0.0] * int(length * RATE)
    drone = add(tone(note_freq(-7) / 2, length, "saw", attack=2.0, release=0.05),
                tone(note_freq(0) / 2, length, "sine", attack=2.5, release=0.05))
    place(left, gain(drone, 0.12), 0)
    place(right, gain(drone, 0.12), 0.02)
    melody = [5, 7, 8, 12, 10, 8, 7, 5, 3, 5, 7, 0, 2, 3, 5, 7]
    for k, n in enumerate(melody):
        b = gain(bell(note_freq(n), 1.4, release=2.5), 0.22)
        side = 0.35 + 0.3 * math.sin(k * 1.3)
        place(left, gain(b, 1 - side), 0.6 * k + 1.0)
        place(right, gain(b, side), 0.6 * k + 1.0)
    fade(left, 1.0)
    fade(right, 1.0)
    return left, right


def game_music():
    """A march of the kilns: drum, bass and a saw lead at 100 beats a minute."""
    beat = 0.6
    bars = 5
    length = bars * 4 * beat + 1.0
    left = [0.0] * int(length * RATE)
    right = [0.0] * int(length * RATE)
    kick = add(gain(tone(60, 0.25, release=14, glide=-0.5), 0.8), gain(noise(0.02, 7, release=200), 0.2))
    hat = gain(noise(0.05, 8, release=70), 0.15)
    bass_line = [-12, -12, -9, -7, -12, -12, -5, -7]
    lead = [0, 3, 5, 7, 5, 3, 2, 0, 3, 7, 10, 7, 5, 3, 2, -2]
    for b in range(bars * 4):
        t = b * beat
        place(left, kick, t)
        place(right, kick, t)
        place(left, hat, t + beat / 2)
        place(right, gain(hat, 0.7), t + beat / 2)
        bass = gain(tone(note_freq(bass_line[b % len(bass_line)]) / 2, beat * 0.9, "saw", release=4), 0.25)
        place(left, bass, t)
        place(right, bass, t)
        if b >= 4:
            n = lead[(b - 4) % len(lead)]
            l = gain(tone(note_freq(n + 12), beat * 0.8, "saw", attack=0.02, release=3, vibrato=0.004), 0.12)
            place(left, gain(l, 0.7), t)
            place(right, l, t + 0.01)
    fade(left, 0.3)
    fade(right, 0.3)
    return left, right


# ---------------------------------------------------------------------------------------
# The intro movie
# ---------------------------------------------------------------------------------------

MOVIE_W, MOVIE_H, MOVIE_FPS, MOVIE_FRAMES = 160, 120, 10, 40


def movie_frames():
    """A cone of ash whose crater wakes: the sky darkens, the crater glows, embers rise."""
    rnd = random.Random(11)
    embers = [(rnd.uniform(70, 90), rnd.uniform(0, 1), rnd.uniform(0.6, 1.4)) for _ in range(24)]
    frames = bytearray()
    for f in range(MOVIE_FRAMES):
        t = f / (MOVIE_FRAMES - 1)
        light = min(1.0, f / 6.0) * min(1.0, (MOVIE_FRAMES - 1 - f) / 6.0)  # fade in and out
        glow = min(1.0, t * 1.6)
        for y in range(MOVIE_H):
            for x in range(MOVIE_W):
                # Sky: dusk to ember red near the horizon.
                h = y / MOVIE_H
                r, g, b = 40 + 120 * h * (0.5 + glow / 2), 20 + 40 * h, 50 - 30 * h
                # The cone: its flanks slope from the crater at (80, 52).
                flank = 52 + abs(x - 80) * 0.9
                if y > flank:
                    shade = 0.35 + 0.15 * math.sin(x * 0.3 + y * 0.2)
                    r, g, b = 45 * shade, 35 * shade, 32 * shade
                    # Lava runs down the middle as the crater wakes.
                    run = abs(x - 80 - 4 * math.sin(y * 0.15)) < 2 + (y - 52) * 0.05
                    if run and y < 52 + glow * 60:
                        r, g, b = 230, 90 + 60 * glow, 20
                # The crater glow.
                d = math.hypot(x - 80, (y - 50) * 2)
                if d < 30:
                    k = glow * (1 - d / 30) ** 2
                    r, g, b = r + 220 * k, g + 120 * k, b + 20 * k
                frames += bytes(max(0, min(255, int(v * light))) for v in (r, g, b))
        # Embers rise from the crater.
        for ex, phase, speed in embers:
            p = (phase + t * speed) % 1.0
            x = int(ex + 6 * math.sin(p * 9))
            y = int(50 - p * 50)
            if 0 <= x < MOVIE_W and 0 <= y < MOVIE_H and glow > 0.2:
                o = (f * MOVIE_H * MOVIE_W + y * MOVIE_W + x) * 3
                frames[o:o + 3] = bytes(int(v * light) for v in (255, 200, 90))
    return bytes(frames)


def movie_sound():
    """A low rumble that swells as the crater wakes, with a strike at the end."""
    length = MOVIE_FRAMES / MOVIE_FPS
    rumble = noise(length, 9, release=0.0, smooth=0.97, attack=length * 0.7)
    drone = tone(55, length, "saw", attack=length * 0.6, release=0.2)
    strike = bell(220, 1.2, release=3)
    track = add(gain(rumble, 0.5), gain(drone, 0.15), gain(strike, 0.4), at=[0, 0, length - 1.3])
    track = track[:int(length * RATE)]
    fade(track, 0.2)
    return normalise(track, 0.7)


# ---------------------------------------------------------------------------------------


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Data")
    encoder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "build", "tarvenoth-encode")
    for name, samples in effects().items():
        write_wav8(os.path.join(data, "sounds", name + ".wav"), samples)
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in (("title", title_music), ("game_01", game_music)):
            raw = os.path.join(tmp, name + ".raw")
            with open(raw, "wb") as f:
                f.write(raw16(make()))
            os.makedirs(os.path.join(data, "music"), exist_ok=True)
            encode(encoder, ["vorbis", raw, "2", str(RATE), "0.1", os.path.join(data, "music", name + ".ogg")])
        frames = os.path.join(tmp, "intro.rgb")
        with open(frames, "wb") as f:
            f.write(movie_frames())
        sound = os.path.join(tmp, "intro.raw")
        with open(sound, "wb") as f:
            f.write(raw16([movie_sound()]))
        os.makedirs(os.path.join(data, "videos"), exist_ok=True)
        encode(encoder, ["movie", frames, str(MOVIE_W), str(MOVIE_H), str(MOVIE_FPS),
                         os.path.join(data, "videos", "intro.ogv"), sound, "1", str(RATE)])


if __name__ == "__main__":
    main()
