#!/usr/bin/env python3
"""A small HTTP receiver for the log upload test: listens on a free port of 127.0.0.1,
writes the port to PORT-FILE, and stores each request as request-N.json (method, path,
version, headers) and request-N.body in FOLDER. It answers every request with STATUS.
Usage: upload_receiver.py FOLDER PORT-FILE STATUS"""
import http.server
import json
import os
import sys

folder, port_file, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
count = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_POST(self):
        global count
        count += 1
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        base = os.path.join(folder, "request-%d" % count)
        with open(base + ".body", "wb") as out:
            out.write(body)
        with open(base + ".json", "w") as out:
            json.dump({"method": self.command, "path": self.path, "version": self.request_version,
                       "headers": [[k, v] for k, v in self.headers.items()]}, out)
        answer = b"thank you"
        self.send_response(status)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    do_GET = do_POST

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".new", "w") as out:
    out.write(str(server.server_address[1]))
os.replace(port_file + ".new", port_file)
server.serve_forever()
