#!/usr/bin/env python3
"""Local stand-ins for the advertising framework's two remote services, on loopback only.

  IP-location service   HTTPS GET /getIp            answers a fixed place text
  data centre           HTTP  GET /api/index/params answers "GG<n>GD<m>" per package

Start it, then run the game with the settings it prints, for example:

  python3 tools/dev-services/ad_services.py --city 深圳市 --switch com.a=GG3GD0
  ./build/nightchase --set ads.paramIndex=6 --set ads.ipLocationHost=127.0.0.1:8443 \
      --set ads.dataCentreHost=127.0.0.2 --set net.caFile=/tmp/ad-services/cert.pem

The certificate is self-signed for 127.0.0.1 and made with the openssl command in --dir.
Stops on Ctrl-C, or by itself after --seconds (default 3600).
"""
import argparse
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", key, "-out", cert, "-days", "30", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=critical,CA:TRUE"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def location_handler(city):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path.split("?")[0] != "/getIp":
                self.send_error(404)
                return
            body = json.dumps({"ip": "127.0.0.1", "city": city}, ensure_ascii=False).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            sys.stderr.write("ip-location: " + fmt % args + "\n")
    return Handler


def data_centre_handler(switches, default):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            if url.path != "/api/index/params":
                self.send_error(404)
                return
            query = urllib.parse.parse_qs(url.query)
            package = query.get("pkm", [""])[0]
            body = switches.get(package, default).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            sys.stderr.write("data-centre: " + fmt % args + "\n")
    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--city", default="拉萨市", help="place text the IP-location service returns")
    parser.add_argument("--location-port", type=int, default=8443)
    parser.add_argument("--data-centre-host", default="127.0.0.2", help="a 127.0.0.x address (port 15855 is fixed)")
    parser.add_argument("--switch", action="append", default=[], metavar="PACKAGE=ANSWER",
                        help="data-centre answer for a package, e.g. com.a=GG3GD0 (repeatable)")
    parser.add_argument("--default-answer", default="GG3GD0")
    parser.add_argument("--dir", default="/tmp/ad-services", help="folder for the certificate")
    parser.add_argument("--seconds", type=float, default=3600)
    args = parser.parse_args()

    if not args.data_centre_host.startswith("127."):
        parser.error("the stand-ins listen on loopback addresses only")
    switches = {}
    for item in args.switch:
        package, _, answer = item.partition("=")
        switches[package] = answer
    os.makedirs(args.dir, exist_ok=True)
    cert, key = make_certificate(args.dir)

    location = http.server.ThreadingHTTPServer(("127.0.0.1", args.location_port), location_handler(args.city))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    location.socket = context.wrap_socket(location.socket, server_side=True)
    centre = http.server.ThreadingHTTPServer((args.data_centre_host, 15855), data_centre_handler(switches, args.default_answer))

    for server in (location, centre):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("--set ads.ipLocationHost=127.0.0.1:%d --set ads.dataCentreHost=%s --set net.caFile=%s"
          % (args.location_port, args.data_centre_host, cert), flush=True)
    try:
        time.sleep(args.seconds)
    except KeyboardInterrupt:
        pass
    for server in (location, centre):
        server.shutdown()


if __name__ == "__main__":
    main()
