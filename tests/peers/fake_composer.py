#!/usr/bin/python3
"""A stand-in for xdg-email: appends its arguments as one JSON line to the
file named by ONDO_FAKE_COMPOSER_LOG and exits with ONDO_FAKE_COMPOSER_EXIT
(default 0), like the compose window closing."""
import json
import os
import sys

log = os.environ.get("ONDO_FAKE_COMPOSER_LOG")
if log:
    with open(log, "a") as f:
        f.write(json.dumps(sys.argv[1:]) + "\n")
sys.exit(int(os.environ.get("ONDO_FAKE_COMPOSER_EXIT", "0")))
