#!/usr/bin/env bash
# A real update server for the tests: nginx on a free loopback port, everything it
# writes (configuration, pid file, logs, temporary files) inside one folder of the
# build, serving the files under FOLDER/www. Stopped by its own pid, never by name.
#
#   update-server.sh start FOLDER        starts it; prints the base URL (http://127.0.0.1:PORT)
#   update-server.sh stop FOLDER         stops it (nothing to do when it is not running)
#   update-server.sh url FOLDER          the base URL of the running server
#   update-server.sh fault FOLDER PATH KIND [ARG]
#                                        makes PATH (such as /updr2/files2.htm) misbehave:
#       announce N   the file's bytes are sent as they are, under "Content-Length: N"
#                    (N above the file's size: the server closes early; far below it:
#                    far more arrives than was announced)
#       slow RATE    the body trickles at RATE bytes a second
#       hold         the request gets no answer at all for about a minute
#   update-server.sh clear FOLDER        takes every fault away again
#
# A test writes its update tree into FOLDER/www (FOLDER/www/updr2/list.htm, ...); the
# program is pointed at the base URL.
set -euo pipefail

nginx=/usr/sbin/nginx

usage() {
  sed -n '2,19p' "$0" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
folder=$2
shift 2
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
conf="$folder/nginx.conf"
pid_file="$folder/nginx.pid"
port_file="$folder/port"

running_pid() {
  [ -s "$pid_file" ] || return 1
  local pid
  pid=$(cat "$pid_file")
  kill -0 "$pid" 2>/dev/null || return 1
  echo "$pid"
}

write_config() {
  local port=$1
  # A master that runs as root hands its workers to a user; they must read the build folder.
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user $(id -un) $(id -gn);"
  mkdir -p "$folder/www" "$folder/faults" "$folder/temp"
  cat >"$conf" <<CONF
$user_line
worker_processes 1;
daemon on;
pid $pid_file;
error_log $folder/error.log info;
events { worker_connections 64; }
http {
  access_log $folder/access.log;
  client_body_temp_path $folder/temp/body;
  proxy_temp_path $folder/temp/proxy;
  fastcgi_temp_path $folder/temp/fastcgi;
  uwsgi_temp_path $folder/temp/uwsgi;
  scgi_temp_path $folder/temp/scgi;
  default_type application/octet-stream;
  sendfile off;
  etag off;
  # Every request after the first waits up to a minute, with nothing sent meanwhile: the
  # "hold" fault. The server's own request takes the first when the fault is set.
  limit_req_zone \$server_name zone=hold:1m rate=1r/m;
  server {
    listen 127.0.0.1:$port;
    server_name update-server;
    root $folder/www;
    # The files as they are, for the faults to pass on.
    # Sent without a length (an empty addition after the body drops it), so that the
    # faults can announce their own.
    location /.origin/ {
      allow 127.0.0.1;
      deny all;
      alias $folder/www/;
      addition_types *;
      add_after_body /.nothing;
    }
    location = /.nothing { return 200 ""; }
    include $folder/faults/*.conf;
  }
}
CONF
}

start() {
  if pid=$(running_pid); then
    echo "update-server: already running (pid $pid) in $folder" >&2
    echo "http://127.0.0.1:$(cat "$port_file")"
    return 0
  fi
  rm -f "$pid_file"
  local attempt port
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    write_config "$port"
    if "$nginx" -p "$folder" -c "$conf" -e "$folder/error.log" 2>>"$folder/start.log"; then
      local waited
      for waited in $(seq 1 50); do
        running_pid >/dev/null && break
        sleep 0.1
      done
      if running_pid >/dev/null; then
        echo "$port" >"$port_file"
        echo "http://127.0.0.1:$port"
        return 0
      fi
    fi
    # The port was taken; any other failure repeats itself and ends the loop below.
    grep -q "Address already in use" "$folder/start.log" 2>/dev/null || break
    : >"$folder/start.log"
  done
  echo "update-server: nginx did not start; see $folder/start.log and $folder/error.log" >&2
  cat "$folder/start.log" >&2 || true
  return 1
}

stop() {
  local pid
  pid=$(running_pid) || {
    rm -f "$pid_file"
    return 0
  }
  kill -QUIT "$pid" 2>/dev/null || true
  local waited
  for waited in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    sleep 1
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$pid_file"
}

reload() {
  local pid
  pid=$(running_pid) || {
    echo "update-server: not running in $folder" >&2
    return 1
  }
  "$nginx" -p "$folder" -c "$conf" -e "$folder/error.log" -t -q || return 1
  local before
  before=$(grep -c "reconfiguring" "$folder/error.log" 2>/dev/null || true)
  kill -HUP "$pid"
  # The new workers take the requests once the master has logged the reload.
  local waited
  for waited in $(seq 1 50); do
    [ "$(grep -c "reconfiguring" "$folder/error.log" 2>/dev/null || true)" -gt "${before:-0}" ] && break
    sleep 0.1
  done
  sleep 0.3
}

# A fault's file name is its path with everything but letters and digits made "_".
fault() {
  [ $# -ge 2 ] || usage
  local path=$1 kind=$2 arg=${3:-}
  local port
  port=$(cat "$port_file")
  local file="$folder/faults/$(printf '%s' "$path" | tr -c 'A-Za-z0-9' '_').conf"
  case "$kind" in
    announce)
      [[ "$arg" =~ ^[0-9]+$ ]] || usage
      cat >"$file" <<CONF
location = $path {
  proxy_pass http://127.0.0.1:$port/.origin$path;
  proxy_http_version 1.0;
  proxy_buffering off;
  proxy_hide_header Content-Length;
  add_header Content-Length $arg always;
}
CONF
      ;;
    slow)
      [[ "$arg" =~ ^[0-9]+$ ]] || usage
      cat >"$file" <<CONF
location = $path {
  limit_rate $arg;
}
CONF
      ;;
    hold)
      cat >"$file" <<CONF
location = $path {
  limit_req zone=hold burst=100;
}
CONF
      ;;
    *) usage ;;
  esac
  reload
  if [ "$kind" = hold ]; then
    # The first request of the zone passes at once, and for a moment after the reload an old
    # worker may still answer without the fault: requests go until one is held, and from then
    # on the zone holds every later one.
    for _ in $(seq 1 20); do
      exec 3<>"/dev/tcp/127.0.0.1/$port"
      printf 'GET %s HTTP/1.0\r\n\r\n' "$path" >&3
      if ! timeout 2 cat <&3 >/dev/null; then
        exec 3<&-
        return 0
      fi
      exec 3<&-
    done
    echo "update-server: the hold fault does not hold" >&2
    return 1
  fi
}

clear_faults() {
  rm -f "$folder"/faults/*.conf
  reload
}

case "$command" in
  start) start ;;
  stop) stop ;;
  url)
    running_pid >/dev/null || {
      echo "update-server: not running in $folder" >&2
      exit 1
    }
    echo "http://127.0.0.1:$(cat "$port_file")"
    ;;
  fault) fault "$@" ;;
  clear) clear_faults ;;
  *) usage ;;
esac
