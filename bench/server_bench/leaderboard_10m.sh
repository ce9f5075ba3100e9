#!/usr/bin/env bash
# Leaderboard reads at scale (a benchmark, not a test): loads N players
# (default 10 million) with a best score each into one board's all-time
# period and 1/5 of them into this week's, then times the service's own
# top-10 and rank queries with EXPLAIN ANALYZE, median of several runs.
#   bench/server_bench/leaderboard_10m.sh [BUILD_DIR] [PLAYERS]
# Keeps its cluster in BUILD_DIR/server-bench-pg (removed at the end unless
# ZQ_BENCH_KEEP=1); needs zipquarry-server built in BUILD_DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/server-release}"
players="${2:-10000000}"
server="$(find "$build" -name zipquarry-server -type f -perm -u+x | head -n 1)"
[ -x "$server" ] || { echo "no zipquarry-server under $build (./scripts/server builds one)" >&2; exit 1; }
dir="$build/server-bench-pg"
fixture="$here/tests/server/pg_fixture.sh"
url="$("$fixture" start "$dir")"
[ "${ZQ_BENCH_KEEP:-0}" = 1 ] || trap '"$fixture" destroy "$dir"' EXIT
q() { psql "$url" -v ON_ERROR_STOP=1 -Atq "$@"; }

"$server" --database "$url" --migrate-only
if [ "$(q -c "SELECT count(*) FROM scores WHERE board = 0 AND span = 0")" != "$players" ]; then
  echo "loading $players players..."
  start=$(date +%s)
  q <<SQL
SET synchronous_commit = off;
SET maintenance_work_mem = '1GB';
TRUNCATE accounts, scores, score_counts CASCADE;
INSERT INTO accounts (id, name, password_hash)
  SELECT i, 'player' || i, 'x' FROM generate_series(1, $players) i;
SELECT setval('accounts_id_seq', $players);
-- Arcade-like scores: most runs short, a long tail (mean about 800, the top
-- near 15000), ties common as in the game; achieved over the past year.
INSERT INTO scores (board, span, period, account_id, score, achieved_at)
  SELECT 0, 0, 0, i, least((-ln(1 - random()) * 800)::int, 2147483647),
         now() - random() * interval '365 days'
  FROM generate_series(1, $players) i;
-- This week's: a fifth of the players.
INSERT INTO scores (board, span, period, account_id, score, achieved_at)
  SELECT 0, 1, (floor(extract(epoch FROM now()) / 86400)::int
                - ((floor(extract(epoch FROM now()) / 86400)::int + 3) % 7)),
         i, (-ln(1 - random()) * 600)::int, now() - random() * interval '6 days'
  FROM generate_series(1, $players, 5) i;
INSERT INTO score_counts (board, span, period, score, players)
  SELECT board, span, period, score, count(*) FROM scores GROUP BY 1, 2, 3, 4;
VACUUM ANALYZE accounts;
VACUUM ANALYZE scores;
VACUUM ANALYZE score_counts;
SQL
  echo "loaded in $(( $(date +%s) - start )) s"
fi
q -c "SELECT 'table sizes: scores ' || pg_size_pretty(pg_total_relation_size('scores')) || ', accounts ' || pg_size_pretty(pg_total_relation_size('accounts')) || ', score_counts ' || pg_size_pretty(pg_total_relation_size('score_counts')) || ' (' || (SELECT count(*) FROM score_counts) || ' rows)'"

week="$(q -c "SELECT floor(extract(epoch FROM now()) / 86400)::int - ((floor(extract(epoch FROM now()) / 86400)::int + 3) % 7)")"
top_sql="SELECT t.score, a.name, rank() OVER (ORDER BY t.score DESC) FROM (
  SELECT account_id, score, achieved_at FROM scores WHERE board = 0 AND span = SPAN AND period = PERIOD
  ORDER BY score DESC, achieved_at, account_id LIMIT 10) t
  JOIN accounts a ON a.id = t.account_id ORDER BY t.score DESC, t.achieved_at, t.account_id"
rank_sql="SELECT s.score, 1 + COALESCE((SELECT sum(players) FROM score_counts k WHERE k.board = 0 AND
  k.span = SPAN AND k.period = PERIOD AND k.score > s.score), 0) FROM scores s
  WHERE s.board = 0 AND s.span = SPAN AND s.period = PERIOD AND s.account_id = ACCOUNT"
count_sql="SELECT 1 + count(*) FROM scores WHERE board = 0 AND span = SPAN AND period = PERIOD
  AND score > (SELECT score FROM scores WHERE board = 0 AND span = SPAN AND period = PERIOD AND account_id = ACCOUNT)"

# Median execution time of a statement over 7 runs (after one warm-up).
time_sql() {
  local sql="$1" times=()
  for i in 0 1 2 3 4 5 6 7; do
    t="$(q -c "EXPLAIN (ANALYZE, FORMAT JSON) $sql" | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["Execution Time"])')"
    [ "$i" -gt 0 ] && times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 4p
}
low="$(q -c "SELECT account_id FROM scores WHERE board = 0 AND span = 0 AND period = 0 ORDER BY score, account_id LIMIT 1")"
mid="$(q -c "SELECT account_id FROM scores WHERE board = 0 AND span = 0 AND period = 0 AND score = 555 LIMIT 1")"
high="$(q -c "SELECT account_id FROM scores WHERE board = 0 AND span = 0 AND period = 0 ORDER BY score DESC LIMIT 1 OFFSET 100")"
wlow="$(q -c "SELECT account_id FROM scores WHERE board = 0 AND span = 1 AND period = $week ORDER BY score, account_id LIMIT 1")"
sub() { echo "$1" | sed "s/SPAN/$2/g; s/PERIOD/$3/g; s/ACCOUNT/${4:-0}/g"; }
echo "players: $players (all time), $(q -c "SELECT count(*) FROM scores WHERE span = 1") (this week); median of 7, ms:"
echo "  top 10, all time:                    $(time_sql "$(sub "$top_sql" 0 0)")"
echo "  top 10, this week:                   $(time_sql "$(sub "$top_sql" 1 "$week")")"
echo "  rank, last player, all time:         $(time_sql "$(sub "$rank_sql" 0 0 "$low")")"
echo "  rank, a middle player, all time:     $(time_sql "$(sub "$rank_sql" 0 0 "$mid")")"
echo "  rank, 101st player, all time:        $(time_sql "$(sub "$rank_sql" 0 0 "$high")")"
echo "  rank, last player, this week:        $(time_sql "$(sub "$rank_sql" 1 "$week" "$wlow")")"
echo "  (a plain count instead, last player: $(time_sql "$(sub "$count_sql" 0 0 "$low")"))"
echo "plans:"
q -c "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) $(sub "$top_sql" 0 0)" | sed 's/^/  /'
q -c "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) $(sub "$rank_sql" 0 0 "$low")" | sed 's/^/  /'
