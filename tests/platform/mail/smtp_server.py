"""A real SMTP server on loopback for the mail tests.

Prints its port on the first line of stdout, then serves until stdin closes.
Every accepted message is written to FOLDER as NAME.json (envelope and the parsed
message) and NAME.bin (the attachment's bytes). Recipients containing "refuse"
are refused. With --user/--password the server requires a login; each message
records whether that login came over TLS. "starttls" requires STARTTLS,
"starttls-offered" only offers it, "starttls-refused" offers it and answers
it "454". Every login tried is noted in FOLDER/logins.txt, one a line: the
user name and whether it came over TLS.
With --silent it accepts connections and never answers; with --greet LINE it
sends LINE to every connection and hangs up (a busy server's 421, or a service
that is no mail server).
--refuse-data CODE refuses each message after its data with that code,
--refuse-mail CODE each MAIL FROM.
With --stall STAGE it answers nothing from STAGE on and prints "stalled" once
a connection got there: "greeting" (connected, no greeting), "after-354" (the
DATA command answered, the message never read), "after-data" (the whole
message read, its final dot never answered). Nothing is ever received.
"""
import argparse
import email
import email.policy
import json
import os
import socket
import ssl
import sys
import uuid

p = argparse.ArgumentParser()
p.add_argument("--folder", required=True)
p.add_argument("--tls", choices=["none", "implicit", "starttls", "starttls-offered", "starttls-refused"], default="none")
p.add_argument("--cert")
p.add_argument("--key")
p.add_argument("--user")
p.add_argument("--password")
p.add_argument("--silent", action="store_true")
p.add_argument("--greet")
p.add_argument("--refuse-data", type=int)
p.add_argument("--refuse-mail", type=int)
p.add_argument("--stall", choices=["greeting", "after-354", "after-data"])
a = p.parse_args()


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


if a.silent:
    srv = socket.socket()
    srv.bind(("127.0.0.1", 0))
    srv.listen(5)
    print(srv.getsockname()[1], flush=True)
    sys.stdin.read()
    sys.exit(0)

if a.stall:
    import threading

    srv = socket.socket()
    # A small window: a server that stops reading soon stops the sender too.
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    srv.bind(("127.0.0.1", 0))
    srv.listen(5)
    held = []

    def stalled():
        print("stalled", flush=True)

    def serve(conn):
        held.append(conn)
        if a.stall == "greeting":
            stalled()
            return
        conn.sendall(b"220 stall ESMTP\r\n")
        f = conn.makefile("rb")
        while True:
            line = f.readline()
            if not line:
                return
            verb = line[:4].upper()
            if verb != b"DATA":
                conn.sendall(b"250 OK\r\n")
                continue
            conn.sendall(b"354 End data with <CR><LF>.<CR><LF>\r\n")
            if a.stall == "after-354":
                stalled()
                return
            while f.readline() not in (b".\r\n", b""):
                pass
            stalled()
            return

    def accept():
        while True:
            conn, _ = srv.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print(srv.getsockname()[1], flush=True)
    sys.stdin.read()
    sys.exit(0)

if a.greet:
    import threading

    srv = socket.socket()
    srv.bind(("127.0.0.1", 0))
    srv.listen(5)

    def greet():
        while True:
            conn, _ = srv.accept()
            conn.sendall(a.greet.encode() + b"\r\n")
            conn.close()

    threading.Thread(target=greet, daemon=True).start()
    print(srv.getsockname()[1], flush=True)
    sys.stdin.read()
    sys.exit(0)

REFUSALS = {
    552: "552 5.3.4 Message size exceeds fixed limit",
    554: "554 5.7.1 Message rejected: content policy",
}

from aiosmtpd.controller import Controller  # noqa: E402
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, syntax  # noqa: E402


class RefusingStartTls(SMTP):
    """Offers STARTTLS in its EHLO, then refuses it as a server whose TLS is out of order."""

    @syntax("STARTTLS", when="tls_context")
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class RefusingController(Controller):
    def factory(self):
        return RefusingStartTls(self.handler, **self.SMTP_kwargs)


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if a.refuse_mail:
            return REFUSALS.get(a.refuse_mail, "%d 5.0.0 Refused" % a.refuse_mail)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "refuse" in address:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if a.refuse_data:
            return REFUSALS.get(a.refuse_data, "%d 5.0.0 Refused" % a.refuse_data)
        name = os.path.join(a.folder, uuid.uuid4().hex)
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = msg.get_body(("html",))
        out = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "authenticated": bool(session.authenticated),
            "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
            "login_over_tls": getattr(session, "login_over_tls", None),
            "tls": over_tls(session),
            "from": str(msg["from"]),
            "to": str(msg["to"]),
            "subject": str(msg["subject"]),
            "html": body.get_content() if body is not None else None,
            "html_charset": body.get_content_charset() if body is not None else None,
            "attachments": [],
            "attachment_types": [],
        }
        for i, part in enumerate(msg.iter_attachments()):
            data = part.get_payload(decode=True)
            with open("%s.%d.bin" % (name, i), "wb") as f:
                f.write(data)
            out["attachments"].append(part.get_filename())
            out["attachment_types"].append(part.get_content_type())
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(out, f, ensure_ascii=False)
        os.rename(name + ".tmp", name + ".json")
        return "250 Message accepted"


def over_tls(session):
    # aiosmtpd notes the TLS of a STARTTLS upgrade only; SMTPS is TLS throughout.
    return a.tls == "implicit" or session.ssl is not None


def authenticator(server, session, envelope, mechanism, auth_data):
    session.login_over_tls = over_tls(session)
    login = auth_data.login.decode() if isinstance(auth_data, LoginPassword) else "?"
    with open(os.path.join(a.folder, "logins.txt"), "a", encoding="utf-8") as f:
        f.write("%s %s\n" % (login, "tls" if session.login_over_tls else "clear"))
    if isinstance(auth_data, LoginPassword):
        if auth_data.login.decode() == a.user and auth_data.password.decode() == a.password:
            return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)


ctx = None
if a.tls != "none":
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)

kwargs = {}
if a.user:
    kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=False)
if a.tls == "implicit":
    kwargs["ssl_context"] = ctx
elif a.tls == "starttls":
    kwargs.update(tls_context=ctx, require_starttls=True)
elif a.tls in ("starttls-offered", "starttls-refused"):
    kwargs.update(tls_context=ctx, require_starttls=False)

port = free_port()
controller_class = RefusingController if a.tls == "starttls-refused" else Controller
controller = controller_class(Handler(), hostname="127.0.0.1", port=port, **kwargs)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
