#!/usr/bin/env bash
# The service under load (a benchmark, not a test): 10,000 simulated players
# sign in, then play at a fixed rate for a while (saves, scores, achievements,
# board reads; see LoadGenerator.cpp), against one or more zipquarry-server
# instances pinned to two cores, with PostgreSQL on two others and the load
# generator on the rest. Prints requests/s and p50/p99 per endpoint.
#   bench/server_bench/run.sh [--rate N] [--seconds N] [--players N] [--instances N]
#                             [--server-cores LIST] [--pg-cores LIST] [--load-cores LIST]
#                             [--repeats N]  (play phases after the one sign-in phase)
# Loopback only; its cluster lives in build/server-release/server-load-pg and
# is removed at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
rate=2000 seconds=30 players=10000 instances=1 repeats=1
server_cores=0,1 pg_cores=2,3 load_cores=4-7
while (($#)); do
  case "$1" in
    --rate) rate="$2" ;; --seconds) seconds="$2" ;; --players) players="$2" ;;
    --instances) instances="$2" ;; --server-cores) server_cores="$2" ;;
    --pg-cores) pg_cores="$2" ;; --load-cores) load_cores="$2" ;; --repeats) repeats="$2" ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done

# The machine may be shared: the benchmark's processes run at a raised
# priority (as root) so that the cores they are pinned to are theirs.
nice=()
[ "$(id -u)" -eq 0 ] && nice=(nice -n -15)

build="$here/build/server-release"
cmake -S "$here/server" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target zipquarry-server zq_server_load >/dev/null

dir="$build/server-load-pg"
fixture="$here/tests/server/pg_fixture.sh"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$fixture" destroy "$dir"
}
trap cleanup EXIT
"$fixture" destroy "$dir"
url="$("${nice[@]}" taskset -c "$pg_cores" "$fixture" start "$dir")"
export ZIPQUARRY_DATABASE_URL="$url"
"$build/zipquarry-server" --migrate-only

ports=()
for i in $(seq 1 "$instances"); do
  log="$build/server-load-$i.log"
  "${nice[@]}" taskset -c "$server_cores" "$build/zipquarry-server" --port 0 --trust-proxy >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do grep -q listening "$log" && break; sleep 0.1; done
  ports+=("$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)")
done
port="${ports[0]}"

# The players: one account made through the service, its password hash
# copied to the others (the same password; each hash string carries its salt).
curl -sf -X POST "http://127.0.0.1:$port/v1/accounts" -H 'X-Forwarded-For: 10.255.0.1' \
  -d '{"name": "benchp0", "password": "bench password"}' >/dev/null
psql "$url" -q -c "INSERT INTO accounts (name, password_hash)
  SELECT 'benchp' || i, (SELECT password_hash FROM accounts WHERE name = 'benchp0')
  FROM generate_series(1, $players - 1) i"

echo "zipquarry-server: $instances instance(s) on cores $server_cores; PostgreSQL on cores $pg_cores;" \
  "load generator on cores $load_cores; $(nproc) cores on the machine"
# Every player signs in once (through the first instance); then each play
# phase sends the planned rate, split evenly over the instances (one
# generator each: several instances behind one address would need a proxy).
tokens="$build/server-load-tokens.txt"
rm -f "$tokens"
"${nice[@]}" taskset -c "$load_cores" "$build/zq_server_load" --port "$port" --players "$players" \
  --seconds 0 --tokens "$tokens" | sed -n '1,/^play/p' | grep -v '^play'
share=$(python3 -c "print($rate / $instances)")
# CPU seconds (user + system) of the service's processes and of PostgreSQL's,
# from /proc: what one request costs each side.
data="$(cat "$dir/pgdata.path" 2>/dev/null || echo "$dir/pgdata")"
cpu_of() {
  local total=0 t
  for p in "$@"; do
    t="$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)"
    total=$((total + t))
  done
  echo "$total"
}
pg_pids() {
  local master
  master="$(head -n 1 "$data/postmaster.pid")"
  echo "$master" $(pgrep -P "$master")
}
tick="$(getconf CLK_TCK)"
for r in $(seq 1 "$repeats"); do
  s0="$(cpu_of "${pids[@]}")"
  p0="$(cpu_of $(pg_pids))"
  gens=()
  for p in "${ports[@]}"; do
    "${nice[@]}" taskset -c "$load_cores" "$build/zq_server_load" --port "$p" --players "$players" --rate "$share" \
      --seconds "$seconds" --tokens "$tokens" > "$build/server-load-gen-$p.txt" &
    gens+=($!)
  done
  for g in "${gens[@]}"; do wait "$g"; done
  s1="$(cpu_of "${pids[@]}")"
  p1="$(cpu_of $(pg_pids))"
  echo "play phase $r of $repeats:"
  python3 -c "
s, p, n = ($s1 - $s0) / $tick, ($p1 - $p0) / $tick, $rate * $seconds
print(f'  CPU: service {s:.1f} s ({1000 * s / n:.3f} ms a request, {100 * s / $seconds / 2:.0f}% of its 2 cores),'
      f' PostgreSQL {p:.1f} s ({1000 * p / n:.3f} ms a request)')"
  for p in "${ports[@]}"; do
    [ "$instances" -gt 1 ] && echo "--- instance on port $p"
    cat "$build/server-load-gen-$p.txt"
  done
done
rm -f "$tokens" "$build"/server-load-gen-*.txt
