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
#   -w DIR      folder for the chunk summaries and the job log (default: SUMMARY.parts)
#   -S FILE     GNU parallel's --sshloginfile: machines that have mdof-batch and see LIST, the
#               records, the model and DIR under the same paths (a shared folder)
#   -r          restart: chunks the job log records as finished are not run again (--resume)
#   -b PATH     the mdof-batch to run (default: $MDOF_BATCH, else mdof-batch on the PATH)
#
# Every chunk runs its records on one thread (--jobs 1, unless given after --):
# parallel already keeps every core busy with chunks.
# Exit status: 0 when every record succeeded, 1 when a record or a chunk failed
# (the merged summary is still written when every chunk left its summary), 2 on
# a wrong option.
set -euo pipefail

chunks=8
jobs=""
work=""
sshloginfile=""
resume=""
batch="${MDOF_BATCH:-mdof-batch}"

usage() { sed -n '6,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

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

# Absolute paths: the chunks may run in another folder or on another machine.
list="$(realpath "$list")"
work="${work:-$summary.parts}"
mkdir -p "$work"
work="$(realpath "$work")"
batch_options=("$@")
case " $* " in *" --jobs "*) ;; *) batch_options+=(--jobs 1) ;; esac

parallel_options=(--joblog "$work/joblog" --halt never)
[ -n "$resume" ] && parallel_options+=(--resume)
[ -n "$jobs" ] && parallel_options+=(-j "$jobs")
[ -n "$sshloginfile" ] && parallel_options+=(--sshloginfile "$sshloginfile")

status=0
# -q quotes every argument for the shell parallel starts, so paths with spaces survive.
parallel "${parallel_options[@]}" -q "$batch" --records "$list" --chunk "{}/$chunks" \
  --summary "$work/part-{}.csv" "${batch_options[@]}" ::: $(seq 1 "$chunks") || status=1

parts=()
for k in $(seq 1 "$chunks"); do
  if [ ! -f "$work/part-$k.csv" ]; then
    echo "run_suite_parallel: chunk $k left no summary; see $work/joblog, then run again with -r" >&2
    exit 1
  fi
  parts+=("$work/part-$k.csv")
done
"$batch" --merge-summaries "$summary" "${parts[@]}" || exit 1
exit "$status"
