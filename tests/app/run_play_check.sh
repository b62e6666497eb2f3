#!/usr/bin/env bash
# Plays scripts against the real executable and checks what a player would see.
# Usage: run_play_check.sh EXE DIR CASE [ROADMERE_SAVE]
set -euo pipefail
# (No `show | grep -q` below: grep leaving early kills show with SIGPIPE, which pipefail turns
# into a failure.)
exe=$1; dir=$2; case=$3
save=${4:-}
rm -rf "$dir"; mkdir -p "$dir"
unset ROADMERE_SWITCH_400

fail() { echo "FAIL: $*"; for f in "$dir"/*.err; do [ -f "$f" ] && { echo "--- $f"; grep -v '^warning' "$f" | tail -20; }; done; exit 1; }

# play NAME [options...] < script: runs the game on the script, leaves the exit code in $rc.
play() {
  local name=$1; shift
  sed "s|DIR|$dir|g" > "$dir/$name.txt"
  set +e
  "$exe" --play "$dir/$name.txt" --size 960x540 "$@" > "$dir/$name.out" 2> "$dir/$name.err"
  rc=$?
  set -e
}

# buy_first_car: a fresh profile buys the dealer's first car and reaches the garage with it.
buy_first_car() {
  play buy --data "$dir/data" <<'EOF'
wait-scene autoshow 30
tap Buy
tap Yes
wait-scene garage 30
EOF
  [ $rc = 0 ] || fail "buying the first car: exit $rc"
}

# edit_profile SED_SCRIPT: changes stored profile values through roadmere-save's JSON.
edit_profile() {
  "$save" show "$dir/data/player" | sed "$1" > "$dir/edited.json"
  "$save" write-json "$dir/edited.json" "$dir/data/player" || fail "roadmere-save could not write the profile"
}

case $case in
drive_forward)
  buy_first_car
  # W held for 3 s on the proving ground takes the car well forward of where it stood.
  play drive --data "$dir/data" --proving-ground <<'EOF'
wait-scene proving_ground 30
wait 1
mark-car
print-car
key W 3
expect-moved 10
print-car
EOF
  [ $rc = 0 ] || fail "driving forward: exit $rc"
  [ "$(grep -c "^car"$'\t' "$dir/drive.out")" = 2 ] || fail "print-car did not print two lines"
  # Left standing, the car does not pass the line.
  play parked --data "$dir/data" --proving-ground <<'EOF'
wait-scene proving_ground 30
mark-car
wait 1
expect-moved 10
EOF
  [ $rc = 3 ] || fail "a parked car passed expect-moved: exit $rc"
  grep -q "parked.txt:4: expect-moved 10: the car is 0.0 m ahead of its mark after 5 s" "$dir/parked.err" ||
    fail "no error line naming line 4"
  ;;
consent_then_dealer)
  export ROADMERE_SWITCH_400=1
  play consent --data "$dir/data" <<'EOF'
# The consent screen comes first; Start does nothing until the box is ticked.
expect "开始"
expect-not Buy
tap Start
expect "请阅读并接受隐私政策"   # the reminder box
tap OK
tap Consent
tap Start
wait-scene autoshow 30
expect Buy
shot DIR/dealer.png
EOF
  [ $rc = 0 ] || fail "exit $rc"
  head -c 8 "$dir/dealer.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no PNG from shot"
  ;;
buy_kept_after_restart)
  buy_first_car
  # A fresh profile starts at the dealer; with the bought car the game opens the garage.
  play again --data "$dir/data" --screenshot "$dir/last.jpg" <<'EOF'
wait-scene garage 30
expect-not Buy
quit
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  head -c 3 "$dir/last.jpg" | od -An -tx1 | grep -q 'ff d8 ff' || fail "--screenshot kept no last frame"
  ;;
failing_expect)
  play expect --data "$dir/data" <<'EOF'
wait-scene autoshow 30

expect NoSuchControl
shot DIR/never.png
EOF
  [ $rc = 3 ] || fail "exit $rc, wanted 3"
  grep -q "expect.txt:3: expect NoSuchControl: not shown within 5 s" "$dir/expect.err" || fail "no error line naming line 3"
  [ "$(grep -c 'expect.txt' "$dir/expect.err")" = 1 ] || fail "more than one error line"
  [ ! -e "$dir/never.png" ] || fail "the script went on after the failing line"
  grep -q "quit after" "$dir/data/log.txt" || fail "did not quit through the normal path"
  # A line that does not parse stops the game before it starts, naming its line.
  play bad --data "$dir/data" <<'EOF'
wait 1
tap 10 ten
EOF
  [ $rc = 3 ] || fail "bad line: exit $rc, wanted 3"
  grep -q "bad.txt:2: Y must be a number" "$dir/bad.err" || fail "no error line naming the bad line"
  set +e; "$exe" --play "$dir/no-such-script.txt" --data "$dir/data" 2> "$dir/missing.err"; rc=$?; set -e
  [ $rc = 2 ] || fail "a missing script: exit $rc, wanted 2"
  grep -q "no-such-script.txt cannot be read" "$dir/missing.err" || fail "no error line for a missing script"
  ;;
frames_run_out)
  play frames --data "$dir/data" --frames 20 <<'EOF'
wait 0.01
wait 60
EOF
  [ $rc = 3 ] || fail "exit $rc, wanted 3"
  grep -q "frames.txt:2: wait 60: --frames 20 ran out before the script ended" "$dir/frames.err" || fail "no error line"
  # Frames enough for the whole script: a plain exit.
  play enough --data "$dir/data" --frames 600 <<'EOF'
wait 0.1
EOF
  [ $rc = 0 ] || fail "a script that ends in time: exit $rc"
  ;;
list_controls)
  "$exe" --list-controls --size 960x540 --data "$dir/data" > "$dir/list.out" 2> "$dir/list.err" || fail "exit $?"
  grep -qP '^Buy\t购买\t\d+\t\d+$' "$dir/list.out" || fail "no Buy line: $(cat "$dir/list.out")"
  grep -vqP '^[^\t]+\t[^\t]+\t\d+\t\d+$' "$dir/list.out" && fail "a line out of format: $(cat "$dir/list.out")"
  # The listed centre is where a tap works the button.
  read -r x y < <(awk -F'\t' '$1 == "Buy" { print $3, $4 }' "$dir/list.out")
  play tapxy --data "$dir/data" <<EOF
wait-scene autoshow 30
expect-not Yes
tap $x $y
expect Yes
EOF
  [ $rc = 0 ] || fail "tapping the listed point: exit $rc"
  # With the consent screen on, it is the screen listed.
  ROADMERE_SWITCH_400=1 "$exe" --list-controls --size 960x540 --data "$dir/data2" > "$dir/consent.out" 2> "$dir/consent.err" ||
    fail "consent: exit $?"
  [ "$(cut -f1 "$dir/consent.out" | tr '\n' ' ')" = "Consent About Start " ] || fail "consent list: $(cat "$dir/consent.out")"
  ;;
keys_and_drag)
  # A key reaches the game: F12 in the city saves a picture into the data folder.
  play key --data "$dir/data" --scene city <<'EOF'
wait-scene city 30
key F12
wait 0.5
tap PauseButton
tap SettingsButton
list
EOF
  [ $rc = 0 ] || fail "F12: exit $rc"
  ls "$dir/data"/screenshot_*.jpg > /dev/null 2>&1 || fail "F12 saved no picture"
  # A drag works a slider: from the quality slider's centre to its left end picks the lowest level.
  read -r x y < <(awk -F'\t' '$1 == "Quality" { print $3, $4 }' "$dir/key.out")
  [ -n "$x" ] || fail "no Quality slider listed: $(cat "$dir/key.out")"
  play drag --data "$dir/data" --scene city <<EOF
wait-scene city 30
tap PauseButton
tap SettingsButton
expect-not "流畅"
drag $x $y $((x - 300)) $y 0.3
expect "流畅"
EOF
  [ $rc = 0 ] || fail "dragging the slider: exit $rc"
  ;;
readme_example)
  # The README's example script, taken from the README as it stands, on a fresh profile.
  readme=$(dirname "$0")/../../README.md
  awk '/^    # buy-first-car.txt/ { on = 1 } on && !/^    / { exit } on { print substr($0, 5) }' "$readme" > "$dir/from-readme.txt"
  grep -q '^tap Buy' "$dir/from-readme.txt" || fail "no example script in the README"
  (cd "$dir" && play example --data "$dir/data" < from-readme.txt && [ $rc = 0 ]) || fail "the README's example failed"
  for f in question.png garage.png; do
    head -c 8 "$dir/$f" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $f"
  done
  ;;
sell_kept_after_restart)
  # Two cars in the garage: buy one, then give the profile the money for a second.
  buy_first_car
  edit_profile 's/"money": [0-9]*/"money": 50000/'
  play second --data "$dir/data" <<'EOF'
wait-scene garage 30
tap autoshowButton
wait-scene autoshow 30
tap Next
# The dealer takes no purchase while the next car loads.
wait 0.5
expect-not loadingImage
tap Buy
tap Yes
wait-scene garage 30
EOF
  [ $rc = 0 ] || fail "buying the second car: exit $rc"
  places() { "$save" show "$dir/data/player" | tr -d ' \n' | grep -o '"garagePlace":\[[^]]*\]'; }
  [ "$(places)" = '"garagePlace":["celica","cooper_s","","","","","","","",""]' ] || fail "places before the sale: $(places)"
  # Switch to the second car and sell it; the first stays.
  play sell --data "$dir/data" <<'EOF'
wait-scene garage 30
tap carsButton
expect sellButton
tap carButton1
wait 2
tap sellButton
expect Yes
tap Yes
wait 2
shot DIR/after-sale.png
EOF
  [ $rc = 0 ] || fail "selling: exit $rc"
  [ ! -e "$dir/data/cooper_s_1" ] || fail "the sold car's file is still there"
  # After a restart the garage holds only the first car, and the money of the sale.
  play again --data "$dir/data" <<'EOF'
wait-scene garage 30
tap carsButton
expect sellButton
quit
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  "$save" show "$dir/data/player" > "$dir/after.json"
  grep -q '"money": 44000' "$dir/after.json" || fail "money after the sale: $(grep '"money"' "$dir/after.json")"
  [ "$(places)" = '"garagePlace":["celica","","","","","","","","",""]' ] || fail "places after the sale: $(places)"
  ;;
upgrade_kept_after_restart)
  # Buy the first engine element of the first car, then find it owned after a restart.
  buy_first_car
  # Racer level 2 opens the engine entry.
  edit_profile 's/"racerLevel": [0-9]*/"racerLevel": 4/'
  play upgrade --data "$dir/data" <<'EOF'
