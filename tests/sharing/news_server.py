#!/usr/bin/python3
"""HTTPS server for the news tests: makes a test CA and a server certificate of the asked kind in
a temporary folder, serves one page for one request on 127.0.0.1 (ephemeral port), then exits.

  news_server.py DIR KIND PAGE     KIND: good | wronghost | selfsigned | expired

Prints "PORT <n>" and then "CA <path>" before serving. Gives up after 10 seconds."""
import datetime
import http.server
import ssl
import sys
from pathlib import Path

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def name(text):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])


def certificate(subject, key, issuer, issuer_key, host, start, end, ca=False):
    builder = (x509.CertificateBuilder()
               .subject_name(name(subject)).issuer_name(name(issuer))
               .public_key(key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(start).not_valid_after(end)
               .add_extension(x509.BasicConstraints(ca=ca, path_length=None), critical=True))
    if host:
        builder = builder.add_extension(x509.SubjectAlternativeName([x509.DNSName(host)]), critical=False)
    return builder.sign(issuer_key, hashes.SHA256())


def pem(cert):
    return cert.public_bytes(serialization.Encoding.PEM)


def main():
    folder, kind, page = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3]).read_bytes()
    folder.mkdir(parents=True, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)
    day = datetime.timedelta(days=1)
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca = certificate("Apsis Test CA", ca_key, "Apsis Test CA", ca_key, None, now - day, now + day, ca=True)
    key = ec.generate_private_key(ec.SECP256R1())
    host = "wrong.example" if kind == "wronghost" else "localhost"
    if kind == "selfsigned":
        cert = certificate(host, key, host, key, host, now - day, now + day)
    elif kind == "expired":
        cert = certificate(host, key, "Apsis Test CA", ca_key, host, now - 3 * day, now - 2 * day)
    else:
        cert = certificate(host, key, "Apsis Test CA", ca_key, host, now - day, now + day)
    (folder / "ca.pem").write_bytes(pem(ca))
    (folder / "server.pem").write_bytes(pem(cert))
    (folder / "server.key").write_bytes(key.private_bytes(
        serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))

    class Page(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Page)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(folder / "server.pem", folder / "server.key")
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.timeout = 10
    print("PORT", server.server_address[1], flush=True)
    print("CA", folder / "ca.pem", flush=True)
    server.handle_request()


if __name__ == "__main__":
    main()
