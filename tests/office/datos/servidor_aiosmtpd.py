# A mail server for the SMTP sender's tests: aiosmtpd on 127.0.0.1 with STARTTLS required or
# implicit TLS, checking one user name and password. Prints its port, then serves until its
# standard input closes. Each received message is read back with Python's email package and
# written as JSON to the output file.
import email
import json
import socket
import ssl
import sys
from email import policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

modo, cert, key, salida, usuario, clave = sys.argv[1:7]


class Manejador:
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content or envelope.content, policy=policy.default)
        adjuntos = [[p.get_filename(), p.get_payload(decode=True).hex()] for p in msg.iter_attachments()]
        cuerpo = msg.get_body(("plain",))
        with open(salida, "w", encoding="utf-8") as f:
            json.dump({
                "sobre_de": envelope.mail_from,
                "sobre_para": envelope.rcpt_tos,
                "asunto": str(msg["subject"]),
                "de": str(msg["from"]),
                "para": str(msg["to"]),
                "tiene_bcc": msg["bcc"] is not None,
                "adjuntos": adjuntos,
                "cuerpo": cuerpo.get_content() if cuerpo is not None else None,
                "autenticado": bool(session.authenticated),
                "texto": (envelope.original_content or envelope.content).decode("utf-8", "replace"),
            }, f, ensure_ascii=False)
        return "250 OK"


def autenticador(server, session, envelope, mechanism, datos):
    ok = isinstance(datos, LoginPassword) and datos.login.decode() == usuario and datos.password.decode() == clave
    return AuthResult(success=ok, handled=False)


ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, key)
s = socket.socket()
s.bind(("127.0.0.1", 0))
puerto = s.getsockname()[1]
s.close()
comunes = dict(hostname="127.0.0.1", port=puerto, authenticator=autenticador, auth_required=True)
if modo == "starttls":
    c = Controller(Manejador(), tls_context=ctx, require_starttls=True, **comunes)
else:
    # With implicit TLS the server cannot see the wrapping: it must not ask for STARTTLS first.
    c = Controller(Manejador(), ssl_context=ctx, auth_require_tls=False, **comunes)
c.start()
print(puerto, flush=True)
sys.stdin.read()
c.stop()
