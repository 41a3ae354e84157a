#!/usr/bin/env python3
"""Synthesises the game's music pieces and its click sound and writes them as Ogg Vorbis.

Deterministic: every piece comes from its own fixed seed, and the Ogg stream serial is fixed, so a
second run writes the same files. Needs oggenc (Debian package vorbis-tools).

    tools/make_sounds.py [--data DIR]      (default: data/ beside this folder)

Music goes to data/Sounds/Music/<Name>.ogg, the click to data/Sounds/Click.ogg, the engines' loop to
data/Sounds/Engine.ogg.
"""
import argparse
import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 22050


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def write_ogg(samples, path, serial, quality=3):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak
    pcm = array.array("h", (int(max(-1, min(1, s * scale)) * 32767) for s in samples))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "x.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "--discard-comments", "-o", path, wav],
                       check=True)


def pad(buf, start, dur, freq, amp, attack, release, detune=0.003):
    """A soft pad: three detuned sines with a slow swell, added into buf."""
    i0, n = int(start * RATE), int(dur * RATE)
    w = [2 * math.pi * freq * (1 + d) / RATE for d in (-detune, 0.0, detune)]
    a_n, r_n = max(1, int(attack * RATE)), max(1, int(release * RATE))
    for k in range(n):
        idx = i0 + k
        if idx >= len(buf):
            break
        env = min(1.0, k / a_n) * min(1.0, (n - k) / r_n)
        s = math.sin(w[0] * k) + math.sin(w[1] * k) * 0.8 + math.sin(w[2] * k)
        s += 0.25 * math.sin(2 * w[1] * k)
        buf[idx] += amp * env * env * s


def pluck(buf, start, freq, amp, decay=1.6):
    """A bell-like tone: a sine with a quieter fifth overtone, decaying."""
    i0, n = int(start * RATE), int(decay * 3 * RATE)
    w = 2 * math.pi * freq / RATE
    for k in range(n):
        idx = i0 + k
        if idx >= len(buf):
            break
        env = math.exp(-k / (decay * RATE)) * min(1.0, k / 60)
        buf[idx] += amp * env * (math.sin(w * k) + 0.3 * math.sin(3 * w * k) * math.exp(-k / (0.3 * RATE)))


def echo(buf, delay, feedback, mix):
    """A feedback delay for space, then a gentle low-pass."""
    d = int(delay * RATE)
    out = array.array("d", buf)
    for i in range(d, len(out)):
        out[i] += out[i - d] * feedback
    y = 0.0
    for i in range(len(out)):
        y += 0.35 * (out[i] - y)
        out[i] = buf[i] * (1 - mix) + y * mix
    return out


def piece(seed, root, chords, bar, bars, arp_rate, arp_density):
    rnd = random.Random(seed)
    length = bar * bars + 6
    buf = array.array("d", bytes(8 * int(length * RATE)))
    for b in range(bars):
        chord = chords[b % len(chords)]
        t = b * bar
        pad(buf, t, bar + 1.5, note(root - 12 + chord[0]), 0.05, bar * 0.35, 1.5)
        for iv in chord:
            pad(buf, t, bar + 1.5, note(root + iv), 0.035, bar * 0.4, 1.8)
        # A sparse melody over the chord, fewer notes at the start and the end.
        steps = int(bar * arp_rate)
        fade = min(1.0, b / 2, (bars - 1 - b) / 2)
        for s in range(steps):
            if rnd.random() < arp_density * fade:
                iv = rnd.choice(chord) + rnd.choice((12, 12, 24))
                pluck(buf, t + s / arp_rate, note(root + iv), 0.06 + 0.03 * rnd.random())
    return echo(buf, 0.37, 0.45, 0.55)


PIECES = [
    # name, seed, root note, chord intervals per bar, bar seconds, bars, notes per second, density
    ("Low Orbit", 11, 57, [(0, 7, 12, 16), (-4, 3, 8, 12), (-7, 0, 5, 9), (-2, 5, 9, 14)], 6.0, 12, 2, 0.35),
    ("Apoapsis", 23, 52, [(0, 7, 11, 16), (5, 9, 12, 16), (2, 9, 14, 17), (-3, 4, 7, 12)], 7.0, 10, 1.5, 0.4),
    ("Night Side", 37, 50, [(0, 3, 7, 10), (-2, 5, 8, 12), (-4, 3, 7, 12), (-5, 2, 7, 10)], 6.5, 11, 2, 0.3),
]


def click():
    n = int(0.06 * RATE)
    rnd = random.Random(5)
    out = []
    for k in range(n):
        env = math.exp(-k / (0.008 * RATE))
        tone = math.sin(2 * math.pi * 1800 * k / RATE) * 0.7 + math.sin(2 * math.pi * 950 * k / RATE) * 0.3
        out.append(env * (tone + 0.15 * (rnd.random() - 0.5)))
    return out


def engine_loop(seconds=2.0):
    """A rocket's roar that loops without a seam: brown noise through two low-pass stages with a slow
    flutter, the last 0.25 s crossfaded into the start."""
    rnd = random.Random(11)
    n = int(seconds * RATE)
    fade = int(0.25 * RATE)
    total = n + fade
    brown, low1, low2, raw = 0.0, 0.0, 0.0, []
    for k in range(total):
        brown = 0.985 * brown + (rnd.random() - 0.5)
        low1 += 0.18 * (brown - low1)
        low2 += 0.35 * (low1 - low2)
        crackle = (rnd.random() - 0.5) * 0.25 if rnd.random() < 0.02 else 0.0
        flutter = 1 + 0.15 * math.sin(2 * math.pi * 6 * k / RATE) + 0.1 * math.sin(2 * math.pi * 2.5 * k / RATE)
        raw.append(low2 * flutter + crackle + 0.35 * low1)
    out = raw[:n]
    for k in range(fade):
        w = k / fade
        out[k] = out[k] * w + raw[n + k] * (1 - w)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(here, "..", "data"))
    args = ap.parse_args()
    write_ogg(click(), os.path.join(args.data, "Sounds", "Click.ogg"), serial=1, quality=5)
    write_ogg(engine_loop(), os.path.join(args.data, "Sounds", "Engine.ogg"), serial=2, quality=4)
    for i, (name, seed, root, chords, bar, bars, rate, density) in enumerate(PIECES):
        write_ogg(piece(seed, root, chords, bar, bars, rate, density), os.path.join(args.data, "Sounds", "Music", name + ".ogg"),
                  serial=100 + i)
        print(name)


if __name__ == "__main__":
    main()
