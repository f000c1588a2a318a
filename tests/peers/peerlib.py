"""Common ground of the loopback peers the tests start.

Every peer listens on 127.0.0.1 with a port the system picks, writes
"PORT <n>" on its standard output once it accepts connections, and ends when
its standard input closes (the test that started it went away) or when its
lifetime runs out, whichever comes first. Nothing here talks to any address
but 127.0.0.1.
"""
import argparse
import os
import ssl
import sys
import threading


def base_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--lifetime", type=float, default=900.0,
                        help="seconds after which the peer ends on its own")
    parser.add_argument("--cert", help="PEM certificate: serve TLS with it")
    parser.add_argument("--key", help="PEM key of --cert")
    return parser


def server_tls_context(args):
    """A TLS context for the server side, or None without --cert."""
    if not args.cert:
        return None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key or args.cert)
    return context


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


def end_with_parent(stop, lifetime):
    """Calls stop() when standard input closes or the lifetime ends."""
    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:
            pass
        stop()

    threading.Thread(target=watch_stdin, daemon=True).start()
    timer = threading.Timer(lifetime, stop)
    timer.daemon = True
    timer.start()


def hard_exit():
    sys.stdout.flush()
    os._exit(0)
