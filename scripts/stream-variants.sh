#!/usr/bin/env bash
# Makes the stream variants the player's journeys play, small and short, each in its own folder
# of <out-dir> with a playlist named index.m3u8 (clip.mp4 for the plain file): MPEG-TS, fMP4 with
# an init section, a master playlist over three renditions, AES-128 with a key URI, a discontinuity
# with restarting timestamps, a first timestamp of 10 s, a 24-minute episode in 2 s segments,
# video without audio, HEVC in fMP4 and in MPEG-TS, CRLF line ends, and a plain mp4.
# usage: scripts/stream-variants.sh <out-dir>   (does nothing when <out-dir> is already complete)
set -euo pipefail

out=${1:?usage: stream-variants.sh <out-dir>}
stamp="kivora-stream-variants 1"
[ -f "$out/.complete" ] && [ "$(cat "$out/.complete")" = "$stamp" ] && exit 0
command -v ffmpeg >/dev/null || { echo "stream-variants: ffmpeg is missing" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d "$out.work.XXXXXX")
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
picture() { echo "testsrc2=size=$1:rate=25,format=yuv420p"; }
sound="sine=frequency=440:sample_rate=48000"
h264=(-c:v libx264 -preset ultrafast -g 50 -keyint_min 50 -sc_threshold 0)
aac=(-c:a aac -b:a 64k)
hls() { # <folder> <segment seconds> <segment type> -> HLS output options
  local ext=ts
  [ "$3" = fmp4 ] && ext=m4s
  mkdir -p "$1"
  echo -f hls -hls_time "$2" -hls_playlist_type vod -hls_segment_type "$3" \
    -hls_fmp4_init_filename init.mp4 -hls_segment_filename "$1/seg_%03d.$ext" "$1/index.m3u8"
}

# 12 s of picture and sound in the common forms.
ff -f lavfi -t 12 -i "$(picture 640x360)" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v 800k "${aac[@]}" \
  $(hls "$tmp/ts" 4 mpegts)
ff -f lavfi -t 12 -i "$(picture 640x360)" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v 800k "${aac[@]}" \
  $(hls "$tmp/fmp4" 4 fmp4)
ff -f lavfi -t 12 -i "$(picture 640x360)" -an "${h264[@]}" -b:v 800k $(hls "$tmp/noaudio" 4 fmp4)
ff -f lavfi -t 12 -i "$(picture 640x360)" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v 800k "${aac[@]}" \
  -output_ts_offset 10 $(hls "$tmp/offset" 4 mpegts)

# Three renditions under one master playlist.
mkdir -p "$tmp/master"
{
  echo "#EXTM3U"
  echo "#EXT-X-VERSION:7"
} >"$tmp/master/index.m3u8"
for size in 320x180 640x360 960x540; do
  lines=${size#*x}
  rate=$((lines * 3))k
  ff -f lavfi -t 12 -i "$(picture "$size")" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v "$rate" "${aac[@]}" \
    $(hls "$tmp/master/$lines" 4 fmp4)
  printf '#EXT-X-STREAM-INF:BANDWIDTH=%d,RESOLUTION=%s\n%s/index.m3u8\n' $((lines * 3200)) "$size" "$lines" \
    >>"$tmp/master/index.m3u8"
done

# AES-128 with the key beside the playlist; segments large enough to arrive in several pieces.
mkdir -p "$tmp/aes"
head -c 16 /dev/urandom >"$tmp/aes/key.bin"
printf 'key.bin\n%s\n' "$tmp/aes/key.bin" >"$tmp/aes.keyinfo"
ff -f lavfi -t 12 -i "$(picture 640x360)" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v 2500k "${aac[@]}" \
  -hls_key_info_file "$tmp/aes.keyinfo" $(hls "$tmp/aes" 4 mpegts)

# Two 6 s parts whose timestamps both start at 0, joined by a discontinuity.
for part in a b; do
  ff -f lavfi -t 6 -i "$(picture 640x360)" -f lavfi -t 6 -i "sine=frequency=660:sample_rate=48000" \
    "${h264[@]}" -b:v 800k "${aac[@]}" $(hls "$tmp/discontinuity/$part" 2 mpegts)
done
{
  sed -n '1,/#EXT-X-MEDIA-SEQUENCE/p' "$tmp/discontinuity/a/index.m3u8"
  grep -v '^#EXT-X-ENDLIST' "$tmp/discontinuity/a/index.m3u8" | sed -n '/^#EXTINF/,$p' | sed 's#^seg_#a/seg_#'
  echo "#EXT-X-DISCONTINUITY"
  sed -n '/^#EXTINF/,$p' "$tmp/discontinuity/b/index.m3u8" | sed 's#^seg_#b/seg_#'
} >"$tmp/discontinuity/index.m3u8"
rm "$tmp/discontinuity/a/index.m3u8" "$tmp/discontinuity/b/index.m3u8"

# A 24-minute episode in 2 s segments, small and at a low frame rate to be made quickly.
ff -f lavfi -t 1440 -i "testsrc2=size=192x108:rate=10,format=yuv420p" -f lavfi -t 1440 -i "sine=frequency=220:sample_rate=22050" \
  -c:v libx264 -preset ultrafast -g 20 -keyint_min 20 -sc_threshold 0 -b:v 60k -c:a aac -b:a 24k -ac 1 \
  $(hls "$tmp/long" 2 fmp4)

# HEVC, in fMP4 (tagged hvc1) and in MPEG-TS.
hevc=(-c:v libx265 -preset ultrafast -x265-params log-level=error:keyint=50:min-keyint=50 -b:v 600k)
ff -f lavfi -t 8 -i "$(picture 640x360)" -f lavfi -t 8 -i "$sound" "${hevc[@]}" -tag:v hvc1 "${aac[@]}" \
  $(hls "$tmp/hevc" 4 fmp4)
ff -f lavfi -t 8 -i "$(picture 640x360)" -f lavfi -t 8 -i "$sound" "${hevc[@]}" "${aac[@]}" \
  $(hls "$tmp/hevc-ts" 4 mpegts)

# The fMP4 stream's playlist with CRLF line ends, over the same segments.
mkdir -p "$tmp/crlf"
sed -e 's#^\(seg_\|init\)#../fmp4/\1#' -e 's#URI="init#URI="../fmp4/init#' -e 's/$/\r/' \
  "$tmp/fmp4/index.m3u8" >"$tmp/crlf/index.m3u8"

# A plain mp4 with its index in front.
mkdir -p "$tmp/mp4"
ff -f lavfi -t 12 -i "$(picture 640x360)" -f lavfi -t 12 -i "$sound" "${h264[@]}" -b:v 800k "${aac[@]}" \
  -movflags +faststart "$tmp/mp4/clip.mp4"

rm -f "$tmp/aes.keyinfo"
echo "$stamp" >"$tmp/.complete"
rm -rf "$out"
mv "$tmp" "$out"
trap - EXIT
echo "stream variants ready in $out"