wait-scene garage 30
tap upgradeButton
tap UpgradeEngine
expect "冷风进气系统"
tap buyButton
expect Yes
tap Yes
expect sellButton
expect-not buyButton
shot DIR/bought.png
quit
EOF
  [ $rc = 0 ] || fail "buying the element: exit $rc"
  engine() { "$save" show "$dir/data/celica_1" | tr -d ' \n' | grep -o '"engine":\[[^]]*\]'; }
  [ "$(engine)" = '"engine":[true,false,false,false,false,false,false,false,false,false,false]' ] || fail "car file: $(engine)"
  # The real runtime's reader sees the same element owned.
  reader=$(dirname "$0")/../tools/nrbf-reader/Reader.cs
  mcs -out:"$dir/reader.exe" "$reader" > "$dir/mcs.out" 2>&1 || fail "the runtime reader did not build: $(cat "$dir/mcs.out")"
  mono "$dir/reader.exe" "$dir/data/celica_1" > "$dir/runtime.txt" 2>&1 || fail "the runtime could not read the car file"
  grep -qx 'engine=\[true,false,false,false,false,false,false,false,false,false,false\]' "$dir/runtime.txt" ||
    fail "the runtime read: $(grep '^engine=' "$dir/runtime.txt")"
  money=$("$save" show "$dir/data/player" | grep '"money"')
  [[ $money == *'"money": 8775'* ]] || fail "money after the purchase: $money"
  play again --data "$dir/data" <<'EOF'
