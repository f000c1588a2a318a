#!/usr/bin/env python3
"""Writes a libFuzzer dictionary of the element and attribute names (and the
class names) found in the XML or JSON files given, plus the format's fixed
tokens: make-dict.py xml|json OUT FILE..."""
import re
import sys

kind, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
tokens = set()
for name in files:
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
if kind == "xml":
    tokens |= {'<?xml version="1.0" encoding="utf-8" standalone="yes"?>', "\xef\xbb\xbf", "/>", "&amp;",
               "&lt;", "&#x0;", "<![CDATA[", "]]>", "{00000000-0000-0000-0000-000000000000}",
               "2023-03-15T06:00:00.000Z", "ID=\"{", "encoding=\"UTF-16\""}
else:
    tokens |= {"{", "}", "[", "]", ":", ",", "true", "false", "null", '"', "\\u", "\\uD800", "1e-6", "-0",
               "1.7976931348623157e308", "9007199254740993"}


def escape(token):
    data = token.encode("utf-8")
    return "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else "\\x%02X" % b for b in data)


with open(out, "w") as f:
    for token in sorted(tokens):
        f.write('"%s"\n' % escape(token))
