#!/usr/bin/python3
"""Writes and lists ID3v2 tags with mutagen: the independent tagger and reader of the MP3 tag tests.

  MutagenTags.py make FILE VERSION FRAME=VALUE...   puts a new v2.VERSION tag (3 or 4) on FILE
  MutagenTags.py list FILE                          prints the tag's version and frames, one a line, sorted

Values: APIC=hex bytes of a PNG cover, COMM=description:text, TXXX=description:text, USLT=lyrics,
PRIV=owner, any text frame=its text. A frame as listed: its key, '=', its texts joined by '|'; a picture
or private frame gives the SHA-256 of its data.
"""
import hashlib
import sys

from mutagen.id3 import APIC, COMM, ID3, PRIV, TXXX, USLT, Frames, ID3NoHeaderError


def frame_of(key, value):
    if key == "APIC":
        return APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=bytes.fromhex(value))
    if key in ("COMM", "TXXX"):
        desc, text = value.split(":", 1)
        return COMM(encoding=3, lang="eng", desc=desc, text=text) if key == "COMM" else TXXX(
            encoding=3, desc=desc, text=text)
    if key == "USLT":
        return USLT(encoding=3, lang="eng", desc="", text=value)
    if key == "PRIV":
        return PRIV(owner=value, data=b"\x00\x01\xff")
    return Frames[key](encoding=3, text=value.split("|"))


def make(path, version, specs):
    tag = ID3()
    for spec in specs:
        key, value = spec.split("=", 1)
        tag.add(frame_of(key, value))
    tag.save(path, v2_version=int(version), v1=0, padding=lambda info: 64)


def describe(frame):
    data = getattr(frame, "data", None)
    if isinstance(data, bytes):
        return hashlib.sha256(data).hexdigest()
    text = getattr(frame, "text", None)
    if text is not None:
        return "|".join(str(t) for t in text)
    return str(frame)


def list_tag(path):
    try:
        tag = ID3(path, translate=False, load_v1=False)
    except ID3NoHeaderError:
        print("no tag")
        return
    print("version=2.%d" % tag.version[1])
    for line in sorted("%s=%s" % (frame.HashKey, describe(frame)) for frame in tag.values()):
        print(line)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        list_tag(sys.argv[2])
