# Installs the Debian packages that building and testing need, once.
# Sourced by ./run and ./test.

TALVENOR_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev libsecret-1-dev pkgconf
  qt6-base-dev fonts-dejavu-core
  gpsbabel rtklib
  gpsd gpsd-clients
  desktop-file-utils shared-mime-info libxml2-utils dpkg-dev file groff-base man-db util-linux
  weston xwayland qt6-wayland x11-utils
)

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "${TALVENOR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and only root can install them: ${missing[*]}" >&2
    return 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
