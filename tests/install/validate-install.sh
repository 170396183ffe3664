#!/usr/bin/env bash
# Installs the build into a temporary folder (DESTDIR) and checks what a
# desktop reads there: the menu entry with desktop-file-validate, the
# AppStream metadata with appstreamcli, and the fields and files they name.
#
#   validate-install.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

share="$dest/usr/share"
entry="$share/applications/org.example.chatova.desktop"
metainfo="$share/metainfo/org.example.chatova.metainfo.xml"
passed=0 failed=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1))
  else failed=$((failed + 1)); echo "FAILED: $what"; fi
}
field() { grep -qx "$1" "$entry"; }

check "the program is in bin/" test -x "$dest/usr/bin/chatova"
check "desktop-file-validate accepts the menu entry" desktop-file-validate "$entry"
check "appstreamcli accepts the metadata" appstreamcli validate --no-net "$metainfo"
check "Name" field "Name=Chatova"
check "GenericName" field "GenericName=IRC Client"
check "Categories" field "Categories=Network;Chat;IRCClient;"
check "MimeType" field "MimeType=x-scheme-handler/irc;x-scheme-handler/ircs;"
check "Exec passes the link" field "Exec=chatova %u"
check "StartupWMClass is the class of the program's windows, its name" field "StartupWMClass=chatova"
check "the icon the entry names" test -f "$share/icons/hicolor/64x64/apps/$(sed -n 's/^Icon=//p' "$entry").png"
for size in 16 32 48 64 128 256; do
  check "icon ${size}x$size" test -f "$share/icons/hicolor/${size}x$size/apps/chatova.png"
done
check "scalable icon" test -f "$share/icons/hicolor/scalable/apps/chatova.svg"
check "a screenshot in the metadata" grep -q '<image>https://.*/docs/chat.png</image>' "$metainfo"
check "the release in the metadata" grep -q '<release version="1.0" date="[0-9-]*"/>' "$metainfo"
echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
