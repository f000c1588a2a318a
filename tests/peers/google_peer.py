#!/usr/bin/python3
"""Loopback fake of Google's sign-in, token and Calendar API endpoints.

Only what the calendar client needs, with the checks a real server makes:

  GET  /o/oauth2/v2/auth        checks client id, S256 challenge and a
                                loopback redirect, then answers 302 to the
                                redirect address with code and state
  POST /oauth2/v4/token         authorization_code (checks the PKCE verifier,
                                the redirect address and the secret) and
                                refresh_token grants
  /calendar/v3/...              calendar list, calendars and events, every
                                request with a valid bearer token (else 401);
                                lists in pages of --page-size items
  POST /_/control               a JSON object that changes the behaviour:
                                {"expire": true}      every access token dies
                                {"refuse": n}         the next n API requests 401
                                {"fail": [status, n]} the next n API requests fail
                                {"malformed": n}      the next n API answers are no JSON
                                {"no_refresh_token": true}
                                {"seed": [calendar id, n]} n events in a calendar
                                {"add_event": [calendar id, event]}
                                {"empty_last_page": true}
  GET  /_/state                 the calendars, the ids the API requests named
                                (decoded) and the token requests, as JSON

Client id "test-client.apps", secret "test-secret"; the refresh token
"rt-fixed-for-tests" is always taken.
"""
import base64
import hashlib
import json
import os
import secrets
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_peer  # noqa: E402

CLIENT_ID = "test-client.apps"
CLIENT_SECRET = "test-secret"


class State:
    lock = threading.Lock()
    codes = {}            # code -> (challenge, redirect_uri)
    access = set()
    # A refresh token the tests may hand to a client without signing in.
    refresh = {"rt-fixed-for-tests"}
    calendars = {}        # id -> {"calendar": {...}, "events": [ {...} ]}
    named_ids = []        # the ids API requests named, decoded
    token_requests = []   # grant types in order
    refuse = 0
    fail = None
    malformed = 0
    no_refresh_token = False
    empty_last_page = False
    page_size = 100
    counter = 0


def next_id(prefix):
    State.counter += 1
    return "%s%04d" % (prefix, State.counter)


def new_calendar(cal_id, summary):
    State.calendars[cal_id] = {"calendar": {
        "kind": "calendar#calendarListEntry", "etag": '"e%d"' % State.counter, "id": cal_id,
        "summary": summary, "description": "", "location": "", "timeZone": "Europe/Berlin",
        "accessRole": "owner"}, "events": []}


new_calendar("primary@example.test", "Hauptkalender")
new_calendar("klasse#5a@group.example.test", "Klasse 5a/b")


