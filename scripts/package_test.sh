#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from a build folder,
# unpacked into a fresh root, and its programs run from there.
#   scripts/package_test.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/out/*.deb)"
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || { echo "the package does not depend on Qt's widgets"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"

"$usr/bin/mdof-batch" --version | grep -q '^mdof-batch [0-9.]* (commit ' || { echo "mdof-batch --version"; exit 1; }
"$usr/bin/mdof" --version | grep -q '^mdof [0-9.]* (commit ' || { echo "mdof --version"; exit 1; }
"$usr/bin/mdof-batch" --record "$source/examples/GM1.TXT" --peaks "$work/peaks.csv"
head -1 "$work/peaks.csv" | grep -q '^story,displacement,' || { echo "no peaks from the installed mdof-batch"; exit 1; }
desktop-file-validate "$usr/share/applications/mdof.desktop"
grep -q '^MimeType=application/x-mdof-project;$' "$usr/share/applications/mdof.desktop" ||
  { echo "the desktop entry does not open projects"; exit 1; }
# The project's MIME type, in a database built as the system builds its own:
# update-mime-database reports a fault in the file on standard error, not in its status.
mime="$work/mime-root/share/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/*.xml "$usr/share/mime/packages/net.mdof.Mdof.xml" "$mime/packages/"
XDG_DATA_DIRS="$work/mime-root/share" update-mime-database "$mime" 2> "$work/mime.log"
if [ -s "$work/mime.log" ]; then cat "$work/mime.log"; exit 1; fi
test -s "$mime/application/x-mdof-project.xml" || { echo "no application/x-mdof-project in the database"; exit 1; }
# Where GLib's gio is there, the desktop's own guess: a project is one, any other JSON file is not.
if command -v gio > /dev/null; then
  printf '{\n  "format": "mdof-project",\n  "version": 1\n}\n' > "$work/house.json"
  printf '{ "format": "other" }\n' > "$work/other.json"
  for file in house:application/x-mdof-project other:application/json; do
    type="$(XDG_DATA_DIRS="$work/mime-root/share" XDG_DATA_HOME="$work/none" gio info -a standard::content-type "$work/${file%%:*}.json")"
    [[ "$type" == *"content-type: ${file#*:}"* ]] || { echo "${file%%:*}.json: $type"; exit 1; }
  done
fi
appstreamcli validate --no-net "$usr/share/metainfo/net.mdof.Mdof.metainfo.xml" > "$work/appstream.log" ||
  { cat "$work/appstream.log"; exit 1; }
test -s "$usr/share/icons/hicolor/scalable/apps/mdof.svg"
# The example record the window reads when it starts in a folder without GM1.TXT.
test -s "$usr/share/mdof/examples/GM1.TXT" || { echo "the example record is not installed"; exit 1; }
grep -q 'record.-unit' "$usr/share/man/man1/mdof-batch.1" || { echo "the manual page lacks the options"; exit 1; }

# The installed window on a virtual display, in a folder with GM1.TXT: it
# starts and is still up a few seconds later.
cp "$source/examples/GM1.TXT" "$work/"
cd "$work"
# shellcheck disable=SC2016 # the inner shell expands them
env -u QT_QPA_PLATFORM xvfb-run -a bash -c '"$1" & pid=$!; sleep 4; if kill -0 "$pid"; then kill "$pid"; else wait "$pid"; exit 1; fi' \
  window "$usr/bin/mdof" || { echo "the installed window did not stay up"; exit 1; }
echo "package $(basename "$deb"): installs and runs"
