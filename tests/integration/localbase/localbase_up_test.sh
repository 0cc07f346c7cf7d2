#!/usr/bin/env bash
# scripts/localbase-up: the files it writes, a second start in the same folder, --down stopping
# exactly what was started, and a start without --state. Starts private backends of its own.
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
export LOCALBASE_BIN=${1:?usage: localbase_up_test.sh LOCALBASE_BIN}
up="$root/scripts/localbase-up"
passed=0
failed=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
alive() { kill -0 "$1" 2>/dev/null; }
value() { sed -n "s/^$2=//p" "$1" | sed "s/^'\(.*\)'$/\1/"; }

state=$(mktemp -d "${TMPDIR:-/tmp}/lbup-test.XXXXXX")
other=""
cleanup() {
  "$up" --down --state "$state" >/dev/null 2>&1 || true
  [ -n "$other" ] && "$up" --down --state "$other" >/dev/null 2>&1
  rm -rf "$state" ${other:+"$other"}
}
trap cleanup EXIT

check "first start" "$up" --state "$state"
for key in SUPABASE_URL SUPABASE_ANON_KEY SUPABASE_BUCKET APICK_API_URL APICK_API_KEY LOCAL_STORE_KEY APP_NAME; do
  check ".env has $key" test -n "$(value "$state/.env" "$key")"
done
for key in LOCALBASE_URL PGHOST PGPORT PGUSER PGDATABASE JWT_SECRET ANON_KEY DEMO_ADMIN_ID DEMO_ADMIN_PWD \
           BARRED_ADMIN_ID BARRED_ADMIN_PWD LOCALBASE_PID POSTGRES_PID; do
  check "localbase.env has $key" test -n "$(value "$state/localbase.env" "$key")"
done
check "env files are private" test "$(stat -c %a "$state/.env")" = 600 -a "$(stat -c %a "$state/localbase.env")" = 600
check "lookup address is the localbase URL" test "$(value "$state/.env" APICK_API_URL)" = "$(value "$state/.env" SUPABASE_URL)"
store_key=$(value "$state/.env" LOCAL_STORE_KEY)
check "LOCAL_STORE_KEY is 32 numbers 0..255" python3 -c "
import json, sys
k = json.loads(sys.argv[1]); assert len(k) == 32 and all(isinstance(x, int) and 0 <= x <= 255 for x in k)" "$store_key"

url=$(value "$state/localbase.env" LOCALBASE_URL)
anon=$(value "$state/localbase.env" ANON_KEY)
lb1=$(value "$state/localbase.env" LOCALBASE_PID)
pg1=$(value "$state/localbase.env" POSTGRES_PID)
login() {
  curl -fsS -X POST "$1/rest/v1/rpc/admin_login" -H "apikey: $2" -H "Content-Type: application/json" \
    -d "{\"p_admin_id\":\"$(value "$state/localbase.env" DEMO_ADMIN_ID)\",\"p_admin_pwd\":\"$(value "$state/localbase.env" DEMO_ADMIN_PWD)\"}" \
    | grep -q '"status" *: *"ok"'
}
check "demo administrator signs in" login "$url" "$anon"

# A second start in the same folder replaces the first backend.
check "second start in the same folder" "$up" --state "$state"
lb2=$(value "$state/localbase.env" LOCALBASE_PID)
pg2=$(value "$state/localbase.env" POSTGRES_PID)
check "first localbase stopped" bash -c "! kill -0 $lb1 2>/dev/null"
check "first PostgreSQL stopped" bash -c "! kill -0 $pg1 2>/dev/null"
check "second localbase runs" alive "$lb2"
check "second backend answers" login "$(value "$state/localbase.env" LOCALBASE_URL)" "$(value "$state/localbase.env" ANON_KEY)"
check "a fresh secret each start" test "$(value "$state/localbase.env" ANON_KEY)" != "$anon"

# PostgreSQL going away: 503 without libpq's text (socket paths), and back to normal once it returns.
url2=$(value "$state/localbase.env" LOCALBASE_URL)
anon2=$(value "$state/localbase.env" ANON_KEY)
pg_ctl=$(ls /usr/lib/postgresql/15/bin/pg_ctl 2>/dev/null || echo "$(pg_config --bindir)/pg_ctl")
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
holidays() { curl -sS -o "$state/answer" -w '%{http_code}' "$url2/rest/v1/holidays?select=id&limit=1" -H "apikey: $anon2" -H "Authorization: Bearer $token2"; }
token2=$(curl -fsS -X POST "$url2/rest/v1/rpc/admin_login" -H "apikey: $anon2" -H "Content-Type: application/json" \
  -d "{\"p_admin_id\":\"$(value "$state/localbase.env" DEMO_ADMIN_ID)\",\"p_admin_pwd\":\"$(value "$state/localbase.env" DEMO_ADMIN_PWD)\"}" \
  | sed -n 's/.*"token" *: *"\([^"]*\)".*/\1/p')
check "reads before the database stops" test "$(holidays)" = 200
as_pg "$pg_ctl" -D "$state/pg/data" -m fast -w stop >/dev/null 2>&1
check "503 while the database is down" test "$(holidays)" = 503
check "no libpq text in the answer" bash -c "! grep -qiE 'socket|PGSQL|$state|connection to server' '$state/answer'"
as_pg "$pg_ctl" -D "$state/pg/data" -l "$state/pg/postgres.log" -w -t 60 restart >/dev/null 2>&1
recovered=1
for _ in $(seq 30); do [ "$(holidays)" = 200 ] || recovered=0; done
check "every read succeeds once the database is back" test "$recovered" = 1
pg2=$(head -1 "$state/pg/data/postmaster.pid")

# Without --state: a fresh folder, printed.
out=$("$up" 2>&1)
other=$(printf '%s\n' "$out" | sed -n 's/^  state folder *//p')
check "start without --state prints its folder" test -f "$other/localbase.env"
check "two backends side by side" alive "$(value "$other/localbase.env" LOCALBASE_PID)"

check "down" "$up" --down --state "$state"
check "localbase stopped by down" bash -c "! kill -0 $lb2 2>/dev/null"
check "PostgreSQL stopped by down" bash -c "! kill -0 $pg2 2>/dev/null"
check "the other backend is untouched" alive "$(value "$other/localbase.env" LOCALBASE_PID)"
check "down twice is harmless" "$up" --down --state "$state"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
