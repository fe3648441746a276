# Sourced by scripts/test and scripts/demo: installs the Debian packages the build, tests and demo need.
MORVIK_PACKAGES=(
  qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-templates qml6-module-qtquick-shapes qml6-module-qttest
  qt6-webengine-dev qml6-module-qtwebengine qt6-declarative-dev-tools qt6-httpserver-dev
  libspdlog-dev libcpp-httplib-dev libsimpleini-dev libsqlite3-dev libqt6sql6-sqlite
  libbenchmark-dev pkg-config cmake ninja-build g++ xvfb xauth fonts-material-design-icons-iconfont
  qml6-module-qtqml ccache xdotool libxcb1-dev
)

morvik_install_deps() {
  local missing=()
  local p
  for p in "${MORVIK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -o DPkg::Lock::Timeout=600
  $sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# A compiler cache makes the second and third build of a CI run (sanitizers) cheap.
# Paths are hashed relative to the checkout, so a fresh clone elsewhere hits the same cache.
# Sets MORVIK_CMAKE_CACHE (cmake arguments, possibly none); call it in the calling shell itself.
morvik_use_ccache() {
  MORVIK_CMAKE_CACHE=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    MORVIK_CMAKE_CACHE=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
}
