#!/usr/bin/env bash
# Speaks every word of a list (one a line; line n is sound n) with espeak-ng and encodes it
# with lame: OUT/n.mp3, and OUT/ipa.txt whose line n is the IPA of word n. Four words are
# spoken at a time; a word that gives no sound stops the build.
#   speak.sh WORDS.txt OUT
set -euo pipefail
words=$1
out=$2
mkdir -p "$out"
speak_one() {
  n=$1; word=$2; out=$SPEAK_OUT
  # The word is handed over as one argument, never through a shell line.
  espeak-ng --ipa -v en-us -s 150 -w "$out/$n.wav" -- "$word" | tr -d '\n' > "$out/$n.ipa"
  lame --silent -b 32 -m m --resample 22.05 "$out/$n.wav" "$out/$n.mp3"
  rm -f "$out/$n.wav"
}
export -f speak_one
export SPEAK_OUT=$out
awk '{ print NR; print $0 }' "$words" | tr '\n' '\0' | xargs -0 -n 2 -P 4 bash -c 'speak_one "$0" "$1"'
count=$(wc -l < "$words")
: > "$out/ipa.txt.new"
for ((n = 1; n <= count; n++)); do
  [ -s "$out/$n.mp3" ] || { echo "speak.sh: no sound for word $n" >&2; exit 1; }
  # espeak-ng puts a leading space before the phonemes of some words.
  sed -e 's/^ *//' "$out/$n.ipa" >> "$out/ipa.txt.new"
  echo >> "$out/ipa.txt.new"
  rm -f "$out/$n.ipa"
done
mv "$out/ipa.txt.new" "$out/ipa.txt"
