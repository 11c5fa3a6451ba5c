#!/usr/bin/env bash
# Runs a suite of records as chunks with GNU parallel, on this machine or on
# several (--sshloginfile), and merges the chunk summaries into the summary one
# mdof-batch process would write for the whole list, byte for byte.
#
#   tools/run_suite_parallel.sh [-c CHUNKS] [-j JOBS] [-w DIR] [-S SSHLOGINFILE] [-r] [-b MDOF_BATCH]
#                               LIST SUMMARY [-- MDOF-BATCH OPTIONS...]
#
#   -c CHUNKS   pieces the list is cut into (default 8); each is one mdof-batch --chunk K/CHUNKS
#   -j JOBS     chunks run at once on each machine (GNU parallel's -j; default: one per core)
#   -w DIR      folder for the chunk summaries and the job logs (default: SUMMARY.parts)
#   -S FILE     GNU parallel's --sshloginfile: machines that have mdof-batch and see LIST, the
#               records, the model and DIR under the same paths (a shared folder)
#   -r          resume: run only the chunks that left no summary, for a run with the same
#               list, chunks and options (refused otherwise)
#   -b PATH     the mdof-batch to run (default: $MDOF_BATCH, else mdof-batch on the PATH)
#
# Every chunk runs its records on one thread (--jobs 1, unless given after --):
# parallel already keeps every core busy with chunks. A run without -r starts
# afresh: chunk summaries of an earlier run in DIR are removed first, so none is
# ever merged into this one.
# Exit status: 0 every record succeeded; 1 a record failed (the merged summary
# names it in its error column); 2 a wrong option, or -r for a run made with
# other options; 3 the suite is incomplete: a chunk was killed or ended without
# its summary, nothing is merged and an earlier SUMMARY stays as it was (run
# again with -r).
set -euo pipefail

chunks=8
jobs=""
work=""
sshloginfile=""
resume=""
batch="${MDOF_BATCH:-mdof-batch}"

usage() { sed -n '6,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

while getopts "c:j:w:S:rb:h" option; do
  case "$option" in
    c) chunks="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    w) work="$OPTARG" ;;
    S) sshloginfile="$OPTARG" ;;
    r) resume=1 ;;
    b) batch="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
list="$1"; summary="$2"; shift 2
if [ $# -gt 0 ]; then
  [ "$1" = "--" ] || usage
  shift
fi
case "$chunks" in ''|*[!0-9]*|0) echo "run_suite_parallel: -c needs a number of chunks, 1 or more" >&2; exit 2 ;; esac
command -v parallel >/dev/null || { echo "run_suite_parallel: GNU parallel is not installed (apt-get install parallel)" >&2; exit 1; }

if [ ! -f "$list" ] || [ ! -r "$list" ]; then
  echo "run_suite_parallel: cannot read the record list \"$list\"" >&2
  exit 1
fi

# Absolute paths: the chunks may run in another folder or on another machine.
list="$(realpath "$list")"
work="${work:-$summary.parts}"
mkdir -p "$work"
work="$(realpath "$work")"
batch_options=("$@")
case " $* " in *" --jobs "*) ;; *) batch_options+=(--jobs 1) ;; esac

# What makes this run; a resumed run must be the same, or its chunks would mix two suites.
run_text="chunks $chunks
list $list
list content $(sha256sum < "$list" | cut -d' ' -f1)
mdof-batch $batch
options$(printf ' %q' "${batch_options[@]}")"
if [ -n "$resume" ]; then
  if [ ! -f "$work/run" ]; then
    echo "run_suite_parallel: -r: $work holds no run to resume; run without -r" >&2
    exit 2
  fi
  if [ "$(cat "$work/run")" != "$run_text" ]; then
    echo "run_suite_parallel: -r: the run in $work was made with another list or other options:" >&2
    diff <(cat "$work/run") <(printf '%s\n' "$run_text") | sed -n 's/^< /  then: /p; s/^> /  now:  /p' >&2 || true
    echo "run_suite_parallel: resume with the same ones, or run without -r to start again" >&2
    exit 2
  fi
else
  rm -f "$work"/part-*.csv "$work/joblog" "$work/chunks.log" "$work/run"
  printf '%s\n' "$run_text" > "$work/run"
fi

todo=()
for k in $(seq 1 "$chunks"); do
  [ -f "$work/part-$k.csv" ] || todo+=("$k")
done

parallel_options=(--joblog "$work/joblog" --halt never)
[ -n "$jobs" ] && parallel_options+=(-j "$jobs")
[ -n "$sshloginfile" ] && parallel_options+=(--sshloginfile "$sshloginfile")

if [ ${#todo[@]} -gt 0 ]; then
  # -q quotes every argument for the shell parallel starts, so paths with spaces survive.
  parallel "${parallel_options[@]}" -q "$batch" --records "$list" --chunk "{}/$chunks" \
    --summary "$work/part-{}.csv" "${batch_options[@]}" ::: "${todo[@]}" || true
  # Each chunk's exit status and signal, kept across resumed runs: "K STATUS SIGNAL".
  awk -F'\t' 'NR > 1 && match($9, /--chunk [0-9]+\//) { print substr($9, RSTART + 8, RLENGTH - 9), $7, $8 }' \
    "$work/joblog" >> "$work/chunks.log"
fi

incomplete=0
chunk_summaries=()
for k in $(seq 1 "$chunks"); do
  if [ ! -f "$work/part-$k.csv" ]; then
    how="$(awk -v k="$k" '$1 == k { status = $2; signal = $3 }
      END {
        if (signal != "" && signal != 0) print "was killed by signal " signal
        else if (status != "") print "ended with exit status " status " and no summary"
        else print "did not run"
      }' "$work/chunks.log" 2>/dev/null || echo "did not run")"
    echo "run_suite_parallel: chunk $k/$chunks $how; see $work/joblog" >&2
    incomplete=1
  fi
  chunk_summaries+=("$work/part-$k.csv")
done
if [ "$incomplete" = 1 ]; then
  # A chunk that refused its options (exit 2) means every chunk will: a wrong option, not a lost chunk.
  if awk '$2 == 2 { wrong = 1 } END { exit wrong ? 0 : 1 }' "$work/chunks.log" 2>/dev/null; then
    echo "run_suite_parallel: mdof-batch refused its options and $summary was not written" >&2
    exit 2
  fi
  echo "run_suite_parallel: the suite is incomplete and $summary was not written; run again with -r" >&2
  exit 3
fi
if ! "$batch" --merge-summaries "$summary" "${chunk_summaries[@]}"; then
  echo "run_suite_parallel: the chunk summaries in $work were not merged and $summary was not written" >&2
  exit 3
fi
failed="$(awk '{ status[$1] = $2 } END { n = 0; for (k in status) if (status[k] != 0) n++; print n }' "$work/chunks.log")"
[ "$failed" -eq 0 ] || exit 1
exit 0
