#!/bin/bash
# A suite of records as a Slurm job array: task K runs chunk K of the list
# (mdof-batch --chunk K/M) on the cores Slurm gives it; a second job, started
# when every task has ended, merges the chunk summaries into the summary one
# process would write for the whole list, byte for byte.
#
#   LIST=records.txt MODEL=building.dat OUT=suite.csv sbatch --array=1-16 tools/suite.slurm
#   sbatch --dependency=afterany:<array job id> --wrap \
#     'mdof-batch --merge-summaries suite.csv $(ls suite.csv.parts/part-*.csv | sort -t- -k2 -n)'
#
# or let the last lines below submit the merge themselves (MERGE=1, the default).
# The list, the records, the model and the parts folder must be on a file system
# every node sees. Extra mdof-batch options (--damping, --scales, ...) go in
# MDOF_OPTIONS. A task whose records partly failed still leaves its summary.
#SBATCH --job-name=mdof-suite
#SBATCH --cpus-per-task=4
#SBATCH --output=mdof-suite-%A_%a.log
set -euo pipefail

: "${LIST:?LIST: the record list}"
: "${OUT:?OUT: the merged summary}"
parts="${PARTS:-$OUT.parts}"
batch="${MDOF_BATCH:-mdof-batch}"
chunks="${SLURM_ARRAY_TASK_COUNT:-$((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1))}"
# Chunks are numbered from 1 whatever the array's first index.
chunk=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
mkdir -p "$parts"

model=()
[ -n "${MODEL:-}" ] && model=(--model "$MODEL")
status=0
# MDOF_OPTIONS is a list of options, split on purpose.
# shellcheck disable=SC2086
"$batch" "${model[@]}" --records "$LIST" --chunk "$chunk/$chunks" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --summary "$parts/part-$chunk.csv" ${MDOF_OPTIONS:-} || status=$?

# The first task submits the merge, to run once the whole array has ended.
if [ "$chunk" = 1 ] && [ "${MERGE:-1}" = 1 ]; then
  inputs=""
  for k in $(seq 1 "$chunks"); do inputs="$inputs '$parts/part-$k.csv'"; done
  sbatch --job-name=mdof-suite-merge --dependency="afterany:$SLURM_ARRAY_JOB_ID" \
    --wrap "'$batch' --merge-summaries '$OUT' $inputs"
fi
exit "$status"
