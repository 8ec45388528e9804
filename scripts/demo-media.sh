#!/usr/bin/env bash
# Makes the demo media the stand-in service serves: HLS (fMP4) clips in 360, 720 and 1080 lines,
# plain mp4 copies, MPEG-TS HLS copies of the 360-line renditions, posters, wide posters, episode
# stills, avatars and banners; and the stream variants of scripts/stream-variants.sh in variants/.
# usage: scripts/demo-media.sh <out-dir>   (does nothing when <out-dir> is already complete)
set -euo pipefail

out=${1:?usage: demo-media.sh <out-dir>}
stamp="kivora-demo-media 1"

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# MPEG-TS copies (no new encode) of the 360-line renditions, for the player's stall handling;
# made apart from the stamp so that complete media made before them gains them too.
make_ts_copies() {
  for dir in "$out"/hls/clip*; do
    local ts="$out/hls-ts/$(basename "$dir")"
    [ -f "$ts/index.m3u8" ] && continue
    mkdir -p "$ts.work"
    ff -i "$dir/360/index.m3u8" -c copy -f hls -hls_time 4 -hls_playlist_type vod -hls_segment_type mpegts \
      -hls_segment_filename "$ts.work/seg_%03d.ts" "$ts.work/index.m3u8"
    rm -rf "$ts"
    mv "$ts.work" "$ts"
  done
}

command -v ffmpeg >/dev/null || { echo "demo-media: ffmpeg is missing (run scripts/install-deps.sh)" >&2; exit 1; }
if [ -f "$out/.complete" ] && [ "$(cat "$out/.complete")" = "$stamp" ]; then
  make_ts_copies
  bash "$(dirname "$0")/stream-variants.sh" "$out/variants"
  exit 0
fi
mkdir -p "$out"
tmp=$(mktemp -d "$out/.work.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
label() { # text, size -> drawtext filter (no text when the font is missing)
  [ -f "$font" ] && echo ",drawtext=fontfile=$font:text='$1':fontsize=$2:fontcolor=white:borderw=3:x=(w-tw)/2:y=(h-th)/2" || true
}

duration=40
clips=(
  "testsrc2=size=1920x1080:rate=25|sine=frequency=440:sample_rate=48000"
  "smptebars=size=1920x1080:rate=25|sine=frequency=330:sample_rate=48000"
  "mandelbrot=size=960x540:rate=25,scale=1920:1080|sine=frequency=550:sample_rate=48000"
)

# One encode per clip: the source is split into three renditions, each its own fMP4 HLS stream.
for i in "${!clips[@]}"; do
  n=$((i + 1))
  video=${clips[$i]%%|*}
  audio=${clips[$i]##*|}
  dir="$tmp/hls/clip$n"
  mkdir -p "$dir/360" "$dir/720" "$dir/1080"
  ff -f lavfi -t "$duration" -i "$video,format=yuv420p" -f lavfi -t "$duration" -i "$audio" \
    -filter_complex "[0:v]drawtext=fontfile=$font:text='clip $n  %{pts\\:hms}':fontsize=64:fontcolor=white:borderw=4:x=60:y=60,split=3[a][b][c];[a]scale=640:360[v360];[b]scale=1280:720[v720];[c]copy[v1080]" \
    -map "[v360]" -map 1:a -c:v libx264 -preset ultrafast -b:v 400k -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 64k \
    -f hls -hls_time 4 -hls_playlist_type vod -hls_segment_type fmp4 -hls_fmp4_init_filename init.mp4 \
    -hls_segment_filename "$dir/360/seg_%03d.m4s" "$dir/360/index.m3u8" \
    -map "[v720]" -map 1:a -c:v libx264 -preset ultrafast -b:v 1000k -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 96k \
    -f hls -hls_time 4 -hls_playlist_type vod -hls_segment_type fmp4 -hls_fmp4_init_filename init.mp4 \
    -hls_segment_filename "$dir/720/seg_%03d.m4s" "$dir/720/index.m3u8" \
    -map "[v1080]" -map 1:a -c:v libx264 -preset ultrafast -b:v 2000k -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -b:a 128k \
    -f hls -hls_time 4 -hls_playlist_type vod -hls_segment_type fmp4 -hls_fmp4_init_filename init.mp4 \
    -hls_segment_filename "$dir/1080/seg_%03d.m4s" "$dir/1080/index.m3u8"
  {
    echo "#EXTM3U"
    echo "#EXT-X-VERSION:7"
    echo '#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=640x360'
    echo "360/index.m3u8"
    echo '#EXT-X-STREAM-INF:BANDWIDTH=1150000,RESOLUTION=1280x720'
    echo "720/index.m3u8"
    echo '#EXT-X-STREAM-INF:BANDWIDTH=2200000,RESOLUTION=1920x1080'
    echo "1080/index.m3u8"
  } >"$dir/master.m3u8"

  # A plain mp4 copy of the 360-line rendition, for the outside player page and mp4 sources.
  mkdir -p "$tmp/mp4"
  ff -i "$dir/360/index.m3u8" -c copy -movflags +faststart "$tmp/mp4/clip$n.mp4"
  # The episode still: one frame from the middle of the clip.
  mkdir -p "$tmp/stills"
  ff -ss 10 -i "$tmp/mp4/clip$n.mp4" -frames:v 1 -vf scale=320:180 "$tmp/stills/clip$n.jpg"
done

# Posters (3:4) and wide posters (16:9), one per title id; the colour turns with the id.
mkdir -p "$tmp/posters" "$tmp/wide" "$tmp/avatars" "$tmp/banners"
for id in $(seq 1 48); do
  hue=$(( (id * 47) % 360 ))
  ff -f lavfi -i "gradients=size=300x400:seed=$id:n=3,hue=h=$hue$(label "№ $id" 56)" \
    -frames:v 1 "$tmp/posters/$id.jpg"
  ff -f lavfi -i "gradients=size=640x360:seed=$((id + 100)):n=4,hue=h=$hue$(label "№ $id" 72)" \
    -frames:v 1 "$tmp/wide/$id.jpg"
done
for n in $(seq 1 12); do
  ff -f lavfi -i "gradients=size=120x120:seed=$((n + 300)):n=2$(label "$n" 48)" \
    -frames:v 1 "$tmp/avatars/$n.png"
done
for n in $(seq 1 6); do
  ff -f lavfi -i "gradients=size=1200x300:seed=$((n + 400)):n=5" -frames:v 1 "$tmp/banners/$n.jpg"
done

for part in hls mp4 stills posters wide avatars banners; do
  rm -rf "${out:?}/$part"
  mv "$tmp/$part" "$out/$part"
done
make_ts_copies
bash "$(dirname "$0")/stream-variants.sh" "$out/variants"
echo "$stamp" >"$out/.complete"
echo "demo media ready in $out"
