#!/bin/sh
# The PostgreSQL server of the database tests: "start <folder>" makes a fresh cluster
# in the folder and starts it on a Unix socket there (no TCP); "stop <folder>" stops it
# and removes the folder. PostgreSQL refuses to run as root, so as root the server runs
# as "nobody" in a folder it owns. Without the server binaries "start" says so and
# succeeds: the tests then skip with the same words.
set -eu
cmd=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)

as_server() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

case "$cmd" in
start)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "PostgreSQL server binaries (/usr/lib/postgresql/*/bin) not installed"
    exit 0
  fi
  if [ -d "$dir/data" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" stop -m immediate >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir/data" "$dir/socket"
  [ "$(id -u)" = 0 ] && chown -R nobody:nogroup "$dir"
  as_server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-locale --no-sync \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $dir/socket -c fsync=off -c full_page_writes=off" start \
    >/dev/null || { cat "$dir/server.log"; exit 1; }
  # A role whose name looks like a connection-string clause, and the database it would
  # name: the tests show such a user name is only ever a user name.
  "$bin/psql" -q -h "$dir/socket" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c 'CREATE ROLE "u;Database=other" LOGIN SUPERUSER' -c 'CREATE DATABASE other'
  echo "PostgreSQL running in $dir"
  ;;
stop)
  if [ -n "$bin" ] && [ -d "$dir/data" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" stop -m fast >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
  ;;
esac
