# Sourced by each CI script from the repository's root: the packages a stage
# needs (.ci/packages), the version being built, and CMake's configure step.

# The packages of the stages named, the test command's among them.
stage_packages() {
    awk -v stages=" test $* " '
        /^[a-z0-9-]+:/ && index(stages, " " substr($1, 1, length($1) - 1) " ") {
            for (k = 2; k <= NF; k++) print $k
        }' .ci/packages | sort -u
}

# Installs what the stages named need and is missing (with apt-get, as root).
need_packages() {
    local package bare=() full=() without
    without=" $(sed -n 's/^bare://p' .ci/packages) "
    for package in $(stage_packages "$@"); do
        dpkg -s "$package" >/dev/null 2>&1 && continue
        if [[ $without == *" $package "* ]]; then
            bare+=("$package")
        else
            full+=("$package")
        fi
    done
    ((${#bare[@]} + ${#full[@]})) || return 0
    export DEBIAN_FRONTEND=noninteractive
    local arch
    for arch in $(printf '%s\n' "${bare[@]}" "${full[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
        dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
    done
    apt-get update -q
    ((${#full[@]} == 0)) || apt-get install -y -q "${full[@]}"
    ((${#bare[@]} == 0)) || apt-get install -y -q --no-install-recommends "${bare[@]}"
}

# The version in CMakeLists.txt, which names the packages and archives.
version=$(sed -n 's/^project(kalvont VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }

# As many build jobs as this process may use processors (taskset), unless told.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# cmake -S . -B FOLDER ARGUMENT...: a toolchain file only when the folder is
# new, as CMake takes it only then (and warns that it went unused otherwise).
configure() {
    local folder=$1 argument arguments=()
    shift
    for argument in "$@"; do
        [[ -f $folder/CMakeCache.txt && $argument == -DCMAKE_TOOLCHAIN_FILE=* ]] || arguments+=("$argument")
    done
    cmake -S . -B "$folder" "${arguments[@]}"
}

# after_two_seconds SECONDS: returns once the clock (date +%s) is two seconds
# or more past SECONDS, so that what is made after it is made seconds later
# than what was made before SECONDS, even in a ZIP, whose dates count in
# steps of two seconds.
after_two_seconds() {
    while (($(date +%s) < $1 + 2)); do sleep 0.1; done
}

# build_as_other FOLDER FUNCTION: the shell function FUNCTION, which builds
# this tree into the folder it is given, run under umask 077 in another time
# zone, and when run as root by another account (nobody), into
# FOLDER/other/build. That account builds from a copy of the sources in
# FOLDER, readable by all, as it may not enter this clone (one in root's home
# is of mode 0700); the copy is gone once the build ends. FOLDER is the
# stage's own, made in a folder every account may enter (.ci/run gives each
# stage such a TMPDIR; /tmp is one).
build_as_other() {
    local folder=$1 function=$2
    mkdir "$folder/other"
    if [ "$(id -u)" != 0 ]; then
        (umask 077 && TZ=JST-9 "$function" "$folder/other/build")
        return
    fi
    chmod 711 "$folder"  # entered, not read, by the other account
    chown nobody "$folder/other"
    mkdir "$folder/source"
    tar -c --exclude=./.git --exclude='./build*' --exclude=./node_modules . | tar -x -C "$folder/source"
    chmod -R a+rX "$folder/source"
    (cd "$folder/source" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env HOME="$folder/other" TMPDIR="$folder/other" TZ=JST-9 \
        bash -c "umask 077 && $(declare -f "$function") && $function '$folder/other/build'")
    rm -rf "$folder/source"
}