wait-scene garage 30
tap upgradeButton
tap UpgradeEngine
expect sellButton
expect-not buyButton
expect "112"
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  ;;
first_start_buys_a_car_that_fits)
  # A first start with 19000: the dealer, a look at a car the money covers, the purchase, and
  # the garage with that car in place 0.
  play first --data "$dir/data" <<'EOF'
wait-scene autoshow 30
expect "19000"
tap car_cooper_s
wait 0.5
expect-not loadingImage
expect "12000"
tap Buy
expect Yes
tap Yes
wait-scene garage 30
expect-not Buy
shot DIR/garage.png
EOF
  [ $rc = 0 ] || fail "exit $rc"
  "$save" show "$dir/data/player" | tr -d ' \n' > "$dir/profile.json"
  field() { grep -o "\"$1\":[^,]*" "$dir/profile.json" | head -1; }
  grep -q '"garagePlace":\["cooper_s","","","","","","","","",""\]' "$dir/profile.json" ||
    fail "places: $(grep -o '"garagePlace":\[[^]]*\]' "$dir/profile.json")"
  [ "$(field curPlace)" = '"curPlace":0' ] || fail "current place: $(field curPlace)"
  [ "$(field money)" = '"money":7000' ] || fail "money: $(field money)"
  grep -q 'carIndex:1   carName:cooper_s   carindexinfo:carIndex1' "$dir/data/log.txt" || fail "no browse line in the log"
  ;;
