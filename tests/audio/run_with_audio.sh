#!/bin/sh
# Runs one test program under an X server of its own and a PulseAudio daemon of its own whose
# only sink is a null sink, so that real playback can be checked on a machine without a sound
# card or a display. The program decides for itself whether it found an audio device.
set -u
program=$1
shift

runtime=$(mktemp -d /tmp/melkrado-audio.XXXXXX) || exit 1
chmod 700 "$runtime"
# A private runtime and home keep the daemon's socket, cookie and state away from the user's.
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime" PULSE_RUNTIME_PATH="$runtime/pulse"
unset PULSE_SERVER DISPLAY

pulse_pid=
cleanup() {
    if [ -n "$pulse_pid" ]; then
        kill "$pulse_pid" 2>/dev/null
        wait "$pulse_pid" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT INT TERM

if command -v pulseaudio >/dev/null 2>&1; then
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
        --load="module-null-sink sink_name=melkrado_null" \
        --load=module-native-protocol-unix >"$runtime/pulseaudio.log" 2>&1 &
    pulse_pid=$!
    tries=0
    while [ ! -S "$runtime/pulse/native" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
fi

if command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$program" "$@"
else
    QT_QPA_PLATFORM=offscreen "$program" "$@"
fi
