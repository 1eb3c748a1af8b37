#!/usr/bin/python3
"""A local FTP server for the upload tests (pyftpdlib).

Listens on 127.0.0.1 on a free port, prints "LISTENING <port>" once it accepts connections, and
keeps what it receives under <folder>/root (the user's home). Every upload is made in the home
folder or below it.
  --user USER:PW  the one account it accepts (default "web:secreto")
  --cert FILE     explicit TLS (AUTH TLS) with this certificate and key, required for the
                  control and the data connections; without it the server speaks plain FTP only
  --mute          accepts connections and never answers anything (a hung server)
Runs until killed.
"""
import argparse
import os
import socket
import sys


def mute():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    print("LISTENING %d" % s.getsockname()[1], flush=True)
    held = []
    while True:
        c, _ = s.accept()
        held.append(c)  # kept open, never written to


def main():
    a = argparse.ArgumentParser()
    a.add_argument("folder")
    a.add_argument("--user", default="web:secreto")
    a.add_argument("--cert")
    a.add_argument("--mute", action="store_true")
    o = a.parse_args()
    if o.mute:
        mute()
        return
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.servers import FTPServer
    import logging
    logging.basicConfig(level=logging.CRITICAL)

    home = os.path.join(o.folder, "root")
    os.makedirs(home, exist_ok=True)
    user, pw = o.user.split(":", 1)
    auth = DummyAuthorizer()
    auth.add_user(user, pw, home, perm="elradfmwMT")
    if o.cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            # libcurl starts the TLS handshake of a data connection as soon as it is made, before
            # the transfer command; pyftpdlib would take those early bytes for a hang-up and close
            # the connection. Until the transfer starts, the handshake is let through instead.
            def readable(self):
                if not self.receive and not self._initialized:
                    return self._ssl_accepting or self._ssl_want_read
                return super().readable()

        class Handler(TLS_FTPHandler):
            dtp_handler = DataHandler

        handler = Handler
        # TLS 1.2 at most: under TLS 1.3 the server's session tickets on a data connection stay
        # unread by the client, whose close then resets the connection, and pyftpdlib reports a
        # transfer cut short by that reset as complete.
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
        context.use_certificate_chain_file(o.cert)
        context.use_privatekey_file(o.cert)
        handler.ssl_context = context
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        from pyftpdlib.handlers import FTPHandler
        handler = FTPHandler
    handler.authorizer = auth
    handler.auth_failed_timeout = 0.1
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("LISTENING %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
