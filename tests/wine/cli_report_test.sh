#!/usr/bin/env bash
# The full report log of a prepared Wine prefix through sentrel-cli, on a prefix of its
# own: a running program that a Run value starts, a program the database names (which the
# report's scan ends), a file in the user's Startup folder, a "load" line in Win.ini and a
# service. The report is checked part by part, the file against the JSON lines, and the
# short form with every part cleared; then the snapshot a report leaves, and report --diff
# after a new Run value and a changed file. What the test puts into the prefix is taken out again.
# Usage: cli_report_test.sh <wine-run.sh> <sentrel-cli.exe> <sentrel-db.exe> <sleeper.exe> <service.exe> <prefix> <scratch>
set -u
wine=$1 cli_built=$2 db=$3 sleeper=$4 service_exe=$5 prefix=$6 work=$7
export SENTREL_WINEPREFIX=$prefix
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
cli=$work/prog/sentrel-cli.exe
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

read_prefix_folders || exit 1
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value="SentrelReportTest$$"
diff_value="SentrelDiffTest$$"
service_name="SentrelReportSvc$$"
tray_pid=
cp "$host_windir/win.ini" "$work/win.ini.saved" 2>/dev/null || : >"$work/win.ini.saved"
cleanup() {
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null
  "$wine" reg delete "$run_key" /v "$run_value" /f >/dev/null 2>&1
  "$wine" reg delete "$run_key" /v "$diff_value" /f >/dev/null 2>&1
  "$wine" sc delete "$service_name" >/dev/null 2>&1
  cp "$work/win.ini.saved" "$host_windir/win.ini"
  rm -f "$host_temp/sentrel-report-tray.exe" "$host_temp/sentrel-report-dropper.exe" \
        "$host_startup/sentrel-report-startup.exe" "$host_temp/sentrel-report-diff.exe"
}
trap cleanup EXIT

# The program in a folder of its own, with the startup base and a database naming the dropper.
mkdir -p "$work/prog"
cp "$cli_built" "$cli"
cp "$(dirname "$cli_built")/RegBase.rgk" "$work/prog/"
printf '%s\r\n' "Report test database 2024-06-01 ." "[Start]" \
  '[E2E.Dropper]:%%WinTemp%%\sentrel-report-dropper.exe' "_end" >"$work/signatures.txt"
"$wine" "$db" pack "$(windows_path "$work/signatures.txt")" "$(windows_path "$work/prog/files.dat")" >/dev/null 2>&1 ||
  fail "cannot pack the test database"

# The prefix as the report is to describe it.
cp "$sleeper" "$host_temp/sentrel-report-tray.exe"
cp "$sleeper" "$host_temp/sentrel-report-dropper.exe"
mkdir -p "$host_startup"
printf 'harmless startup file of the report test' >"$host_startup/sentrel-report-startup.exe"
"$wine" reg add "$run_key" /v "$run_value" /t REG_SZ /d "\"$temp\\sentrel-report-tray.exe\" /tray" /f >/dev/null 2>&1 ||
  fail "cannot add the Run value"
printf '[windows]\r\nload=%s\\sentrel-report-load.exe\r\n' "$temp" >>"$host_windir/win.ini"
service_path=$(windows_path "$service_exe")
"$wine" sc create "$service_name" binpath= "$service_path" displayname= "Sentrel Report Service" >/dev/null 2>&1 ||
  fail "cannot create the service"
"$wine" "$temp\\sentrel-report-tray.exe" >/dev/null 2>&1 &
tray_pid=$!
"$wine" "$temp\\sentrel-report-dropper.exe" >/dev/null 2>&1 &
sleep 3

report=$(windows_path "$work/report.txt")
run 0 report --output "$report" --json
valid_json "report --json"
cp "$work/out" "$work/report.json"
python3 - "$work/report.json" "$work/report.txt" "$temp" "$startup" "$run_value" "$service_path" \
  "$(md5sum "$sleeper" | cut -d' ' -f1)" "$(stat -c %s "$sleeper")" <<'PY' || fail "the report's parts are not as expected"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
text = open(sys.argv[2], "rb").read().decode("cp1252")
temp, startup, value, service_path, digest, size = sys.argv[3:9]
s = doc["sections"]
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)
def low(t):
    return t.lower()
all_lines = [line for part in s.values() for line in part]
check(text == "".join(line + "\r\n" for line in all_lines), "the file holds the JSON's lines in order")
check(list(s) == ["header", "infectedFiles", "processes", "startupValues", "detail", "startupFolder", "winIni",
                  "systemIni", "keyboardDrivers", "services", "autostart", "end"],
      "the parts in file order: %s" % list(s))
