#!/usr/bin/python3
"""Synthesises every sound of the game and encodes it (lame for .mp3, oggenc
for .ogg), deterministically: pure-Python synthesis with seeded noise, mono,
22.05 kHz, each file levelled to the same loudness.

Usage: /usr/bin/python3 tools/gen_sounds.py OUTPUT_DIR

Looping sounds (the insect buzz, the waves, the crowd and both music tracks)
are rendered circularly: whatever rings past the end is folded back onto the
start, so the last sample runs smoothly into the first; a 25 ms fade at each
end keeps both ends at zero.
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
OUT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                      os.path.join(os.path.dirname(__file__), "..", "assets"))
TAU = 2 * math.pi


def buf(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(dst, src, at=0, loop=False, gain=1.0):
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if loop:
            j %= n
        elif j >= n:
            break
        dst[j] += v * gain


def env_adsr(n, a, d, s, r):
    """Attack/decay/sustain-level/release in seconds for a note of n samples."""
    A, D, R = int(a * RATE), int(d * RATE), int(r * RATE)
    out = []
    for i in range(n + R):
        if i < A:
            e = i / max(1, A)
        elif i < A + D:
            e = 1 - (1 - s) * (i - A) / max(1, D)
        elif i < n:
            e = s
        else:
            e = s * (1 - (i - n) / max(1, R))
        out.append(e)
    return out


def tone(freq, seconds, shape="sine", env=(0.005, 0.05, 0.6, 0.05), glide=None, vib=0.0):
    n = int(seconds * RATE)
    e = env_adsr(n, *env)
    out = []
    ph = 0.0
    for i, ev in enumerate(e):
        t = i / RATE
        f = freq
        if glide:
            f = freq + (glide - freq) * min(1.0, i / max(1, n))
        if vib:
            f *= 1 + vib * math.sin(TAU * 5.5 * t)
        ph += f / RATE
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "tri":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
            v *= 0.6
        elif shape == "pulse":
            v = 0.6 if p < 0.25 else -0.2
        else:  # saw
            v = 2 * p - 1
            v *= 0.7
        out.append(v * ev)
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a function of the sample index."""
    y, out = 0.0, []
    for i, v in enumerate(x):
        fc = cutoff(i) if callable(cutoff) else cutoff
        a = 1 - math.exp(-TAU * fc / RATE)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, f0, q):
    """RBJ biquad band-pass (constant peak gain); f0 may be a function."""
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for i, v in enumerate(x):
        f = f0(i) if callable(f0) else f0
        w = TAU * f / RATE
        alpha = math.sin(w) / (2 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def decay(x, tau):
    return [v * math.exp(-i / (tau * RATE)) for i, v in enumerate(x)]


def fade_ends(x, ms=3.0):
    n = int(ms / 1000 * RATE)
    for i in range(n):
        g = i / n
        x[i] *= g
        x[-1 - i] *= g
    return x


def level(x, rms_db, peak_db=-1.0):
    """Sets the RMS loudness, never letting the peak pass peak_db."""
    rms = math.sqrt(sum(v * v for v in x) / len(x)) or 1e-9
    peak = max(abs(v) for v in x) or 1e-9
    g = min(10 ** (rms_db / 20) / rms, 10 ** (peak_db / 20) / peak)
    return [v * g for v in x]


def write(x, rel, loop=False, rms_db=-18.0):
    x = level(x, rms_db)
    x = fade_ends(x, 25.0 if loop else 2.0)
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        w = wave.open(wav, "wb")
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                               for v in x))
        w.close()
        if rel.endswith(".ogg"):
            subprocess.run(["oggenc", "--quiet", "-q", "2", "--serial", "20240601",
                            "-o", path, wav], check=True)
        else:
            rate = "64" if len(x) > RATE * 10 else "48"
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", rate, "--noreplaygain",
                            wav, path], check=True)


# ---------------------------------------------------------------- effects

def menu_select():
    x = buf(0.12)
    add(x, tone(880, 0.03, "square", (0.001, 0.02, 0.3, 0.02)))
    add(x, tone(1320, 0.04, "square", (0.001, 0.02, 0.3, 0.03)), at=int(0.03 * RATE))
    return lowpass(x, 5000)


