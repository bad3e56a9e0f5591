#!/usr/bin/env bash
# Builds the program and opens it on the demo working folder demo/ (made on the first run).
# Without a display the program starts under Xvfb, saves a picture of its main menu into the demo
# folder and ends; the path of the picture is printed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

osa_install "${OSA_PACKAGES[@]}"
osa_build

demo="$OSA_ROOT/demo"
# Without its database the folder holds nothing worth keeping (at most what an interrupted run
# left), so the demo is written over it.
if [ ! -e "$demo/podaci.db" ]; then
    "$OSA_BUILD/src/cli/osa-cli" --folder "$demo" demo --prisilno
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$OSA_BUILD/src/app/osa" --folder "$demo"
fi
picture="$demo/glavni-izbornik.png"
rm -f "$picture"
xvfb-run -a -s "-screen 0 1280x1024x24" "$OSA_BUILD/src/app/osa" --folder "$demo" --snimka "$picture"
if [ ! -s "$picture" ]; then
    echo "Snimka glavnog izbornika nije spremljena." >&2
    exit 1
fi
echo "Snimka glavnog izbornika: $picture"
