#!/usr/bin/env bash
# The test update server itself: it serves the files byte for byte to the program's own
# request, each fault does what the Wine tests count on (a length announced apart from
# the bytes sent, a trickling body, no answer), a fault taken away is gone, and stop
# leaves no nginx of this folder behind. Skipped (77) on a machine without nginx.
# Usage: update_server_test.sh <update-server.sh> <scratch folder>
set -u
server=$1 work=$2
[ -x /usr/sbin/nginx ] || exit 77
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

url=$(bash "$server" start "$work") || {
  echo "FAIL: the server does not start"
  exit 1
}
trap 'bash "$server" stop "$work"' EXIT
port=${url##*:}
pid=$(cat "$work/nginx.pid")

# GET PATH as the program asks for it; the raw answer in $work/answer, the seconds it took in $took.
get() {
  local began=$SECONDS
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.0\r\nAccept: */*\r\nUser-Agent: UtilMind HTTPGet\r\nPragma: no-cache\r\n\r\n' "$1" >&3
  timeout "${2:-20}" cat <&3 >"$work/answer"
  exec 3<&-
  took=$((SECONDS - began))
}
announced() { tr -d '\r' <"$work/answer" | sed -n 's/^Content-Length: //p' | tr '\n' ' ' | sed 's/ $//'; }
body_bytes() {
  local head
  head=$(LC_ALL=C awk 'BEGIN { RS = "\r\n\r\n" } { print length($0) + 4; exit }' "$work/answer")
  echo $(($(stat -c %s "$work/answer") - head))
}

mkdir -p "$work/www/updr2/upd"
printf 'Sentrel Pro\r\n01.05.2024, Upd 41\r\n' >"$work/www/updr2/list.htm"
head -c 30000 /dev/urandom >"$work/www/updr2/files2.htm"
head -c 6000 /dev/urandom >"$work/www/updr2/upd/42.htm"

get /updr2/files2.htm
[ "$(announced)" = 30000 ] || fail "files2.htm announced as $(announced)"
tail -c 30000 "$work/answer" | cmp -s - "$work/www/updr2/files2.htm" || fail "files2.htm not served byte for byte"

# A length announced apart from what is sent, both ways.
for case in "100 30000" "50000 30000"; do
  set -- $case
  bash "$server" fault "$work" /updr2/files2.htm announce "$1" || fail "announce $1 not set"
  get /updr2/files2.htm
  [ "$(announced)" = "$1" ] || fail "announce $1: the answer announces '$(announced)'"
  [ "$(body_bytes)" = "$2" ] || fail "announce $1: $(body_bytes) bytes sent, expected $2"
done

bash "$server" fault "$work" /updr2/upd/42.htm slow 2000 || fail "slow not set"
get /updr2/upd/42.htm
[ "$took" -ge 2 ] || fail "6000 bytes at 2000 a second came in $took s"
[ "$(body_bytes)" = 6000 ] || fail "the slow answer lost bytes: $(body_bytes)"

bash "$server" fault "$work" /updr2/list.htm hold || fail "hold not set"
get /updr2/list.htm 4
[ ! -s "$work/answer" ] || fail "a held request was answered: $(head -c 80 "$work/answer")"

bash "$server" clear "$work" || fail "clear failed"
get /updr2/files2.htm
[ "$(announced)" = 30000 ] || fail "after clear files2.htm announced as $(announced)"

bash "$server" stop "$work"
trap - EXIT
sleep 0.2
kill -0 "$pid" 2>/dev/null && fail "nginx $pid still runs after stop"
[ ! -e "$work/nginx.pid" ] || fail "the pid file stays after stop"

[ "$failures" -eq 0 ] && echo "update server: all checks passed"
exit $((failures > 0))
