#!/usr/bin/env bash
# The browser build's page played in headless Chromium (page_test.js): installs the test's
# npm packages as package-lock.json pins them when they are missing or stale, then runs it
# against the build folder given (which it serves itself).
#   tests/web/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
cd "$(dirname "$0")"
# npm ci installs exactly the lock file; a copy of the lock file it installed says whether the
# packages are still the locked ones.
if ! cmp -s package-lock.json node_modules/.vorlix-installed-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
  cp package-lock.json node_modules/.vorlix-installed-lock.json
fi
exec node page_test.js "$build"
