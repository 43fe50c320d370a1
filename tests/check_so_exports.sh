#!/bin/sh
# Fails unless the shared library's dynamic symbol table defines exactly the names given after it.
set -eu
lib=$1
shift
got=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$got" != "$want" ]; then
  echo "$lib exports [$got], not exactly [$want]" >&2
  exit 1
fi
echo "$lib exports exactly: $got"
