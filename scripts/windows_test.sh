#!/usr/bin/env bash
# mdof-batch for Windows against mdof-batch for Linux, on the same fixtures.
#   scripts/windows_test.sh LINUX_BUILD_DIR
# Cross-builds mdof-batch.exe with mingw-w64 in LINUX_BUILD_DIR/windows (and
# its zip, mdof-batch-VERSION-win64.zip there), runs it under Wine in a
# private prefix beside it, runs LINUX_BUILD_DIR/mdof-batch on a copy of the
# same fixtures, and compares exit status, standard output, standard error
# and every file written (see scripts/compare_outputs.py for what "the same" is).
set -euo pipefail
build="$(realpath "$1")"
source="$(cd "$(dirname "$0")/.." && pwd)"
windows="$build/windows"
linux_batch="$build/mdof-batch"
started=$SECONDS

# The cross build: its own folder, configured once, built incrementally.
if [ ! -f "$windows/build.ninja" ]; then
  cmake -S "$source" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" > "$windows.configure.log" 2>&1 ||
    { cat "$windows.configure.log"; exit 1; }
fi
cmake --build "$windows" --parallel 2 > "$windows/build.log" 2>&1 || { tail -50 "$windows/build.log"; exit 1; }
exe="$windows/mdof-batch.exe"
zip="$(ls "$windows"/mdof-batch-*-win64.zip)"
echo "cross build: $((SECONDS - started)) s; the zip: $zip"

# Wine in a prefix of its own, quiet, with no window to wait for: a console
# program needs no display, and no Mono or Gecko (which it would offer to download).
wine="${WINE:-}"
if [ -z "$wine" ]; then
  wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
fi
export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# One locale for both programs, the decimal point in the report: Linux has no
# other installed here, and a UTF-8 one lets Wine pass non-ASCII arguments on.
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  booted=$SECONDS
  timeout 300 "$wine" wineboot --init < /dev/null > "$windows/wineboot.log" 2>&1 ||
    { echo "wineboot failed or timed out"; cat "$windows/wineboot.log"; exit 1; }
  echo "wine prefix made: $((SECONDS - booted)) s"
fi

# The fixtures: one tree, copied for each program and each case.
work="$windows/compare"
rm -rf "$work"
mkdir -p "$work/fixtures"
python="$(command -v /usr/bin/python3 || command -v python3)"
"$python" "$source/scripts/windows_fixtures.py" "$work/fixtures"

# A case: a name, then the arguments, run from the case's copy of the
# fixtures; every output goes under "out dir" (a space in its name), which
# holds two outputs of an earlier run.
status=0
cases=0
run_case() {
  local name="$1"; shift
  cases=$((cases + 1))
  for side in linux windows; do
    local dir="$work/$name/$side"
    mkdir -p "$dir"
    cp -r "$work/fixtures/." "$dir/"
    # Linux reads a backslash as part of a name: its copy of the record the
    # list names as dir\sub dir\rec one.AT2 has that whole text as its name.
    if [ "$side" = linux ]; then
      mv "$dir/lists/dir/sub dir/rec one.AT2" "$dir/lists/dir\\sub dir\\rec one.AT2"
      rm -r "$dir/lists/dir"
    fi
    local code=0
    if [ "$side" = linux ]; then
      (cd "$dir" && timeout 120 "$linux_batch" "$@" > "out dir/stdout" 2> "out dir/stderr" < /dev/null) || code=$?
    else
      (cd "$dir" && timeout 120 "$wine" "$exe" "$@" > "out dir/stdout" 2> "out dir/stderr" < /dev/null) || code=$?
    fi
    echo "$code" > "$dir/out dir/exit status"
  done
  if "$python" "$source/scripts/compare_outputs.py" "$name" "$work/$name/linux/out dir" "$work/$name/windows/out dir"; then
    :
  else
    status=1
  fi
}

declare -a model=(--model "model files/büilding five.dat")
declare -a units=(--units t-kN-m --record-unit g)

# A single run with every output: a model with heights under a name with a
# space and a non-ASCII letter, an AT2 record, declared units.
run_case single-all "${model[@]}" --record "records/rec one.AT2" "${units[@]}" --damping 0.05 \
  --csv "out dir/all.csv" --peaks "out dir/peaks.csv" --modes "out dir/modes.csv" \
  --spectrum "out dir/spectrum.csv" --rsa "out dir/rsa.csv" --report "out dir/report.txt" \
  --results "out dir/modes.out" --story 3 --history "out dir/story 3.txt"
# A UTF-16 record (byte-order mark, CR LF, time and value), the report on
# standard output, and a spectrum at chosen periods with a design spectrum.
run_case utf16-report "${model[@]}" --record "records/utf16 rec.txt" "${units[@]}" --report - \
  --spectrum "out dir/spectrum.csv" --periods 0.05,0.1,0.3,0.7,1.5,3 \
  --design-spectrum gb50011:intensity=8,level=frequent,site=II,group=1
# The window's own calculation: the default model and one sample a line.
run_case default-model --record records/GM1.TXT --dt 0.02 --steps 1000 --multiplier 1000 --damping 0.05 \
  --report "out dir/report.txt" --results "out dir/modes.out" --story 4 --history "out dir/top.txt"
# A suite from a UTF-16 list naming records by backslash paths with spaces,
# relative to the list's folder, with its own multipliers and comments, on
# three threads, each record's peaks into a folder with a space.
run_case suite "${model[@]}" --records lists/suite.txt "${units[@]}" --jobs 3 \
  --summary "out dir/suite.csv" --out-dir "out dir/peaks here" --scales 0.5,1
# The record-set check against a design spectrum, records scaled to it.
run_case check "${model[@]}" --records lists/suite.txt "${units[@]}" --jobs 2 \
  --design-spectrum gb50011:intensity=8,level=frequent,site=II,group=1 --scale-to pga=code \
  --check "out dir/check.csv" --summary "out dir/suite.csv"
# Refusals: a record with text among its samples (exit 1), an option value
# that does not parse (exit 2), two outputs naming one file, an output
# naming an input.
run_case bad-record "${model[@]}" --record "records/bad record.txt" --dt 0.01 --peaks "out dir/peaks.csv"
run_case bad-option "${model[@]}" --record "records/rec one.AT2" --damping 0.05x --peaks "out dir/peaks.csv"
run_case same-output --record "records/rec one.AT2" --peaks "out dir/a.csv" --rsa "out dir/a.csv"
# A response too large for a double: the floating-point fault ends the run (exit 1).
run_case overflow --record records/GM1.TXT --dt 0.02 --multiplier 1e307 --csv "out dir/all.csv" --peaks "out dir/p.csv"
run_case output-over-input --record "records/rec one.AT2" --peaks "out dir/a.csv" --csv "records/rec one.AT2"
# Outputs that replace files of an earlier run, one under a non-ASCII name;
# another output beside them is no reason to refuse (Windows's stat has no inode).
run_case replace "${model[@]}" --record "records/rec one.AT2" "${units[@]}" \
  --peaks "out dir/prévu.csv" --modes "out dir/earlier modes.csv"

echo "Windows.BatchMatchesLinux: $cases cases in $((SECONDS - started)) s"
exit "$status"
