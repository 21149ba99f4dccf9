#!/usr/bin/env bash
# The log upload through WinINet under Wine, against a receiver on a free loopback port
# (upload_receiver.py, started and stopped by its pid) that stores each request. Checked:
# the request line and headers, the multipart body line by line, the "file" field decoded
# and compared with SendLog.txt byte for byte, the boxes and the offer flag; then no
# receiver at all, and a receiver that answers 500: both are failed uploads that keep the flag.
# Usage: upload_test.sh <wine-run.sh> <upload_probe.exe> <scratch folder>
set -u
wine=$1 probe=$2 work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
receiver_pid=

start_receiver() {  # STATUS: sets port and receiver_pid
  rm -f "$work/port" "$work"/request-*
  python3 "$here/upload_receiver.py" "$work" "$work/port" "$1" &
  receiver_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(cat "$work/port" 2>/dev/null)
  [ -n "$port" ] || fail "the receiver did not start"
}
stop_receiver() {
  [ -n "$receiver_pid" ] && kill "$receiver_pid" 2>/dev/null && wait "$receiver_pid" 2>/dev/null
  receiver_pid=
}
trap stop_receiver EXIT
# The probe copies itself nowhere: SendLog.txt lands beside it, in the build folder.
probe_run() {  # URL
  "$wine" "$probe" "$1" >"$work/out" 2>"$work/err" || fail "upload_probe exited $?: $(cat "$work/err")"
  tr -d '\r' <"$work/out" >"$work/out.txt"
}
has() { grep -qxF -- "$1" "$work/out.txt" || fail "$2: no line [$1] in: $(cat "$work/out.txt")"; }

# A receiver that takes the log.
start_receiver 200
probe_run "http://127.0.0.1:$port"
has "box: Information: Log file successfully sent, Thank you!" "sent"
has "status: Log sent..." "sent"
has "result: sent" "sent"
has "flag: clear" "sent"
sendlog_windows=$(sed -n 's/^sendlog: //p' "$work/out.txt")
sendlog=$("$wine" winepath -u "$sendlog_windows" 2>/dev/null | tr -d '\r')
[ -f "$sendlog" ] || fail "SendLog.txt is not at $sendlog_windows"
python3 - "$work/request-1.json" "$work/request-1.body" "$sendlog" <<'PY' || fail "the request is not as laid down"
import base64, json, re, sys
meta = json.load(open(sys.argv[1]))
body = open(sys.argv[2], "rb").read()
sendlog = open(sys.argv[3], "rb").read()
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)
headers = {k.lower(): v for k, v in meta["headers"]}
check(meta["method"] == "POST", "method %s" % meta["method"])
check(meta["path"] == "/uploads.php", "path %s" % meta["path"])
check(meta["version"] == "HTTP/1.0", "version %s" % meta["version"])
check(headers.get("user-agent") == "tiehttp", "user agent %r" % headers.get("user-agent"))
check(headers.get("content-type") == "multipart/form-data; boundary=-----------------------------7cf87224d2020a",
      "content type %r" % headers.get("content-type"))
boundary = b"-------------------------------7cf87224d2020a"
check(body.endswith(b"\r\n"), "the body ends with CR LF")
lines = body.split(b"\r\n")[:-1]
expected_heads = [boundary, b'Content-Disposition: form-data; name="filename"', b""]
check(lines[:3] == expected_heads, "the filename part's head: %r" % lines[:3])
check(re.fullmatch(rb"uploads/[^\\/]*\d{1,4}\.txt", lines[3]) is not None, "the upload name %r" % lines[3])
check(lines[4:7] == [boundary, b'Content-Disposition: form-data; name="file"', b""],
      "the file part's head: %r" % lines[4:7])
check(lines[8:] == [boundary + b"--"], "the closing line: %r" % lines[8:])
encoded = lines[7]
pieces = encoded.split(b"\r")
check(pieces[-1] == b"" or len(pieces[-1]) < 64, "a carriage return after every 64th character")
check(all(len(p) == 64 for p in pieces[:-1]), "groups of 64 characters: %r" % [len(p) for p in pieces])
check(base64.b64decode(encoded.replace(b"\r", b"")) == sendlog, "the file field decodes to SendLog.txt byte for byte")
log_lines = sendlog.split(b"\r\n")
check(log_lines[-1] == b"" and len(log_lines) == 6, "SendLog.txt: five lines, each ended by CR LF: %r" % log_lines)
check(log_lines[:2] == [b"!Infected c:\\temp\\caf\xe9.exe", b"!Infected c:\\users\\probe\\dropper.exe"],
      "the statistics sorted in: %r" % log_lines[:2])
for p in problems:
    print("request: " + p)
sys.exit(1 if problems else 0)
PY
stop_receiver

# Nobody listens on that port any more: the upload fails and the flag stays set.
probe_run "http://127.0.0.1:$port"
has "box: Error: Cannot send log file!" "no receiver"
has "status: Log error..." "no receiver"
has "flag: set" "no receiver"

# A server error is no delivery.
start_receiver 500
probe_run "http://127.0.0.1:$port"
[ -f "$work/request-1.body" ] || fail "the request did not reach the receiver that answers 500"
has "box: Error: Cannot send log file!" "status 500"
has "result: failed" "status 500"
has "flag: set" "status 500"
stop_receiver

[ "$failures" -eq 0 ] && echo "log upload: all passed"
exit $((failures > 0))
