#!/bin/bash
# A suite of records as a Slurm job array: task K runs chunk K of the list
# (mdof-batch --chunk K/M) on the cores Slurm gives it; a second job, started
# when every task has ended, merges the chunk summaries into the summary one
# process would write for the whole list, byte for byte.
#
#   LIST=records.txt MODEL=building.dat OUT=suite.csv sbatch --array=1-16 tools/suite.slurm
#   sbatch --dependency=afterany:<array job id> --wrap \
#     'mdof-batch --merge-summaries suite.csv suite.csv.parts/<array job id>/part-*.csv'
#
# or let the last lines below submit the merge themselves (MERGE=1, the default).
# Each array job writes its chunk summaries into a folder of its own, named by
# its job id, so a chunk of an earlier job is never merged into this one; the
# merge refuses (exit 2, naming the file) a missing chunk (a task killed or
# never started), a chunk cut short, or chunks of different options, and then
# writes no summary.
# The list, the records, the model and the chunk folder must be on a file system
# every node sees. Extra mdof-batch options (--damping, --scales, ...) go in
# MDOF_OPTIONS. A task whose records partly failed still leaves its summary.
#SBATCH --job-name=mdof-suite
#SBATCH --cpus-per-task=4
#SBATCH --output=mdof-suite-%A_%a.log
set -euo pipefail

: "${LIST:?LIST: the record list}"
: "${OUT:?OUT: the merged summary}"
chunk_folder="${PARTS:-$OUT.parts}/${SLURM_ARRAY_JOB_ID:?SLURM_ARRAY_JOB_ID: run this as an array job (sbatch --array)}"
batch="${MDOF_BATCH:-mdof-batch}"
chunks="${SLURM_ARRAY_TASK_COUNT:-$((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1))}"
# Chunks are numbered from 1 whatever the array's first index.
chunk=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
mkdir -p "$chunk_folder"

model=()
[ -n "${MODEL:-}" ] && model=(--model "$MODEL")
status=0
# MDOF_OPTIONS is a list of options, split on purpose.
# shellcheck disable=SC2086
"$batch" "${model[@]}" --records "$LIST" --chunk "$chunk/$chunks" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --summary "$chunk_folder/part-$chunk.csv" ${MDOF_OPTIONS:-} || status=$?

# The first task submits the merge, to run once the whole array has ended.
if [ "$chunk" = 1 ] && [ "${MERGE:-1}" = 1 ]; then
  # Every chunk summary the array left, in any order: the merge names a missing one.
  sbatch --job-name=mdof-suite-merge --dependency="afterany:$SLURM_ARRAY_JOB_ID" \
    --wrap "$(printf '%q ' "$batch" --merge-summaries "$OUT")$(printf '%q' "$chunk_folder")/part-*.csv"
fi
exit "$status"
