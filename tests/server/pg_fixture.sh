#!/usr/bin/env bash
# A PostgreSQL 15 cluster of its own in DIR, for the game service's tests and
# for scripts/server:
#   pg_fixture.sh start DIR   creates the cluster on first use (initdb, a role
#                             with a random password kept in DIR, mode 0600),
#                             starts it on 127.0.0.1 and a free port (the same
#                             port again on later starts while it is free) and
#                             prints the database URL on stdout
#   pg_fixture.sh url DIR     prints the URL of a started cluster
#   pg_fixture.sh stop DIR    stops it (fast shutdown)
#   pg_fixture.sh kill DIR    stops it abruptly (immediate shutdown: a crash
#                             as far as clients can tell; the next start recovers)
#   pg_fixture.sh destroy DIR stops it and removes the cluster
#   pg_fixture.sh replica PRIMARY_DIR DIR
#                             a streaming replica of the started cluster in
#                             PRIMARY_DIR (pg_basebackup on first use), started
#                             on a free port; prints its URL (read-only); stop
#                             and destroy it with the verbs above
# PostgreSQL refuses to run as root: as root, the cluster belongs to the
# `postgres` system user (or $ZQ_PG_USER). The server accepts password logins
# (scram-sha-256) on 127.0.0.1 only and no local socket.
set -euo pipefail

verb="${1:-}"
dir="${2:-}"
primary=""
if [ "$verb" = replica ]; then
  primary="$(cd "${2:-.}" && pwd)"
  dir="${3:-}"
