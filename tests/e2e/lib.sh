# Helpers for the end-to-end tests that drive a program in a real terminal
# (tmux) and read what a person would see. Source this file from a test:
#
#   source "$ORBLEX_SRC/tests/e2e/lib.sh"
#
# e2e_start NAME [COLS ROWS]  Starts a private tmux server (socket "NAME-PID",
#                             no configuration file) with one pane of COLS x
#                             ROWS (default 80 x 25) running a plain bash with
#                             prompt "$ ", LANG=C.UTF-8 and TERM tmux-256color
#                             (or screen-256color when that terminfo is the one
#                             present). Sets E2E_DIR, a scratch folder for the
#                             test. A trap kills the server and removes
#                             E2E_DIR on every way out.
# e2e_type TEXT               Types TEXT literally into the pane.
# e2e_keys KEY...             Sends tmux key names (Up, M-k, BTab, Escape, F1,
#                             C-c, Enter ...).
# e2e_run COMMAND             Types COMMAND and Enter; when it ends, its exit
#                             status is written to $E2E_DIR/status (read it
#                             with e2e_exit_status).
# e2e_exit_status [SECONDS]   Waits (default 10 s) for the command started by
#                             e2e_run to end and prints its exit status; fails
#                             when it does not end in time.
# e2e_capture                 Prints the pane's text (plain).
# e2e_capture_colours         Prints the pane's text with its colour and
#                             attribute escape sequences (capture-pane -e).
# e2e_line N                  Prints line N (0-based) of the pane's text.
# e2e_cursor                  Prints the pane's cursor as "COL ROW" (0-based).
# e2e_wait_for TEXT [SECONDS] Polls every 50 ms until TEXT (fixed string)
#                             appears in the pane; returns 1 after SECONDS
#                             (default 10).
# e2e_wait_gone TEXT [SECONDS] The same until TEXT is no longer shown.
# e2e_pane_pid                Prints the process id of the pane's shell.
# e2e_command_pid [SECONDS]   Prints the process id of the command the pane's
#                             shell runs now (its newest child), waiting for
#                             it up to SECONDS (default 5); only this test's
#                             own processes are looked at.
# e2e_stty                    Prints `stty -g` of the pane's terminal, read by
#                             the pane's shell (call it while the shell waits).
# e2e_fail MESSAGE            Prints MESSAGE and the pane, exits 1.
# e2e_skip MESSAGE            Prints MESSAGE, exits 77 (skipped).
# e2e_check COND MESSAGE      Fails with MESSAGE unless the test command
#                             COND (a string given to eval) succeeds.
# e2e_char N COL              Prints the character at column COL (0-based)
#                             of line N.
# e2e_backgrounds             Prints, for every line of the pane, the
#                             background of each of its cells as SGR codes
#                             separated by spaces: 49 the terminal's own, 40
#                             to 47 and 100 to 107 the colours, x one of 256
#                             colours or RGB (needs perl).
# e2e_terminal_restored WHAT STTY [TITLE]
#                             Fails with WHAT in the message unless the pane's
#                             terminal is given back: `stty -g` as STTY, the
#                             alternate screen left, the cursor shown, the
#                             keypad mode off (and the window title TITLE,
#                             when given). Call it while the shell waits.
# e2e_big_nodelist FILE       Writes the sample nodelist's entries 16,384
#                             times over (about 60 MB) to FILE, without an
#                             end-of-file mark: a compile of it lasts long
#                             enough to be interrupted. Its first line has
#                             no CRC (the sample's is not the copies').
# e2e_sample_nodelists DIR    Copies the two sample nodelists (SAMPLE.100,
#                             SAMPLE.107) into DIR, each with its own date.

# The tests themselves read the pane's text as UTF-8 characters.
export LC_ALL=C.UTF-8
E2E_SOCK=""
E2E_DIR=""

e2e_tmux() { tmux -L "$E2E_SOCK" "$@"; }

