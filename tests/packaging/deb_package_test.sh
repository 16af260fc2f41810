#!/usr/bin/env bash
# The .deb packages made by `cpack -G DEB` in a build: vesk-cli (no Qt), vesk-monitor and
# indi-vesk (where built), what each holds and depends on, lintian's verdict, and that they
# install together with dpkg into a scratch root, where the packaged vesk-cli --version runs
# from the PATH and the systemd unit names it.
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
cli="$(ls "$work"/out/vesk-cli_*.deb)"
monitor="$(ls "$work"/out/vesk-monitor_*.deb)"
indi="$(ls "$work"/out/indi-vesk_*.deb 2>/dev/null || true)"
debs=("$cli" "$monitor")
if [ -n "$indi" ]; then debs+=("$indi"); fi
echo "packages: $(cd "$work/out" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')"

# holds DEB FILE...: the package holds each file.
holds() {
  local deb="$1" contents
  shift
  contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
  for file in "$@"; do
    grep -qxF "$file" <<<"$contents" || fail "$(basename "$deb") lacks $file"
  done
  if grep -q "test_\|bench_\|/include/" <<<"$contents"; then
    fail "$(basename "$deb") holds tests, benchmarks or headers"
  fi
}
holds "$cli" ./usr/bin/vesk-cli ./usr/bin/vesk-board-sim ./usr/lib/systemd/system/vesk-serve.service \
  ./usr/share/doc/vesk-cli/copyright ./usr/share/doc/vesk-cli/changelog.gz \
  ./usr/share/doc/vesk-cli/README-cli.md ./usr/share/doc/vesk-cli/README-integrations.md \
  ./usr/share/vesk-monitor/prometheus/vesk-rules.yml ./usr/share/vesk-monitor/grafana/vesk-fleet.json \
  ./usr/share/doc/vesk-cli/FLEET.md
holds "$monitor" ./usr/bin/vesk-monitor ./usr/share/applications/vesk-monitor.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vesk-monitor.svg ./usr/share/doc/vesk-monitor/README.md \
  ./usr/share/doc/vesk-monitor/copyright ./usr/share/doc/vesk-monitor/changelog.gz
if [ -n "$indi" ]; then
  holds "$indi" ./usr/bin/indi_vesk_weather ./usr/share/indi/indi_vesk.xml \
    ./usr/share/doc/indi-vesk/copyright ./usr/share/doc/indi-vesk/changelog.gz
fi
# (The fleet's rules and dashboard in /usr/share/vesk-monitor/ are vesk-cli's.)
if dpkg-deb -c "$cli" | grep -q "bin/vesk-monitor\b\|applications/vesk-monitor\|indi_vesk"; then
  fail "vesk-cli holds the window or the INDI driver"
fi

version="$(dpkg-deb -f "$cli" Version)"
depends="$(dpkg-deb -f "$cli" Depends)"
echo "vesk-cli Depends: $depends"
# A headless station takes no Qt.
if grep -qi "qt" <<<"$depends"; then fail "vesk-cli depends on Qt: $depends"; fi
for package in libmosquitto1 libcurl4; do
  grep -q "\b$package\b" <<<"$depends" || fail "vesk-cli's Depends lacks $package"
done
depends="$(dpkg-deb -f "$monitor" Depends)"
for package in "vesk-cli (= $version)" libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
  grep -qF "$package" <<<"$depends" || fail "vesk-monitor's Depends lacks $package"
done
if [ -n "$indi" ]; then
  grep -qF "vesk-cli (= $version)" <<<"$(dpkg-deb -f "$indi" Depends)" ||
    fail "indi-vesk does not depend on vesk-cli $version"
fi

if command -v lintian >/dev/null; then
  verdict="$(lintian "${debs[@]}" 2>&1 | grep '^E:' || true)"
  [ -z "$verdict" ] || fail "lintian: $verdict"
fi

# dpkg into a root of its own: its database made empty, the libraries taken from this machine.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  --log=/dev/null -i "${debs[@]}" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
for package in vesk-cli vesk-monitor ${indi:+indi-vesk}; do
  dpkg --root="$root" -s "$package" | grep -qx "Status: install ok installed" ||
    fail "dpkg does not list $package as installed"
done

printed="$(PATH="$root/usr/bin:$PATH" vesk-cli --version)"
echo "$printed"
grep -Eqx "vesk-cli [0-9]+\.[0-9]+(\.[0-9]+)? \(commit [0-9a-f]+(-dirty)?\)|vesk-cli [0-9.]+ \(commit unknown\)" \
  <<<"$printed" || fail "vesk-cli --version printed \"$printed\""
grep -qx "ExecStart=/usr/bin/vesk-cli serve --folder /var/lib/vesk" \
  "$root/usr/lib/systemd/system/vesk-serve.service" || fail "the unit does not start /usr/bin/vesk-cli"
grep -qx "Type=notify" "$root/usr/lib/systemd/system/vesk-serve.service" ||
  fail "the unit is not of Type=notify (serve pings its watchdog)"
if command -v systemd-analyze >/dev/null; then
  # The unit as installed, its program taken from the scratch root: nothing to say about it.
  mkdir -p "$work/unit"
  sed "s|/usr/bin/vesk-cli|$root/usr/bin/vesk-cli|" "$root/usr/lib/systemd/system/vesk-serve.service" \
    >"$work/unit/vesk-serve.service"
  verdict="$(systemd-analyze verify "$work/unit/vesk-serve.service" 2>&1)" ||
    fail "systemd-analyze verify: $verdict"
  [ -z "$verdict" ] || fail "systemd-analyze verify: $verdict"
fi
grep -qx "Exec=vesk-monitor" "$root/usr/share/applications/vesk-monitor.desktop" ||
  fail "the desktop entry does not start vesk-monitor"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/vesk-monitor.desktop"
fi