h = s["header"]
check(h[0] == "Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.", "header %r" % h[0])
check(h[1].startswith("Generated at: ") and " on " in h[1], "date line %r" % h[1])
check("Windows" in h[2] and h[3:] == [""], "OS name and the empty line %r" % h[2:])
dropper = temp + "\\sentrel-report-dropper.exe"
check(s["infectedFiles"][:4] == ["", "You have some viruses in your computer.",
      "Please Scan your computer with Sentrel Pro to remove discovered viruses.", "Virus list:"], "scan heading")
check(low("Infected with E2E.Dropper - File " + dropper) in map(low, s["infectedFiles"]), "the dropper found")
def counted(part, head):
    lines = s[part]
    start = 1 if lines and lines[0] == "" else 0
    check(lines[start].startswith(head) and lines[start].endswith(")"), "%s head %r" % (part, lines[start]))
    return int(lines[start][len(head):-1]), lines[start + 1:]
count, procs = counted("processes", "Running processes: (")
check(procs[-1] == "" and count == len(procs) - 1, "process count %d for %d lines" % (count, len(procs) - 1))
tray = temp + "\\sentrel-report-tray.exe"
check(low(tray) in map(low, procs), "the running tray program is listed")
check(low(dropper) not in map(low, procs), "the dropper was ended by the scan")
sv = s["startupValues"]
key = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + value
check(sv[0] == "Startup files:" and key in sv and sv[sv.index(key) + 1] == '["%s" /tray]' % tray,
      "the Run value and its data")
count, detail = counted("detail", "Detail report: (")
check(count == len(detail), "detail count")
facts = "[%s][%s]" % (digest, size)
check(low("Proc " + tray + facts) in map(low, detail), "Proc line of the tray program")
check("RegRun " + low(tray) + facts in detail, "RegRun line of the Run value")
check(low("Service " + service_path) in [low(d.split("[")[0]) for d in detail], "Service line")
startup_file = startup + "\\sentrel-report-startup.exe"
check(any(low(d).startswith(low("Startup " + startup_file) + "[") for d in detail), "Startup line")
count, items = counted("startupFolder", "Startup folder: (")
names = [i for i in items if i.startswith("Startup name: ")]
check(count == len(names), "startup folder count")
check("Startup name: sentrel-report-startup.exe" in items and
      low("Command: " + startup_file) in map(low, items), "the Startup folder item")
count, items = counted("winIni", "Win.ini Startup: (")
check(count == len(items) and low("Path: load=" + temp + "\\sentrel-report-load.exe") in map(low, items),
      "the Win.ini load line: %r" % items)
count, items = counted("systemIni", "Win.ini Startup: (")
check(count == len(items) and all(i.startswith("Path: ") for i in items), "System.ini part %r" % items)
count, items = counted("keyboardDrivers", "Keyboard drivers: (")
check(count == len([i for i in items if i.startswith("Name: ")]), "keyboard drivers %r" % items)
count, items = counted("services", "Services: (")
check(count * 2 == len(items), "two lines per service")
name_line = "Service Name: Sentrel Report Service [Stopped], "
check(name_line in items and low(items[items.index(name_line) + 1]) == low("Path: " + service_path),
      "the test's service with its state and path")
check(s["end"] == ["Finished..."], "end line")
for p in problems:
    print("report: " + p)
sys.exit(1 if problems else 0)
PY

# With every part cleared: the header, two empty lines, the detail and the drivers.
run 0 report --no-scan --no-processes --no-startup --no-services
contains "Report written: " "short form"
python3 - "$work/prog/Information.txt" <<'PY' || fail "the short form is not as expected"
import sys
lines = open(sys.argv[1], "rb").read().decode("cp1252").split("\r\n")
ok = (lines[3:6] == ["", "", ""] and lines[6].startswith("Detail report: (") and lines[-2] == "Finished..."
      and lines[-1] == "" and not any(l.startswith(("Services: (", "Startup folder: (", "Running processes"))
                                      for l in lines))
drivers = [i for i, l in enumerate(lines) if l.startswith("Keyboard drivers: (")]
ok = ok and len(drivers) == 1 and lines[drivers[0] - 1] == ""
if not ok:
    print("short form: %r" % lines)
sys.exit(0 if ok else 1)
PY

