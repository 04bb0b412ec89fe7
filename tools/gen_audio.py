#!/usr/bin/python3
"""Synthesises the app's music loops and click sounds and encodes them as OGG Vorbis.

Every track is rendered as one period of a loop: notes and reverb that ring
past the end are wrapped round to the start (the reverb is a circular
convolution), so the last sample flows into the first and the loop has no
seam. Melodies walk a pentatonic scale with a fixed seed, so every run gives
the same sound. Needs numpy and oggenc (vorbis-tools).
Usage: gen_audio.py [RESOURCES_DIR]
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
PENTATONIC = [0, 2, 4, 7, 9]          # major pentatonic degrees in semitones
CHORDS = {                             # chord roots and qualities in semitones above the key
    "I": (0, [0, 4, 7, 11]), "vi": (9, [0, 3, 7, 10]), "IV": (5, [0, 4, 7, 14]),
    "V": (7, [0, 5, 7, 14]), "ii": (2, [0, 3, 7, 10]), "iii": (4, [0, 3, 7, 10]),
}


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12)


# --- voices ---------------------------------------------------------------

def partials_note(freq, dur, partials, attack=0.004):
    """Sum of decaying partials: (ratio, amplitude, decay seconds)."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for ratio, amp, decay in partials:
        f = freq * ratio
        if f > RATE / 2.2:
            continue
        out += amp * np.sin(2 * np.pi * f * t) * np.exp(-t / decay)
    env = np.minimum(1.0, t / attack)
    # A short release so the note always ends at exactly zero.
    rel = int(0.05 * RATE)
    env[-rel:] *= np.linspace(1, 0, rel)
    return out * env


def pluck(freq, dur=2.2):
    return partials_note(freq, dur, [(1, 1.0, 0.7), (2, 0.35, 0.35), (3, 0.15, 0.2), (4, 0.06, 0.12)])


def music_box(freq, dur=2.8):
    return partials_note(freq, dur, [(1, 1.0, 1.1), (2.0, 0.25, 0.5), (3.01, 0.12, 0.3), (4.2, 0.06, 0.15)],
                         attack=0.002)


def marimba(freq, dur=1.6):
    return partials_note(freq, dur, [(1, 1.0, 0.45), (3.93, 0.18, 0.08), (9.8, 0.05, 0.03)], attack=0.003)


def kalimba(freq, dur=2.4):
    return partials_note(freq, dur, [(1, 1.0, 0.9), (5.4, 0.12, 0.1), (11.6, 0.04, 0.05)], attack=0.002)


