#!/usr/bin/python3
"""Loopback fake of the SMS gateway's HTTP interface (with --cert: HTTPS).

Answers every command of the interface below /http/ the way the gateway
does ("OK: ...", "ID: ...", "ID: ... Status: ...", "Credit: ...",
"ERR: n, text"), for one account (--account API_ID:USER:PASSWORD).

A sent message starts with status 002 (queued); each query moves it one
step on 002 -> 003 -> 004 (delivered), so that a few status passes make
every message final. Recipients steer the failure cases:

  +4900500   the send answers HTTP 500
  +4900err   the send answers "ERR: 114, Cannot route message"

Below /_/ the common answers of http_peer.py, and:

  /_/sms           every message received, as JSON (the decoded values)
  /_/mode?slow=S   every later command waits S seconds before it answers
  /_/mode?fail=500 every later command answers HTTP 500 (fail= clears it)
"""
import json
import os
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_peer  # noqa: E402

STEPS = {"002": "003", "003": "004"}


class GatewayHandler(http_peer.PeerHandler):
    sessions = set()
    messages = {}
    order = []
    state_lock = threading.Lock()
    slow = 0.0
    fail = ""

    def reply(self, text, code=200):
        self.answer(code, text.encode("utf-8"))

    def handle_extra(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        if url.path == "/_/sms":
            with self.state_lock:
                data = json.dumps([self.messages[i] for i in self.order]).encode()
            self.answer(200, data, "application/json")
            return True
        if url.path == "/_/mode":
            if "slow" in query:
                GatewayHandler.slow = float(query["slow"] or 0)
            if "fail" in query:
                GatewayHandler.fail = query["fail"]
            self.reply("OK")
            return True
        if not url.path.startswith("/http/"):
            return False
        if GatewayHandler.slow:
            time.sleep(GatewayHandler.slow)
        if GatewayHandler.fail == "500":
            self.reply("failure", 500)
            return True
        command = url.path[len("/http/"):]
        api_id, user, password = self.args.account.split(":", 2)
        if command == "auth":
            if (query.get("api_id"), query.get("user"), query.get("password")) != (api_id, user, password):
                self.reply("ERR: 001, Authentication failed")
                return True
            with self.state_lock:
                session = "s%d" % (len(self.sessions) + 1)
                self.sessions.add(session)
            self.reply("OK: " + session)
            return True
        if query.get("session_id") not in self.sessions:
            self.reply("ERR: 003, Session ID expired")
            return True
        if command == "ping":
            self.reply("OK:")
        elif command == "token_pay":
            self.reply("OK: voucher accepted" if query.get("token") else "ERR: 201, Invalid voucher")
        elif command == "getbalance":
            self.reply("Credit: 12.5")
        elif command == "sendmsg":
            to = query.get("to", "")
            if to == "+4900500":
                self.reply("failure", 500)
                return True
            if to == "+4900err":
                self.reply("ERR: 114, Cannot route message")
                return True
            with self.state_lock:
                msg_id = "m%d" % (len(self.order) + 1)
                self.messages[msg_id] = {"id": msg_id, "to": to, "text": query.get("text", ""),
                                         "from": query.get("from"), "deliv_time": query.get("deliv_time"),
                                         "status": "002", "queries": 0}
                self.order.append(msg_id)
            self.reply("ID: " + msg_id)
        elif command in ("querymsg", "delmsg"):
            msg_id = query.get("apimsgid", "")
            with self.state_lock:
                message = self.messages.get(msg_id.lower())
                if message is None:
                    text = "ERR: 116, Invalid Message ID"
                else:
                    message["queries"] += 1
                    if command == "delmsg":
                        message["status"] = "006"
                    else:
                        message["status"] = STEPS.get(message["status"], message["status"])
                    text = "ID: %s Status: %s" % (msg_id, message["status"])
            self.reply(text)
        else:
            self.reply("ERR: 002, Unknown command")
        return True


def extra(parser):
    parser.add_argument("--account", default="api1:schule:geheim")


if __name__ == "__main__":
    http_peer.run(GatewayHandler, "loopback SMS gateway", extra)