def menu_back():
    x = buf(0.14)
    add(x, tone(660, 0.04, "tri", (0.002, 0.03, 0.3, 0.03)))
    add(x, tone(440, 0.05, "tri", (0.002, 0.03, 0.3, 0.04)), at=int(0.04 * RATE))
    return lowpass(x, 3000)


def validate():
    x = buf(0.6)
    for k, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        add(x, decay(tone(f, 0.3, "tri", (0.002, 0.1, 0.5, 0.15)), 0.25), at=int(k * 0.07 * RATE))
    return x


def coin_ding():
    x = buf(0.35)
    add(x, tone(987.77, 0.06, "square", (0.001, 0.02, 0.7, 0.01)))
    add(x, decay(tone(1318.5, 0.25, "square", (0.001, 0.05, 0.6, 0.05)), 0.12), at=int(0.06 * RATE))
    return lowpass(x, 6000)


def error_buzz():
    x = buf(0.45)
    for k in range(2):
        a = tone(110, 0.15, "saw", (0.005, 0.02, 0.9, 0.03))
        b = tone(116.5, 0.15, "saw", (0.005, 0.02, 0.9, 0.03))
        add(x, [p + q for p, q in zip(a, b)], at=int(k * 0.2 * RATE))
    return lowpass(x, 1800)


def insect_buzz():
    # 2 s loop: the wing tone (230 Hz) and its wobble (3 Hz) make whole cycles
    n = 2 * RATE
    rnd = random.Random(1)
    x = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = 230 + 18 * math.sin(TAU * 3 * t) + 6 * math.sin(TAU * 7 * t)
        ph += f / RATE
        p = ph % 1.0
        v = (2 * p - 1) * 0.6 + 0.4 * math.sin(TAU * 2 * ph)
        amp = 0.75 + 0.25 * math.sin(TAU * 1.5 * t) ** 2
        x.append(v * amp + rnd.uniform(-0.05, 0.05))
    # the phase accumulator need not close: cross-fade the last 40 ms into the start
    m = int(0.04 * RATE)
    head = x[:m]
    for i in range(m):
        g = i / m
        x[i] = head[i] * g + x[n - m + i] * (1 - g)
    x = x[:n - m]
    return bandpass(lowpass(x, 3000), 900, 0.5), True


def squash():
    x = buf(0.25)
    add(x, decay(lowpass(noise(0.2, 2), 1800), 0.04))
    add(x, decay(tone(140, 0.12, "sine", (0.001, 0.05, 0.5, 0.05), glide=60), 0.05), gain=0.8)
    wet = decay(bandpass(noise(0.15, 3), 700, 2), 0.05)
    add(x, wet, at=int(0.02 * RATE), gain=0.8)
    return x


def rope_snap():
    x = buf(0.4)
    add(x, decay(highpass(noise(0.05, 4), 2500), 0.008))
    add(x, decay(tone(196, 0.3, "saw", (0.001, 0.1, 0.4, 0.08), vib=0.03), 0.09), gain=0.5)
    return lowpass(x, 5000)


def metal_impact():
    x = buf(1.0)
    for f, g, t in ((320, 1.0, 0.35), (741, 0.7, 0.25), (1123, 0.5, 0.18), (1690, 0.35, 0.12), (2470, 0.2, 0.08)):
        add(x, decay(tone(f, 0.9, "sine", (0.0005, 0.05, 1.0, 0.05)), t), gain=g)
    add(x, decay(lowpass(noise(0.1, 5), 4000), 0.015), gain=1.2)
    add(x, decay(tone(90, 0.2, "sine", (0.001, 0.05, 0.6, 0.05), glide=50), 0.06), gain=0.8)
    return x