e2e_cleanup() {
    if [ -n "$E2E_SOCK" ]; then tmux -L "$E2E_SOCK" kill-server >/dev/null 2>&1; fi
    if [ -n "$E2E_DIR" ] && [ -d "$E2E_DIR" ]; then
        # The pane's shell may still be writing a file as the server goes.
        rm -rf "$E2E_DIR" 2>/dev/null || { sleep 0.2; rm -rf "$E2E_DIR"; }
    fi
}

e2e_skip() {
    echo "SKIP: $*"
    exit 77
}

e2e_fail() {
    echo "FAIL: $*"
    if [ -n "$E2E_SOCK" ]; then
        echo "---- pane ----"
        e2e_capture 2>/dev/null
        echo "--------------"
    fi
    exit 1
}

e2e_check() {
    if ! eval "$1"; then e2e_fail "$2"; fi
}

e2e_start() {
    local name="$1" cols="${2:-80}" rows="${3:-25}"
    command -v tmux >/dev/null || e2e_skip "tmux is not installed"
    E2E_SOCK="$name-$$"
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/e2e-$name.XXXXXX")"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    local term=tmux-256color
    if ! infocmp "$term" >/dev/null 2>&1; then term=screen-256color; fi
    infocmp "$term" >/dev/null 2>&1 || e2e_skip "no terminfo for tmux-256color or screen-256color"
    # exec: the pane's own process is the shell that runs the commands,
    # whatever the user's login shell (dash would stay in between).
    tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x "$cols" -y "$rows" \
        "exec env -i HOME='$E2E_DIR' PATH='$PATH' TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='\$ ' bash --norc --noprofile" \
        || e2e_fail "cannot start tmux"
    e2e_tmux set-option -g status off >/dev/null
    e2e_tmux set-option -g escape-time 0 >/dev/null
    e2e_tmux resize-window -x "$cols" -y "$rows" >/dev/null 2>&1
    e2e_wait_for '$' 10 || e2e_fail "the shell did not start"
}

e2e_type() { e2e_tmux send-keys -l -- "$1"; }
e2e_keys() { e2e_tmux send-keys -- "$@"; }

e2e_run() {
    rm -f "$E2E_DIR/status"
    e2e_type "$1; echo \$? > '$E2E_DIR/status'"
    e2e_keys Enter
}

e2e_exit_status() {
    local limit="${1:-10}" waited=0
    local steps=$((limit * 20))
    while [ ! -s "$E2E_DIR/status" ]; do
        waited=$((waited + 1))
        if [ "$waited" -gt "$steps" ]; then return 1; fi
        sleep 0.05
    done
    cat "$E2E_DIR/status"
}

