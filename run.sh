#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system without lab hardware.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

install_missing
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The main program does not exist yet; the most complete part that does is
# the platform layer, so its checks are what runs.
echo "The main program is not built yet: running the platform layer's checks instead."
ctest --test-dir build -L platform --output-on-failure --parallel "$(jobs)"
