"""A loopback proxy in front of a plan server that cuts one connection.

It forwards every connection to --target (a port on 127.0.0.1) both ways.
A line on its standard input arms it for the next connection it accepts:

  "REQUEST <n>"  the server gets the first <n> bytes of the client's
                 request, then both sides are closed: the server never
                 sees the whole request.
  "ANSWER <n>"   the client's bytes all go through and the client gets the
                 first <n> bytes of the server's answer; when the server
                 sends more (it has taken the request and answers it), both
                 sides are closed before the client sees any of that.

Each armed line is acknowledged with "ARMED", each cut reported with "CUT".
An empty line or the end of standard input ends the proxy.
"""
import select
import socket
import sys
import threading

import peerlib

LOCK = threading.Lock()
ARMED = []  # the rule for the next connection: (kind, n)


def say(text):
    with LOCK:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


def serve(client, target, rule):
    try:
        server = socket.create_connection(("127.0.0.1", target), timeout=10)
    except OSError:
        client.close()
        return
    sent = 0      # client bytes forwarded
    answered = 0  # server bytes forwarded
    try:
        sockets = [client, server]
        while True:
            readable, _, _ = select.select(sockets, [], [], 120)
            if not readable:
                return
            for source in readable:
                data = source.recv(65536)
                if not data:
                    return
                if source is client:
                    if rule and rule[0] == "REQUEST" and sent + len(data) >= rule[1]:
                        server.sendall(data[:rule[1] - sent])
                        say("CUT")
                        return
                    sent += len(data)
                    server.sendall(data)
                else:
                    if rule and rule[0] == "ANSWER" and answered + len(data) > rule[1]:
                        client.sendall(data[:rule[1] - answered])
                        say("CUT")
                        return
                    answered += len(data)
                    client.sendall(data)
    except OSError:
        pass
    finally:
        for s in (client, server):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()


def main():
    parser = peerlib.base_arguments(__doc__)
    parser.add_argument("--target", type=int, required=True,
                        help="the plan server's port on 127.0.0.1")
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def commands():
        for line in sys.stdin:
            words = line.split()
            if not words:
                break
            if len(words) == 2 and words[0] in ("REQUEST", "ANSWER") and words[1].isdigit():
                with LOCK:
                    ARMED.append((words[0], int(words[1])))
                say("ARMED")
        peerlib.hard_exit()

    threading.Thread(target=commands, daemon=True).start()
    timer = threading.Timer(args.lifetime, peerlib.hard_exit)
    timer.daemon = True
    timer.start()
    peerlib.announce(listener.getsockname()[1])
    while True:
        client, _ = listener.accept()
        with LOCK:
            rule = ARMED.pop(0) if ARMED else None
        threading.Thread(target=serve, args=(client, args.target, rule), daemon=True).start()


if __name__ == "__main__":
    main()
