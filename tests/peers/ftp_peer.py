#!/usr/bin/python3
"""Loopback FTP (and with --cert FTPS, explicit TLS) server for tests.

Serves --root to one user (--user NAME:PASSWORD) with every right. Passive
data connections only, on ports the system picks on 127.0.0.1.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402
import logging  # noqa: E402


def main():
    parser = peerlib.base_arguments("loopback FTP peer")
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="ftpuser:ftppass")
    parser.add_argument("--tls-required", action="store_true",
                        help="with --cert: refuse logins without TLS")
    args = parser.parse_args()
    from pyftpdlib.log import config_logging
    config_logging(level=logging.DEBUG if os.environ.get("PEER_DEBUG") else logging.ERROR)

    name, password = args.user.split(":", 1)
    authorizer = DummyAuthorizer()
    authorizer.add_user(name, password, args.root, perm="elradfmwMT")
    if args.cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = args.cert
        handler.keyfile = args.key or args.cert
        handler.tls_control_required = args.tls_required
        handler.tls_data_required = args.tls_required
        # The data connections of this server fail on TLS 1.3 session
        # tickets: it speaks TLS 1.2 (what clients must accept at least).
        from OpenSSL import SSL
        handler.ssl_options = (handler.ssl_options or 0) | SSL.OP_NO_TLSv1_3
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    # A wrong password is answered at once, not after the usual pause.
    handler.auth_failed_timeout = 0.05
    handler.masquerade_address = None
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 64
    peerlib.end_with_parent(peerlib.hard_exit, args.lifetime)
    peerlib.announce(server.socket.getsockname()[1])
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