bodykit_kept_after_restart)
  # A car, and the experience of a racer who has every body kit entry and wheel set.
  buy_first_car
  edit_profile 's/"racerLevel": [0-9]*/"racerLevel": 2000/; s/"money": [0-9]*/"money": 50000/'
  play kit --data "$dir/data" <<'EOF'
wait-scene garage 30
tap tuningButton
tap frontBumperButton
expect list
key Down
wait 1
expect buyButton
shot DIR/bumper.png
tap buyButton
tap Yes
expect-not buyButton
tap backButton
tap wheelsButton
tap wheelsSet2
key Down
key Down
wait 1
tap inchesObj
tap inchesObj
wait 1
expect buyButton
shot DIR/rims.png
tap buyButton
tap Yes
expect-not buyButton
tap backButton
EOF
  [ $rc = 0 ] || fail "buying a bumper and rims: exit $rc"
  # After a restart the car file holds both, and the garage shows them without an offer.
  play again --data "$dir/data" <<'EOF'
wait-scene garage 30
tap tuningButton
tap frontBumperButton
expect list
expect-not buyButton
shot DIR/again.png
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  "$save" show "$dir/data/celica_1" | tr -d ' \n' > "$dir/car.json"
  for kv in '"bumperF":1' '"wheelsRear":16' '"wheelsFront":16' '"inchesRear":18' '"inchesFront":18'; do
    grep -q "$kv" "$dir/car.json" || fail "car file lacks $kv: $(head -c 600 "$dir/car.json")"
  done
  ;;
paint_kept_after_restart)
  # A car and, with roadmere-save, the money and the racer level for the finishes.
  buy_first_car
  edit_profile 's/"money": [0-9]*/"money": 50000/; s/"racerLevel": [0-9]*/"racerLevel": 4900/'
  # The whole car in matte, in the colour at the middle of the square.
  play paint --data "$dir/data" <<'EOF'
wait-scene garage 30
tap paintButton
tap paintAllCar
expect color1Pick
tap rectSV
tap materialPick
expect buyButton
tap buyButton
expect Yes
tap Yes
expect-not buyButton
shot DIR/painted.png
EOF
  [ $rc = 0 ] || fail "painting: exit $rc"
  # After a restart the car file still holds the paint, and the money paid for it is gone.
  play again --data "$dir/data" <<'EOF'
wait-scene garage 30
tap paintButton
tap paintAllCar
expect color1Pick
expect-not buyButton
quit
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  paint=$("$save" show "$dir/data/celica_1" | tr -d ' \n' | grep -o '"all_carPaint":{[^}]*}') || fail "no paint in the car file"
  echo "$paint" | grep -q '"material":1' || fail "finish not kept: $paint"
  # The square's middle: half saturation and half value of red.
  echo "$paint" | grep -Eq '"clrR_0":0\.(5|4999)' || fail "colour not kept: $paint"
  echo "$paint" | grep -Eq '"clrG_0":0\.(25|2499)' || fail "colour not kept: $paint"
  money=$("$save" show "$dir/data/player" | grep '"money"')
  [[ $money != *'"money": 50000'* ]] || fail "the paint cost nothing"
  ;;
