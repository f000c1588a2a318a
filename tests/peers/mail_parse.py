#!/usr/bin/python3
"""Reads every DIR/*.eml with Python's email package and prints them as a
JSON list: the decoded From, To, Subject, the text body and the attachments
(file name and base64 of the content), plus the envelope the server kept."""
import base64
import email
import email.policy
import glob
import json
import os
import sys


def main():
    out = []
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.eml"))):
        with open(path, "rb") as f:
            msg = email.message_from_binary_file(f, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        attachments = []
        for part in msg.iter_attachments():
            attachments.append({"name": part.get_filename(),
                                "type": part.get_content_type(),
                                "data": base64.b64encode(part.get_payload(decode=True) or b"").decode()})
        envelope_path = path[:-4] + ".json"
        envelope = json.load(open(envelope_path)) if os.path.exists(envelope_path) else {}
        out.append({"from": str(msg["From"]), "to": str(msg["To"]), "subject": str(msg["Subject"]),
                    "raw_subject": msg.get("Subject", "") if False else
                    [line for line in open(path, "rb").read().decode("ascii", "replace").split("\r\n")
                     if line.lower().startswith("subject:")][:1],
                    "message_id": str(msg["Message-ID"]), "date": str(msg["Date"]),
                    "body": body.get_content().replace("\r\n", "\n") if body else None,
                    "attachments": attachments, "envelope": envelope,
                    "defects": [str(d) for d in msg.defects]})
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
