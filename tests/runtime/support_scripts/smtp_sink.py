#!/usr/bin/python3
"""A mail server on loopback for the mail tests.

Every delivered message goes into its own numbered folder under --out:
  mail_from.txt   the envelope sender
  rcpt_tos.txt    the envelope recipients, one a line
  data.eml        the message as received
  and, read back by Python's own e-mail parser (a reader independent of the
  program's message writer):
  headers.txt     the header names present, one a line
  subject.txt     the decoded subject
  from.txt, to.txt, cc.txt   the decoded address headers
  body.txt        the decoded text part
  attachments.txt the decoded attachment file names, one a line, and
  attachment_N.bin (from 1) their decoded bytes.

The port the server listens on is written to --ready once it accepts
connections. With --user and --password the server requires that login;
each --reject names a recipient address the server refuses.
The server ends by itself after --lifetime seconds, so a test that dies
never leaves it behind.
"""

import argparse
import asyncio
import email
import email.policy
import os
import signal
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, out, reject):
        self.out = out
        self.reject = set(a.lower() for a in reject)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.reject:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        folder = os.path.join(self.out, str(self.count) + ".part")
        os.makedirs(folder)

        def write(name, data):
            mode = "wb" if isinstance(data, bytes) else "w"
            kwargs = {} if isinstance(data, bytes) else {"encoding": "utf-8", "newline": "\n"}
            with open(os.path.join(folder, name), mode, **kwargs) as f:
                f.write(data)

        raw = envelope.original_content or envelope.content
        write("mail_from.txt", envelope.mail_from)
        write("rcpt_tos.txt", "".join(r + "\n" for r in envelope.rcpt_tos))
        write("data.eml", raw)

        msg = email.message_from_bytes(raw, policy=email.policy.default)
        write("headers.txt", "".join(k + "\n" for k in msg.keys()))
        write("subject.txt", str(msg.get("Subject", "")))
        write("from.txt", str(msg.get("From", "")))
        write("to.txt", str(msg.get("To", "")))
        write("cc.txt", str(msg.get("Cc", "")))
        body = msg.get_body(preferencelist=("plain",))
        write("body.txt", body.get_content() if body is not None else "")
        names = []
        for i, part in enumerate(msg.iter_attachments(), start=1):
            names.append(part.get_filename() or "")
            write("attachment_%d.bin" % i, part.get_payload(decode=True))
        write("attachments.txt", "".join(n + "\n" for n in names))

        # The folder appears under its final name only when complete.
        os.rename(folder, os.path.join(self.out, str(self.count)))
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--reject", action="append", default=[], help="a recipient address to refuse")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if args.user is not None:
        kwargs = dict(authenticator=authenticate, auth_required=True, auth_require_tls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    sink = Sink(args.out, args.reject)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(sink, hostname="sink.test", **kwargs), "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    tmp = args.ready + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, args.ready)

    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.call_later(args.lifetime, loop.stop)
    loop.run_forever()
    server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