class GoogleHandler(http_peer.PeerHandler):

    def json_answer(self, code, obj, reason=None):
        self.answer(code, json.dumps(obj).encode("utf-8"), "application/json; charset=UTF-8", reason)

    def handle_extra(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path == "/_/control" and self.command == "POST":
            self.control(json.loads(body.decode("utf-8")))
            return True
        if url.path == "/_/state":
            with State.lock:
                self.json_answer(200, {"calendars": State.calendars, "named_ids": State.named_ids,
                                       "token_requests": State.token_requests})
            return True
        if url.path == "/o/oauth2/v2/auth" and self.command == "GET":
            self.authorize(query)
            return True
        if url.path == "/oauth2/v4/token" and self.command == "POST":
            self.token(urllib.parse.parse_qs(body.decode("utf-8"), keep_blank_values=True))
            return True
        if url.path.startswith("/calendar/v3/"):
            # Segments decoded one by one: an encoded "/" or "#" stays part of its id.
            raw = url.path[len("/calendar/v3/"):].split("/")
            segments = [urllib.parse.unquote(s) for s in raw]
            with State.lock:
                self.api(segments, query, body)
            return True
        return False

    def control(self, order):
        with State.lock:
            if order.get("expire"):
                State.access.clear()
            State.refuse = order.get("refuse", State.refuse)
            if "fail" in order:
                State.fail = list(order["fail"])
            State.malformed = order.get("malformed", State.malformed)
            State.no_refresh_token = order.get("no_refresh_token", State.no_refresh_token)
            State.empty_last_page = order.get("empty_last_page", State.empty_last_page)
            if "add_event" in order:
                cal_id, event = order["add_event"]
                event = dict(event)
                event.setdefault("id", next_id("ev"))
                State.calendars[cal_id]["events"].append(event)
            if "seed" in order:
                cal_id, count = order["seed"]
                if cal_id not in State.calendars:
                    new_calendar(cal_id, cal_id)
                events = State.calendars[cal_id]["events"]
                for i in range(count):
                    events.append({"kind": "calendar#event", "id": next_id("ev"), "etag": '"1"',
                                   "status": "confirmed", "summary": "Termin %d" % (i + 1),
                                   "start": {"dateTime": "2026-03-02T08:00:00+01:00"},
                                   "end": {"dateTime": "2026-03-02T08:45:00+01:00"}})
        self.json_answer(200, {"ok": True})

    def authorize(self, query):
        one = lambda name: (query.get(name) or [""])[0]
        redirect = one("redirect_uri")
        if (one("client_id") != CLIENT_ID or one("response_type") != "code"
                or one("code_challenge_method") != "S256" or len(one("code_challenge")) != 43
                or not redirect.startswith("http://127.0.0.1:")):
            self.json_answer(400, {"error": "invalid_request"}, "Bad Request")
            return
        code = "code-" + secrets.token_urlsafe(12)
        with State.lock:
            State.codes[code] = (one("code_challenge"), redirect)
        target = redirect + "?" + urllib.parse.urlencode({"code": code, "state": one("state"),
                                                         "scope": one("scope")})
        self.answer(302, b"", headers={"Location": target})

    def token(self, form):
        one = lambda name: (form.get(name) or [""])[0]
        grant = one("grant_type")
        with State.lock:
            State.token_requests.append(grant)
            if one("client_id") != CLIENT_ID or one("client_secret") != CLIENT_SECRET:
                self.json_answer(401, {"error": "invalid_client"}, "Unauthorized")
                return
            if grant == "authorization_code":
                entry = State.codes.pop(one("code"), None)
                verifier = one("code_verifier").encode("ascii", "replace")
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
                if entry is None or entry[0] != challenge or entry[1] != one("redirect_uri"):
                    self.json_answer(400, {"error": "invalid_grant"}, "Bad Request")
                    return
                access = "at-" + secrets.token_urlsafe(12)
                State.access.add(access)
                answer = {"access_token": access, "expires_in": 3599, "token_type": "Bearer"}
                if not State.no_refresh_token:
                    refresh = "rt-" + secrets.token_urlsafe(12)
                    State.refresh.add(refresh)
                    answer["refresh_token"] = refresh
                self.json_answer(200, answer)
            elif grant == "refresh_token":
                if one("refresh_token") not in State.refresh:
                    self.json_answer(400, {"error": "invalid_grant"}, "Bad Request")
                    return
                access = "at-" + secrets.token_urlsafe(12)
                State.access.add(access)
                self.json_answer(200, {"access_token": access, "expires_in": 3599, "token_type": "Bearer"})
            else:
                self.json_answer(400, {"error": "unsupported_grant_type"}, "Bad Request")

    def page(self, items, query):
        size = min(State.page_size, int((query.get("maxResults") or ["250"])[0]))
        start = int((query.get("pageToken") or ["0"])[0].lstrip("p") or 0)
        chunk = items[start:start + size]
        answer = {"kind": "calendar#list", "etag": '"l"', "items": chunk}
        more = start + size < len(items) or (State.empty_last_page and chunk and start + size >= len(items)
                                              and start < len(items))
        if more:
            answer["nextPageToken"] = "p%d" % (start + size)
        self.json_answer(200, answer)

    def api(self, seg, query, body):
        token = self.headers.get("Authorization", "")
        if State.refuse > 0 or not token.startswith("Bearer ") or token[7:] not in State.access:
            State.refuse = max(0, State.refuse - 1)
            self.json_answer(401, {"error": {"code": 401, "message": "Invalid Credentials"}}, "Unauthorized")
            return
        if State.fail and State.fail[1] > 0:
            State.fail[1] -= 1
            self.json_answer(State.fail[0], {"error": {"code": State.fail[0]}}, "Internal Server Error"
                             if State.fail[0] == 500 else None)
            return
        if State.malformed > 0:
            State.malformed -= 1
            self.answer(200, b"<html>kein JSON</html>", "text/html")
            return
        data = json.loads(body.decode("utf-8")) if body else None
        m = self.command
        if seg[:3] == ["users", "me", "calendarList"]:
            if len(seg) == 3 and m == "GET":
                role = (query.get("minAccessRole") or [""])[0]
                items = [c["calendar"] for c in State.calendars.values()
                         if not role or c["calendar"].get("accessRole") == "owner"]
                self.page(items, query)
                return
            if len(seg) == 4 and m == "GET":
                State.named_ids.append(seg[3])
                entry = State.calendars.get(seg[3])
                if entry is None:
                    self.json_answer(404, {"error": {"code": 404}}, "Not Found")
                else:
                    self.json_answer(200, entry["calendar"])
                return
        if seg[0] == "calendars":
            if len(seg) == 1 and m == "POST":
                cal_id = next_id("neu") + "@group.example.test"
                new_calendar(cal_id, data.get("summary", ""))
                State.calendars[cal_id]["calendar"].update(
                    {k: data.get(k, "") for k in ("summary", "description", "location", "timeZone")})
                self.json_answer(200, State.calendars[cal_id]["calendar"])
                return
            cal_id = seg[1]
            State.named_ids.append(cal_id)
            entry = State.calendars.get(cal_id)
            if entry is None:
                self.json_answer(404, {"error": {"code": 404}}, "Not Found")
                return
            if len(seg) == 2:
                if m == "PUT":
                    entry["calendar"].update(
                        {k: data.get(k, "") for k in ("summary", "description", "location", "timeZone")})
                    self.json_answer(200, entry["calendar"])
                elif m == "DELETE":
                    del State.calendars[cal_id]
                    self.answer(204)
                else:
                    self.json_answer(405, {}, "Method Not Allowed")
                return
            if len(seg) == 3 and seg[2] == "clear" and m == "POST":
                entry["events"] = []
                self.answer(200, b"")
                return
            if len(seg) >= 3 and seg[2] == "events":
                events = entry["events"]
                if len(seg) == 3 and m == "GET":
                    self.page(events, query)
                    return
                if len(seg) == 3 and m == "POST":
                    event = dict(data)
                    event.update({"kind": "calendar#event", "id": next_id("ev"), "etag": '"1"',
                                  "htmlLink": "https://calendar.example.test/event?eid=%d" % State.counter,
                                  "created": "2026-12-17T10:00:00.000Z", "updated": "2026-12-17T10:00:00.000Z"})
                    events.append(event)
                    self.json_answer(200, event)
                    return
                event_id = seg[3] if len(seg) > 3 else ""
                State.named_ids.append(event_id)
                found = [e for e in events if e["id"] == event_id]
                if not found:
                    self.json_answer(404, {"error": {"code": 404}}, "Not Found")
                    return
                event = found[0]
                if m == "GET":
                    self.json_answer(200, event)
                elif m == "PUT":
                    kept = {k: event[k] for k in ("kind", "id", "htmlLink", "created")}
                    event.clear()
                    event.update(data)
                    event.update(kept)
                    event["etag"] = '"%d"' % (int(event.get("sequence", 0)) + 2)
                    event["updated"] = "2026-12-17T11:00:00.000Z"
                    self.json_answer(200, event)
                elif m == "DELETE":
                    events.remove(event)
                    self.answer(204)
                else:
                    self.json_answer(405, {}, "Method Not Allowed")
                return
        self.json_answer(404, {"error": {"code": 404}}, "Not Found")


if __name__ == "__main__":
    http_peer.run(GoogleHandler, "loopback fake of the Google endpoints")
