# Checks shared by the end-to-end tests of the player under Xvfb. The sourcing script
# sets `work` (its scratch directory, with the player's stdout and stderr) and `pid`.

# Runs the calling script again inside a fresh virtual display, once the tools it
# names are there: run_under_xvfb "TOOL..." "$0" "$@".
run_under_xvfb() {
    [ -z "${PARVEX_INSIDE_XVFB:-}" ] || return 0
    local tool
    for tool in xvfb-run xauth $1; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh tests installs it)"; exit 1; }
    done
    shift
    export PARVEX_INSIDE_XVFB=1
    # A random first display number keeps concurrent xvfb-run calls from picking the same free one.
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s '-screen 0 1024x768x24' bash "$@"
}

fail() {
    echo "FAIL: $*"
    echo "--- standard output"
    cat "$work/stdout"
    echo "--- standard error"
    cat "$work/stderr"
    exit 1
}

# Runs a check every 0.1 s until it holds, for up to 5 s.
eventually() {
    within 5 "$@"
}

# The same with a deadline of SECONDS: a program under the sanitizers on a busy
# machine can take a while to open its window.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

running() { kill -0 "$pid" 2>/dev/null; }

# Keys are held like a person would hold them: a polled frame must see them down.
press() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}