e2e_capture() { e2e_tmux capture-pane -p; }
e2e_capture_colours() { e2e_tmux capture-pane -p -e; }
e2e_line() { e2e_capture | sed -n "$(($1 + 1))p"; }
# The browser's address box (row 5, columns 53 to 76), its trailing blanks off.
e2e_address() { local l; l="$(e2e_line 5)"; l="${l:52:24}"; echo "${l%"${l##*[! ]}"}"; }
# Waits until the address box shows $1 (at most 20 s); $2, when given, names
# the step in the failure.
e2e_wait_address() {
    local tries=0
    until [ "$(e2e_address)" = "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 400 ] && e2e_fail "the address box shows '$(e2e_address)', expected '$1'${2:+ ($2)}"
        sleep 0.05
    done
}
e2e_char() {
    local line
    line=$(e2e_line "$1")
    printf '%s' "${line:$2:1}"
}
e2e_cursor() { e2e_tmux display-message -p '#{cursor_x} #{cursor_y}'; }
e2e_pane_pid() { e2e_tmux display-message -p '#{pane_pid}'; }

e2e_command_pid() {
    local limit="${1:-5}" waited=0 shell pid
    local steps=$((limit * 20))
    shell=$(e2e_pane_pid) || return 1
    until pid=$(pgrep -n -P "$shell"); do
        waited=$((waited + 1))
        if [ "$waited" -gt "$steps" ]; then return 1; fi
        sleep 0.05
    done
    echo "$pid"
}

e2e_wait_for() {
    local text="$1" limit="${2:-10}" waited=0
    local steps=$((limit * 20))
    # grep reads the whole capture (no -q), so that under pipefail the
    # capture is never ended early by SIGPIPE.
    until e2e_capture | grep -F -- "$text" >/dev/null; do
        waited=$((waited + 1))
        if [ "$waited" -gt "$steps" ]; then return 1; fi
        sleep 0.05
    done
    return 0
}

e2e_wait_gone() {
    local text="$1" limit="${2:-10}" waited=0
    local steps=$((limit * 20))
    while e2e_capture | grep -F -- "$text" >/dev/null; do
        waited=$((waited + 1))
        if [ "$waited" -gt "$steps" ]; then return 1; fi
        sleep 0.05
    done
    return 0
}

e2e_stty() {
    rm -f "$E2E_DIR/stty"
    e2e_type "stty -g > '$E2E_DIR/stty.tmp' && mv '$E2E_DIR/stty.tmp' '$E2E_DIR/stty'"
    e2e_keys Enter
    local waited=0
    while [ ! -s "$E2E_DIR/stty" ]; do
        waited=$((waited + 1))
        if [ "$waited" -gt 200 ]; then return 1; fi
        sleep 0.05
    done
    cat "$E2E_DIR/stty"
}

e2e_backgrounds() {
    e2e_capture_colours | perl -CS -ne '
        BEGIN { $bg = 49 }
        chomp;
        my @cells;
        while (length) {
            if (s/^\e\[([0-9;]*)m//) {
                my @p = split /;/, ($1 eq "" ? "0" : $1);
                while (@p) {
                    my $c = shift @p;
                    if ($c == 0 || $c == 49) { $bg = 49 }
                    elsif (($c >= 40 && $c <= 47) || ($c >= 100 && $c <= 107)) { $bg = $c }
                    elsif ($c == 38 || $c == 48) {
                        my $kind = shift @p // 0;
                        my @v = splice @p, 0, ($kind == 5 ? 1 : 3);
                        $bg = "x" if $c == 48;
                    }
                }
            } elsif (s/^\e[^a-zA-Z]*[a-zA-Z]//) {
            } else {
                s/^.//;
                push @cells, $bg;
            }
        }
        print join(" ", @cells), "\n";'
}

e2e_terminal_restored() {
    local what="$1" before="$2" now
    now=$(e2e_stty) || e2e_fail "$what: cannot read the terminal settings"
    [ "$now" = "$before" ] || e2e_fail "$what: terminal settings differ: $before / $now"
    [ "$(e2e_tmux display -p '#{alternate_on}')" = 0 ] || e2e_fail "$what: the alternate screen is still on"
    [ "$(e2e_tmux display -p '#{cursor_flag}')" = 1 ] || e2e_fail "$what: the cursor is hidden"
    [ "$(e2e_tmux display -p '#{keypad_flag}')" = 0 ] || e2e_fail "$what: the keypad mode is still on"
    if [ $# -ge 3 ]; then
        [ "$(e2e_tmux display -p '#{pane_title}')" = "$3" ] || e2e_fail "$what: the window title changed"
    fi
}

e2e_big_nodelist() {
    local file="$1"
    head -c -1 "$ORBLEX_SRC/examples/SAMPLE.100" > "$file.chunk"
    for _ in $(seq 14); do
        cat "$file.chunk" "$file.chunk" > "$file.chunk2" && mv "$file.chunk2" "$file.chunk"
    done
    { head -n 1 "$file.chunk" | sed 's/ : [0-9]*\r$/\r/'; tail -n +2 "$file.chunk"; } > "$file"
    rm -f "$file.chunk"
}

e2e_sample_nodelists() {
    cp "$ORBLEX_SRC/examples/SAMPLE.100" "$ORBLEX_SRC/examples/SAMPLE.107" "$1/"
    touch -d '2026-04-10 12:00' "$1/SAMPLE.100"
    touch -d '2026-04-17 12:00' "$1/SAMPLE.107"
}
