#!/bin/sh
# Runs a Windows test program with the last test drive labelled "ФЛЕШКА 16" and the one before it
# without a label. Wine reads labels when its server starts, so this waits for the session's
# server to end before the program starts a fresh one.
#   LabelledDrive.sh <wine-run> <program.exe>
set -eu
: "${ZORVEL_TEST_SESSION:?run the Windows tests through tools/wine-session}"
drives=$ZORVEL_TEST_DRIVES
labelled=$(printf %s "$drives" | cut -c${#drives})
unlabelled=$(printf %s "$drives" | cut -c$((${#drives} - 1)))
folder() { echo "$ZORVEL_TEST_SESSION/drives/$(printf %s "$1" | tr A-Z a-z)"; }
find "$(folder "$labelled")" "$(folder "$unlabelled")" -mindepth 1 -delete
printf 'ФЛЕШКА 16\n' > "$(folder "$labelled")/.windows-label"
if ! timeout 120 wineserver -w; then
  echo "LabelledDrive.sh: the Wine server did not end; a program of an earlier test still runs" >&2
  exit 1
fi
export ZORVEL_LABELLED_DRIVE="$labelled" ZORVEL_UNLABELLED_DRIVE="$unlabelled"
exec "$1" "$2"
