#!/usr/bin/env bash
# With every package present, scripts/deps.sh installs nothing: as a user without root and
# without sudo it ends well, and it never calls apt-get. Its dpkg answers are the machine's own,
# so this holds where the build's packages are installed. Usage: deps_present.sh DEPS_SH
set -uo pipefail
deps=$1
stubs=$(mktemp -d /tmp/deps-test-XXXXXX)
trap 'rm -rf "$stubs"' EXIT

# A user without root: id -u answers 1000; sudo and apt-get only leave a note that they ran.
cat >"$stubs/id" <<'STUB'
#!/bin/sh
[ "$1" = -u ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
STUB
for tool in sudo apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$stubs" >"$stubs/$tool"
done
chmod +x "$stubs"/*

PATH=$stubs:$PATH bash "$deps" >"$stubs/out" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ -e "$stubs/called" ]; then
  echo "FAIL: deps.sh exited $status with every package installed"
  cat "$stubs/out" "$stubs/called" 2>/dev/null
  exit 1
fi
echo "ok: deps.sh finds every package installed"
