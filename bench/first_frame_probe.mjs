// Runs inside a page (sent as source through WebDriver), the same in the client and in the bare
// player page: times the next click to the first video frame presented.
//
// The click time is read by a capture-phase listener on the window (the first listener to see
// the click). From that moment the probe looks for the video element (the client's player
// screen mounts it only after the page transition; a mutation observer finds it as it is
// inserted) and checks it at every animation frame: the first one at which the element's video
// sink has rendered a frame (`getVideoPlaybackQuality().totalVideoFrames` above 0) is the
// rendering update that paints it, and its time is the frame's. WebKitGTK 2.50 has
// requestVideoFrameCallback, but without accelerated compositing (as the benchmarks run) it
// never calls back; a `timeupdate` comes only every 250 ms. The result is kept in
// `window.__firstFrame`; the steps of the start (element events) are kept beside it, as
// milliseconds from the click, and the click's wall-clock time (to place the service's log).
export function installFirstFrameProbe(selector) {
  const probe = { clickAt: null, clickEpochMs: null, frameAt: null, steps: {} };
  window.__firstFrame = probe;
  const step = (name) => {
    probe.steps[name] ??= Math.round(performance.now() - probe.clickAt);
  };

  const watch = (video) => {
    step('video');
    for (const name of ['loadedmetadata', 'seeking', 'canplay', 'playing']) {
      video.addEventListener(name, () => step(name));
    }
    const look = (now) => {
      if (video.getVideoPlaybackQuality().totalVideoFrames > 0) {
        probe.frameAt = now;
        return;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };

  const findVideo = () => {
    const present = document.querySelector(selector);
    if (present) {
      watch(present);
      return;
    }
    const observer = new MutationObserver(() => {
      const video = document.querySelector(selector);
      if (!video) return;
      observer.disconnect();
      watch(video);
    });
    observer.observe(document.body, { childList: true, subtree: true });
  };

  window.addEventListener(
    'click',
    () => {
      probe.clickAt = performance.now();
      probe.clickEpochMs = performance.timeOrigin + probe.clickAt;
      findVideo();
    },
    { capture: true, once: true },
  );
}
