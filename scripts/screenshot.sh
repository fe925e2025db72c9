#!/usr/bin/env bash
# The README's two pictures, made by the program zv_screenshot under Xvfb: the window as first opened,
# and the result of a search by a typed NIP, answered by a canned reply (docs/screenshot-reply.json)
# from a stand-in register on a fixed loopback port, so that the typed address, and so the picture,
# is the same on every run. The window's settings go to a scratch folder, never the user's.
# Usage: scripts/screenshot.sh <zv_screenshot> <folder for the pictures>
set -euo pipefail
program=$1
folder=$2
here=$(cd "$(dirname "$0")" && pwd)
port=18971

scratch=$(mktemp -d)
python3 "$here/canned-register.py" "$port" "$here/../docs/screenshot-reply.json" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT

for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$server" 2>/dev/null || { echo "the stand-in register could not start on port $port" >&2; exit 1; }
  sleep 0.1
done

XDG_CONFIG_HOME=$scratch XDG_RUNTIME_DIR=$scratch LC_ALL=pl_PL.UTF-8 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$program" "http://127.0.0.1:$port/" "$folder"
