#!/usr/bin/env bash
# scripts/deps.sh run as a person would on a machine where packages are missing: as root
# it installs them, with sudo through sudo, and as a plain user without sudo it prints
# the apt-get command to run as root and fails, installing nothing. Each case runs with
# a PATH of its own (the tools deps.sh uses, a fake apt-get that records its arguments,
# and sudo only where the case has one) and a copy of the package database with the
# case's packages taken out. As root the plain-user cases run as nobody.
#   tests/scripts/deps_test.sh PATH/TO/scripts/deps.sh
set -uo pipefail
deps="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$deps" "$work/deps.sh"

as_plain_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv > /dev/null || { echo "SKIP: setpriv is needed to run as nobody"; exit 77; }
    as_plain_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# A PATH holding only what deps.sh calls, plus the fakes.
make_bin() {
    local bin="$1" with_sudo="$2" tool
    mkdir -p "$bin"
    for tool in dpkg-query grep id env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
    printf '#!/bin/bash\necho "apt-get $*" >> "%s/calls"\n' "$work" > "$bin/apt-get"
    if [ "$with_sudo" = sudo ]; then
        printf '#!/bin/bash\necho "sudo $1" >> "%s/calls"\nexec "$@"\n' "$work" > "$bin/sudo"
    fi
    chmod 755 "$bin"/*
}

# The package database without the named packages.
make_admindir() {
    local admindir="$1"
    shift
    mkdir -p "$admindir/info" "$admindir/updates"
    awk -v RS= -v ORS='\n\n' -v hidden=" $* " \
        '{ split($0, line, "\n"); name = substr(line[1], 10) } !index(hidden, " " name " ")' \
        /var/lib/dpkg/status > "$admindir/status"
}

failures=0
# who      sudo     set     taken out           status  standard error / output expected      apt-get calls expected
cases=(
  "plain    no-sudo  player  -                   0  -                                             -"
  "plain    no-sudo  player  libsdl2-dev,cc65    1  NO_SUDO_MESSAGE                               -"
  "plain    no-sudo  player  sox,xvfb,xdotool    0  -                                             -"
  "plain    no-sudo  tests   sox                 1  apt-get_update_&&_apt-get_install_-y_sox      -"
  "plain    no-sudo  tests   -                   0  -                                             -"
  "plain    sudo     player  cc65                0  Installing:_cc65                              sudo_apt-get"
  "root     no-sudo  tests   sox,cc65            0  Installing:_cc65_sox                          apt-get_-o_DPkg::Lock::Timeout=600_install_-y_-q_cc65_sox"
)
number=0
for row in "${cases[@]}"; do
    read -r who sudo set hidden status expected calls <<< "$row"
    number=$((number + 1))
    name="case $number ($who, $sudo, deps.sh $set, without ${hidden//,/ })"
    if [ "$who" = root ] && [ "$(id -u)" -ne 0 ]; then
        echo "skipped $name: not root"
        continue
    fi
    dir="$work/$number"
    make_bin "$dir/bin" "$sudo"
    make_admindir "$dir/admin" ${hidden//,/ }
    : > "$work/calls"
    chmod 666 "$work/calls"
    runner=()
    [ "$who" = plain ] && runner=("${as_plain_user[@]}")
    "${runner[@]}" /usr/bin/env -i PATH="$dir/bin" DPKG_ADMINDIR="$dir/admin" /bin/bash "$work/deps.sh" "$set" \
        > "$work/stdout" 2> "$work/stderr" < /dev/null
    got=$?

    problem=""
    [ "$got" -eq "$status" ] || problem="status $got, expected $status"
    said="$(cat "$work/stdout" "$work/stderr")"
    if [ "$expected" = NO_SUDO_MESSAGE ]; then
        want="scripts/deps.sh: these Debian packages are missing: libsdl2-dev cc65
Installing them needs root, and there is no sudo here. As root, run:
  apt-get update && apt-get install -y libsdl2-dev cc65
then run this command again."
        [ "$(cat "$work/stderr")" = "$want" ] || problem+="; expected on standard error exactly: $want"
        [ -s "$work/stdout" ] && problem+="; nothing expected on standard output"
    elif [ "$expected" = - ]; then
        [ -z "$said" ] || problem+="; expected no output"
    else
        [[ "$said" == *"${expected//_/ }"* ]] || problem+="; expected '${expected//_/ }' in the output"
    fi
    if [ "$calls" = - ]; then
        [ -s "$work/calls" ] && problem+="; apt-get must not run"
    else
        grep -qF -- "${calls//_/ }" "$work/calls" || problem+="; expected a call '${calls//_/ }'"
    fi

    if [ -n "$problem" ]; then
        failures=$((failures + 1))
        echo "FAIL: $name: ${problem#; }"
        echo "--- output"; echo "$said"
        echo "--- apt-get calls"; cat "$work/calls"
    else
        echo "ok: $name"
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"
