#!/usr/bin/env python3
"""Writes a libFuzzer dictionary of the element and attribute names (and the
class names) found in the XML or JSON files given, plus the format's fixed
tokens: make-dict.py xml|json OUT FILE...; for binary images (bin) the
strings they hold (UTF-16 with their 32-bit length in front, as the binary
writers write them, and plain ASCII runs); for text formats (text) only the
tokens given after "--": make-dict.py bin|text OUT FILE... [-- TOKEN...]"""
import re
import sys

kind, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
extra = []
if "--" in files:
    extra = files[files.index("--") + 1:]
    files = files[:files.index("--")]
# Tokens given for text and binary formats may hold escapes (\n, \x00);
# they stand for the bytes.
tokens = set(t.encode("latin-1", "backslashreplace").decode("unicode_escape") if kind in ("bin", "text") else t
             for t in extra)
for name in files:
    if kind in ("bin", "text"):
        data = open(name, "rb").read()
        if kind == "bin":
            for m in re.finditer(rb"(?:[\x20-\x7e]\x00){3,40}", data):
                start = m.start()
                count = (m.end() - start) // 2
                if start >= 4 and int.from_bytes(data[start - 4:start], "little") == count:
                    tokens.add(data[start - 4:m.end()].decode("latin-1"))
                else:
                    tokens.add(m.group().decode("latin-1"))
            for m in re.finditer(rb"[A-Za-z_][\x20-\x7e]{3,40}", data):
                tokens.add(m.group().decode("latin-1"))
        continue
    text = open(name, encoding="utf-8-sig", errors="replace").read()
    if kind == "xml":
        for tag in re.findall(r"</?([A-Za-z_][\w.-]*)", text):
            tokens.add("<%s>" % tag)
            tokens.add("</%s>" % tag)
            tokens.add("<%s " % tag)
        for attr, value in re.findall(r'\s([A-Za-z_][\w-]*)="([^"]*)"', text):
            tokens.add('%s="' % attr)
            if attr in ("Class", "Name") and len(value) < 40:
                tokens.add('"%s"' % value)
    else:
        for key in re.findall(r'"([^"\\]{1,40})"\s*:', text):
            tokens.add('"%s":' % key)
if kind in ("bin", "text"):
    pass
elif kind == "xml":
    tokens |= {'<?xml version="1.0" encoding="utf-8" standalone="yes"?>', "\xef\xbb\xbf", "/>", "&amp;",
               "&lt;", "&#x0;", "<![CDATA[", "]]>", "{00000000-0000-0000-0000-000000000000}",
               "2023-03-15T06:00:00.000Z", "ID=\"{", "encoding=\"UTF-16\""}
else:
    tokens |= {"{", "}", "[", "]", ":", ",", "true", "false", "null", '"', "\\u", "\\uD800", "1e-6", "-0",
               "1.7976931348623157e308", "9007199254740993"}


def escape(token):
    data = token.encode("latin-1") if kind in ("bin", "text") else token.encode("utf-8")
    return "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else "\\x%02X" % b for b in data)


with open(out, "w") as f:
    for token in sorted(tokens):
        f.write('"%s"\n' % escape(token))
