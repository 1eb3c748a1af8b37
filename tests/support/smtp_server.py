#!/usr/bin/python3
"""A local SMTP server for the mail tests (aiosmtpd).

Listens on 127.0.0.1 on a free port, prints "LISTENING <port>" once it accepts connections, and
writes every message it receives to <folder>/<n>.json (mail_from, rcpt_tos, auth_user, data).
  --refuse ADDR   answers RCPT TO:<ADDR> with 550 (the others are accepted)
  --drop          closes the connection when the data phase ends, without a reply
  --auth USER:PW  offers AUTH LOGIN/PLAIN (without TLS) and accepts only that pair
Runs until killed.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, folder, refuse, drop):
        self.folder, self.refuse, self.drop, self.count = folder, refuse, drop, 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refuse:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.drop:
            server.transport.abort()
            return "421 closing"
        self.count += 1
        user = session.auth_data.decode() if session.authenticated and session.auth_data else None
        # The message as a mail reader sees it, parsed by Python's own email package.
        parsed = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = parsed.get_body(preferencelist=("plain",))
        attachments = [{"filename": part.get_filename(), "content_type": part.get_content_type(),
                        "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                       for part in parsed.iter_attachments()]
        with open(os.path.join(self.folder, "%d.json" % self.count), "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "auth_user": user,
                       "headers": {k: str(v) for k, v in parsed.items()},
                       "header_names": list(parsed.keys()),
                       "body": body.get_content() if body is not None else None,
                       "attachments": attachments,
                       "data": envelope.original_content.decode("utf-8", "replace")}, f)
        return "250 Message accepted"


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    a = argparse.ArgumentParser()
    a.add_argument("folder")
    a.add_argument("--refuse", action="append", default=[])
    a.add_argument("--drop", action="store_true")
    a.add_argument("--auth")
    o = a.parse_args()
    handler = Handler(o.folder, [r.lower() for r in o.refuse], o.drop)
    kwargs = {}
    if o.auth:
        user, pw = o.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == pw
            return AuthResult(success=ok, auth_data=auth_data.login if ok else None)
        kwargs = dict(authenticator=authenticator, auth_require_tls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(handler, hostname="tavtest.local", **kwargs), "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("LISTENING %d" % port, flush=True)
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