vinyl_kept_after_restart)
  buy_first_car
  edit_profile 's/"money": [0-9]*/"money": 50000/; s/"racerLevel": [0-9]*/"racerLevel": 4900/'
  # A livery made with the mouse: on each of the five areas a layer of picture 95 (pack 3,
  # second row, fifth column) dragged, and a layer of picture 13 (pack 1) scaled up with two
  # fingers and dragged, each in a tint from the colour picker's hue bar; then all bought.
  # At 960x540 a pack's grid cells are 72 pixels from (120, 130); the hue bar is at x 921.
  {
    echo "wait-scene garage 30"
    echo "tap decalsButton"
    k=0
    for area in Left:245:155 Right:185:275 TopHood:215:155 FrontBumper:155:245 RearBumper:275:185; do
      IFS=: read -r name hue1 hue2 <<< "$area"
      echo "tap DecalsSide$name"
      echo "tap newLayer"; echo "tap pack2"; echo "tap 444 238"; echo "expect layerToolsObj"
      echo "tap 921 $hue1"; echo "tap 895 132"
      echo "drag 480 300 560 260 0.5"
      echo "tap backButton"; echo "expect layer_$k"; k=$((k + 1))
      echo "tap newLayer"; echo "tap pack0"; echo "tap 300 238"; echo "expect layerToolsObj"
      echo "tap 921 $hue2"; echo "tap 895 132"
      echo "tap scaleTool"; echo "pinch 480 330 100 150 0.5"; echo "drag 480 330 520 340 0.5"
      if [ "$name" = Right ]; then echo "shot DIR/edit.png"; fi
      echo "tap backButton"; echo "expect layer_$k"; k=$((k + 1))
    done
    echo "tap buyButton"; echo "expect Yes"; echo "tap Yes"; echo 'expect "购买贴花"'; echo "tap OK"
  } | play vinyl --data "$dir/data"
  [ $rc = 0 ] || fail "making the livery: exit $rc"
  # After a restart the layers are back; each vinyl view is shot.
  play again --data "$dir/data" <<'EOF'
wait-scene garage 30
tap decalsButton
expect layer_0
tap DecalsSideLeft
wait 2
shot DIR/left.png
tap DecalsSideRight
wait 2
shot DIR/right.png
tap DecalsSideTopHood
wait 2
shot DIR/tophood.png
tap DecalsSideFrontBumper
wait 2
shot DIR/frontbumper.png
tap DecalsSideRearBumper
wait 2
shot DIR/rearbumper.png
EOF
  [ $rc = 0 ] || fail "after the restart: exit $rc"
  for view in left right tophood frontbumper rearbumper; do
    head -c 8 "$dir/$view.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no shot of the $view view"
  done
  decals=$("$save" show "$dir/data/celica_1" | tr -d ' \n' | grep -o '"decals":\[.*\]') || fail "no layers in the car file"
  layer=$(echo "$decals" | grep -o '"decals":\[{[^}]*}')
  echo "$layer" | grep -q '"texture_name":"95"' || fail "picture not kept: $layer"
  echo "$layer" | grep -q '"type":0' || fail "area not kept: $layer"
  echo "$layer" | grep -Eq '"posX":[1-9]' || fail "the drag did not move it: $layer"
  for type in 0 1 2 3 4; do
    n=$(echo "$decals" | grep -o "\"type\":$type," | wc -l)
    [ "$n" = 2 ] || fail "area $type holds $n layers, not 2"
  done
  [ "$(echo "$decals" | grep -o '"texture_name":"13"[^}]*"scaleX":1\.5' | wc -l)" = 5 ] || fail "the pinches were not kept: $decals"
  money=$("$save" show "$dir/data/player" | grep '"money"')
  [[ $money == *'"money": 48600'* ]] || fail "five pictures 95 at 230 and five 13 at 50 should cost 1400: $money"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "ok: $case"
