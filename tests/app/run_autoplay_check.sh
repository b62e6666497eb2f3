#!/usr/bin/env bash
# --autoplay against the real executable: one race from a fresh folder, and a session that
# cannot go on failing with one clear error line.
# Usage: run_autoplay_check.sh EXE DIR ROADMERE_SAVE CASE
set -euo pipefail
# (No `show | grep -q` below: grep leaving early kills show with SIGPIPE, which pipefail turns
# into a failure.)
exe=$1; dir=$2; save=$3; case=$4
rm -rf "$dir"; mkdir -p "$dir"
unset ROADMERE_SWITCH_400

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$dir/out.txt"; echo "--- stderr"; grep -v '^warning' "$dir/err.txt" | tail -20; exit 1; }

run() {
  set +e
  "$exe" --data "$dir/data" --size 960x540 "$@" > "$dir/out.txt" 2> "$dir/err.txt"
  rc=$?
  set -e
}

case $case in
one_race)
  run --autoplay 1
  [ $rc = 0 ] || fail "exit $rc"
  [ "$(wc -l < "$dir/out.txt")" = 1 ] || fail "not one line"
  line=$(cat "$dir/out.txt")
  # A fresh racer is offered sprints only, against 3 or 5 rivals.
  re='^race Sprint ([1-9]): place ([1-6]), time ([0-9]{2}):([0-9]{2})\.[0-9]{3}, prize ([0-9]+), level ([0-9]+)$'
  [[ $line =~ $re ]] || fail "line out of form: $line"
  index=${BASH_REMATCH[1]}; minutes=$((10#${BASH_REMATCH[3]})); seconds=$((10#${BASH_REMATCH[4]}))
  prize=${BASH_REMATCH[5]}; level=${BASH_REMATCH[6]}
  total=$((minutes * 60 + seconds))
  # The routes are 1 to 5 km: neither a teleport nor a crawl.
  [ $total -ge 30 ] && [ $total -le 600 ] || fail "race time ${total} s"
  [ "$prize" -gt 0 ] || fail "no prize"
  # A sprint pays 4 experience at level 1, which is level 2.
  [ "$level" = 2 ] || fail "level $level"
  "$save" show "$dir/data/player" | tr -d ' \n' > "$dir/profile.json"
  field() { grep -o "\"$1\":[^,]*" "$dir/profile.json" | head -1; }
  # The dealer's first car fits the 19000 of a first start: the celica, at 10000.
  grep -q '"garagePlace":\["celica","","","","","","","","",""\]' "$dir/profile.json" ||
    fail "places: $(grep -o '"garagePlace":\[[^]]*\]' "$dir/profile.json")"
  [ "$(field money)" = "\"money\":$((9000 + prize))" ] || fail "money: $(field money), prize $prize"
  [ "$(field racerLevel)" = '"racerLevel":4' ] || fail "experience: $(field racerLevel)"
  # The offer raced, and only it, is done.
  done=$(grep -o '"raceIndex":[0-9]*,"complete":true' "$dir/profile.json" || true)
  [ "$done" = "\"raceIndex\":$index,\"complete\":true" ] || fail "completed offers: $done"
  ;;
nothing_affordable)
  # A racer with no money: the dealer is browsed to its end, then one error line and exit 3.
  run --frames 3
  [ $rc = 0 ] || fail "first start: exit $rc"
  "$save" show "$dir/data/player" | sed 's/"money": [0-9]*/"money": 0/' > "$dir/edited.json"
  "$save" write-json "$dir/edited.json" "$dir/data/player" || fail "roadmere-save could not write the profile"
  run --autoplay 2
  [ $rc = 3 ] || fail "exit $rc, wanted 3"
  [ ! -s "$dir/out.txt" ] || fail "printed a race line"
  grep -q '^error: autoplay: no car at the dealer is open at this level and within the money$' "$dir/err.txt" ||
    fail "no error line for the dealer"
  [ "$(grep -c '^error: autoplay' "$dir/err.txt")" = 1 ] || fail "more than one error line"
  ;;
*) fail "unknown case $case" ;;
esac
