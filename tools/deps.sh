# Installs the Debian packages the build and the tests need, when missing.
# Sourced by the tools; runs apt-get through sudo when not root.
chatova_packages=(qt6-base-dev qt6-base-dev-tools cmake g++ ninja-build libgtest-dev googletest
  libbenchmark-dev fonts-liberation xvfb xauth xclip xdotool openbox dbus-daemon qtkeychain-qt6-dev gnome-keyring libsecret-tools ngircd inspircd atheme-services znc m4 clang libclang-rt-14-dev libssl-dev ca-certificates
  desktop-file-utils appstream dpkg-dev)

chatova_install_missing() {
  local missing=()
  for p in "${chatova_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
