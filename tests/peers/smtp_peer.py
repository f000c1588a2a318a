#!/usr/bin/python3
"""Loopback SMTP server for tests (aiosmtpd), recording what it receives.

  --tls none|starttls|implicit   how TLS is offered (needs --cert for TLS)
  --login NAME:PASSWORD          the login the server asks for
  --store DIR                    each message goes to DIR/<n>.eml, its
                                 envelope to DIR/<n>.json; DIR/auth.log
                                 gets a line per login attempt (mechanism
                                 and user name, never the password)
"""
import asyncio
import json
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: E402


class Recorder:
    def __init__(self, store):
        self.store = store
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(self.store, "%03d" % n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": session.ssl is not None,
                       "login": (session.login_data.decode() if isinstance(session.login_data, bytes)
                                 else session.login_data)}, f)
        return "250 OK"


def main():
    parser = peerlib.base_arguments("loopback SMTP peer")
    parser.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    parser.add_argument("--login", help="NAME:PASSWORD the server asks for")
    parser.add_argument("--store", required=True)
    args = parser.parse_args()
    context = peerlib.server_tls_context(args) if args.tls != "none" else None
    recorder = Recorder(args.store)
    auth_log = os.path.join(args.store, "auth.log")

    def authenticator(server, session, envelope, mechanism, auth_data):
        user = auth_data.login.decode() if isinstance(auth_data, LoginPassword) else "?"
        with open(auth_log, "a") as f:
            f.write("%s %s\n" % (mechanism, user))
        if not args.login or not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        name, password = args.login.split(":", 1)
        ok = auth_data.login.decode() == name and auth_data.password.decode() == password
        return AuthResult(success=ok, handled=False, auth_data=name if ok else None)

    def factory():
        return SMTP(recorder, hostname="127.0.0.1",
                    tls_context=context if args.tls == "starttls" else None,
                    require_starttls=False,
                    authenticator=authenticator,
                    auth_required=bool(args.login),
                    # An implicit TLS connection is not known to aiosmtpd as
                    # TLS: it would hide AUTH there.
                    auth_require_tls=args.tls == "starttls")

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, "127.0.0.1", 0, ssl=context if args.tls == "implicit" else None))
    peerlib.end_with_parent(peerlib.hard_exit, args.lifetime)
    peerlib.announce(server.sockets[0].getsockname()[1])
    loop.run_forever()


if __name__ == "__main__":
    main()
