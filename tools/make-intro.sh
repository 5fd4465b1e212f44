#!/bin/bash
# Speaks the introduction the player plays at start-up and encodes it as
# AMR-NB: assets/المقدمة.amr (or the path given). Needs espeak-ng, sox,
# ffmpeg and libopencore-amrnb-dev.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$(dirname "$here")/assets/المقدمة.amr}
work=$(mktemp -d "${TMPDIR:-/tmp}/olvarin-intro.XXXXXX")
trap 'rm -rf "$work"' EXIT

make -s -C "$here/amrenc" BUILD="$work"

# Fully vowelled, because espeak-ng guesses badly at bare Arabic script; the
# series name is written in Arabic letters so the voice says it as a word.
text="السَّلامُ عَلَيْكُمْ وَرَحْمَةُ اللَّهِ وَبَرَكاتُهُ. أَهْلًا وَسَهْلًا بِكُمْ في سِلْسِلَةِ دُروسِ أولْفارين الصَّوْتِيَّةِ. \
اِنْتَظِروا قَليلًا حَتّى تَنْتَهِيَ شاشَةُ التَّحْميلِ، ثُمَّ اضْغَطوا عَلى الصّورَةِ لِتَخْتاروا الدَّرْسَ الَّذي تُريدونَهُ."
espeak-ng -v ar -s 165 -p 45 -w "$work/speech.wav" "$text"
# 8 kHz mono for AMR-NB; a little silence either side, peak at -1 dB;
# -R fixes the dither so that the same text gives the same file.
sox -V1 -R "$work/speech.wav" -r 8000 -c 1 -b 16 -e signed-integer "$work/speech8k.wav" \
    highpass 80 pad 0.3 0.4 gain -n -1
"$work/amrenc" "$work/speech8k.wav" "$out"

# What FFmpeg (the player's decoder) makes of it.
fail() { echo "make-intro: $*" >&2; exit 1; }
probe=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels \
    -of csv=p=0 "$out")
[ "$probe" = "amr_nb,8000,1" ] || fail "ffprobe reads '$probe', want amr_nb,8000,1"
ffmpeg -nostdin -v error -i "$out" -f s16le -ac 1 -ar 8000 "$work/decoded.raw" 2>"$work/decode.err" ||
    fail "ffmpeg cannot decode $out"
[ -s "$work/decode.err" ] && fail "ffmpeg reported: $(head -c 400 "$work/decode.err")"
want=$(soxi -D "$work/speech8k.wav")
got=$(awk -v b="$(stat -c %s "$work/decoded.raw")" 'BEGIN { printf "%.2f", b / 16000 }')
awk -v g="$got" -v w="$want" 'BEGIN { d = g - w; exit !(d > -0.03 && d < 0.03) }' ||
    fail "decodes to ${got}s, the speech is ${want}s"
awk -v g="$got" 'BEGIN { exit !(g >= 10 && g <= 20) }' || fail "introduction lasts ${got}s, want 10 to 20"
stats=$(sox -t raw -r 8000 -c 1 -b 16 -e signed-integer "$work/decoded.raw" -n stat 2>&1)
rms=$(awk '/RMS *amplitude/ {print $3}' <<<"$stats")
awk -v r="$rms" 'BEGIN { exit !(r > 0.03) }' || fail "decoded speech is too quiet (RMS $rms)"
echo "make-intro: wrote $out (${got}s, RMS amplitude $rms)"
