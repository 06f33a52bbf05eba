# Sourced by the set-up scripts: installs the Debian packages the build needs when they are missing.
stompvault_packages=(
    cmake g++ make pkg-config
    patch                         # applies the project's mends to a copy of JUCE's VST3 client
    juce-modules-source           # JUCE 7.0.5 with its CMake support, juceaide and the VST3 SDK headers
    libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libpng-dev libjpeg-dev
    libgtest-dev libbenchmark-dev
    fonts-dejavu-core             # the typeface the artwork generator draws its lettering with
    xvfb xauth                    # a virtual display for the editor tests
    libxtst-dev                   # XTest: the editor tests and editor_shots move and click the pointer
)

stompvault_install_packages()
{
    local missing=()
    local package
    for package in "${stompvault_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            echo "Not running as root: asking sudo to install them."
            sudo=(sudo)
        else
            echo "Not running as root and sudo is not available: install these packages as root first:" >&2
            echo "  apt-get install ${missing[*]}" >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
