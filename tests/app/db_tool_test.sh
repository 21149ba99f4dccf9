#!/usr/bin/env bash
# End-to-end test of sentrel-db on the host's files: pack then unpack returns the
# source byte for byte, and bad input gets a one-line error naming the file, a
# non-zero exit code and no output file.
# Usage: db_tool_test.sh <sentrel-db> <sample source> <scratch folder>
set -u
tool=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <expected exit code> <arguments...>: leaves the error output in $work/err
run() {
  local expected=$1; shift
  "$tool" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  [ "$code" -eq "$expected" ] || fail "sentrel-db $* exited $code, expected $expected: $(cat "$work/err")"
}

same() { cmp -s "$1" "$2" || fail "$1 and $2 differ"; }

# Round trips, and the text that the program writes back after a partial update.
run 0 pack "$source" "$work/files.dat"
run 0 unpack "$work/files.dat" "$work/unpacked.txt"; same "$source" "$work/unpacked.txt"
run 0 unpack "$work/files.dat"; same "$source" "$work/out"
run 0 encode "$source" "$work/encoded.bin"
run 0 decode "$work/encoded.bin" "$work/decoded.txt"; same "$source" "$work/decoded.txt"
run 0 unpack "$work/encoded.bin" "$work/from-text.txt"; same "$source" "$work/from-text.txt"
run 0 lint "$source"
# Packing over an existing file replaces it.
run 0 pack "$source" "$work/files.dat"; run 0 unpack "$work/files.dat" "$work/again.txt"; same "$source" "$work/again.txt"

# An output that is a folder is refused and left alone, and a file named like a scratch file keeps its bytes.
mkdir -p "$work/out-folder"
echo "the user's own" >"$work/kept.dat.partial"
for command in pack encode; do
  run 1 "$command" "$source" "$work/out-folder"
  [ -d "$work/out-folder" ] || fail "sentrel-db $command replaced the folder"
  grep -qF "$work/out-folder: is a folder" "$work/err" || fail "sentrel-db $command: $(cat "$work/err")"
done
run 0 pack "$source" "$work/kept.dat"
[ "$(cat "$work/kept.dat.partial")" = "the user's own" ] || fail "pack overwrote kept.dat.partial"

# Bad input: one error line that names the input, exit code 1, no output file.
head -c $(( $(wc -c <"$work/files.dat") / 2 )) "$work/files.dat" >"$work/cut.dat"
: >"$work/empty.dat"
printf 'too short a date line\r\n[Start]\r\n[N]:x.exe\r\n_end\r\n' >"$work/bad-layout.txt"
while read -r command input; do
  output="$work/output-of-$command-$(basename "$input")"
  run 1 "$command" "$input" "$output"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$input" "$work/err" ||
    fail "sentrel-db $command $input: expected one error line naming the file, got: $(cat "$work/err")"
  [ -z "$(ls "$work" | grep -F "$(basename "$output")")" ] || fail "sentrel-db $command $input left an output file"
done <<LIST
unpack $work/missing.dat
unpack $source
unpack $work/empty.dat
unpack $work/cut.dat
pack $work/missing.txt
pack $work/bad-layout.txt
decode $work/missing.bin
LIST

# Lint: a line number and a message per problem, exit code 1.
printf 'Sample database 2024-06-01, Upd 1\r\n[Win32Root]\r\n[N]:Sub\\\r\n/ABC/[D]::\r\n_end\r\n' >"$work/lint.txt"
run 1 lint "$work/lint.txt"
grep -q "lint.txt:3: .*root folder itself" "$work/out" || fail "lint did not report line 3: $(cat "$work/out")"
grep -q "lint.txt:4: .*32 lower-case hex" "$work/out" || fail "lint did not report line 4: $(cat "$work/out")"

# publish: the update tree from two versions, the second one line longer; a step that goes
# back in its ", Upd " number is refused with one line naming the source, and writes nothing.
body='[Start]\r\n[Demo.A]:%%%%WinTemp%%%%\\a-dropper-with-a-long-name.exe\r\n[Demo.B]:%%%%WinTemp%%%%\\b-dropper-with-a-long-name.exe\r\n'
printf "Published database 2026-12, Upd 7\r\n${body}_end\r\n" >"$work/v7.txt"
printf "Published database 2026-12, Upd 8\r\n$body[Demo.C]:%%%%WinTemp%%%%\\c-dropper-with-a-much-longer-name.exe\r\n_end\r\n" >"$work/v8.txt"
printf 'MZ program' >"$work/senxt.exe"
run 0 publish --program "$work/senxt.exe" --upload-offer "$work/v7.txt" "$work/v8.txt" "$work/tree"
printf 'Sentrel Pro\r\nPublished database 2026-12, Upd 8\r\nSentrel Pro v7 - SE (Build date: 20.10.2011)\r\nPublished database 2026-12, Upd 8\r\n1\r\n7\r\n' >"$work/list.expected"
same "$work/list.expected" "$work/tree/updr2/list.htm"
run 0 unpack "$work/tree/updr2/files2.htm" "$work/files2.txt"; same "$work/v8.txt" "$work/files2.txt"
same "$work/senxt.exe" "$work/tree/updr2/senxt.htm"
[ -f "$work/tree/updr2/upd/8.htm" ] || fail "publish wrote no updr2/upd/8.htm"
run 1 publish "$work/v8.txt" "$work/v7.txt" "$work/tree2"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$work/v7.txt: its date line's \", Upd \" number 7 is not above" "$work/err" ||
  fail "publish of falling numbers: $(cat "$work/err")"
[ ! -e "$work/tree2" ] || fail "a refused publish made its folder"

# Language files: the English template packs and unpacks byte for byte, and the shipped
# German source passes the check; a source whose last message ends it is refused and writes
# nothing.
run 0 lang template "$work/en.txt"
run 0 lang lint "$work/en.txt"
run 0 lang pack "$work/en.txt" "$work/en.vlng"
run 0 lang unpack "$work/en.vlng"; same "$work/en.txt" "$work/out"
run 0 lang lint "$(dirname "$0")/../../data/Deutsch.txt"
# Up to the optional section: the last message is then the file's last line.
sed -n '/^more():/q;p' "$work/en.txt" >"$work/short.txt"
run 1 lang pack "$work/short.txt" "$work/short.vlng"
grep -qF "from message 179 on the program reads \"_end\"" "$work/err" || fail "short source: $(cat "$work/err")"
[ ! -e "$work/short.vlng" ] || fail "a refused language source was packed"

# A step whose piece would be too small to send is named with the reason, and no empty
# list of partial updates is printed.
printf "Published database 2026-12, Upd 8\r\n$body[Demo.C]:x\r\n_end\r\n" >"$work/v8-small.txt"
run 0 publish "$work/v7.txt" "$work/v8-small.txt" "$work/tree3"
grep -qx "partial updates: none" "$work/out" || fail "publish listed no partial updates unclearly: $(cat "$work/out")"
grep -q "^no partial update for 8: its piece would be [0-9]* bytes, and the program takes none under 100$" "$work/out" ||
  fail "publish did not say why step 8 has no partial update: $(cat "$work/out")"

# Usage errors exit with 2.
run 2 pack "$source"
run 2 unpack
run 2 publish "$work/v7.txt"
run 2 lang
run 2 lang pack "$work/en.txt"

[ "$failures" -eq 0 ] || exit 1
echo "sentrel-db end-to-end: all passed"
