#!/usr/bin/env bash
# Speaks every word of a list (one a line; line n is sound n) with espeak-ng and encodes it
# with lame: OUT/n.mp3, and OUT/ipa.txt whose line n is the IPA of word n (espeak-ng's own
# notation; the dictionary builder turns it into the one the dictionary shows). As many words
# are spoken at a time as the machine has cores (SPEAK_JOBS overrides); a word that gives no
# sound stops the build.
#   speak.sh WORDS.txt OUT
set -euo pipefail
words=$1
out=$2
jobs=${SPEAK_JOBS:-$(nproc 2>/dev/null || echo 4)}
mkdir -p "$out"
# Sounds of an earlier list would pass for this one's if a word failed now.
find "$out" -maxdepth 1 \( -name '*.mp3' -o -name '*.ipa' -o -name '*.wav' \) -delete
speak_one() {
  local n=$1 word=$2 out=$SPEAK_OUT ipa
  # The word is handed over as one argument, never through a shell line.
  ipa=$(espeak-ng --ipa -v en-us -s 150 -w "$out/$n.wav" -- "$word")
  ipa=${ipa//$'\n'/}
  # espeak-ng puts a leading space before the phonemes of some words.
  ipa=${ipa#"${ipa%%[! ]*}"}
  printf '%s\n' "$ipa" > "$out/$n.ipa"
  lame --silent -b 32 -m m --resample 22.05 "$out/$n.wav" "$out/$n.mp3"
  rm -f "$out/$n.wav"
}
export -f speak_one
export SPEAK_OUT=$out
# Words go to the workers in batches, so a shell starts once a batch rather than once a word.
status=0
awk '{ print NR; print $0 }' "$words" | tr '\n' '\0' |
  xargs -0 -n 32 -P "$jobs" bash -c 'while [ $# -gt 0 ]; do speak_one "$1" "$2" || true; shift 2; done' _ || status=$?
count=$(wc -l < "$words")
for ((n = 1; n <= count; n++)); do
  [ -s "$out/$n.mp3" ] && [ -f "$out/$n.ipa" ] || { echo "speak.sh: no sound for word $n ($(sed -n "${n}p" "$words"))" >&2; exit 1; }
done
[ "$status" -eq 0 ] || { echo "speak.sh: the speech workers failed" >&2; exit 1; }
for ((n = 1; n <= count; n++)); do printf '%s\0' "$out/$n.ipa"; done | xargs -0 cat > "$out/ipa.txt.new"
for ((n = 1; n <= count; n++)); do printf '%s\0' "$out/$n.ipa"; done | xargs -0 rm -f
mv "$out/ipa.txt.new" "$out/ipa.txt"
