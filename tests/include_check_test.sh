#!/bin/bash
# The include check passes on the tree and fails on planted upward includes and on
# conditionals on the operating system outside platform/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
check="$root/.ci/check-includes"
"$check" "$root/src" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
plant() {  # file, line to add
    rm -rf "$work/src"
    cp -r "$root/src" "$work/src"
    printf '%s\n' "$2" >>"$work/src/$1"
    if "$check" "$work/src" >/dev/null; then
        echo "not caught: $2 in $1"
        exit 1
    fi
}
plant core/board.h '#include "app/game.h"'
plant core/slot_bar.cpp '#include "data/progress.h"'
plant ui/buttons.h '#include "core/board.h"'
plant core/level_flow.h '#include "screens/screen.h"'
plant base/image.cpp '#include "platform/display.h"'
plant screens/play.cpp '#include "screens/front_end.h"'
plant data/log.cpp '#include <SDL.h>'
plant app/frame_loop.cpp '#ifdef _WIN32'
plant data/directories.cpp '#if defined(__linux__) && !defined(NDEBUG)'
plant ui/layout.cpp '#elif defined(__APPLE__)'
plant screens/play.h '#ifndef __EMSCRIPTEN__'
plant core/board.cpp '  #  if !defined(_WIN32)'
echo "include check: planted upward includes and system conditionals are caught"
