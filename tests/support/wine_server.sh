#!/usr/bin/env bash
# Starts or stops the wineserver that the Windows build's tests share: a
# private prefix beside tallox.exe, made on the first start (about 20 s),
# and one persistent server for a test run. No standard stream of wine
# stays tied to the tests'.
# Usage: wine_server.sh start|stop PREFIX
set -u
action=$1
# wine takes only an absolute prefix and says nothing when given another.
case $2 in
  /*) WINEPREFIX=$2 ;;
  *) WINEPREFIX=$PWD/$2 ;;
esac
export WINEPREFIX WINEDEBUG=-all
case $action in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    if ! WINEDLLOVERRIDES=mscoree,mshtml= wine cmd /c exit </dev/null >/dev/null 2>&1; then
      echo "$0: wine could not start in $WINEPREFIX" >&2
      exit 1
    fi
    ;;
  stop) wineserver -k </dev/null >/dev/null 2>&1 || true ;;
  *) echo "usage: $0 start|stop PREFIX" >&2; exit 2 ;;
esac