def pad(freqs, dur, brightness=0.5):
    """Soft chord: detuned, gently filtered tones with slow swells."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for f in freqs:
        for detune in (-0.12, 0.0, 0.11):
            ff = f * 2 ** (detune / 12)
            for k in range(1, 6):
                out += (brightness ** (k - 1)) / k * np.sin(2 * np.pi * ff * k * t + k * 0.7)
    att = min(1.6, dur / 3)
    env = np.minimum(1.0, t / att) * np.minimum(1.0, (dur - t) / att)
    env *= 1 + 0.08 * np.sin(2 * np.pi * 0.25 * t)
    return out * env / (len(freqs) * 3)


def soft_bass(freq, dur):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.sin(2 * np.pi * freq * t) + 0.2 * np.sin(2 * np.pi * 2 * freq * t)
    env = np.minimum(1.0, t / 0.03) * np.exp(-t / 1.6)
    rel = int(0.08 * RATE)
    env[-rel:] *= np.linspace(1, 0, rel)
    return out * env


# --- loop rendering -----------------------------------------------------

class Loop:
    """One period of a loop; anything written past the end wraps to the start."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((self.n, 2))

    def add(self, start_s, mono, gain=1.0, pan=0.0):
        start = int(round(start_s * RATE)) % self.n
        left = gain * np.cos((pan + 1) * np.pi / 4) * np.sqrt(2)
        right = gain * np.sin((pan + 1) * np.pi / 4) * np.sqrt(2)
        idx = (start + np.arange(len(mono))) % self.n
        np.add.at(self.buf[:, 0], idx, mono * left)
        np.add.at(self.buf[:, 1], idx, mono * right)

    def reverb(self, wet=0.25, seconds=2.4, seed=7):
        rng = np.random.default_rng(seed)
        m = int(seconds * RATE)
        t = np.arange(m) / RATE
        out = np.zeros_like(self.buf)
        for ch in range(2):
            ir = rng.standard_normal(m) * np.exp(-t / (seconds / 5))
            # Darken the tail: repeated smoothing is a cheap low-pass.
            for _ in range(3):
                ir = np.convolve(ir, np.ones(6) / 6, mode="same")
            ir[: int(0.012 * RATE)] = 0
            ir /= np.sqrt(np.sum(ir ** 2))
            padded = np.zeros(self.n)
            padded[: min(m, self.n)] += ir[: self.n]
            if m > self.n:
                for k in range(1, (m + self.n - 1) // self.n):
                    seg = ir[k * self.n:(k + 1) * self.n]
                    padded[: len(seg)] += seg
            wet_sig = np.real(np.fft.ifft(np.fft.fft(self.buf[:, ch]) * np.fft.fft(padded)))
            out[:, ch] = self.buf[:, ch] + wet * wet_sig
        self.buf = out

    def normalised(self, peak=0.6):
        return self.buf * (peak / np.max(np.abs(self.buf)))


def compose(key, bpm, progression, lead, lead_gain, seed, arp=True, bass=True, brightness=0.45,
            density=0.55, octave=72):
    """Pad chords, a soft bass, an arpeggio and a pentatonic lead over the progression."""
    rng = np.random.default_rng(seed)
    beat = 60.0 / bpm
    bar = 4 * beat
    song = Loop(bar * len(progression))
    scale = [key + octave + d + 12 * o for o in (-1, 0, 1) for d in PENTATONIC]
    pos = len(scale) // 2
    for b, name in enumerate(progression):
        root, shape = CHORDS[name]
        base = key + 48 + root
        t0 = b * bar
        song.add(t0, pad([midi_hz(base + 12 + s) for s in shape], bar + 1.2, brightness), 0.55)
        if bass:
            song.add(t0, soft_bass(midi_hz(base - 12 if base > 50 else base), bar), 0.35)
            song.add(t0 + 2 * beat, soft_bass(midi_hz(base - 5 if base > 50 else base + 7), bar / 2), 0.22)
        if arp:
            notes = [base + 12 + s for s in shape]
            for k in range(8):
                n = notes[[0, 1, 2, 3, 2, 1, 2, 3][k] % len(notes)]
                song.add(t0 + k * beat / 2, pluck(midi_hz(n + 12), 1.6), 0.13, pan=-0.4 + 0.1 * (k % 3))
        # Lead: a gentle pentatonic walk, mostly steps, resting now and then.
        k = 0.0
        while k < 4:
            step = rng.choice([beat, beat, beat / 2, 2 * beat, 1.5 * beat], p=[0.35, 0.25, 0.15, 0.15, 0.1])
            if rng.random() < density:
                pos = int(np.clip(pos + rng.choice([-2, -1, -1, 0, 1, 1, 2]), 2, len(scale) - 3))
                song.add(t0 + k * beat, lead(midi_hz(scale[pos])), lead_gain, pan=0.25)
            k += step / beat
    song.reverb()
    return song.normalised()


def click(kind):
    """Short interface sounds that start and end at zero."""
    if kind == "button":
        dur = 0.09
        t = np.arange(int(dur * RATE)) / RATE
        f = 900 - 300 * t / dur
        phase = 2 * np.pi * np.cumsum(f) / RATE
        sig = np.sin(phase) * np.exp(-t / 0.022) + 0.3 * np.sin(2 * phase) * np.exp(-t / 0.01)
    else:
        dur = 0.12
        t = np.arange(int(dur * RATE)) / RATE
        f = 500 + 900 * (t / dur) ** 0.6
        phase = 2 * np.pi * np.cumsum(f) / RATE
        sig = np.sin(phase) * np.exp(-t / 0.03)
    att = int(0.002 * RATE)
    sig[:att] *= np.linspace(0, 1, att)
    rel = int(0.015 * RATE)
    sig[-rel:] *= np.linspace(1, 0, rel) ** 2
    sig[-1] = 0.0
    sig = sig / np.max(np.abs(sig)) * 0.55
    return np.stack([sig, sig], axis=1)


TRACKS = [
    # file name, key (semitones above C), bpm, progression, lead voice, lead gain, seed, options
    ("menu_loop", 0, 84, ["I", "vi", "IV", "V"] * 3 + ["I", "iii", "IV", "V"], music_box, 0.30, 11, {}),
    ("paint_1", 5, 72, ["I", "IV", "vi", "V"] * 4, kalimba, 0.34, 23, {"density": 0.5}),
    ("paint_2", 7, 92, ["I", "V", "vi", "IV"] * 4 + ["ii", "V", "I", "I"], marimba, 0.32, 37,
     {"arp": False, "density": 0.7}),
    ("paint_3", 2, 66, ["I", "vi", "ii", "V"] * 3, pluck, 0.30, 41, {"brightness": 0.35, "bass": False}),
]


def write_wav(path, stereo):
    data = np.clip(np.round(stereo * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def encode(stereo, out_path, quality, serial):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, stereo)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", out_path, wav],
                       check=True)


def main(argv):
    res = argv[0] if argv else "resources"
    out_dir = os.path.join(res, "audio")
    os.makedirs(out_dir, exist_ok=True)
    for i, (name, key, bpm, prog, lead, gain, seed, opts) in enumerate(TRACKS):
        stereo = compose(key, bpm, prog, lead, gain, seed, **opts)
        seam = np.max(np.abs(stereo[0] - stereo[-1]))
        encode(stereo, os.path.join(out_dir, name + ".ogg"), 2, 1000 + i)
        print(f"{name:10s} {len(stereo) / RATE:5.1f} s  seam step {seam:.4f}")
    for i, kind in enumerate(("button", "brush")):
        encode(click(kind), os.path.join(out_dir, f"{kind}_click.ogg"), 4, 2000 + i)
        print(f"{kind}_click")
    total = sum(os.path.getsize(os.path.join(out_dir, f)) for f in os.listdir(out_dir))
    print(f"audio total {total / 1e6:.2f} MB")
    return 0 if total <= 8e6 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
