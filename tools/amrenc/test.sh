#!/bin/bash
# Checks amrenc against FFmpeg's amrnb decoder, the decoder the player uses.
set -u
enc=$(realpath "${1:?usage: test.sh path/to/amrenc}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 12.2 kbit/s frames are 32 bytes each: 6-byte header plus one frame per 160 samples.
expect_size() { # file samples
    local want=$((6 + ($2 + 159) / 160 * 32)) got
    got=$(stat -c %s "$1")
    [ "$got" = "$want" ] || fail "$1: $got bytes, want $want"
}

sox -n -r 8000 -c 1 -b 16 -e signed-integer tone.wav synth 1.0 sine 440 gain -6
"$enc" tone.wav tone.amr || fail "tone.wav did not encode"
[ "$(head -c 6 tone.amr | od -An -c | tr -d ' ')" = '#!AMR\n' ] || fail "tone.amr lacks the AMR header"
expect_size tone.amr 8000

probe=$(ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 tone.amr)
[ "$probe" = "amr_nb,8000,1" ] || fail "ffprobe sees '$probe'"
ffmpeg -v error -i tone.amr -f s16le -ac 1 -ar 8000 tone.raw 2>decode.err || fail "ffmpeg cannot decode tone.amr"
[ -s decode.err ] && fail "ffmpeg reported: $(head -c 300 decode.err)"
[ "$(stat -c %s tone.raw)" = 16000 ] || fail "decoded tone has $(stat -c %s tone.raw) bytes, want 16000"
# The tone must survive the codec: loud, and still near 440 Hz.
stats=$(sox -t raw -r 8000 -c 1 -b 16 -e signed-integer tone.raw -n stat 2>&1)
rms=$(awk '/RMS *amplitude/ {print $3}' <<<"$stats")
freq=$(awk '/Rough *frequency/ {print $3}' <<<"$stats")
awk -v r="$rms" 'BEGIN { exit !(r > 0.2) }' || fail "decoded tone RMS $rms is too quiet"
awk -v f="$freq" 'BEGIN { exit !(f > 400 && f < 480) }' || fail "decoded tone frequency $freq"

# The same samples as raw PCM, from a pipe, and a WAV streamed through a pipe
# (unknown data size) give the same file.
sox tone.wav -t raw - | "$enc" -r - raw.amr || fail "raw input did not encode"
cmp -s tone.amr raw.amr || fail "raw input encodes differently from WAV"
sox tone.wav -t wav - | "$enc" - - >piped.amr || fail "piped WAV did not encode"
cmp -s tone.amr piped.amr || fail "piped WAV encodes differently"

# A partial last frame is padded, not dropped.
sox -r 8000 -n -c 1 -b 16 -e signed-integer odd.wav synth 161s sine 300
"$enc" odd.wav odd.amr && expect_size odd.amr 161

# Silence must decode cleanly: that is why DTX stays off.
sox -n -r 8000 -c 1 -b 16 -e signed-integer quiet.wav trim 0 2
"$enc" quiet.wav quiet.amr || fail "silence did not encode"
expect_size quiet.amr 16000
ffmpeg -v error -i quiet.amr -f null - 2>quiet.err || fail "ffmpeg cannot decode silence"
[ -s quiet.err ] && fail "ffmpeg reported on silence: $(head -c 300 quiet.err)"

# Inputs AMR-NB cannot take are refused, and leave no output behind.
sox -n -r 8000 -c 2 -b 16 -e signed-integer stereo.wav synth 0.1 sine 440
sox -n -r 16000 -c 1 -b 16 -e signed-integer fast.wav synth 0.1 sine 440
sox -V1 -n -r 8000 -c 1 -b 8 -e unsigned-integer narrow.wav synth 0.1 sine 440
sox -n -r 8000 -c 1 -e floating-point -b 32 float.wav synth 0.1 sine 440
: >empty.raw
printf 'RIFF\0\0\0\0AVI LIST' >notwave.wav
head -c 44 tone.wav | head -c 30 >truncated.wav
for bad in stereo.wav fast.wav narrow.wav float.wav empty.raw notwave.wav truncated.wav; do
    rm -f bad.amr
    if "$enc" "$bad" bad.amr 2>bad.err; then
        fail "$bad was accepted"
    else
        [ -s bad.err ] || fail "$bad was refused without a message"
        [ -e bad.amr ] && fail "$bad left an output file"
    fi
done
"$enc" 2>/dev/null; [ $? = 2 ] || fail "missing arguments should exit 2"
"$enc" missing.wav out.amr 2>/dev/null && fail "a missing input was accepted"

if [ "$failures" = 0 ]; then echo "amrenc: all checks passed"; else echo "amrenc: $failures failed"; fi
[ "$failures" = 0 ]