def waves():
    # 8 s loop, two swells; the swell envelope has whole cycles over the loop
    n = 8 * RATE
    nz = noise(8, 6)
    swell = [0.25 + 0.75 * (0.5 - 0.5 * math.cos(TAU * 1 * i / n)) ** 1.5 * 0.7
             + 0.3 * (0.5 - 0.5 * math.cos(TAU * 2 * i / n + 1.0)) for i in range(n)]
    lp = lowpass(nz, lambda i: 300 + 1400 * swell[i])
    # run the filter over the loop twice so its state at the start matches the end
    lp2 = lowpass(nz + nz, lambda i: 300 + 1400 * swell[i % n])[n:]
    x = [v * s for v, s in zip(lp2, swell)]
    del lp
    return x, True


def sink():
    x = buf(1.2)
    rnd = random.Random(7)
    t = 0.0
    while t < 1.0:
        f = rnd.uniform(250, 600)
        add(x, decay(tone(f, 0.06, "sine", (0.002, 0.02, 0.8, 0.02), glide=f * 1.8), 0.03),
            at=int(t * RATE), gain=rnd.uniform(0.5, 1.0))
        t += rnd.uniform(0.03, 0.09)
    add(x, decay(lowpass(noise(1.2, 8), 400), 0.5), gain=0.4)
    return lowpass(x, 3000)


def fruit_slice():
    x = buf(0.35)
    sw = noise(0.22, 9)
    sweep = bandpass(sw, lambda i: 1500 + 5000 * i / len(sw), 1.5)
    e = [math.sin(math.pi * i / len(sw)) ** 2 for i in range(len(sw))]
    add(x, [a * b for a, b in zip(sweep, e)])
    add(x, decay(bandpass(noise(0.12, 10), 900, 3), 0.04), at=int(0.16 * RATE), gain=0.7)
    return x


def meteor():
    x = buf(0.9)
    nz = noise(0.9, 11)
    n = len(nz)
    lp = lowpass(nz, lambda i: 200 + 2600 * math.sin(math.pi * i / n) ** 2)
    add(x, [v * math.sin(math.pi * i / n) ** 1.5 for i, v in enumerate(lp)])
    add(x, tone(300, 0.9, "sine", (0.3, 0.2, 0.6, 0.2), glide=120), gain=0.2)
    return x


def impact():
    x = buf(0.8)
    add(x, decay(tone(110, 0.6, "sine", (0.001, 0.1, 0.8, 0.1), glide=35), 0.2))
    add(x, decay(lowpass(noise(0.7, 12), 1500), 0.12), gain=0.9)
    add(x, decay(highpass(noise(0.05, 13), 3000), 0.01), gain=0.5)
    return x


def keypad_beep():
    x = buf(0.1)
    add(x, tone(1046.5, 0.06, "sine", (0.002, 0.02, 0.8, 0.02)))
    add(x, tone(2093, 0.06, "sine", (0.002, 0.02, 0.8, 0.02)), gain=0.2)
    return x


def no_buzz():
    x = buf(0.42)
    add(x, tone(311, 0.14, "square", (0.003, 0.02, 0.9, 0.02)))
    add(x, tone(207.6, 0.2, "square", (0.003, 0.02, 0.9, 0.05)), at=int(0.17 * RATE))
    return lowpass(x, 2500)


def card_flip():
    x = buf(0.16)
    add(x, decay(bandpass(noise(0.05, 14), 2500, 1.2), 0.012))
    add(x, decay(bandpass(noise(0.05, 15), 1800, 1.2), 0.015), at=int(0.06 * RATE), gain=0.8)
    return x


def stadium():
    # 10 s loop of a crowd: filtered noise with vowel-like bands and slow
    # cheers whose envelopes make whole cycles over the loop
    secs = 10
    n = secs * RATE
    nz = noise(secs, 16)
    body = bandpass(nz + nz, 600, 0.7)[n:]
    vowel = bandpass(nz + nz, 1200, 2.0)[n:]
    hiss = bandpass(noise(secs, 17) * 2, 3000, 0.8)[n:]
    x = []
    for i in range(n):
        t = i / n
        roar = 0.7 + 0.2 * math.sin(TAU * 2 * t) + 0.15 * math.sin(TAU * 5 * t + 1.3)
        cheer = max(0.0, math.sin(TAU * 3 * t + 0.5)) ** 3
        x.append(body[i] * roar + vowel[i] * (0.3 + 0.6 * cheer) + 0.25 * hiss[i] * roar)
    return x, True


