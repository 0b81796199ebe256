#!/usr/bin/python3
"""Draws docs/oversampling-spectrum.png: the spectrum of a clipped 4,987 Hz tone rendered by the
built dregbox-render at 1x and at 8x oversampling.

The tone is -6 dBFS at 48 kHz, exactly periodic in the 65,536-sample analysis window, and goes
through drive 6 dB and saturation 100 with the tone flat (crush, noise and wobble are off by
default). Needs python3-matplotlib (Debian), which is not part of the build:

    scripts/draw-oversampling-spectrum.py [build/renderer/dregbox-render] [docs/oversampling-spectrum.png]
"""

import struct
import subprocess
import sys
import tempfile
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RATE = 48000
WINDOW = 65536
TONE_BIN = 6809
SETTLE = 16384
TAIL = 4096  # rendered after the window, so that the window never sees the input's end
HEAVY = ["--set", "drive=6", "--set", "saturation=100", "--set", "bass=0", "--set", "mid=0",
         "--set", "treble=0"]


def write_float_wav(path, samples):
    data = samples.astype("<f4").tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 3, 1, RATE, RATE * 4, 4, 32)
    header += b"data" + struct.pack("<I", len(data))
    path.write_bytes(header + data)


def read_float_wav(path):
    raw = path.read_bytes()
    position = 12

    while position < len(raw):
        chunk, size = raw[position:position + 4], struct.unpack("<I", raw[position + 4:position + 8])[0]

        if chunk == b"data":
            return np.frombuffer(raw[position + 8:position + 8 + size], dtype="<f4")

        position += 8 + size + (size & 1)

    raise ValueError(f"{path}: no data chunk")


def spectrum_db(samples):
    window = samples[SETTLE:SETTLE + WINDOW]
    magnitude = np.abs(np.fft.rfft(window))
    return 20 * np.log10(np.maximum(magnitude / magnitude[TONE_BIN], 1e-12))


def aliasing_db(levels_db):
    last = int(20000 / RATE * WINDOW)
    bins = np.arange(1, last + 1)
    folded = bins[bins % TONE_BIN != 0]
    return 10 * np.log10(np.sum(10 ** (levels_db[folded] / 10)))


def main():
    renderer = Path(sys.argv[1] if len(sys.argv) > 1 else "build/renderer/dregbox-render")
    picture = Path(sys.argv[2] if len(sys.argv) > 2 else "docs/oversampling-spectrum.png")

    n = np.arange(SETTLE + WINDOW + TAIL)
    tone = 10 ** (-6 / 20) * np.sin(2 * np.pi * TONE_BIN * (n % WINDOW) / WINDOW)

    figure, axes = plt.subplots(2, 1, figsize=(9, 6), sharex=True)
    frequencies = np.arange(WINDOW // 2 + 1) * RATE / WINDOW / 1000

    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "tone.wav"
        write_float_wav(source, tone)

        for axis, factor in zip(axes, (1, 8)):
            output = Path(folder) / f"out-{factor}.wav"
            subprocess.run([str(renderer), "--quiet", *HEAVY, "--oversampling", str(factor), str(source),
                            str(output)], check=True)
            levels = spectrum_db(read_float_wav(output))
            axis.plot(frequencies, levels, linewidth=0.6, color="#155bc7")
            axis.set_ylim(-160, 5)
            axis.set_xlim(0, 24)
            axis.axvspan(20, 24, color="#dddddd")
            axis.set_ylabel("dB against the tone")
            axis.set_title(f"{'Off' if factor == 1 else f'{factor}x'}: folded tones up to 20 kHz sum to "
                           f"{aliasing_db(levels):.0f} dB", fontsize=10)
            axis.grid(alpha=0.3)

    axes[1].set_xlabel("kHz")
    figure.suptitle("4,987 Hz at -6 dBFS through drive 6 dB, saturation 100 %, tone flat", fontsize=11)
    figure.tight_layout()
    picture.parent.mkdir(parents=True, exist_ok=True)
    figure.savefig(picture, dpi=100, metadata={"Software": None})


if __name__ == "__main__":
    main()