# The snapshot beside the report, and the machine compared with it: nothing changed at
# first; then a new Run value and a changed Startup folder file, and exactly those are named.
[ -f "$work/Snapshot.json" ] || fail "no Snapshot.json beside the report written with --output"
run 0 report --no-scan
[ -f "$work/prog/Snapshot.previous.json" ] || fail "the short form's snapshot is not kept as the previous one"
python3 -m json.tool "$work/prog/Snapshot.json" >/dev/null 2>&1 || fail "Snapshot.json beside Information.txt is not JSON"
# Wine starts its desktop process (explorer.exe) on demand while a run reads the Startup
# folder, after the index has listed the processes, and keeps it a while: whether its Proc
# line and its process entry are in a snapshot depends on the run before, not on the
# machine, so both are set aside.
without_wine_desktop() {
  python3 - "$work/out" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
def wine_desktop(kind, item):
    return (kind == "processes" or item.get("kind") == "Proc") and \
        item.get("path", "").lower().endswith("\\explorer.exe")
for kind, lists in doc["changes"].items():
    for part in ("added", "removed"):
        lists[part] = [i for i in lists[part] if not wine_desktop(kind, i)]
json.dump(doc, open(sys.argv[1], "w", encoding="utf-8"))
PY
}
"$wine" "$cli" report --diff --json >"$work/out" 2>"$work/err"
without_wine_desktop || fail "report --diff --json right after a report: $(cat "$work/err")"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); sys.exit(any(any(l.values()) for l in d["changes"].values()))' \
  "$work/out" || fail "report --diff right after a report found changes: $(cat "$work/out")"
printf 'the program a new Run value starts' >"$host_temp/sentrel-report-diff.exe"
"$wine" reg add "$run_key" /v "$diff_value" /t REG_SZ /d "$temp\sentrel-report-diff.exe" /f >/dev/null 2>&1 ||
  fail "cannot add the second Run value"
printf 'harmless startup file of the report test, changed' >"$host_startup/sentrel-report-startup.exe"
run 1 report --diff
contains "  added    HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run\\$diff_value = $temp\sentrel-report-diff.exe" \
  "the new Run value"
cp "$work/out" "$work/diff.txt"
run 1 report --diff --json
valid_json "report --diff --json"
without_wine_desktop
python3 - "$work/out" "$temp" "$startup" "$diff_value" \
  "$(printf 'harmless startup file of the report test' | md5sum | cut -d' ' -f1)" \
  "$(md5sum "$host_startup/sentrel-report-startup.exe" | cut -d' ' -f1)" \
  "$(md5sum "$host_temp/sentrel-report-diff.exe" | cut -d' ' -f1)" <<'PY' || fail "report --diff: $(cat "$work/diff.txt")"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
temp, startup, value, old_md5, new_md5, diff_md5 = sys.argv[2:8]
low = str.lower
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)
check(doc["changed"] is True and doc["notCompared"] == [], "changed, every kind compared")
c = doc["changes"]
for kind, lists in c.items():
    if kind not in ("startupValues", "files", "autostart"):
        check(lists == {"added": [], "removed": [], "changed": []}, "nothing else changed: %s %r" % (kind, lists))
sv = c["startupValues"]
check(sv["removed"] == [] and sv["changed"] == [] and
      sv["added"] == [{"key": "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\",
                       "name": value, "data": temp + "\\sentrel-report-diff.exe"}], "the new Run value: %r" % sv)
f = c["files"]
check(f["removed"] == [], "no file removed: %r" % f["removed"])
check(len(f["added"]) == 1 and f["added"][0]["kind"] == "RegRun" and
      low(f["added"][0]["path"]) == low(temp + "\\sentrel-report-diff.exe") and f["added"][0]["md5"] == diff_md5,
      "the new value's file: %r" % f["added"])
check(len(f["changed"]) == 1 and f["changed"][0]["old"]["kind"] == "Startup" and
      low(f["changed"][0]["new"]["path"]) == low(startup + "\\sentrel-report-startup.exe") and
      f["changed"][0]["old"]["md5"] == old_md5 and f["changed"][0]["new"]["md5"] == new_md5,
      "the changed Startup file with both digests: %r" % f["changed"])
a = c["autostart"]
check(a["removed"] == [] and a["changed"] == [] and len(a["added"]) == 1 and a["added"][0]["category"] == "Run" and
      a["added"][0]["name"] == value and low(a["added"][0]["image"]) == low(temp + "\\sentrel-report-diff.exe"),
      "the new Run value as an autostart entry with its image: %r" % a)
for p in problems:
    print("diff: " + p)
sys.exit(1 if problems else 0)
PY
printf '{"format": "sentrel-snapshot", "version": 1, "created": ' >"$work/bad.json"
run 2 report --diff "$(windows_path "$work/bad.json")"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "not JSON" "$work/err" || fail "a bad snapshot: $(cat "$work/err")"

run 2 report --output
[ "$failures" -eq 0 ] && echo "cli report: all passed"
exit $((failures > 0))