def kick():
    x = buf(0.3)
    add(x, decay(tone(95, 0.2, "sine", (0.001, 0.05, 0.7, 0.05), glide=45), 0.07))
    add(x, decay(bandpass(noise(0.04, 18), 1500, 0.8), 0.006), gain=1.3)
    return x


# ---------------------------------------------------------------- music

NOTE = {n: i for i, n in enumerate("C C# D D# E F F# G G# A A# B".split())}


def freq(name):
    """'A4' -> 440 Hz."""
    n, o = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[n] + 12 * (o - 4) - 9) / 12)


def drum_kick(level=1.0):
    return [v * level for v in decay(tone(120, 0.16, "sine", (0.001, 0.05, 0.8, 0.03), glide=42), 0.06)]


def drum_snare(seed, level=1.0):
    nz = bandpass(noise(0.15, seed), 1800, 0.7)
    body = tone(190, 0.1, "tri", (0.001, 0.03, 0.5, 0.02))
    return [(a + 0.5 * b) * level for a, b in zip(decay(nz, 0.05), body + [0.0] * len(nz))]


def drum_hat(seed, level=1.0):
    return [v * level for v in decay(highpass(noise(0.05, seed), 6000), 0.012)]


def song(bpm, bars, chords, melody, bass_pattern, lead_shape, drum_style, seed):
    beat = 60.0 / bpm
    n = int(round(bars * 4 * beat * RATE))
    mix = [0.0] * n

    def at(beats):
        return int(round(beats * beat * RATE))

    # drums: the same small set of hits reused
    kick_s = drum_kick()
    snares = [drum_snare(seed + k, 0.55) for k in range(4)]
    hats = [drum_hat(seed + 10 + k, 0.25) for k in range(4)]
    for bar in range(bars):
        b0 = bar * 4
        for q in range(4):
            if drum_style == "four" or q in (0, 2):
                add(mix, kick_s, at(b0 + q), loop=True)
            if q in (1, 3):
                add(mix, snares[(bar + q) % 4], at(b0 + q), loop=True)
            for h in ((0.5,) if drum_style == "four" else (0.0, 0.5)):
                add(mix, hats[(bar + q) % 4], at(b0 + q + h), loop=True)
        if drum_style != "four" and bar % 2 == 1:
            add(mix, kick_s, at(b0 + 2.5), loop=True, gain=0.8)
    # chords: one per bar, an arpeggio of eighths in a soft triangle
    for bar in range(bars):
        ch = chords[bar % len(chords)]
        for k in range(8):
            f = freq(ch[k % len(ch)])
            add(mix, tone(f, beat * 0.4, "tri", (0.003, 0.05, 0.4, 0.08)), at(bar * 4 + k * 0.5),
                loop=True, gain=0.16)
        # bass on the root
        root = freq(ch[0]) / 2
        for (pos, length, mul) in bass_pattern:
            add(mix, lowpass(tone(root * mul, beat * length, "saw", (0.005, 0.08, 0.6, 0.04)), 900),
                at(bar * 4 + pos), loop=True, gain=0.45)
    # melody: (beat, length, note) over a phrase of len(chords) bars, repeated
    phrase = len(chords) * 4
    for rep in range(bars * 4 // phrase):
        for (pos, length, name) in melody:
            if name is None:
                continue
            v = tone(freq(name), beat * length * 0.9, lead_shape, (0.005, 0.08, 0.55, 0.08), vib=0.004)
            add(mix, v, at(rep * phrase + pos), loop=True, gain=0.3)
    return mix


def menu_music():
    chords = [("C4", "E4", "G4", "C5"), ("A3", "C4", "E4", "A4"), ("F3", "A3", "C4", "F4"), ("G3", "B3", "D4", "G4")]
    mel = [(0, 1, "E5"), (1, 0.5, "G5"), (1.5, 0.5, "E5"), (2, 1, "C5"), (3, 1, "D5"),
           (4, 1, "C5"), (5, 0.5, "E5"), (5.5, 0.5, "C5"), (6, 1.5, "A4"), (7.5, 0.5, "C5"),
           (8, 1, "A4"), (9, 1, "C5"), (10, 1, "F5"), (11, 1, "E5"),
           (12, 1, "D5"), (13, 0.5, "B4"), (13.5, 0.5, "D5"), (14, 1.5, "G5"), (15.5, 0.5, None)]
    bass = [(0, 0.9, 1), (1.5, 0.4, 1), (2, 0.9, 1), (3, 0.4, 1.5), (3.5, 0.4, 2)]
    # 124 bpm, 16 bars: 31 s
    return song(124, 16, chords, mel, bass, "pulse", "four", 100)


def games_music():
    chords = [("A3", "C4", "E4", "A4"), ("A3", "C4", "E4", "A4"), ("F3", "A3", "C4", "F4"), ("G3", "B3", "D4", "G4"),
              ("D4", "F4", "A4", "D5"), ("D4", "F4", "A4", "D5"), ("E4", "G#4", "B4", "E5"), ("E4", "G#4", "B4", "E5")]
    mel = []
    riff = [(0, 0.5, "A4"), (0.5, 0.5, "C5"), (1, 0.5, "E5"), (1.5, 0.5, "A4"), (2, 0.5, "D5"), (2.5, 0.5, "C5"),
            (3, 0.5, "B4"), (3.5, 0.5, "G4")]
    for bar in range(8):
        shift = {0: 0, 1: 0, 2: -4, 3: -2, 4: 5, 5: 5, 6: 7, 7: 7}[bar]
        for (p, l, nm) in riff:
            base = NOTE[nm[:-1]] + 12 * int(nm[-1]) + shift
            name = "C C# D D# E F F# G G# A A# B".split()[base % 12] + str(base // 12)
            if bar % 2 == 1 and p >= 3:
                continue
            mel.append((bar * 4 + p, l, name))
    bass = [(0, 0.4, 1), (0.5, 0.4, 1), (1, 0.4, 2), (1.5, 0.4, 1), (2, 0.4, 1), (2.5, 0.4, 1.5),
            (3, 0.4, 2), (3.5, 0.4, 1)]
    # 150 bpm, 24 bars: 38.4 s (the 8-bar phrase three times)
    return song(150, 24, chords, mel, bass, "saw", "drive", 200)


EFFECTS = {
    "Sounds/sfx-menu-select.mp3": (menu_select, -16),
    "Sounds/sfx-menu-back.mp3": (menu_back, -20),   # the softer click
    "Sounds/sfx-menu-validate.mp3": (validate, -18),
    "Sounds/collectcoin.mp3": (coin_ding, -17),
    "Sounds/error.mp3": (error_buzz, -17),
    "Sounds/1_insect_flying.mp3": (insect_buzz, -20),
    "Sounds/1_insect_crushed.mp3": (squash, -16),
    "Sounds/2_cut_rope.mp3": (rope_snap, -17),
    "Sounds/2_metal_box_impact.mp3": (metal_impact, -17),
    "Sounds/3_waves.mp3": (waves, -20),
    "Sounds/3_sink.mp3": (sink, -18),
    "Sounds/4_cut_fruit.mp3": (fruit_slice, -17),
    "Sounds/5_new_meteor.mp3": (meteor, -18),
    "Sounds/5_impact.mp3": (impact, -16),
    "Sounds/6_calculator_button.mp3": (keypad_beep, -18),
    "Sounds/6_error_no.mp3": (no_buzz, -17),
    "Sounds/flipcard.mp3": (card_flip, -18),
    "Sounds/large_stadium.mp3": (stadium, -20),
    "Sounds/right_hook.mp3": (kick, -16),
}

MUSIC = {
    "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3": menu_music,
    "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg": games_music,
}


def main():
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    for rel, (fn, db) in EFFECTS.items():
        if only not in rel:
            continue
        r = fn()
        x, loop = r if isinstance(r, tuple) else (r, False)
        write(x, rel, loop=loop, rms_db=db)
    for rel, fn in MUSIC.items():
        if only not in rel:
            continue
        write(fn(), rel, loop=True, rms_db=-17)


if __name__ == "__main__":
    main()
