#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora into fuzz/corpus/<target>. For the state: saved states the
effect writes, the known bad blobs (each once a crash, hang or wrong value), and values that must be
read as missing or clamped. For the settings file, the size file and the renderer's input: the forms
the program writes or reads, and the known awkward ones. Run it again after changing a list; the
files are committed."""
import base64
import pathlib
import struct

HEADER = '<?xml version="1.0" encoding="UTF-8"?> '
DEFAULTS = [("bass", "4.0"), ("crush", "0.0"), ("drive", "8.0"), ("highGain", "0.0"), ("mid", "1.5"),
            ("mix", "100.0"), ("noise", "0.0"), ("output", "0.0"), ("saturation", "65.0"),
            ("treble", "-4.0"), ("wobble", "0.0")]


def envelope(text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    return struct.pack("<Ii", 0x21324356, len(data)) + data + b"\0"


def params(children, declaration=True):
    return (HEADER if declaration else "") + "<PARAMETERS>" + children + "</PARAMETERS>"


def param(pid, value):
    return '<PARAM id="%s" value="%s"/>' % (pid, value)


seeds = {
    "saved-defaults": envelope(params("".join(param(i, v) for i, v in DEFAULTS))),
    "saved-unknown-children": envelope(params(param("drive", "21.5") + '<PARAM id="volume" value="3"/>'
                                              + '<X a="&amp;&lt;&#233;"><Y>text &#x1F600;</Y></X>')),
    "lower-case-root": envelope('<parameters><PARAM id="mix" value="33.3"/></parameters>'),
    "nan-drive": envelope("<PARAMETERS>" + param("drive", "nan") + "</PARAMETERS>"),
    "nan-mix-bass": envelope(params(param("mix", "-nan") + param("bass", "NaN"))),
    "empty-value": envelope(params(param("drive", ""))),
    "text-value": envelope(params(param("drive", "abc"))),
    "unit-after-value": envelope(params(param("drive", "5 dB"))),
    "plus-inf": envelope(params(param("drive", "inf"))),
    "minus-inf": envelope(params(param("output", "-infinity"))),
    "huge-exponent": envelope(params(param("drive", "1e2147483648"))),
    "switch-raw": envelope(params(param("highGain", "0.37"))),
    "invalid-utf8-text": bytes.fromhex("564332210d0000003c504152414d45544552533efb00"),
    "invalid-utf8-attribute": bytes.fromhex("56433221100000003c504152414d455445525320613d22fb00"),
    "pi-then-text": bytes.fromhex("564332211f0000003c504152414d45544552533e3c3f783f3e793c2f504152414d45544552533e00"),
    "cut-reference-text": bytes.fromhex("56433221060000003c613e26237800"),
    "cut-reference-attribute": envelope('<a b="&#x'),
    "entity-self-reference": envelope('<!DOCTYPE a[<!ENTITY x "&&x;">]><a b="&x;"/>'),
    "entity-loop": envelope('<!DOCTYPE a[<!ENTITY x "ab;&">]><a b="&x;"/>'),
    "nesting-5000-open": envelope("<a>" * 5000),
    "nesting-4000-closed": envelope("<PARAMETERS>" + "<a>" * 4000 + "</a>" * 4000 + "</PARAMETERS>"),
    "attributes-20000": envelope("<PARAMETERS" + "".join(' a%d="0"' % i for i in range(20000)) + "/>"),
    "repeated-value": envelope(params('<PARAM id="drive" value="28" value="0"/>')),
    "repeated-id": envelope(params('<PARAM id="drive" id="mix" value="5"/>')),
    "cdata": envelope(params("<X><![CDATA[x]]></X>")),
    "comment": envelope(params("<!-- x -->" + param("drive", "3"))),
    "repeated-param-id": envelope(params(param("drive", "3") + param("drive", "30"))),
    "elements-257": envelope(params('<X/>' * 256)),
}

# The framework's Base64 form of a stored state: byte count, a dot, its own alphabet.
FRAMEWORK_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def framework_base64(data):
    # The framework reads bits from the least significant end of each byte.
    bits = "".join(format(byte, "08b")[::-1] for byte in data)
    chars = [FRAMEWORK_BASE64[sum(1 << k for k, bit in enumerate(bits[i:i + 6]) if bit == "1")]
             for i in range(0, len(bits), 6)]
    return "%d.%s" % (len(data), "".join(chars))


def settings(values):
    body = "".join('  <VALUE name="%s" val="%s"/>\n' % (k, v) for k, v in values)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
            '  <VALUE name="audioSetup">\n    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="Out"/>\n'
            '  </VALUE>\n' + body + '</PROPERTIES>\n').encode()


saved_defaults = seeds["saved-defaults"]
settings_seeds = {
    "saved-by-the-app": settings([("filterState", framework_base64(saved_defaults)), ("windowX", "120")]),
    "negative-count": settings([("filterState", "-1.AAAA")]),
    "huge-count": settings([("filterState", "2000000000.AAAA")]),
    "state-the-effect-ignores": settings([("filterState", framework_base64(b"hello"))]),
    "repeated-param-id-state": settings([("filterState", framework_base64(seeds["repeated-param-id"]))]),
    "keys-1001": ("<PROPERTIES>" + "".join('<VALUE name="k%d" val="1"/>' % i for i in range(1001))
                  + "</PROPERTIES>").encode(),
    "pi-then-text": b"<PROPERTIES><?x?>y</PROPERTIES>",
    "invalid-utf8": b"<PROPERTIES>\xfb",
    "binary-form": b"PROP\x01\x00\x00\x00\x03\x00\x00\x00key\x01\x00\x00\x001",
}

editor_size_seeds = {
    "saved-150": b"# Dregbox VST editor: window size in percent\nsize=150\n",
    "crlf-200": b"size=200\r\n",
    "later-line-wins": b"size=75\nsize=125\n",
    "not-a-choice": b"size=130\n",
    "long-number": b"size=0000000000150\n",
    "no-newline": b"size=100",
}


def wav(channels, rate, frames, data_size=None, riff_size=None, bits=16, fmt=1, sample=b"\x00\x10"):
    data = sample * (channels * frames)
    block = channels * bits // 8
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block, block, bits)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk
            + b"data" + struct.pack("<I", len(data) if data_size is None else data_size) + data)
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def aiff(channels, rate_extended, frames):
    data = b"\x10\x00" * (channels * frames)
    comm = struct.pack(">hIh", channels, frames, 16) + rate_extended
    ssnd = struct.pack(">II", 0, 0) + data
    body = (b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm
            + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd)
    return b"FORM" + struct.pack(">I", len(body)) + body


render_input_seeds = {
    "wav-stereo-16": wav(2, 48000, 64),
    "wav-mono-16": wav(1, 44100, 100),
    "wav-float": wav(2, 48000, 32, bits=32, fmt=3, sample=struct.pack("<f", 0.5)),
    "wav-float-nan": wav(1, 48000, 8, bits=32, fmt=3, sample=struct.pack("<f", float("nan"))),
    "wav-streamed": wav(2, 48000, 64, data_size=0xFFFFFFFF, riff_size=0xFFFFFFFF),
    "wav-truncated": wav(2, 48000, 64, data_size=4096),
    "wav-three-channels": wav(3, 48000, 16),
    "wav-rate-zero": wav(2, 0, 16),
    "wav-rate-huge": wav(1, 2000000000, 16),
    "aiff-44100": aiff(2, bytes.fromhex("400eac44000000000000"), 32),
    "ogg-magic-only": b"OggS" + b"\x00" * 60,
    "flac-magic-only": b"fLaC\x00\x00\x00\x22" + b"\x00" * 34,
}

# User preset files: the state's XML as readable text, as the editor saves it.
user_preset_seeds = {
    "saved": ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PARAMETERS>\n'
              + "".join('  <PARAM id="%s" value="%s"/>\n' % (i, v) for i, v in DEFAULTS)
              + "</PARAMETERS>\n").encode(),
    "missing-one": params("".join(param(i, v) for i, v in DEFAULTS[:-1])).encode(),
    "repeated-id": params("".join(param(i, v) for i, v in DEFAULTS) + param("drive", "30")).encode(),
    "nan-and-comma": params("".join(param(i, "nan" if i == "drive" else v.replace(".", ","))
                                    for i, v in DEFAULTS)).encode(),
    "binary-envelope": envelope(params("".join(param(i, v) for i, v in DEFAULTS))),
}

here = pathlib.Path(__file__).resolve().parent
for target, target_seeds in (("state", seeds), ("settings", settings_seeds), ("editor-size", editor_size_seeds),
                             ("render-input", render_input_seeds), ("user-preset", user_preset_seeds)):
    corpus = here / "corpus" / target
    corpus.mkdir(parents=True, exist_ok=True)

    for name, data in target_seeds.items():
        (corpus / name).write_bytes(data)