fi
if [ -z "$verb" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|url|stop|kill|destroy DIR, or replica PRIMARY_DIR DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

pgbin=""
for v in 15 16 17; do
  if [ -x "/usr/lib/postgresql/$v/bin/pg_ctl" ]; then pgbin="/usr/lib/postgresql/$v/bin"; break; fi
done
if [ -z "$pgbin" ]; then
  echo "pg_fixture: PostgreSQL's server programs are missing (apt-get install postgresql-15)" >&2
  exit 1
fi

# Who runs PostgreSQL, and where its files live. As root the data folder must be
# reachable by that user: a folder under a private home is not, so the cluster
# then lives under /tmp (or $ZQ_PG_FALLBACK) and DIR keeps a note of where.
as_user=()
owner="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  owner="${ZQ_PG_USER:-postgres}"
  if ! id "$owner" >/dev/null 2>&1; then
    echo "pg_fixture: running as root, but there is no '$owner' user to run PostgreSQL as" >&2
    exit 1
  fi
  as_user=(runuser -u "$owner" --)
fi
run() { "${as_user[@]}" "$@"; }

if [ -f "$dir/pgdata.path" ]; then
  data="$(cat "$dir/pgdata.path")"
else
  data="$dir/pgdata"
  if [ "$(id -u)" -eq 0 ] && ! run test -x "$dir"; then
    base="${ZQ_PG_FALLBACK:-/tmp}"
    mkdir -p "$base"
    data="$(mktemp -d "$base/zq-pgdata.XXXXXX")/pgdata"
  fi
fi

# A port below the range the kernel hands out to outgoing connections: a cluster
# that is stopped and started again needs its port back, and while it is down any
# client's connection (the tests make thousands) could take a port of that range
# as its own end. Picked at random and checked free; bind(0) when there is no room.
free_port() {
  python3 -c 'import random, socket
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
for _ in range(100 if low > 12000 else 0):
    port = random.randrange(10000, low)
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
else:
    s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Whether PostgreSQL could listen on the port again: it sets SO_REUSEADDR,
# so connections of its last run still in TIME_WAIT do not count.
port_free() {
  python3 -c 'import socket,sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))' "$1" 2>/dev/null
}
url() {
  printf 'postgresql://zipquarry:%s@127.0.0.1:%s/zipquarry?connect_timeout=5\n' \
    "$(cat "$dir/password")" "$(cat "$dir/port")"
}
running() { [ -f "$data/postmaster.pid" ] && run "$pgbin/pg_ctl" -D "$data" status >/dev/null 2>&1; }

create() {
  umask 077
  mkdir -p "$(dirname "$data")"
  if [ "$(id -u)" -eq 0 ]; then chown "$owner" "$(dirname "$data")"; fi
  [ "$data" = "$dir/pgdata" ] || echo "$data" > "$dir/pgdata.path"
  # 32 random bytes as hex: no character that needs quoting in a URL or SQL.
  od -An -tx1 -N32 /dev/urandom | tr -d ' \n' > "$dir/password"
  local pwfile
  pwfile="$(mktemp "$(dirname "$data")/pw.XXXXXX")"
  cp "$dir/password" "$pwfile"
  if [ "$(id -u)" -eq 0 ]; then chown "$owner" "$pwfile"; fi
  run "$pgbin/initdb" -D "$data" -U zipquarry --pwfile="$pwfile" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -f "$pwfile"; exit 1; }
  rm -f "$pwfile"
  cat >>"$data/postgresql.conf" <<'EOF'
# set by pg_fixture.sh
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
max_connections = 200
shared_buffers = 256MB
fsync = on
log_min_messages = warning
EOF
  # Only password logins over loopback TCP (replicas too).
  printf 'host all all 127.0.0.1/32 scram-sha-256\nhost replication all 127.0.0.1/32 scram-sha-256\n' \
    >"$data/pg_hba.conf"
}

start_server() {
  port="$(cat "$dir/port" 2>/dev/null || true)"
  local fresh=0 try
  if [ -z "$port" ] || ! port_free "$port"; then port="$(free_port)"; fresh=1; fi
  for try in 1 2 3; do
    echo "$port" >"$dir/port"
    run "$pgbin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 -o "-p $port" start >/dev/null && return 0
    # A fresh port another fixture took meanwhile: another one (a kept port stays).
    if ((fresh)) && grep -q "could not bind" "$data/server.log" 2>/dev/null && ((try < 3)); then
      port="$(free_port)"
      continue
    fi
    break
  done
  tail -n 20 "$data/server.log" >&2
  exit 1
}

case "$verb" in
  start)
    [ -f "$data/PG_VERSION" ] || create
    if ! running; then
      start_server
      # The database itself (already there after the first start).
      PGPASSWORD="$(cat "$dir/password")" "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U zipquarry zipquarry \
        2>/dev/null || true
    fi
    url
    ;;
  replica)
    if [ ! -f "$data/PG_VERSION" ]; then
      umask 077
      mkdir -p "$(dirname "$data")"
      if [ "$(id -u)" -eq 0 ]; then chown "$owner" "$(dirname "$data")"; fi
      [ "$data" = "$dir/pgdata" ] || echo "$data" > "$dir/pgdata.path"
      cp "$primary/password" "$dir/password"
      # A copy of the primary that follows its WAL (standby.signal and the
      # connection settings written by -R).
      run env PGPASSWORD="$(cat "$primary/password")" "$pgbin/pg_basebackup" -h 127.0.0.1 \
        -p "$(cat "$primary/port")" -U zipquarry -D "$data" -R -X stream -c fast >"$dir/basebackup.log" 2>&1 \
        || { cat "$dir/basebackup.log" >&2; exit 1; }
    fi
    running || start_server
    url
    ;;
  url)
    running || { echo "pg_fixture: no cluster running in $dir" >&2; exit 1; }
    url
    ;;
  stop)
    if running; then run "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null; fi
    ;;
  kill)
    if running; then run "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null; fi
    ;;
  destroy)
    if running; then run "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null; fi
    rm -rf "$data" "$dir/password" "$dir/port" "$dir/initdb.log" "$dir/basebackup.log"
    if [ -f "$dir/pgdata.path" ]; then rmdir "$(dirname "$data")" 2>/dev/null || true; rm -f "$dir/pgdata.path"; fi
    ;;
  *)
    echo "usage: $0 start|url|stop|kill|destroy DIR" >&2
    exit 2
    ;;
esac
