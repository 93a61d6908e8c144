# A throwaway PostgreSQL cluster for the benchmarks, in a folder of the run's own, reached only by
# its socket there. Sourced; the functions take that folder.

pg_bin=""

# Starts the cluster in WORK/pg and sets database to its address.
start_bench_cluster() {
    local work="$1"
    pg_bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
    mkdir -p "$work/pg" && chown postgres: "$work/pg"
    local as_pg=(runuser -u postgres --)
    [ "$(id -u)" -eq 0 ] || as_pg=()
    "${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -A trust -E UTF8 --no-locale -U melkrado >/dev/null
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -o "-k $work/pg -c listen_addresses= -c shared_buffers=512MB" \
        -l "$work/pg/log" -w start >/dev/null
    database="postgresql://melkrado@/postgres?host=$work/pg"
}

# Stops a cluster start_bench_cluster started in WORK, if it did.
stop_bench_cluster() {
    local work="$1"
    [ -n "$pg_bin" ] && runuser -u postgres -- "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
}
