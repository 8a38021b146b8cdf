# Sourced by the bench scripts (bench/ormasim/run, bench/lu_bench/step_matrices): the inputs of
# a bench run of ormasim. Needs root (the repository) and build (the build directory) set.

# bench_database WORK [--lands N --goods M]: the example database (sets, data, parameters) in
# WORK, or a larger one the example's writer makes with N lands and M goods, with its
# parameters from ormapar on its sets.
bench_database() {
  local work="$1"
  shift
  if (($#)); then
    (cd "$work" && "$build/ormasim/ormasim_example_database" sets.har data.har "$@" &&
      cp "$root/models/ormasim/par.cmf" . && "$build/ormapar/ormapar" -cmf par.cmf >ormapar.out) ||
      { cat "$work/ormapar.out" 2>/dev/null; return 1; }
  else
    cp "$build"/ormasim/example/{sets,data,par}.har "$work/"
  fi
}

# bench_command_file RUN FILE [--lands N --goods M]: the example's Command file (files named
# bench*) as FILE, for RUN johansen (one Euler step) or gragg (the example's Gragg 2-4-6).
bench_command_file() {
  local run="$1" file="$2"
  shift 2
  if [[ "$run" == johansen ]]; then
    sed 's/example/bench/g; s/^method.*/method = euler ;/; s/^steps.*/steps = 1 ;/' \
      "$root/models/ormasim/example.cmf" >"$file"
  else
    sed 's/example/bench/g' "$root/models/ormasim/example.cmf" >"$file"
  fi
  if (($#)); then
    # the first left-hand-side store (50000 entries) would grow by itself: at 20 x 30 the
    # matrix holds 1.83 million entries and its LU about 5.6 million; start sizes spare most
    # of those growths
    printf 'start with MMNZ = 4000000 ;\nstart with MMNZ1 = 8000000 ;\n' >>"$file"
  fi
}
